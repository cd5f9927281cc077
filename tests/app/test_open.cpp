// Opening projects: file kinds and the file-open dialog, the open routine and the
// recent files, the frame title.
#include "app/appopen.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/appstart.h"
#include "app/cmdexec.h"
#include "blockfile/bfcontainer.h"
#include "model/docdefaults.h"
#include "model/options.h"
#include "model/optload.h"
#include "platform/dirs.h"
#include "core/wbuf.h"
#include "model/auxpoints.h"
#include "model/header.h"
#include "model/model.h"
#include "support/envoverride.h"
#include "support/projscene.h"
#include "support/projwriter.h"
#include "model/dlgmsg.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "ui2/cmdraise.h"
#include "ui2/droptarget.h"
#include "ui2/filedlg.h"
#include "ui2/filekind.h"
#include "ui2/frametitle.h"

namespace {

std::u16string wide(const std::string& s) { return std::u16string(s.begin(), s.end()); }

struct Model {
    ProjectModel* m = nullptr;
    Model()
    {
        model_create(&m, 1);
        opt_read_all(m);
        app_mru_clear();
    }
    ~Model()
    {
        model_release(m);
        app_mru_clear();
        dlg_messages_clear();
        file_dialog_answer_set(nullptr);
    }
};

// What the dialog was last asked to show.
struct Seen {
    std::u16string title, folder;
    std::vector<std::u16string> texts, specs;
} seen;

int record_and_cancel(const FileDialogRequest* r, char16_t (*)[1024])
{
    seen = Seen{r->title, r->start_folder, {}, {}};
    for (int i = 0; i < r->filter_count; ++i) {
        seen.texts.push_back(r->filter_texts[i]);
        seen.specs.push_back(r->filter_specs[i]);
    }
    return 0;
}

std::u16string chosen_path;
int choose(const FileDialogRequest* r, char16_t (*paths)[1024])
{
    record_and_cancel(r, paths);
    for (size_t i = 0; i <= chosen_path.size(); ++i) paths[0][i] = i < chosen_path.size() ? chosen_path[i] : 0;
    return 1;
}

std::u16string scene_file(int boxes, const char* name)
{
    return wide(projscene_row(boxes).writer().write(name, PwOrder::Little));
}

}  // namespace

