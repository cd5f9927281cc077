// Header bars over the views: the model header bar (view buttons) and the plot header
// bar (page zoom, print and a window of seven sheet buttons). The layout and sheet
// decisions are plain functions; headerwx.h holds the windows.
#pragma once

enum : int {
    UI2_ID_MODEL_HEADER = 41904,
    UI2_ID_PLOT_HEADER = 42145,
    UI2_BTN_SHADOW = 1018,
    UI2_BTN_MATERIAL = 40476,
    UI2_BTN_ZOOM100 = 42124,
    UI2_BTN_PRINT = 42106,
    UI2_BTN_CHANGE = 42134,
    UI2_BTN_SHEET_FIRST = 42135,
    UI2_SHEET_BUTTONS = 7,
};

// Natural width of the widest button x 11 / 10 (rounded as MulDiv).
int ui2_header_button_width(int widest);
// Places count visible buttons over cx pixels: slot i runs from x[i] for w[i] pixels.
void ui2_header_slots(int cx, int count, int* x, int* w);
// Buttons-per-row rule of the model header bar: Material needs room for 14 natural
// widths, Shadow for 13.
void ui2_model_header_visible(int per_row, int* shadow_shown, int* material_shown);

// The model and plot buttons in template order with their string ids (0: fixed text).
struct HeaderButtonDef {
    int id;
    int text_id;
};
int ui2_model_header_buttons(const HeaderButtonDef** defs);
int ui2_plot_header_buttons(const HeaderButtonDef** defs);

// What the plot header bar shows for the current sheet of count sheets.
struct PlotHeaderPlan {
    int first;                          // first sheet shown (1 based)
    int sheet[UI2_SHEET_BUTTONS];       // sheet on button 42135 + i, 0 for an empty button
    int bold_id;                        // button shown bold, 0 for none
    int focus_id;                       // button to take the focus, 0 to leave it
};
// focused_id: the sheet button holding the focus (0 when none); previous_first the
// first sheet shown before (0 when none was shown).
void ui2_plot_header_plan(int current, int count, int focused_id, int previous_first, PlotHeaderPlan* plan);
// The sheet a sheet button stands for, 0 when none is shown there.
int ui2_plot_header_sheet_of(int first, int id, int count);
// The zoom percentage of the preset buttons 42124..42133; 0 for another id.
double ui2_plot_header_zoom_preset(int id);
