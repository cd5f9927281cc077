// What the main frame keeps and reads: the options the frame reads at creation, the
// shared frame message (status) text and the input area's prompt mode.
#pragma once

// "kleine_dialoge", default 0: dialogs with the smaller font.
int opt_small_dialogs_get();
// "menubar_always_visible2", default 1.
int opt_menubar_always_visible_get();
// "start_projektbaum", default 1.
int opt_start_project_tree_get();
// The saved frame rectangle {left, top, right, bottom}; nothing fills it (all 0).
const int* opt_frame_rect_get();
// The saved show state of the frame; never set (0).
int opt_frame_show_state_get();

// Copies the text (null: empty) into the frame message buffer of 256 units when it
// differs from what is there; 1 when it changed.
int app_frame_message_set(const char16_t* text);
const char16_t* app_frame_message_get();
// Input mode of the input area: 0 no typed input, 1 typed input expected.
int app_input_prompt_active_get();
