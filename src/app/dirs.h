// Folders of the application: settings, caches and the user's texture folder.
#pragma once

// path and folder are caller arrays of 260 units: path receives the name of the
// user's texture-folder file, folder its first line (empty when nothing can be
// read). 0, or -1 when path is null.
int dirs_texture_folder_get(char16_t* path, char16_t* folder);
// The per-user settings folder, ending in a separator; null when there is none.
const char16_t* dirs_user_settings_folder(int known_folder, int flag);
