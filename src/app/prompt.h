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
