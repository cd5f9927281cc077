#include "app/dirs.h"

// Until the settings folders exist there is no texture-folder file to read.
int dirs_texture_folder_get(char16_t* path, char16_t* folder)
{
    if (!path) return -1;
    path[0] = 0;
    if (folder) folder[0] = 0;
    return 0;
}
