// A sheet's page: its stored switches and pens, its rectangles, its own pen table and
// its printer settings. Getters of a bad index answer their listed default.
#include "album/albumsheet.h"

#include "album/albumtables.h"
#include "appearance/pen.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/plotxform.h"

#include <cstring>

namespace {

const char16_t kEmpty[1] = {0};
using Text = const char16_t*;

// Pens the sheet's own tables can hold.
constexpr int kLastOwnPen = 128;
// Any colour kind but the screen and dimmed ones answers the plot colour.
constexpr int kPlotColourKind = 2;

int own_pen(int pen) { return pen >= 1 && pen <= kLastOwnPen ? pen : 1; }

}  // namespace

#define SHEET_GET(name, type, bad, expr)                     \
    type name(ProjectModel* model, int sheet)                \
    {                                                        \
        const AlbumSheet* s = sheet_get(model, sheet);       \
        return s ? type(expr) : type(bad);                   \
    }

SHEET_GET(sheet_show_file_name, int, 0, s->show_file_name)
SHEET_GET(sheet_show_date, int, 0, s->show_date)
SHEET_GET(sheet_fold_marks_on, int, 0, s->fold_marks)
SHEET_GET(sheet_footer_pen, int, 0, s->footer_pen)
SHEET_GET(sheet_inner_frame_pen, int, 0, s->inner_frame_pen)
SHEET_GET(sheet_outer_frame_pen, int, 0, s->outer_frame_pen)
SHEET_GET(sheet_header_width, double, 0.0, s->header_width)
SHEET_GET(sheet_header_height, double, 0.0, s->header_height)
SHEET_GET(sheet_grid, double, 0.0, sheet == 0 ? 0.0 : s->grid)
SHEET_GET(sheet_name, Text, kEmpty, s->name)
SHEET_GET(sheet_font, Text, kEmpty, s->font)
SHEET_GET(sheet_header_text, Text, kEmpty, s->header)
#undef SHEET_GET

#define SHEET_SET(name, field)                                   \
    void name(ProjectModel* model, int sheet, int value)         \
    {                                                            \
        if (AlbumSheet* s = sheet_get(model, sheet)) s->field = value; \
    }

SHEET_SET(sheet_set_id, id)
SHEET_SET(sheet_set_frame_mode, frame_mode)
SHEET_SET(sheet_set_show_file_name, show_file_name)
SHEET_SET(sheet_set_show_date, show_date)
SHEET_SET(sheet_set_fold_marks, fold_marks)
SHEET_SET(sheet_set_footer_pen, footer_pen)
SHEET_SET(sheet_set_inner_frame_pen, inner_frame_pen)
SHEET_SET(sheet_set_outer_frame_pen, outer_frame_pen)
SHEET_SET(sheet_set_pen_count, own_pen_count)
SHEET_SET(sheet_set_header_pen, header_pen)
SHEET_SET(sheet_set_entity_count, entity_count)
#undef SHEET_SET

void sheet_paper_size(ProjectModel* model, int sheet, double* width, double* height)
{
    if (const AlbumSheet* s = sheet_get(model, sheet)) *width = s->paper[0], *height = s->paper[1];
}

void sheet_margins(ProjectModel* model, int sheet, double* margins)
{
    if (const AlbumSheet* s = sheet_get(model, sheet)) std::memcpy(margins, s->margins, sizeof s->margins);
}

void sheet_printer_name_copy(ProjectModel* model, int sheet, char16_t* out)
{
    if (const AlbumSheet* s = sheet_get(model, sheet)) str_copy_bounded(out, s->printer, SHEET_TEXT_UNITS);
}

void sheet_drawing_size(ProjectModel* model, int sheet, double* width, double* height)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    if (!s) return;
    *width = s->paper[0] - s->margins[0] - s->margins[2];
    *height = s->paper[1] - s->margins[1] - s->margins[3];
}

void sheet_margin_rect(ProjectModel* model, int sheet, double* rect)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    if (!s) return;
    rect[0] = s->margins[0];
    rect[1] = s->margins[1];
    rect[2] = s->paper[0] - s->margins[2];
    rect[3] = s->paper[1] - s->margins[3];
}

