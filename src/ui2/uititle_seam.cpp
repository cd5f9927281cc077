// Stand-in until the frame's caption lands.
#include "ui2/uititle.h"

#include <cstring>

void ui2_app_title_utf8(char* out, size_t size)
{
    if (size == 0) return;
    std::strncpy(out, "ORMIX Viewer", size - 1);
    out[size - 1] = 0;
}
