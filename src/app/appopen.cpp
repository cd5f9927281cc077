/*
 * Opens projects for the menu, recent-file and drop commands and keeps the recent-file list in
 * memory. The command functions go through app_open_path, which guards the cursor and the menu's
 * keep state, to app_open_project_path, which empties the document, loads the file and updates
 * name, title and views. Taking a recent file removes it from the list and only a successful load
 * puts it back in front, so a file that fails to open drops out. Afterwards the album rule decides
 * whether the command ends in the album view.
 */
#include "app/appopen.h"

#include <string>
#include <vector>

#include "ui2/cmdarg.h"
#include "app/appearly.h"
#include "app/menurecent.h"
#include "app/cmdexec.h"
#include "model/cmdhist.h"
#include "model/docdefaults.h"
#include "model/options.h"
#include "appearance/apptables.h"
#include "appearance/hatchpurge.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/timeline.h"
#include "interaction/viewcmd.h"
#include "interaction/viewsetup.h"
#include "model/auxpoints.h"
#include "model/change.h"
#include "model/header.h"
#include "model/model.h"
#include "model/openstate.h"
#include "model/parttab.h"
#include "model/picture.h"
#include "model/pointtab.h"
#include "projfile/pfload.h"
#include "ui2/filedlg.h"
#include "ui2/framemode.h"
#include "ui2/frametitle.h"
#include "ui2/inputarea.h"
#include "ui2/insession.h"
#include "model/worldtab.h"

namespace {

constexpr int kMruReachable = 16;
// Newest first, without duplicates as str_compare sees them; app_mru_add keeps both rules.
std::vector<std::u16string> mru;

int mru_size()
{
    int size = opt_mru_size_get(model_static());
    // An option below 1 means 13 entries and a large one is cut to what the commands can reach: 0
    // gives 13, 5 stays 5, 40 gives 16.
    return size < 1 ? 13 : size > kMruReachable ? kMruReachable : size;
}

// The album rule after an open: command 40415 shows the album.
int album_rule(ProjectModel* model, int asked_album)
{
    if (doc_is_album_only(model) != 1 && !asked_album) return 0;
    cmd_execute(model, 40415, nullptr);
    return 1;
}

// The open of a chosen or recent file: the unused hatches go, and a document that was
// not empty before has its open state reset.
void open_and_tidy(ProjectModel* model, const char16_t* path, int* asked_album, bool tidy)
{
    // Read before the open, which replaces the document this asks about.
    const int was_empty = doc_is_empty(model);
    app_open_path(model, path, asked_album);
    if (!tidy) return;
    hatch_purge_unused(model);
    if (was_empty == 0) model_open_state_reset(model);
}

// An open that went on to the album view ends the menu's keep state.
int keep_ended_by(ProjectModel* model, int result)
{
    // app_open_path puts the old keep state back after its load, so clearing it has to wait until
    // the whole open has returned.
    if (result) opt_menu_keep_set(model, 0);
    return result;
}

int open_cmd(ProjectModel* model, int id, CmdArg*) { return keep_ended_by(model, app_open_project_cmd(model, id == 248)); }
int recent_cmd(ProjectModel* model, int id, CmdArg*)
{
    // The command number carries the list position: 57616 is entry 0, 57619 is entry 3.
    return keep_ended_by(model, app_open_recent_cmd(model, id - 57616));
}

int dropped_cmd(ProjectModel* model, int, CmdArg* arg)
{
    const char16_t* path = arg ? cmd_arg_text_get(arg) : nullptr;
    if (!path || !path[0]) return 0;
    int asked = 0;
    return keep_ended_by(model, app_open_dropped_cmd(model, path, &asked));
}

}  // namespace

int app_open_project_path(ProjectModel* model, const char16_t* path, int* asked_album)
{
    int asked = 0;
    if (!asked_album) asked_album = &asked;
    // The old document is gone from here on, so a failed load ends with an empty one, not with the
    // previous project.
    model_reset(model, 0, 1);
    timeline_mark("load");
    // The project named on the command line may have been read while the window started.
    int rc = 0;
    ProjSavedViews views{};
    // On 0 the early read has filled rc and views, and the file's contents only need applying;
    // otherwise the file is read here from the start.
    if (app_early_open_take(model, path, &rc, &views) == 0)
        rc = projfile_load_apply(model, path, rc, views, 2, 1, 1, asked_album);
    else
        rc = projfile_load(model, path, 2, 1, 1, 1, 1, asked_album);
    timeline_mark("load done");
    cmd_history_state_set(model, 0);
    // Only negative results are failures. The document then gets the default name, observers hear
    // of a reset instead of a replacement, and the path stays out of the recent files.
    if (rc < 0) {
        view_reapply(0);
        model_doc_name_set(model, u"", app_default_doc_name(model));
        change_project_notify(model, CHANGE_PROJECT_RESET);
        ui2_frame_title_update(model);
        return rc;
    }
    change_project_notify(model, CHANGE_PROJECT_REPLACED);
    ui2_frame_title_update(model);
    app_mru_add(path);
    view_invalidate_all();
    if (Ui2MainFrame* frame = ui2_main_frame_get()) ui2_frame_invalidate(frame);
    view_refresh_all();
    return rc;
}

