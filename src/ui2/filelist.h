// The file list of a control list (kind 41): a drop-down filled from a folder scan on
// the thread pool, batch by batch. Each item carries an owned copy of its file entry;
// a file selected from outside the listing is pinned into the list.
#pragma once

class wxChoice;
class wxWindow;
struct FileBatch;
struct FileEntry;

// Attaches the list's state to the drop-down and takes its scan batches; 0 or -8001.
int ui2_file_list_install(wxChoice* choice);
// Empties the list and scans the folder: "*.omo" for selector 1, "*.hdr" for 56, else
// "*". 3 when the scan was queued, -8003 for a window without the state, -8001.
int ui2_file_list_folder_set(wxWindow* window, const char16_t* folder, int selector);
// Adds the entries of a batch of the current scan that are not pinned, names without
// their extension: the number added, -3 for a stale batch, or the first failure. The
// batch stays the caller's.
int ui2_file_list_batch(wxWindow* window, const FileBatch* batch);
// Selects the entry's item; an existing file directly in the folder that is not listed
// is pinned and selected; otherwise the selection is cleared. 1 selected, 0 cleared.
int ui2_file_list_select(wxWindow* window, const FileEntry* entry);
