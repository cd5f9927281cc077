// Stand-ins until the machine and installation folders are looked up.
#include "app/dirs.h"

const char16_t* dirs_machine_settings_folder() { return nullptr; }
const char16_t* dirs_install_folder(int) { return nullptr; }
int dirs_material_folder(char16_t* path)
{
    path[0] = 0;
    return -8006;
}
