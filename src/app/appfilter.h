// The application's message filter: the keys and buttons that end input sessions
// (middle button confirms, right button cancels, Enter confirms, Esc cancels), the
// accelerator keys, and the drag auto-repeat switch.
#pragma once
#include <cstdint>

enum AppMessageKind : int {
    APPMSG_OTHER = 0,
    APPMSG_MOUSE_BUTTON,  // a button press or release or a wheel step other than below
    APPMSG_MIDDLE_UP,
    APPMSG_RIGHT_UP,
    APPMSG_KEY_DOWN,
    APPMSG_KEY_OTHER,  // key up, characters, system keys other than a key press
};

struct AppMessage {
    int kind;
    uint16_t key;        // virtual key of a key press: letters 'A'..'Z', 13 Enter, 27 Esc, 0x70.. F1..
    uint32_t modifiers;  // 1 Ctrl, 2 Shift, 4 Alt
    int target_is_edit;  // the target is a text field
    int target_wants_middle;
    int target_wants_right;
    int target_wants_keys;  // the target takes all keys or characters itself
};

// 1 when the message was consumed.
int app_message_filter(const AppMessage* message);
