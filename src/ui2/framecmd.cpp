#include "ui2/framecmd.h"

#include <algorithm>

#include "ui2/accel.h"
#include "ui2/insession.h"
#include "platform/strtab.h"
#include "ui2/uiwindow.h"

int ui2_command_route(const Ui2CmdTarget* targets, int count, int id)
{
    for (int i = 0; i < count; ++i)
        if (targets[i].visible && targets[i].handle && targets[i].handle(targets[i].ctx, id)) return i;
    return -1;
}

int ui2_frame_close_admit()
{
    if (input_command_admit(1, 0, nullptr)) return 1;
    input_session_cancel(INPUT_CANCEL_QUIT, 0);
    return 0;
}

int ui2_modifier_change(uint32_t* mask, int modifier, int down)
{
    const uint32_t bit = uint32_t(modifier);
    const uint32_t next = down ? *mask | bit : *mask & ~bit;
    if (next == *mask) return 0;
    *mask = next;
    return 1;
}

int ui2_compact_dialogs_wanted(int option_small, int has_monitor, int monitor_height)
{
    return option_small || !has_monitor || monitor_height < 1024 ? 1 : 0;
}

wxRect ui2_frame_first_rect(const int saved[4], const wxSize& default_size, const wxRect& work)
{
    wxRect rect(wxPoint(saved[0], saved[1]), wxPoint(saved[2] - 1, saved[3] - 1));
    if (rect.width >= 800 && rect.height >= 600) {
        ui2_rect_fit(&rect, work, 1);
        return rect;
    }
    // A default larger than the screen (a small monitor, a large scale) would run past
    // its edges: the window manager places only what fits.
    const wxSize size = ui2_frame_size_fit(default_size, work);
    return wxRect(wxPoint(wxDefaultCoord, wxDefaultCoord), size);
}

wxSize ui2_frame_size_fit(const wxSize& size, const wxRect& work)
{
    return wxSize(std::min(size.x, work.width), std::min(size.y, work.height));
}

int ui2_frame_dock_extra(int button_width) { return button_width * 3 / 4; }

namespace {

// Line `part` (0 the status prompt, 1 the tooltip) of a command's string, with its key
// appended; -1 when the string has no such line or it is empty.
int command_string_part(int id, int part, char16_t* out, int size)
{
    if (size <= 0) return -1;
    out[0] = 0;
    const char16_t* text = strtab_load(id);
    if (!text || !*text) return -1;
    for (int skip = 0; skip < part; ++skip) {
        while (*text && *text != u'\n') ++text;
        if (!*text) return -1;
        ++text;
    }
    char16_t line[256];
    int n = 0;
    while (text[n] && text[n] != u'\n' && n < 255) {
        line[n] = text[n];
        ++n;
    }
    line[n] = 0;
    if (part > 0 && n == 0) return -1;
    accel_tooltip_text(line, uint16_t(id), out, size);
    return 0;
}

}  // namespace

int ui2_frame_message_string(int id, char16_t* out, int size) { return command_string_part(id, 0, out, size); }

int ui2_command_tooltip_string(int id, char16_t* out, int size) { return command_string_part(id, 1, out, size); }
