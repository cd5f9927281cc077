// Stand-ins until the machine and installation folders are looked up.
#include "app/dirs.h"

const char16_t* dirs_machine_settings_folder() { return nullptr; }
const char16_t* dirs_install_folder(int) { return nullptr; }
