// Folder scans for the file-list controls: a worker lists the files of a folder that
// match a pattern and hands them to the UI thread in batches of at most 128 entries.
// A newer scan of the same control makes older batches stale.
#pragma once
#include <cstdint>
#include <vector>

#include <wx/event.h>

#include "ui2/uipost.h"

struct FileEntry {
    int32_t kind;  // 4: a file found in a folder; 1 and 4 carry a path, 2 and 3 an id pair
    uint64_t id;
    int32_t sub_id;
    char16_t* path;  // owned (mem_heap)
};

// What a batch event carries; the receiver owns it and frees it with file_batch_free.
struct FileBatch {
    int32_t kind;  // 4
    int32_t scan_id;
    std::vector<FileEntry> entries;
};
void file_batch_free(FileBatch* batch);

// The batch event: GetPayload<FileBatch*>().
wxDECLARE_EVENT(UI2_EVT_FILE_BATCH, wxThreadEvent);
enum { FILE_BATCH_MAX = 128 };

// 3 when queued (scan id set), -8001 without memory. The batches go to the window's
// address (ui2_post): none reaches a window that has closed it.
int file_scan_async(const char16_t* folder, const char16_t* pattern, const Ui2PostRef& window, int* scan_id);

// -1, 0, 1: by kind, then paths ignoring case (kinds 1, 4) or id and sub id (2, 3).
int file_entry_compare(const FileEntry* a, const FileEntry* b);
// 1 for a kind-4 entry whose path is folder, one separator and a name of an existing
// file (not a folder).
int file_entry_in_folder(const FileEntry* entry, const char16_t* folder);
int file_entry_copy(FileEntry** out, const FileEntry* entry);
void file_entry_clear(FileEntry* entry);

// The control's side: takes the entries of a batch of the current scan that it does
// not list yet (copies); -3 for a batch of another kind or scan, else the number added.
int file_list_merge_batch(std::vector<FileEntry>* list, const FileBatch* batch, int current_scan_id);
