// Least bodies of the frame's options and message buffer until the option tables and
// the input area land: the built-in defaults, one buffer.
#include "ui2/appframe.h"

#include "core/str.h"

namespace {
char16_t frame_message[256];
const int frame_rect[4] = {0, 0, 0, 0};
}  // namespace

int opt_small_dialogs_get() { return 0; }
int opt_menubar_always_visible_get() { return 1; }
int opt_start_project_tree_get() { return 1; }
const int* opt_frame_rect_get() { return frame_rect; }
int opt_frame_show_state_get() { return 0; }

int app_frame_message_set(const char16_t* text)
{
    if (!text) text = u"";
    if (str_compare(text, frame_message, 0) == 0) return 0;
    str_copy_bounded(frame_message, text, 256);
    return 1;
}

const char16_t* app_frame_message_get() { return frame_message; }
int app_input_prompt_active_get() { return 0; }