TEST(FileKinds, EntriesTitlesAndCancel)
{
    file_dialog_answer_set(record_and_cancel);
    FileDialogResult result{};
    EXPECT_EQ(file_open_dialog(&result, 0, 1, 0, 1, nullptr), 0);
    EXPECT_EQ(result.count, 0);
    EXPECT_EQ(seen.title, u"Select ORMIX Project");
    EXPECT_EQ(seen.texts, (std::vector<std::u16string>{u"ORMIX Project (*.omo; *.omox)", u"ORMIX Project (*.omo)",
                                                        u"ORMIX (>= V25) Project (*.omox)", u"omo for Viewer (*.omov)"}));
    EXPECT_EQ(seen.specs, (std::vector<std::u16string>{u"*.omo;*.omox", u"*.omo", u"*.omox", u"*.omov"}));

    struct Case {
        int kind, combined;
        size_t count;
        const char16_t* first;
        const char16_t* second;
    } cases[] = {
        {17, 1, 14, u"DXF file (*.dxf)", u"Any 3D file (*.omo; *.omox; *.dwg; *.dxf; *.3ds; *.obj; *.skp; *.stl; *.asp; *.dgm; *.json; *.xml; *.txt)"},
        {17, 0, 13, u"DXF file (*.dxf)", u"ORMIX Project (*.omo)"},
        {25, 1, 0, nullptr, nullptr},
        {99, 1, 0, nullptr, nullptr},  // unknown kinds are kind 25
        {27, 1, 1, u"All files (*.*)", nullptr},
        {34, 1, 8, u"Text data, automatic separator (*.csv; *.txt)", u"Text data, comma separated (*.csv; *.txt)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        file_open_dialog(&result, 0, c.kind, 0, c.combined, nullptr);
        ASSERT_EQ(seen.texts.size(), c.count);
        if (c.first) { EXPECT_EQ(seen.texts[0], c.first); }
        if (c.second) { EXPECT_EQ(seen.texts[1], c.second); }
    }
    // A kind 17 list has no second DXF entry.
    file_open_dialog(&result, 0, 17, 0, 1, nullptr);
    int dxf = 0;
    for (const auto& s : seen.specs) dxf += s == u"*.dxf";
    EXPECT_EQ(dxf, 1);
    file_dialog_answer_set(nullptr);
}

TEST(FileKinds, StartFolderAndResults)
{
    Model model;
    const std::string docs = pw_temp_dir() + "/docs";
    dirs_mkdir_p(wide(docs).c_str());
    const EnvOverride documents("XDG_DOCUMENTS_DIR", docs);
    dirs_cache_clear();
    file_dialog_answer_set(record_and_cancel);
    FileDialogResult result{};
    file_open_dialog(&result, 0, 1, 0, 1, u"/no/such/folder/x.omo");
    EXPECT_EQ(seen.folder, wide(docs + "/"));
    const std::u16string file = scene_file(1, "start.omo");
    file_open_dialog(&result, 0, 1, 0, 1, file.c_str());
    EXPECT_EQ(seen.folder, wide(pw_temp_dir() + "/"));  // a file starts in its folder

    chosen_path = u"/tmp/some/Kitchen.OMO";
    file_dialog_answer_set(choose);
    ASSERT_EQ(file_open_dialog(&result, 0, 1, 0, 1, nullptr), 1);
    EXPECT_EQ(std::u16string(result.paths[0]), chosen_path);
    EXPECT_EQ(std::u16string(result.extensions[0]), u".OMO");
    file_dialog_result_free(&result);
    EXPECT_EQ(result.count, 0);

    // Without a start path or a recent file the documents folder, whatever folder a
    // file was chosen from before, for the same purpose or another.
    chosen_path = file;
    ASSERT_EQ(file_open_dialog(&result, 87, 1, 0, 1, nullptr), 1);
    file_dialog_result_free(&result);
    file_dialog_answer_set(record_and_cancel);
    for (int purpose : {87, 5}) {
        file_open_dialog(&result, purpose, 1, 0, 1, nullptr);
        EXPECT_EQ(seen.folder, wide(docs + "/")) << purpose;
    }
    // With a recent project the dialog starts beside it: after a project was opened from
    // the list, the command line or a drop.
    static std::u16string newest;
    newest = wide(pw_temp_dir() + "/recentdir/");
    dirs_mkdir_p(newest.c_str());
    const FileDialogRecentHook old_recent = file_dialog_recent_hook_set([] { return newest.c_str(); });
    file_open_dialog(&result, 87, 1, 0, 1, nullptr);
    EXPECT_EQ(seen.folder, newest);
    file_dialog_recent_hook_set(old_recent);
    dirs_cache_clear();
}

TEST(OpenProject, RecentFilesMoveAndFailuresDisappear)
{
    Model model;
    const std::u16string one = scene_file(1, "recent1.omo"), two = scene_file(2, "recent2.omo");
    EXPECT_EQ(std::u16string(app_default_doc_name(model.m)), u"NEW.omo");
    EXPECT_GE(app_open_path(model.m, one.c_str(), nullptr), 0);
    EXPECT_GE(app_open_path(model.m, two.c_str(), nullptr), 0);
    ASSERT_EQ(app_mru_count(), 2);
    EXPECT_EQ(std::u16string(app_mru_at(0)), two);
    EXPECT_EQ(doc_is_empty(model.m), 0);

    // The older entry opens and moves to the top; the document was not empty, so its
    // open state starts afresh.
    OpenState& open_state = model.m->options.open_state;
    open_state.fresh = 0;
    EXPECT_EQ(app_open_recent_cmd(model.m, 1), 0);
    EXPECT_EQ(open_state.fresh, 1);
    EXPECT_EQ(model_part_count(model.m), 1);
    EXPECT_EQ(std::u16string(app_mru_at(0)), one);
    EXPECT_EQ(app_mru_count(), 2);

    // A recent file that no longer opens leaves the list and an empty document behind.
    const std::u16string gone = wide(pw_temp_dir()) + u"/gone.omo";
    app_mru_add(gone.c_str());
    EXPECT_EQ(app_open_recent_cmd(model.m, 0), 0);
    EXPECT_EQ(app_mru_count(), 2);
    EXPECT_EQ(std::u16string(app_mru_at(0)), one);
    EXPECT_EQ(model_part_count(model.m), 0);
    EXPECT_EQ(std::u16string(model_doc_title(model.m)), u"NEW");
    EXPECT_EQ(doc_is_empty(model.m), 1);
    EXPECT_EQ(doc_is_album_only(model.m), 0);
    // Two auxiliary points still leave a document empty, three do not.
    ASSERT_EQ(model_auxpoints_resize(model.m, 2), 0);
    EXPECT_EQ(doc_is_empty(model.m), 1);
    ASSERT_EQ(model_auxpoints_resize(model.m, 3), 0);
    EXPECT_EQ(doc_is_empty(model.m), 0);
    ASSERT_EQ(model_auxpoints_resize(model.m, 0), 0);
    char16_t taken[260];
    EXPECT_EQ(app_mru_take(5, taken), -1);
    EXPECT_EQ(taken[0], 0);
    open_state.fresh = 0;
    EXPECT_EQ(app_open_recent_cmd(model.m, 0), 0);  // into an empty document: nothing reset
    EXPECT_EQ(model_part_count(model.m), 1);
    EXPECT_EQ(open_state.fresh, 0);

    // The Open command runs the dialog with the project kind and opens the chosen file.
    chosen_path = two;
    file_dialog_answer_set(choose);
    app_open_commands_install();
    cmd_execute(model.m, 242, nullptr);
    EXPECT_EQ(model_part_count(model.m), 2);
    EXPECT_EQ(open_state.fresh, 1);
    EXPECT_EQ(seen.title, u"Select ORMIX Project");
    // Opening from the undo folder keeps the open state as it was.
    open_state.fresh = 0;
    chosen_path = one;
    cmd_execute(model.m, 248, nullptr);
    EXPECT_EQ(model_part_count(model.m), 1);
    EXPECT_EQ(open_state.fresh, 0);
    opt_project_extension_set(model.m, 3);
    EXPECT_EQ(std::u16string(app_default_doc_name(model.m)), u"NEW.omox");
}

// A project that holds only album sheets opens in the album, and the open that goes there
// ends the menu's keep state; a model project stays in the model view and keeps it.
TEST(OpenProject, AnAlbumOnlyProjectOpensInTheAlbum)
{
    Model model;
    ProjScene album;
    album.sheets = {SceneSheet{u"One", {}}, SceneSheet{u"Two", {}}};
    const std::u16string sheets = wide(album.writer().write("albumonly.omo", PwOrder::Little));
    const std::u16string boxes = scene_file(2, "modelonly.omo");
    static int album_shown;
    album_shown = 0;
    const CmdHandler old_album = cmd_handler_set(40415, [](ProjectModel*, int, CmdArg*) { return ++album_shown, 0; });
    const CmdHandler old_drop = cmd_handler_get(43595);
    app_open_commands_install();
    const struct {
        const std::u16string* path;
        int album_only, shown, keep;
    } cases[] = {{&boxes, 0, 0, 1}, {&sheets, 1, 1, 0}};
    for (const auto& c : cases) {
        opt_menu_keep_set(model.m, 1);
        cmd_execute(model.m, 43595, cmd_arg_make_text(c.path->c_str()));  // takes the argument
        EXPECT_EQ(doc_is_album_only(model.m), c.album_only) << c.album_only;
        EXPECT_EQ(album_shown, c.shown) << c.album_only;
        EXPECT_EQ(opt_menu_keep_get(model.m), c.keep) << c.album_only;
    }
    cmd_handler_set(40415, old_album);
    cmd_handler_set(43595, old_drop);
}

namespace {
ProjectModel* answered_model = nullptr;
std::vector<int> parts_at_message;
int note_parts(int, int, const char16_t*, int)
{
    parts_at_message.push_back(model_part_count(answered_model));
    return 0;
}
}  // namespace

TEST(OpenProject, StartUpOpensViewerFilesAndAFailedLoadResetsBeforeItsMessage)
{
    Model model;
    dlg_messages_clear();  // a test run before it in a shuffled order may leave one up
    const ProjMagicHook saved = projfile_install_magic_hook(nullptr);
    ProjWriter viewer = projscene_row(2).writer();
    viewer.magic("OM_VIEWER");
    const std::u16string path = wide(viewer.write("viewer-export.omo", PwOrder::Little));
    // Without the reader's hook such a file is refused as the modeller does it.
    EXPECT_EQ(app_open_project_path(model.m, path.c_str(), nullptr), -8011);
    ASSERT_EQ(dlg_message_count(), 1);
    EXPECT_EQ(dlg_message_at(0)->id, 7042);
    // The reader's own hook, which start-up installs, opens the file.
    projfile_install_magic_hook(projfile_viewer_magic_hook);
    dlg_messages_clear();
    EXPECT_EQ(app_open_project_path(model.m, path.c_str(), nullptr), 0);
    EXPECT_EQ(model_part_count(model.m), 2);
    EXPECT_EQ(model_viewer_file_flag(model.m), 1);
    EXPECT_EQ(dlg_message_count(), 0);

    // A project damaged past its parts: by the time its message is up the half-read parts are gone.
    const struct {
        const char* what;
        void (*damage)(ProjWriter& w);
    } damages[] = {
        {"points short", [](ProjWriter& w) { w.find("PUNKTE")->count = 3 * 16 - 1; }},
        {"part records short", [](ProjWriter& w) { w.find("MAKROS")->count = 13; }},
        {"pens missing", [](ProjWriter& w) { w.remove("TAG_KANTEN2_NEU"); }},
    };
    answered_model = model.m;
    dlg_message_answer_set(note_parts);
    for (const auto& d : damages) {
        SCOPED_TRACE(d.what);
        ProjWriter w = projscene_row(3).writer();
        d.damage(w);
        const std::u16string damaged = wide(w.write("damaged-open.omo", PwOrder::Little));
        ASSERT_EQ(app_open_project_path(model.m, path.c_str(), nullptr), 0);
        parts_at_message.clear();
        dlg_messages_clear();
        EXPECT_LT(app_open_project_path(model.m, damaged.c_str(), nullptr), 0);
        ASSERT_EQ(parts_at_message.size(), 1u);
        EXPECT_EQ(parts_at_message[0], 0);
        ASSERT_EQ(dlg_message_count(), 1);
        EXPECT_EQ(std::u16string(dlg_message_at(0)->text), u"File is corrupt:\n" + damaged);
    }
    dlg_message_answer_set(nullptr);
    projfile_install_magic_hook(saved);
}

TEST(FrameTitle, DocumentTitleCaptionAndExpertSuffixes)
{
    Model model;
    WideBuffer buf{};
    // The product name and the project's version, as the build sets it.
    const std::string version = ORMIX_PROJECT_VERSION;
    const std::u16string caption = u"ORMIX Viewer " + std::u16string(version.begin(), version.end());
    model_doc_title_set(model.m, u"NEW");
    ui2_frame_title_build(model.m, &buf);
    EXPECT_EQ(std::u16string(buf.data), u"NEW - " + caption);
    wbuf_free(&buf);
    model_doc_title_set(model.m, u"");
    ui2_frame_title_build(model.m, &buf);
    EXPECT_EQ(std::u16string(buf.data), caption);
    wbuf_free(&buf);
    model_doc_title_set(model.m, u"Kitchen");
    opt_expert_mode_set(model.m, 1);
    model_file_size_set(model.m, 1234567);
    model.m->annotation.dim_count = 3;
    ui2_frame_title_build(model.m, &buf);
    EXPECT_EQ(std::u16string(buf.data), u"Kitchen - " + caption + u" - File size: 1'234'567 - No of dimensions 3");
    wbuf_free(&buf);
    char16_t location[] = u"Shop/Kitchens";
    CloudRecord cloud{location};
    model.m->header.cloud = &cloud;
    ui2_frame_title_build(model.m, &buf);
    EXPECT_EQ(std::u16string(buf.data),
              u"Kitchen - " + caption + u" - Cloud: Shop/Kitchens - File size: 1'234'567 - No of dimensions 3");
    wbuf_free(&buf);
    model.m->header.cloud = nullptr;
}

TEST(DropTarget, OneFileOfAKnownKind)
{
    cmd_deferred_drop();
    const char16_t* two[] = {u"/tmp/a.omo", u"/tmp/b.omo"};
    EXPECT_EQ(drop_files_classify(2, two, 0), DROP_NONE);
    EXPECT_EQ(cmd_deferred_pending(), 0);
    const char16_t* dxf[] = {u"/home/user/Plans/X.DXF"};
    EXPECT_EQ(drop_files_classify(1, dxf, 1), DROP_OPEN);
    EXPECT_EQ(cmd_deferred_pending(), 0);  // a test of the drag makes nothing
    EXPECT_EQ(drop_files_classify(1, dxf, 0), DROP_OPEN);
    EXPECT_EQ(cmd_deferred_pending(), 43595);
    cmd_deferred_drop();
    const char16_t* image[] = {u"/tmp/photo.JPG"};
    EXPECT_EQ(drop_files_classify(1, image, 0), DROP_IMAGE);
    EXPECT_EQ(cmd_deferred_pending(), 0);  // an image starts nothing
    const char16_t* other[] = {u"/tmp/notes.pdf"};
    EXPECT_EQ(drop_files_classify(1, other, 0), DROP_NONE);
}
