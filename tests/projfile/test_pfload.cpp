// The load driver: what the user is told, what stays of a failed load, and the events
// and notifications of a successful one.
#include <cerrno>
#include <functional>
#include <string>

#include "core/enc.h"
#include "model/change.h"
#include "platform/strtab.h"
#include "model/header.h"
#include "pftest.h"
#include "model/facetab.h"
#include "model/grouptab.h"
#include "album/albumsheet.h"
#include "appearance/pen.h"
#include "annotation/dimtab.h"
#include "annotation/texttab.h"
#include "model/framehook.h"
#include "model/options.h"
#include "support/evlogring.h"
#include "support/fifo.h"

namespace {

std::u16string text_of(const DlgMessageRecord& r) { return r.text; }

// A missing file, a folder and a FIFO are told apart, each with the path, and all reset;
// the FIFO is not waited on.
TEST(PfLoad, MissingFileFolderOrFifoSaysWhichWithThePathAndResets)
{
    const std::u16string folder = pf_wide(pw_temp_dir());
    TestFolder fresh;
    TestFifo fifo(fresh.path + "/pipe.omo");
    ASSERT_TRUE(fifo.ok);
    const struct {
        std::u16string path;
        int id;
        std::u16string text;
    } cases[] = {
        {folder + u"/no-such-project.omo", 6389, u"File not found:"},
        {folder + u"/no-such-folder/x.omo", 6389, u"File not found:"},
        {folder, 6390, u"This is a folder, not a file:"},
        {pf_wide(fifo.path), 6391, u"File cannot be read:"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.path.begin(), c.path.end()));
        PfClean clean;
        PfModel m;
        ASSERT_EQ(pf_load(m, projscene_row(2).writer()), 0);
        ASSERT_EQ(model_part_count(m), 2);
        dlg_messages_clear();
        int shown = 7;
        EXPECT_EQ(projfile_load(m, c.path.c_str(), 1, 1, 1, 1, 0, &shown), -8006);
        auto msgs = pf_messages();
        ASSERT_EQ(msgs.size(), 1u);
        EXPECT_EQ(msgs[0].id, c.id);
        EXPECT_EQ(text_of(msgs[0]), c.text + u"\n" + c.path);
        pf_expect_empty(m);
        EXPECT_EQ(shown, 0);
    }
    EXPECT_EQ(fifo.released(), 0);
    // A file the user may not read (not reproducible as root) has a text of its own.
    EXPECT_EQ(projfile_open_failure_text(EACCES), 6391);
    EXPECT_EQ(projfile_open_failure_text(EIO), 6391);
    EXPECT_EQ(std::u16string(strtab_load(6391)), u"File cannot be read:");
}

// File names are bytes: a name in UTF-8 and one that is no UTF-8 open, and the document
// keeps the name as it was.
TEST(PfLoad, NamesKeepTheirBytes)
{
    const std::vector<uint8_t> bytes = projscene_row(2).writer().build(PwOrder::Little);
    for (const std::string name : {"k\xC3\xBC" "che.omo", "\xFF\xFE.omo"}) {
        SCOPED_TRACE(name);
        const std::string native = pw_write_bytes(name, bytes);
        const std::u16string path = enc_wide_from_path_bytes(native);
        PfClean clean;
        PfModel m;
        int shown = 0;
        ASSERT_EQ(projfile_load(m, path.c_str(), 1, 1, 1, 1, 0, &shown), 0);
        EXPECT_EQ(model_part_count(m), 2);
        EXPECT_EQ(enc_path_bytes_from_wide(model_doc_path(m)), native);
        EXPECT_TRUE(pf_messages().empty());
    }
}

TEST(PfLoad, Version26HeaderIsCorrupt)
{
    PfClean clean;
    PfModel m;
    ProjWriter w = projscene_row(1).writer();
    w.magic("ORMIX_OBX26");
    std::u16string path;
    EXPECT_EQ(pf_load(m, w, PwOrder::Little, &path), -1);
    auto msgs = pf_messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(text_of(msgs[0]), u"File is corrupt:\n" + path);
    pf_expect_empty(m);
}

