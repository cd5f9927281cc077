// File kinds: the default extension, the description and the filter entries that the
// file-open dialog offers for each numbered kind of file.
#pragma once

struct FileFilter {
    char16_t* text;  // "ORMIX Project (*.omo; *.omox)"
    char16_t* spec;  // "*.omo;*.omox"
};

struct FileFilterList {
    int count;
    int capacity;  // 16 at the first entry, then doubled
    FileFilter* entries;
};

// Called once per entry: the text's string id, an optional template path whose file
// name the text takes, and the extensions with their dots.
using FileFilterAdd = void (*)(void* user, int id, const char16_t* path, int n, const char16_t* const* extensions);

// Appends an entry; the new count, or 0 when nothing was added (no memory).
int file_filter_add(FileFilterList* list, int id, const char16_t* path, int n, const char16_t* const* extensions);
void file_filter_list_free(FileFilterList* list);
// The adder that appends to a FileFilterList given as user data.
void file_filter_add_to_list(void* list, int id, const char16_t* path, int n, const char16_t* const* extensions);

// The kind's default extension (at most 7 units; untouched for kinds without one), its
// description id (0 for none), and its entries through add, in the dialog's order;
// combined adds the entries that join several extensions. all_files is not used by the
// dialog. Unknown kinds are kind 25 (nothing).
void file_kind_filters(char16_t* default_extension, int* description_id, int kind, int combined, int all_files,
                       FileFilterAdd add, void* user);
// The model exchange formats offered beside the kind's own entry.
void file_kind_3d_extras(const char16_t* own_extension, int combined, FileFilterAdd add, void* user);
