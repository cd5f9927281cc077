// Opening projects: the open routine shared by the Open command, the recent files,
// dropped files and the command line; the recent-file list; the default document name
// and the two document state tests used around an open.
#pragma once

struct ProjectModel;

// The open routine: an empty document, the load, then name, title and views; a
// successful open puts the path at the top of the recent files. The load driver's
// result (negative on failure); asked_album is set when the file asks for the album.
int app_open_path(ProjectModel* model, const char16_t* path, int* asked_album);
// The open routine without the cursor and keep-flag handling (command line).
int app_open_project_path(ProjectModel* model, const char16_t* path, int* asked_album);
// Commands 242 (with_undo_folder 0) and 248: the file-open dialog, then the open. 1 when
// the album view was chosen, else 0.
int app_open_project_cmd(ProjectModel* model, int with_undo_folder);
// Commands 57616 + index: the recent file index (0 = newest). 1 for the album view.
int app_open_recent_cmd(ProjectModel* model, int index);
// Command 43595: a dropped file. 1 for the album view.
int app_open_dropped_cmd(ProjectModel* model, const char16_t* path, int* asked_album);

// The recent files, newest first, for the run only (13 entries unless the option says
// otherwise; at most 16 reachable by command).
void app_mru_add(const char16_t* path);
// Copies entry index (260 units) and removes it: 0, or -1 with an empty buffer.
int app_mru_take(int index, char16_t* buffer);
// A heap copy of the newest entry, taken out of the list; null when empty.
char16_t* app_mru_first_take();
// The newest entry, left in the list; "" when empty.
const char16_t* app_mru_first_get();
int app_mru_count();
const char16_t* app_mru_at(int index);
void app_mru_clear();

// 1 when the document has no points, no attribute-only objects, no texts, at most two
// auxiliary points, no pictures, no 2-D symbols, no album sheets and no lights.
int doc_is_empty(ProjectModel* model);
// 1 when the document has album sheets and no points, attribute-only objects, texts or
// 2-D symbols.
int doc_is_album_only(ProjectModel* model);
// Installs the open commands in the dispatcher.
void app_open_commands_install();