// A fatal reader failure leaves nothing of the file, nor of the document before it.
TEST(PfLoad, FatalReaderFailuresResetTheDocument)
{
    struct Case {
        const char* what;
        std::function<void(ProjWriter&)> damage;
    };
    const Case cases[] = {
        {"PUNKTE shorter than 3P", [](ProjWriter& w) { w.find("PUNKTE")->count = 3 * 16 - 1; }},
        {"KANTEN1 missing with edges", [](ProjWriter& w) { w.remove("KANTEN1"); }},
        {"REF_PUNKTE1 missing with parts", [](ProjWriter& w) { w.remove("REF_PUNKTE1"); }},
        {"MAKROS shorter than 7N", [](ProjWriter& w) { w.find("MAKROS")->count = 13; }},
        {"both pen forms missing", [](ProjWriter& w) { w.remove("TAG_KANTEN2_NEU"); }},
        {"face counts that do not cover the list",
         [](ProjWriter& w) {
             w.remove("FACE_REF_NUM_VERT");
             std::vector<int32_t> counts(12, 4);
             counts[3] = 5;
             w.int32s("FACE_REF_NUM_VERT", counts);
         }},
        {"a negative face count",
         [](ProjWriter& w) {
             w.remove("FACE_REF_NUM_VERT");
             std::vector<int32_t> counts(12, 4);
             counts[0] = -4;
             counts[1] = 12;
             w.int32s("FACE_REF_NUM_VERT", counts);
         }},
    };
    for (const Case& c : cases)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(c.what);
            PfClean clean;
            PfModel m;
            ASSERT_EQ(pf_load(m, projscene_row(3).writer(), order), 0);
            ProjWriter w = projscene_row(2).writer();
            if (c.damage == nullptr) continue;
            c.damage(w);
            std::u16string path;
            EXPECT_LT(pf_load(m, w, order, &path), 0);
            pf_expect_empty(m);
            auto msgs = pf_messages();
            ASSERT_EQ(msgs.size(), 1u);
            EXPECT_EQ(text_of(msgs[0]), u"File is corrupt:\n" + path);
        }
}

// Face counts that leave the end of the vertex list unused are stored as read; the faces
// before keep their runs.
TEST(PfLoad, FaceCountsShortOfTheListAreStoredAsRead)
{
    PfClean clean;
    PfModel m;
    ProjWriter w = projscene_row(2).writer();
    std::vector<int32_t> counts(12, 4);
    counts[11] = 3;
    w.remove("FACE_REF_NUM_VERT");
    w.int32s("FACE_REF_NUM_VERT", counts);
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_TRUE(pf_messages().empty());
    EXPECT_EQ(model_face_vertex_used(m), 48);
    EXPECT_EQ(model_face_vertex_count(m, 0, 12), 3);
    EXPECT_EQ(model_face_vertex_count(m, 0, 11), 4);
    EXPECT_EQ(model_face_vertex_start(m, 0, 12), 45);
    EXPECT_EQ(model_face_vertex_at(m, 0, 12, 0), model_face_vertex_read(m, 45));
}

TEST(PfLoad, ViewerFileGetsTheViewerMessageOnly)
{
    PfClean clean;
    PfModel m;
    ProjWriter w = projscene_row(2).writer();
    w.magic("OM_VIEWER");
    EXPECT_EQ(pf_load(m, w), -8011);
    auto msgs = pf_messages();
    ASSERT_EQ(msgs.size(), 1u);
    EXPECT_EQ(msgs[0].id, 7042);
    EXPECT_EQ(text_of(msgs[0]), u"This is an omo file for the Viewer.\nFile cannot be opened in the modeller.");
    pf_expect_empty(m);

    // With the viewer hook the file opens; a damaged one fails without the corrupt message.
    projfile_install_magic_hook(projfile_viewer_magic_hook);
    dlg_messages_clear();
    EXPECT_EQ(pf_load(m, w), 0);
    ASSERT_EQ(model_part_count(m), 2);
    EXPECT_EQ(model_part_first_point(m, 2), 9);
    EXPECT_EQ(model_part_last_point(m, 2), 16);
    w.remove("KANTEN1");
    EXPECT_EQ(pf_load(m, w), -1);
    EXPECT_TRUE(pf_messages().empty());
    pf_expect_empty(m);
}

std::vector<int32_t> g_notified;

void record_project(ProjectModel*, int kind, const IntList*, int32_t* flags, void*)
{
    if (kind == 18) g_notified.push_back(*flags);
}

