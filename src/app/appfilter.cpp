/*
 * Routes input messages to the running session or to deferred commands. Button releases confirm or
 * cancel directly, while a key press tries the accelerator tables first, so a table entry for
 * Enter or Esc wins over confirm and cancel.
 */
#include "app/appfilter.h"

#include "ui2/cmddefer.h"
#include "ui2/accel.h"
#include "ui2/insession.h"

namespace {

constexpr uint16_t kEnter = 13;
constexpr uint16_t kEsc = 27;

uint8_t accel_flags(uint32_t modifiers)
{
    return uint8_t(ACCEL_VIRTKEY | (modifiers & 1 ? ACCEL_CONTROL : 0) | (modifiers & 2 ? ACCEL_SHIFT : 0) |
                   (modifiers & 4 ? ACCEL_ALT : 0));
}

// The frame's key translation: the session's own table, else the global tables.
int translate_key(const AppMessage* m)
{
    uint8_t flags = accel_flags(m->modifiers);
    InputSession* top = input_session_top_get();
    // A session with its own table shuts out both global tables, even for keys it does not
    // translate.
    if (top && top->accel) return input_session_key_translate(flags, m->key);
    int command = 0;
    // The plain table is skipped while a session runs or the target takes keys itself, so typing
    // is not turned into commands; the modified table is still tried.
    if (!top && !m->target_wants_keys) command = accel_table_translate(accel_plain_table_get(), flags, m->key);
    if (!command) command = accel_table_translate(accel_modified_table_get(), flags, m->key);
    if (!command) return 0;
    cmd_defer(command, nullptr, 0);
    return 1;
}

}  // namespace

int app_message_filter(const AppMessage* m)
{
    if (m->kind == APPMSG_MOUSE_BUTTON || m->kind == APPMSG_MIDDLE_UP || m->kind == APPMSG_RIGHT_UP ||
        m->kind == APPMSG_KEY_OTHER)
        input_autoscroll_state(0);
    if (m->kind == APPMSG_MIDDLE_UP && !m->target_wants_middle)
        return input_session_confirm(INPUT_CONFIRM_MIDDLE, m->modifiers);
    if (m->kind == APPMSG_RIGHT_UP && !m->target_is_edit && !m->target_wants_right)
        return input_session_cancel(INPUT_CANCEL_RIGHT, m->modifiers);
    if (m->kind != APPMSG_KEY_DOWN) return 0;
    if (translate_key(m)) return 1;
    // Ctrl+Enter is left unconsumed.
    if (m->key == kEnter && !(m->modifiers & 1)) return input_session_confirm(INPUT_CONFIRM_ENTER, m->modifiers);
    if (m->key == kEsc) return input_session_cancel(INPUT_CANCEL_ESC, m->modifiers);
    return 0;
}
