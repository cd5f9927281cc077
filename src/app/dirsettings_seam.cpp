// Stand-in until the settings folders exist.
#include "app/dirs.h"

const char16_t* dirs_user_settings_folder(int, int) { return nullptr; }
