// The program's caption.
#include "appearance/uititle.h"

#include <cstring>
#include <string>

#include "core/apputil.h"
#include "core/enc.h"

const char16_t* ui2_app_title_get()
{
    // The product name and the program's version, made once.
    static const std::u16string title = u"ORMIX Viewer " + std::u16string(str_program_version());
    return title.c_str();
}

void ui2_app_title_utf8(char* out, size_t size)
{
    if (size == 0) return;
    std::strncpy(out, str_wide_to_utf8_ring(ui2_app_title_get(), -1), size - 1);
    out[size - 1] = 0;
}