TEST(PfLoad, SuccessWritesOpenAndReadEventsAndNotifies64Then1)
{
    PfClean clean;
    PfModel m;
    const int32_t mask = 64 | 1;
    ASSERT_GE(change_observer_subscribe(m, 18, &mask, record_project, nullptr), 0);
    g_notified.clear();
    std::u16string path;
    {
        EvlogTestRing ring;
        ASSERT_EQ(pf_load(m, projscene_row(2).writer(), PwOrder::Little, &path), 0);
        auto records = ring.records();  // newest first
        std::vector<int64_t> numbers;
        for (const EvlogRecord& r : records)
            if (r.message() == 27007 || r.message() == 27008) numbers.insert(numbers.begin(), r.message());
        EXPECT_EQ(numbers, (std::vector<int64_t>{27007, 27008}));
        for (const EvlogRecord& r : records)
            if (r.message() == 27007) {
                ASSERT_GE(r.fields.size(), 2u);
                EXPECT_EQ(r.fields[1].text, path);
                EXPECT_EQ(r.level, 4);
            }
    }
    EXPECT_EQ(g_notified, (std::vector<int32_t>{64, 1}));
    EXPECT_TRUE(pf_messages().empty());
    EXPECT_EQ(std::u16string(model_doc_path(m)), path);
    change_observer_unsubscribe(m, 18, &mask, record_project, nullptr);
}

}  // namespace

TEST(PfLoad, GroupsWithoutReferencePointCountsAreDropped)
{
    PfClean clean;
    ProjScene s = projscene_row(2);
    s.groups = {{u"A", 0}, {u"B", 1}};
    s.boxes[1].group = 2;
    ProjWriter w = s.writer();
    {
        PfModel m;
        ASSERT_EQ(pf_load(m, w), 0);
        EXPECT_EQ(group_count(m), 2);
    }
    w.remove("GRUP_REFPUNKTE_ANZ");
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(group_count(m), 0);
}