int app_open_path(ProjectModel* model, const char16_t* path, int* asked_album)
{
    // Saved across the load and written back, whatever the load does to it, on success and failure
    // alike.
    const int keep = opt_menu_keep_get(model);
    if (opt_command_cursor_reset_get(model)) input_cursor_set(2);
    int rc = app_open_project_path(model, path, asked_album);
    opt_menu_keep_set(model, keep);
    input_cursor_set(1);
    return rc;
}

int app_open_project_cmd(ProjectModel* model, int with_undo_folder)
{
    FileDialogResult result{};
    const char16_t* start = with_undo_folder ? model_undo_folder(model) : nullptr;
    int n = file_open_dialog(&result, with_undo_folder ? 87 : 0, opt_project_extension_get(model), 0, 1, start);
    if (n <= 0) return 0;
    int asked = 0;
    // Only the first chosen path is opened. It belongs to the dialog result, which therefore is
    // freed after the open.
    open_and_tidy(model, result.paths[0], &asked, !with_undo_folder);
    file_dialog_result_free(&result);
    return album_rule(model, asked);
}

int app_open_recent_cmd(ProjectModel* model, int index)
{
    char16_t path[260];
    int asked = 0;
    // The path is copied out first because the open itself changes the list through app_mru_add.
    if (app_mru_take(index, path) == 0) open_and_tidy(model, path, &asked, true);
    return album_rule(model, asked);
}

int app_open_dropped_cmd(ProjectModel* model, const char16_t* path, int* asked_album)
{
    int asked = 0;
    if (!asked_album) asked_album = &asked;
    app_open_path(model, path, asked_album);
    // Unlike open_and_tidy, a drop resets the open state even when the document was empty before,
    // and purges no hatches.
    model_open_state_reset(model);
    return album_rule(model, *asked_album);
}

void app_mru_add(const char16_t* path)
{
    if (!path || !path[0]) return;
    // Copied before the erase below, since path may point into an entry of this very list, as
    // app_mru_first_get returns it.
    std::u16string p = path;
    for (size_t i = 0; i < mru.size(); ++i)
        if (str_compare(mru[i].c_str(), path, 0) == 0) {
            mru.erase(mru.begin() + long(i));
            break;
        }
    mru.insert(mru.begin(), p);
    // Drops the oldest entries: with a limit of 13, a new file makes 14 and the last one goes. A
    // lowered limit takes effect at the next add.
    if (int(mru.size()) > mru_size()) mru.resize(size_t(mru_size()));
    menu_recent_files_refresh();
}

int app_mru_take(int index, char16_t* buffer)
{
    buffer[0] = 0;
    if (index < 0 || index >= int(mru.size())) return -1;
    str_copy_bounded(buffer, mru[size_t(index)].c_str(), 260);
    mru.erase(mru.begin() + index);
    menu_recent_files_refresh();
    return 0;
}

char16_t* app_mru_first_take()
{
    if (mru.empty()) return nullptr;
    char16_t* copy = nullptr;
    // The entry is removed only after the copy has succeeded, so a failed copy leaves the list as
    // it was.
    if (str_set_copy(&copy, mru.front().c_str()) < 0) return nullptr;
    mru.erase(mru.begin());
    menu_recent_files_refresh();
    return copy;
}

const char16_t* app_mru_first_get() { return mru.empty() ? u"" : mru.front().c_str(); }
int app_mru_count() { return int(mru.size()); }
// The pointer belongs to the list and holds only until the list changes; an index out of range
// gives null.
const char16_t* app_mru_at(int index) { return index >= 0 && index < int(mru.size()) ? mru[size_t(index)].c_str() : nullptr; }
void app_mru_clear()
{
    mru.clear();
    menu_recent_files_refresh();
}

int doc_is_empty(ProjectModel* model)
{
    if (model_point_count(model) > 0 || model_ngo_count(model) > 0 || model->annotation.text_count > 0) return 0;
    if (model_auxpoint_count(model) > 2 || model_picture_count(model) > 0 || model->annotation.symbol_count > 0) return 0;
    if (model->album.sheet_count > 0) return 0;
    // Part numbers start at 1. Parts that are not lights do not stop the document from counting as
    // empty.
    for (int part = 1; part <= model_part_count(model); ++part)
        if (scene_light_is_light(model, part)) return 0;
    return 1;
}

int doc_is_album_only(ProjectModel* model)
{
    // Pictures, auxiliary points and lights are not looked at, so one sheet plus a picture still
    // counts as album only.
    if (model_point_count(model) > 0 || model_ngo_count(model) > 0 || model->annotation.text_count > 0) return 0;
    if (model->annotation.symbol_count > 0) return 0;
    return model->album.sheet_count > 0 ? 1 : 0;
}

void app_open_commands_install()
{
    cmd_handler_set(242, open_cmd);
    cmd_handler_set(248, open_cmd);
    // Registers 57616 to 57631 whatever the list holds; an index past its end is turned down by
    // app_mru_take.
    for (int i = 0; i < kMruReachable; ++i) cmd_handler_set(57616 + i, recent_cmd);
    cmd_handler_set(43595, dropped_cmd);
}
