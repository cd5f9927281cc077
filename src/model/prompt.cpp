/*
 * Keeps the prompt, hint, input and status texts in fixed buffers and tells an installed screen
 * when to lay out or repaint. Prompt and hint setters pass through line_set, which requests a
 * layout only when the text changed. The screen and the flash wait are replaceable callbacks, and
 * everything here is shared module state.
 */
#include "model/prompt.h"

#include "core/eventlog.h"
#include "core/str.h"
#include "model/dlgmsg.h"
#include "platform/strtab.h"

namespace {

constexpr int kTextSize = 256;
char16_t prompt_text[kTextSize];
char16_t hint_text[kTextSize];
char16_t input_text[kTextSize];
char16_t status_text[kTextSize];
int clear_count = 0;
int input_mode = 0;

// The screen that shows the texts sits above the document; it hands its actions down.
const AppPromptScreen no_screen = {};
// Never null: the empty table stands in when no screen is installed, so only its members need a
// null test.
const AppPromptScreen* screen = &no_screen;
AppPromptWait flash_wait = nullptr;

void relayout_post()
{
    if (screen->relayout_post) screen->relayout_post();
}

// Copies text when it differs; true when the buffer changed.
bool text_set(char16_t* buffer, const char16_t* text)
{
    // Null leaves the buffer alone, which also covers a string id that loads as null.
    if (!text || str_compare(buffer, text, 0) == 0) return false;
    str_copy_bounded(buffer, text, kTextSize);
    return true;
}

void line_set(char16_t* buffer, const char16_t* text)
{
    if (text_set(buffer, text)) relayout_post();
}

}  // namespace

void app_prompt_set_id(int id) { line_set(prompt_text, strtab_load(id)); }
void app_prompt_set_text(const char16_t* text) { line_set(prompt_text, text); }
void app_prompt_clear() { line_set(prompt_text, u""); }
void app_hint_set_id(int id) { line_set(hint_text, strtab_load(id)); }
void app_hint_set_text(const char16_t* text) { line_set(hint_text, text); }
void app_hint_clear() { line_set(hint_text, u""); }
// Unlike the prompt and hint, a new status text requests no layout.
void app_status_text_set(const char16_t* text) { text_set(status_text, text); }

void app_input_text_clear()
{
    input_text[0] = 0;
    // Counted even if the text was already empty, so a reader comparing counts notices each clear.
    ++clear_count;
    relayout_post();
}

void app_input_mode_set(int mode)
{
    if (mode == input_mode) return;
    input_mode = mode;
    // Mode 0 is laid out at once; other modes wait for the posted layout.
    if (mode) relayout_post();
    else if (screen->relayout_now) screen->relayout_now();
}

int app_input_mode_get() { return input_mode; }
const char16_t* app_prompt_text_get() { return prompt_text; }
const char16_t* app_hint_text_get() { return hint_text; }
const char16_t* app_input_text_get() { return input_text; }
const char16_t* app_status_text_get() { return status_text; }
int app_input_clear_count_get() { return clear_count; }

void app_prompt_flash(int id, int short_flag)
{
    EventField f = evlog_field_int('r', id);
    evlog_write(evlog_program(), 4, 3, 1, &f);
    char16_t saved[kTextSize];
    // A copy is needed because the flashed text overwrites the same buffer.
    str_copy_bounded(saved, prompt_text, kTextSize);
    app_prompt_set_text(strtab_load(id));
    if (flash_wait) flash_wait(short_flag ? 2.0 : 10.0);
    if (saved[0]) app_prompt_set_text(saved);
    else app_prompt_clear();
}

void app_footer_bar_invalidate()
{
    if (screen->footer_invalidate) screen->footer_invalidate();
}

void app_main_view_invalidate()
{
    if (screen->view_invalidate) screen->view_invalidate();
}

int app_message_small(const char16_t* text) { return dlg_message_small(text, nullptr); }

const AppPromptScreen* app_prompt_screen_set(const AppPromptScreen* next)
{
    const AppPromptScreen* old = screen;
    // The table is kept by pointer, so it must outlive its installation. The returned table may be
    // handed back later to restore it.
    screen = next ? next : &no_screen;
    return old;
}

AppPromptWait app_prompt_wait_set(AppPromptWait wait)
{
    AppPromptWait old = flash_wait;
    flash_wait = wait;
    return old;
}
