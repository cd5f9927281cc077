/*
 * Works out, without touching a window, what two button bars show: slot positions, which buttons
 * fit, and which sheets the sheet buttons stand for. Nothing is remembered between calls. The
 * first sheet of one plan therefore has to be handed back by the caller, both to turn a button id
 * into a sheet and as the previous first sheet of the next plan.
 */
#include "ui2/kopfbar.h"

#include <cmath>

#include "ui2/uitheme.h"

int ui2_header_button_width(int widest) { return ui2_muldiv(widest, 11, 10); }

void ui2_header_slots(int cx, int count, int* x, int* w)
{
    // Zero or fewer buttons leave both arrays untouched and avoid the division by zero.
    if (count <= 0) return;
    const double slot = double(cx) / count;
    double p = 0;
    for (int i = 0; i < count; ++i) {
        x[i] = int(p + 0.5);
        // The width is the gap between two rounded edges, so slots adjoin and rounding errors
        // don't add up: 100 pixels for 3 buttons give widths 33, 34, 33.
        w[i] = int(p + slot + 0.5) - x[i];
        p += slot;
    }
}

void ui2_model_header_visible(int per_row, int* shadow_shown, int* material_shown)
{
    *shadow_shown = per_row >= 13;
    *material_shown = per_row >= 14;
}

namespace {

const HeaderButtonDef model_buttons[] = {
    {1011, 7270},  {1012, 7271},  {1013, 7272},  {43160, 20477}, {43161, 20478}, {1014, 13961}, {1015, 13968},
    {1016, 13969}, {1019, 13989}, {1028, 4171},  {1030, 10336},  {1029, 13972},  {1018, 21060}, {40476, 20759},
};
const HeaderButtonDef plot_buttons[] = {
    {40724, 21266}, {40720, 21267}, {40718, 13989}, {42124, 0}, {42106, 10695}, {42134, 10703},
    {42135, 0},     {42136, 0},     {42137, 0},     {42138, 0}, {42139, 0},     {42140, 0},     {42141, 0},
};

}  // namespace

int ui2_model_header_buttons(const HeaderButtonDef** defs)
{
    *defs = model_buttons;
    return int(sizeof model_buttons / sizeof model_buttons[0]);
}

int ui2_plot_header_buttons(const HeaderButtonDef** defs)
{
    *defs = plot_buttons;
    return int(sizeof plot_buttons / sizeof plot_buttons[0]);
}

int ui2_plot_header_sheet_of(int first, int id, int count)
{
    if (first == 0 || id < UI2_BTN_SHEET_FIRST || id >= UI2_BTN_SHEET_FIRST + 10) return 0;
    const int sheet = first + (id - UI2_BTN_SHEET_FIRST);
    return sheet <= count ? sheet : 0;
}

void ui2_plot_header_plan(int current, int count, int focused_id, int previous_first, PlotHeaderPlan* plan)
{
    *plan = {};
    int focused_sheet = 0;
    if (previous_first != 0 && focused_id >= UI2_BTN_SHEET_FIRST && focused_id <= UI2_BTN_SHEET_FIRST + 9)
        focused_sheet = previous_first + (focused_id - UI2_BTN_SHEET_FIRST);
    // The current sheet sits in the middle of seven where it can.
    const int first = count <= 7 || current - 1 <= 3 ? 1 : count - current <= 3 ? count - 6 : current - 3;
    // With 10 sheets, current sheet 4 starts the window at 1, sheet 5 at 2 and sheet 8 at 4.
    plan->first = first;
    for (int i = 0; i < UI2_SHEET_BUTTONS && first + i <= count; ++i) {
        plan->sheet[i] = first + i;
        // Focus follows the sheet, not the button: if sheet 5 moves from the fifth button to the
        // third, 42137 takes the focus. A sheet that left the window leaves focus_id at 0.
        if (first + i == focused_sheet && UI2_BTN_SHEET_FIRST + i != focused_id) plan->focus_id = UI2_BTN_SHEET_FIRST + i;
    }
    // No current sheet means no bold button (the button past the sheets is not one).
    if (current >= first && current < first + UI2_SHEET_BUTTONS && current <= count)
        plan->bold_id = UI2_BTN_SHEET_FIRST + current - first;
}

double ui2_plot_header_zoom_preset(int id)
{
    static const double percent[10] = {100, 50, 25, 100, 100, 100, 100, 100, 100, 100};
    // The range test guards the index, so its 10 must match the table's length.
    return id >= UI2_BTN_ZOOM100 && id < UI2_BTN_ZOOM100 + 10 ? percent[id - UI2_BTN_ZOOM100] : 0;
}
