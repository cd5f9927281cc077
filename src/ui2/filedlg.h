// The file-open dialog, set up from a file kind (filekind.h).
#pragma once

struct FileDialogResult {
    int count;
    char16_t** paths;
    char16_t** extensions;  // with the dot; "" when the path has none
};

// What the dialog is asked to show (also handed to a test's answer).
struct FileDialogRequest {
    const char16_t* title;         // "Select ORMIX Project"
    const char16_t* start_folder;  // "" when none could be found
    int filter_count;
    const char16_t* const* filter_texts;
    const char16_t* const* filter_specs;
    int multi_select;
    int purpose;
};

// Runs the dialog: the number of chosen files, 0 when the user cancelled, -1 on any
// other failure; result is filled only on success. purpose names what the file is
// chosen for (indexes of 100 or more count as 0). The start folder is start_path when
// given, else the newest recent file; a path that does not exist starts in the
// documents folder, a file in its folder.
int file_open_dialog(FileDialogResult* result, int purpose, int kind, int multi_select, int combined,
                     const char16_t* start_path);
void file_dialog_result_free(FileDialogResult* result);

// Tests answer the dialog: fill paths (at most 16, each at most 1024 units) and return
// the count, 0 for a cancel or -1. Null restores the dialog.
using FileDialogAnswer = int (*)(const FileDialogRequest* request, char16_t (*paths)[1024]);
void file_dialog_answer_set(FileDialogAnswer answer);

// Installed by the app at start-up (app/appopen.cpp: the newest recent file); without
// it there is no recent file and the dialog starts in the documents folder.
using FileDialogRecentHook = const char16_t* (*)();
FileDialogRecentHook file_dialog_recent_hook_set(FileDialogRecentHook hook);
