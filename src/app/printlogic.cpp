// The print dialog's choices.
#include "app/printlogic.h"

#include <algorithm>
#include <cmath>

#include "model/fmtinput.h"
#include "plotgl/plotprint.h"

PrintDlgLogic::NupEffect PrintDlgLogic::nup_changed(int new_columns, int new_rows)
{
    NupEffect e{false, false};
    // While initialising is set the new counts are not stored either, so columns and rows keep the
    // values they had.
    if (initialising) return e;
    // Taken before the counts are overwritten: 1 x 1 to 2 x 1 asks for a fit, while 2 x 1 to 2 x 2
    // does not but enables the order list.
    const bool was_single = columns == 1 && rows == 1;
    columns = new_columns;
    rows = new_rows;
    // Going n-up from one sheet a page: the sheets must shrink into their cells.
    e.fit = was_single && (columns > 1 || rows > 1);
    e.order_enabled = columns > 1 && rows > 1;
    return e;
}

void PrintDlgLogic::take_zoom(ProjectModel* model, int selection, const char16_t* text)
{
    if (selection == PRINT_ZOOM_AUTOMATIC) {
        zoom = -1.0;
        return;
    }
    double v = 1.0;
    fmt_value_parse_or_default(model, 1.0, &v, text ? text : u"", 0, nullptr);
    // The lower bound is 2^-20, about 0.00000095. Smaller, negative, infinite or not-a-number
    // values become 1.0, so typed text cannot produce the -1 that means automatic.
    zoom = std::isfinite(v) && v >= std::ldexp(1.0, -20) ? v : 1.0;
}

int print_dlg_all_sheets_target(int summary) { return summary == 2 ? 0 : 1; }

int print_dlg_all_box_state(int summary, int sheet_count)
{
    if (sheet_count <= 0) return 0;
    return summary == 2 ? 1 : summary == 1 ? 2 : 0;
}

bool print_dlg_ok_enabled(int summary, int sheet_count) { return sheet_count > 0 && summary != 0; }

bool print_page_chosen(const PrintPageChoice* choice, int page)
{
    if (!choice || choice->count <= 0) return true;
    // count may exceed the arrays, so no more than 64 ranges are read.
    const int n = choice->count < PRINT_PAGE_RANGES_MAX ? choice->count : PRINT_PAGE_RANGES_MAX;
    for (int i = 0; i < n; ++i)
        if (page >= choice->first[i] && page <= choice->last[i]) return true;
    return false;
}

void print_server_nup_fold(PrintSettings* s, int pages_per_side, bool landscape, bool down_first)
{
    int across = 1, down = 1;
    switch (pages_per_side) {
    case 2: across = 2, down = 1; break;
    case 4: across = 2, down = 2; break;
    case 6: across = 3, down = 2; break;
    case 9: across = 3, down = 3; break;
    case 16: across = 4, down = 4; break;
    default: return;
    }
    // The table is for landscape paper; portrait swaps it, so 6 per side becomes 2 across and 3
    // down. With 2 x 1 sheets already chosen that gives 4 x 3.
    if (!landscape) std::swap(across, down);
    const int columns = std::max(1, s->columns), rows = std::max(1, s->rows);
    const bool single = columns == 1 && rows == 1;
    s->columns = std::min(8, columns * across);
    s->rows = std::min(8, rows * down);
    if (!single) return;
    s->zoom = -1;
    s->rotation = 0;
    s->centre = 1;
    s->order = down_first ? 1 : 0;
}

int print_page_shown(const PrintPageChoice* choice, int recorded, int page)
{
    if (page < 1) return -1;
    // seen counts the chosen pages: with the range 3 to 5, page 2 is reached at i = 3, the fourth
    // recorded page.
    for (int i = 0, seen = 0; i < recorded; ++i)
        if (print_page_chosen(choice, i + 1) && ++seen == page) return i;
    return -1;
}

bool print_range_names_page(const PrintPageChoice* choice, int pages)
{
    for (int p = 1; p <= pages; ++p)
        if (print_page_chosen(choice, p)) return true;
    return false;
}

std::vector<int> print_sheets_named(const PrintPageChoice* choice, const std::vector<int>& sheets,
                                    const std::vector<int>& first, const std::vector<int>& last)
{
    std::vector<int> named;
    // The shortest of the three lists sets the end. The break names a sheet once, however many of
    // its pages are chosen.
    for (size_t k = 0; k < sheets.size() && k < first.size() && k < last.size(); ++k)
        for (int p = first[k]; p <= last[k]; ++p)
            if (print_page_chosen(choice, p)) {
                named.push_back(sheets[k]);
                break;
            }
    return named;
}

