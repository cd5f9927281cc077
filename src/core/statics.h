// Program-wide values that exist before the application starts.
#pragma once

#include <random>

// Names of the two registered window messages; the UI layer gives them event types.
inline constexpr const char16_t* statics_drag_list_message_name = u"commctrl_DragListMsg";
inline constexpr const char16_t* statics_taskbar_message_name = u"TaskbarButtonCreated";

// Row identifiers that the attributes dialog passes on: its base identifier (3) plus
// one, and that plus one.
inline constexpr int statics_attr_dialog_base_id = 3;
inline constexpr int statics_attr_dialog_id1 = statics_attr_dialog_base_id + 1;
inline constexpr int statics_attr_dialog_id2 = statics_attr_dialog_id1 + 1;

// The calling thread's random generator: MT19937 with its default seed until the
// application seeds it (and sets `seeded`).
struct RngThreadEngine {
    std::mt19937 engine;
    int seeded;
};
RngThreadEngine& rng_thread_engine();