void sheet_inner_rect(ProjectModel* model, int sheet, double* rect)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    if (!s) return;
    sheet_margin_rect(model, sheet, rect);
    rect[0] += s->insets[0];
    rect[1] += s->insets[1];
    rect[2] -= s->insets[2];
    rect[3] -= s->insets[3];
}

void sheet_drawing_area(ProjectModel* model, int sheet, double* rect)
{
    if (sheet_frame_mode(model, sheet) == 1) sheet_inner_rect(model, sheet, rect);
    else sheet_margin_rect(model, sheet, rect);
}

void sheet_rect_inset_by_pen(ProjectModel* model, int sheet, int pen, double* rect)
{
    if (!sheet_get(model, sheet)) return;
    const double d = sheet_pen_width(model, sheet, pen) / 2 * double(PLOT_UNITS_PER_MM) + 4;
    rect[0] += d, rect[1] += d, rect[2] -= d, rect[3] -= d;
}

void sheet_pen_colour(ProjectModel* model, int sheet, int pen, double* r, double* g, double* b)
{
    *r = *g = *b = 0.5;
    const AlbumSheet* s = sheet_get(model, sheet);
    if (!s) return;
    if (pen < 1) pen = 1;
    if (s->pen_colours && pen <= s->own_pen_count && pen <= kLastOwnPen) {
        *r = s->pen_colours[pen][0], *g = s->pen_colours[pen][1], *b = s->pen_colours[pen][2];
        return;
    }
    pen_color_get(model, pen, kPlotColourKind, r, g, b);
}

double sheet_pen_width(ProjectModel* model, int sheet, int pen)
{
    pen = own_pen(pen);
    const AlbumSheet* s = sheet_get(model, sheet);
    if (s && s->pen_widths && pen <= s->own_pen_count) return s->pen_widths[pen];
    return pen_width_get(model, pen);
}

void sheet_set_pen_colour(ProjectModel* model, int sheet, int pen, double r, double g, double b)
{
    AlbumSheet* s = sheet_get(model, sheet);
    const double c[3] = {r, g, b};
    for (double v : c)
        if (!(v >= 0 && v <= 1)) return;
    if (s && s->pen_colours) std::memcpy(s->pen_colours[own_pen(pen)], c, sizeof c);
}

void sheet_set_pen_width(ProjectModel* model, int sheet, int pen, double width)
{
    AlbumSheet* s = sheet_get(model, sheet);
    if (s && s->pen_widths) s->pen_widths[own_pen(pen)] = width;
}

void sheet_printer_settings_copy(ProjectModel* model, int sheet, SheetPrinterSettings* holder)
{
    mem_heap_free(holder->bytes);
    *holder = {};
    const AlbumSheet* s = sheet_get(model, sheet);
    if (!s || !s->printer_settings || s->printer_settings_size <= 0) return;
    holder->bytes = static_cast<uint8_t*>(mem_heap_malloc(size_t(s->printer_settings_size)));
    if (!holder->bytes) return;
    std::memcpy(holder->bytes, s->printer_settings, size_t(s->printer_settings_size));
    holder->size = s->printer_settings_size;
}

void sheet_set_printer(ProjectModel* model, int sheet, const char16_t* printer, const SheetPrinterSettings* settings)
{
    AlbumSheet* s = sheet >= 1 ? sheet_get(model, sheet) : nullptr;
    if (!s) return;
    mem_heap_free(s->printer_settings);
    s->printer_settings = nullptr;
    s->printer_settings_size = 0;
    str_copy_bounded(s->printer, printer ? printer : kEmpty, SHEET_TEXT_UNITS);
    if (!settings || !settings->bytes || settings->size <= 0) return;
    // The copy keeps the holder's size, which the reader checked to hold the whole block.
    s->printer_settings = static_cast<uint8_t*>(mem_heap_malloc(size_t(settings->size)));
    if (!s->printer_settings) return;
    std::memcpy(s->printer_settings, settings->bytes, size_t(settings->size));
    s->printer_settings_size = settings->size;
}
