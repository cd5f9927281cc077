// Prompt and status texts of the input area: the prompt line, the hint line, the
// input field's mode and clear counter, the timed prompt message, and the repaint
// requests of the main frame and the footer bar.
#pragma once

void app_prompt_set_id(int id);
void app_prompt_set_text(const char16_t* text);  // null changes nothing
void app_prompt_clear();
void app_hint_set_id(int id);
void app_hint_set_text(const char16_t* text);
void app_hint_clear();
void app_status_text_set(const char16_t* text);
// Empties the input text and counts the clear, so the input area empties its field.
void app_input_text_clear();
// 0 no input field, 1 shown and enabled, -1 shown but disabled.
void app_input_mode_set(int mode);
int app_input_mode_get();
const char16_t* app_prompt_text_get();
const char16_t* app_hint_text_get();
const char16_t* app_input_text_get();
const char16_t* app_status_text_get();
int app_input_clear_count_get();
// Shows string id in the prompt line for 0.8 s (short) or 4 s, or until an input
// event ends the wait, then restores the prompt.
void app_prompt_flash(int id, int short_flag);
void app_footer_bar_invalidate();
// Refreshes the bars' command states and repaints the main frame (nothing without one).
void app_main_view_invalidate();
// The small message dialog: 0 for OK, -1 otherwise.
int app_message_small(const char16_t* text);

// The input area and the main frame that show these texts are ui2's. ui2 installs their
// actions when it makes the main frame (ui2_main_frame_create); without them nothing is
// laid out or repainted, as without a frame.
struct AppPromptScreen {
    void (*relayout_post)();  // the input area lays out again once the loop turns
    void (*relayout_now)();
    void (*footer_invalidate)();
    void (*view_invalidate)();
};
// Null removes them; returns the previous table.
const AppPromptScreen* app_prompt_screen_set(const AppPromptScreen* screen);
// The wait of a flashed prompt (ui2's input_session_timed_wait). Installed by the app at
// start-up (app/appstart.cpp); without it a flash does not wait.
using AppPromptWait = void (*)(double seconds);
AppPromptWait app_prompt_wait_set(AppPromptWait wait);