// The header records set the current layer, pen and line type, the grid steps, the view
// angles and the dash base length; a file without pen blocks gives the ordinary pens
// their palette colours.
TEST(PfLoad, HeaderRecordsAndMissingPensSetTheDocumentState)
{
    const struct {
        const char* what;
        int layer, pen6, linetype, pen13;
        double pattern;
        int reads_layer, reads_pen, reads_linetype;
        double reads_pattern;
    } cases[] = {
        {"newer pen folded", 3, 9, 0, 130, 0.0, 3, 2, 1, 0.5},
        {"older pen, no layer", 0, 9, 4, 0, 3.5, 1, 9, 4, 3.5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PfClean clean;
        PfModel m;
        opt_pattern_length_set(m, 0.5);
        pen_screen_color_set(m, 2, 0.1, 0.1, 0.1);
        pen_screen_color_set(m, 128, 0.1, 0.1, 0.1);
        pen_screen_color_set(m, 150, 0.1, 0.1, 0.1);
        ProjWriter w = projscene_row(2).writer();
        std::vector<int32_t> ints(20, 0);
        ints[4] = 1, ints[5] = c.layer, ints[6] = c.pen6, ints[7] = c.linetype, ints[13] = c.pen13;
        w.int32s("INTINFOS", ints);
        std::vector<double> doubles(20, 0.0);
        doubles[1] = 10, doubles[2] = 20, doubles[3] = 30, doubles[4] = 15, doubles[5] = 30, doubles[6] = c.pattern;
        w.doubles("DOUBINFOS", doubles);
        ASSERT_EQ(pf_load(m, w), 0);
        EXPECT_EQ(opt_current_layer_get(m), c.reads_layer);
        EXPECT_EQ(opt_current_pen_get(m), c.reads_pen);
        EXPECT_EQ(opt_current_linetype_get(m), c.reads_linetype);
        EXPECT_EQ(opt_pattern_length_get(m), c.reads_pattern);
        EXPECT_EQ(opt_file_grid_display_get(m), 0);  // the saved flag is cleared after the load
        EXPECT_EQ(opt_grid_step_get(m, 1), 10);
        EXPECT_EQ(opt_grid_step_get(m, 3), 30);
        double about_x = 0, about_z = 0;
        opt_view_angles_get(m, &about_x, &about_z);
        EXPECT_EQ(about_x, 15);
        EXPECT_EQ(about_z, 30);
        // No pen blocks: pens 0..128 take their default screen colours, special pens keep theirs.
        EXPECT_EQ(opt_pen_table_status_get(m), -1);
        EXPECT_EQ(pen_screen_color_component(m, 2, 0), 1);
        EXPECT_EQ(pen_screen_color_component(m, 2, 1), 0);
        EXPECT_EQ(pen_screen_color_component(m, 128, 1), 0.5);
        EXPECT_EQ(pen_screen_color_component(m, 150, 0), 0.1);
        EXPECT_EQ(pen_screen_color_component(m, 0, 0) + pen_screen_color_component(m, 0, 1), 0);
    }
}

namespace {

// A frame that keeps its workspace mode and the album sheet it was asked to show.
struct FakeFrame {
    static inline int mode = 1, sheet = 0;
    static constexpr ModelFrameHooks kHooks = [] {
        ModelFrameHooks h{};
        h.mode_get = [] { return mode; };
        h.mode_set = [](int m) { mode = m; };
        h.album_refresh = [](ProjectModel*, int s) { sheet = s; };
        return h;
    }();
    const ModelFrameHooks* saved = model_frame_hooks_set(&kHooks);
    FakeFrame() { mode = 1, sheet = 0; }
    ~FakeFrame() { model_frame_hooks_set(saved); }
};

// Three album sheets, a dimension, a text, and the view blocks whose display data names
// the kind of the view shown last and its sheet.
ProjWriter saved_on(int kind, int sheet)
{
    ProjScene s = projscene_row(2);
    s.sheets = {SceneSheet{u"One", {}}, SceneSheet{u"Two", {}}, SceneSheet{u"Three", {}}};
    SceneDim dim;
    dim.id = 1, dim.refs[0] = sref_point(1, 1), dim.refs[1] = sref_point(10, 2);
    s.dimensions = {dim};
    SceneText text;
    text.text = u"Sink";
    s.notes.texts = {text};
    ProjWriter w = s.writer();
    w.int32s("VIEW_PARAMS_INT", std::vector<int32_t>(21, 0));
    w.doubles("VIEW_PARAMS_DBL", std::vector<double>(80, 0.0));
    w.int32s("CLIP_BOUNDS_INT", {0, 0});
    w.doubles("CLIP_BOUNDS_DOUB", {0, 0, 0, 0, 0, 0});
    w.int32s("DISPLAY_DATA_INT", {kind, sheet, 0, 0, 0});
    return w;
}

std::u16string written(const ProjWriter& w) { return pf_wide(pw_write_bytes("", w.build(PwOrder::Little))); }

// A project saved on an album sheet opens on that sheet, unless the user always starts
// in the model; one saved in the model view stays there.
TEST(PfLoad, SavedAlbumSheetOpensOnThatSheet)
{
    const struct {
        const char* what;
        int kind, sheet, always_model;
        int shown, mode, refreshed;
    } cases[] = {
        {"album sheet 2", 2, 2, 0, 1, 2, 2},
        {"album sheet 3", 2, 3, 0, 1, 2, 3},
        {"always start in the model", 2, 2, 1, 0, 1, 0},
        {"model view", 1, 2, 0, 0, 1, 0},
        {"album without a sheet", 2, 0, 0, 0, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PfClean clean;
        FakeFrame frame;
        PfModel m;
        opt_always_start_in_model_set(m, c.always_model);
        int shown = -1;
        ASSERT_EQ(projfile_load(m, written(saved_on(c.kind, c.sheet)).c_str(), 2, 1, 1, 1, 0, &shown), 0);
        EXPECT_EQ(shown, c.shown);
        EXPECT_EQ(FakeFrame::mode, c.mode);
        EXPECT_EQ(FakeFrame::sheet, c.refreshed);
    }
}

// "Masse_defekt" loads the file without dimensions and texts, "Zeichnung_defekt" without
// its album; both through the open and through the read of the early open.
TEST(PfLoad, BrokenDimensionAndDrawingOptionsSkipTheirBlocks)
{
    const struct {
        const char* what;
        int broken_dims, broken_drawing;
        int dims, texts, sheets;
    } cases[] = {
        {"neither", 0, 0, 1, 1, 3},
        {"Masse_defekt", 1, 0, 0, 0, 3},
        {"Zeichnung_defekt", 0, 1, 1, 1, 0},
    };
    const std::u16string path = written(saved_on(1, 0));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (bool early : {false, true}) {
            SCOPED_TRACE(early ? "early read" : "open");
            PfClean clean;
            PfModel m;
            opt_report_broken_dims_set(m, c.broken_dims);
            opt_report_broken_drawing_set(m, c.broken_drawing);
            int shown = 0;
            ProjSavedViews views{};
            ASSERT_EQ(early ? projfile_load_read(m, path.c_str(), 1, 1, &views)
                            : projfile_load(m, path.c_str(), 1, 1, 1, 1, 0, &shown),
                      0);
            EXPECT_EQ(dim_count_get(m) > 0, c.dims == 1);
            EXPECT_EQ(text_count_get(m), c.texts);
            EXPECT_EQ(sheet_count(m), c.sheets);
        }
    }
}

}  // namespace
