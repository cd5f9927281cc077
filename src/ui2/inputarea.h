// The main frame's input area (prompt, hint, input field) and frame repaints.
#pragma once

struct Ui2MainFrame;

// Posts one re-layout of the input area (nothing while one is pending).
void ui2_input_area_relayout_post();
// Drops a pending re-layout and lays the input area out at once.
void ui2_input_area_relayout_now();
// Refreshes the bars' command states and repaints the whole frame.
void ui2_frame_invalidate(Ui2MainFrame* frame);
void ui2_footer_bar_invalidate(Ui2MainFrame* frame);
