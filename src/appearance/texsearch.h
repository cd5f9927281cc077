// Texture search: a picture that is not at its stored path (often a Windows path from
// another machine) is looked for by its file name below the user's texture folder,
// then in the folders listed in "textur.hst". Names searched in vain are remembered and
// not searched again until the list is cleared. UI thread only.
#pragma once
#include <cstddef>

struct WideBuffer;

enum : int {
    TEX_SEARCH_STEP_LIMIT = 10000,
    TEX_SEARCH_FILE_LIMIT = 100000,
    TEX_EVENT_SEARCH = 27001,
    TEX_EVENT_FOUND = 27002,
    TEX_EVENT_LIMIT = 27100,
    TEX_EVENT_CATEGORY = 2,
};

// Where the search looks: the user's texture folder ("" for none) and the folders that
// may hold "textur.hst" (k = 0 per-machine settings, 1 installation; null for none).
// The limits of the folder search (0: TEX_SEARCH_STEP_LIMIT, TEX_SEARCH_FILE_LIMIT).
struct TexSearchPlaces {
    const char16_t* (*texture_folder)();
    const char16_t* (*history_folder)(int k);
    int step_limit;
    int file_limit;
};
// Installs other places (null restores the program's); returns the previous ones.
const TexSearchPlaces* tex_search_places_set(const TexSearchPlaces* places);

// 0 with the found path in the buffer, or -1 with the buffer unchanged.
int tex_resolve_missing(char16_t* path, size_t capacity);
// The texture folder, then "textur.hst": 0 when found (path in the buffer), else -1.
int tex_search_history(char16_t* path, size_t capacity, const char16_t* name);
// 1 found, -8003 no texture folder, -8018 stopped at a limit (event 27100), -8010 not
// in the tree, or -errno when a folder could not be listed.
int tex_search_user_folders(int selector, char16_t* path, size_t capacity, const char16_t* name);
int tex_search_user_folder(char16_t* path, size_t capacity, const char16_t* name, const char16_t* folder);
// Depth first below folder with at most step_limit steps and file_limit other entries.
int tex_search_folder(char16_t* path, size_t capacity, const char16_t* folder, const char16_t* name, int step_limit,
                      int file_limit);
// -1 when the path was searched in vain, else 0.
int tex_missing_list_has(const char16_t* path);
void tex_missing_list_add(const char16_t* path);
void tex_missing_list_clear();
