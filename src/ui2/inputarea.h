// The main frame's input area: a small panel over the views with the running command's
// prompt, the field for typed input and a hint line. Its updates are coalesced: any
// number of posts before the loop turns give one update.
#pragma once

struct Ui2MainFrame;
class wxWindow;

// What one update does with the panel, from the prompt state.
struct InputAreaState {
    const char16_t* prompt;
    const char16_t* hint;
    int mode;          // 0 no typed input, 1 typed input expected, else shown but disabled
    int dock_bottom;   // the option that docks the panel at the bottom edge
    int parent_width;  // client width of the pane, pixels
    int text_version;  // the application's input-text version
    int copied_version;
};
struct InputAreaPlan {
    int visible;        // 0: hide the field and the panel, nothing else changes
    int leave_focus;    // the field gives up the keyboard focus
    int anchor;         // 0x50 left and top, 0x90 left and bottom
    int prompt_shown, hint_shown;
    int field_shown, field_enabled;
    int field_min_dlu;  // minimum width of the field's column, dialog units
    int copy_text;      // the application's input text replaces the field's
    int width;          // requested panel width, pixels
    int focus_field;
};
enum : int { UI2_ANCHOR_TOP_LEFT = 0x50, UI2_ANCHOR_BOTTOM_LEFT = 0x90 };
void ui2_input_area_plan(const InputAreaState* state, InputAreaPlan* plan);

// Creates the input area in the client pane, over the views; null on failure.
wxWindow* ui2_input_area_create(wxWindow* pane);
// Posts one update of the frame's input area (nothing while one is waiting).
void ui2_input_area_relayout_post();
// Drops a waiting update and updates at once.
void ui2_input_area_relayout_now();
// The same for one input area window.
void ui2_input_area_post(wxWindow* area);
void ui2_input_area_update_now(wxWindow* area);
// The frame's DPI changed: the panel draws with the pictures of the new DPI.
void ui2_input_area_dpi_changed(wxWindow* area, int dpi);
// The input field's window, or null.
wxWindow* ui2_input_area_field(wxWindow* area);
// Updates run so far (coalescing is seen from here).
int ui2_input_area_update_count(wxWindow* area);
// Copies the field's text into a new buffer (the caller frees it with mem_heap_free): 0, -1
// without a frame, an input area or a field, -8010 for an empty text that is not allowed.
int ui2_input_area_text_get(char16_t** text, int allow_empty);

// Refreshes the bars' command states and repaints the whole frame.
void ui2_frame_invalidate(Ui2MainFrame* frame);
void ui2_footer_bar_invalidate(Ui2MainFrame* frame);
