// The sheet renderer: elements by kind, then the sheet's own decoration.
#include "plot/plotrender.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetentget.h"
#include "album/sheetkind.h"
#include "annotation/dimtab.h"
#include "annotation/textparams.h"
#include "core/list.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/plottext.h"
#include "model/fmtvalue.h"
#include "model/framehook.h"
#include "model/header.h"
#include "model/model.h"
#include "plot/plotdev.h"
#include "plot/plotelem.h"

#include <cmath>

namespace {

constexpr double kTolerance = 1.0 / (1 << 20);
// The date line: its place above the margin corner, its height in mm, the spaces between
// date and path, and room for a short date and a path.
constexpr double kDateX = 84, kDateY = 44, kDateHeight = 2.2;
constexpr char16_t kDateGap[] = u"       ";
enum { kDateUnits = 20, kPathUnits = 260, kFaceUnits = 256 };
// The header stands this far inside the inner rectangle's lower left corner.
constexpr double kHeaderInset = 200;

using Element = void (*)(PlotContext*, int, int);

// Appends text to the size units of out, cutting it short.
void append(char16_t* out, size_t size, const char16_t* text)
{
    const size_t n = str_len(out);
    if (n + 1 < size) str_copy_bounded(out + n, text, size - n);
}

void call(PlotContext* c, Element e, int sheet, int entity)
{
    if (e) e(c, sheet, entity);
}

// The drawing caches of model dimensions are freed around a section view, which builds
// its own from the same records.
void section_view(PlotContext* c, int sheet, int entity)
{
    if (!c->device->section_element) return;
    dim_draw_cache_free_all(c->model);
    c->device->section_element(c, sheet, entity);
    dim_draw_cache_free_all(c->model);
}

void text_element(PlotContext* c, int sheet, int entity)
{
    if (!c->device->text_element) return;
    char16_t* text = nullptr;
    if (sheet_entity_text(c->model, sheet, entity, &text) == 0) c->device->text_element(c, sheet, entity);
    mem_heap_free(text);
}

// QR codes (-26) and barcodes (-27) need pixel images; a barcode without an aspect has
// no height to draw.
void code_image(PlotContext* c, int sheet, int entity, int kind)
{
    ProjectModel* model = c->model;
    const char16_t* code = sheet_entity_code_text(model, sheet, entity);
    if (!c->device->image_pixels || !code) return;
    const double x = sheet_entity_x(model, sheet, entity), y = sheet_entity_y(model, sheet, entity);
    const double w = sheet_entity_width(model, sheet, entity), a = sheet_entity_aspect(model, sheet, entity);
    if (kind == -27 && !(std::fabs(a) >= kTolerance)) return;
    char16_t* text = plot_entity_text_expand(model, sheet, entity, 0, 0, code);
    if (c->device->pen) c->device->pen(c, 1);
    if (kind == -26) plot_draw_qr_code(c, x, y, w, text ? text : code);
    else plot_draw_barcode(c, x, y, w, w / a, text ? text : code);
    mem_heap_free(text);
}

void render_entity(PlotContext* c, int sheet, int entity)
{
    const PlotDevice* d = c->device;
    const int k = sheet_entity_kind(c->model, sheet, entity);
    if (sheet_kind_is_section_kind(k)) call(c, d->view_element, sheet, entity);
    else if (k == -31) call(c, d->partset_view_element, sheet, entity);
    else if (sheet_kind_is_graphics(k) || k == -5) call(c, d->graphics_element, sheet, entity);
    else if (k == -1) call(c, d->bitmap_element, sheet, entity);
    else if (k == -4) section_view(c, sheet, entity);
    else if (k == -10) text_element(c, sheet, entity);
    else if (k == -23) call(c, d->dimension_element, sheet, entity);
    else if (k == -25) call(c, d->list_table_element, sheet, entity);
    else if (k == -26 || k == -27) code_image(c, sheet, entity, k);
    else if (k == -7 || k == -8) call(c, d->partial_view_element, sheet, entity), call(c, d->graphics_element, sheet, entity);
    else if (k == -32) plot_draw_entity_frame(c, sheet, entity, 1);
    else if (k == -33 || k == -34) call(c, d->partial_view_element, sheet, entity);
}

// A decoration text of the sheet through position 26.
void decoration(PlotContext* c, int sheet, const char16_t* text, double x, double y, const TextDrawParams& style)
{
    if (!c->device->text_run || !text || !text[0]) return;
    char16_t face[kFaceUnits];
    str_copy_bounded(face, sheet_font(c->model, sheet), kFaceUnits);
    TextDrawParams p = style;
    p.text = text;
    p.face = face;
    c->device->text_run(c, x, y, &p, nullptr);
}

void draw_header(PlotContext* c, int sheet)
{
    ProjectModel* model = c->model;
    char16_t* text = plot_text_expand(model, sheet_header_text(model, sheet), sheet, 0, 0, 0, 1);
    double inner[4] = {};
    sheet_inner_rect(model, sheet, inner);
    TextDrawParams p{};
    p.anchor_kind = 12;
    p.height = sheet_header_height(model, sheet);
    p.width_value = sheet_header_width(model, sheet);
    p.pen = sheet_header_pen(model, sheet);
    decoration(c, sheet, text, inner[0] + kHeaderInset, inner[1] + kHeaderInset, p);
    mem_heap_free(text);
}

// Today's date, seven spaces and the project path; either alone when the other is off.
void draw_date_line(PlotContext* c, int sheet)
{
    ProjectModel* model = c->model;
    const bool date = sheet_show_date(model, sheet) != 0, path = sheet_show_file_name(model, sheet) != 0;
    char16_t line[kDateUnits + 8 + kPathUnits] = {};
    if (date) fmt_date_today(line, kDateUnits);
    if (date && path) append(line, sizeof line / sizeof *line, kDateGap);
    if (path) {
        char16_t doc[kPathUnits] = {};
        model_doc_path_copy(model, doc, kPathUnits);
        append(line, sizeof line / sizeof *line, doc);
    }
    double margin[4] = {};
    sheet_margin_rect(model, sheet, margin);
    TextDrawParams p{};
    p.anchor_kind = 1;
    p.height = kDateHeight;
    p.pen = sheet_footer_pen(model, sheet);
    if (date || path) decoration(c, sheet, line, margin[0] + kDateX, margin[1] + kDateY, p);
}

}  // namespace

int plot_sheet_first_partset_part(ProjectModel* model, int sheet)
{
    for (int i = 1; i <= sheet_entity_count(model, sheet); ++i) {
        if (sheet_entity_kind(model, sheet, i) != -31) continue;
        IntList parts{};
        album_resolve_entity_parts(model, sheet, i, &parts);
        const int first = parts.count > 0 ? parts.items[1] : 0;
        list_int_free(&parts);
        return first;
    }
    return 0;
}

int plot_render_sheet(PlotContext* c, int sheet)
{
    ProjectModel* model = c->model;
    const PlotDevice* d = c->device;
    // The id itself is kept, so that a sheet drawn while none was current leaves none.
    const int current = model_current_sheet_id_get(model);
    sheet_make_current(model, sheet);
    c->sheet = sheet;
    c->sheet_default_part = plot_sheet_first_partset_part(model, sheet);
    plist_tables_apply_defaults(model, sheet);
    if (d->begin_page) d->begin_page(c, sheet);
    int depth = 0;
    if (d->clip_push) {
        double r[4] = {};
        sheet_drawing_area(model, sheet, r);
        const PlotClipShape area{0, (r[0] + r[2]) / 2, (r[1] + r[3]) / 2, r[2] - r[0], r[3] - r[1], 0};
        depth = d->clip_push(c, &area);
    }
    for (int i = 1; i <= sheet_entity_count(model, sheet); ++i) render_entity(c, sheet, i);
    if (d->clip_pop) d->clip_pop(c, depth);
    plot_draw_sheet_frame(c, model, sheet);
    if (sheet_frame_mode(model, sheet) != 2 && sheet_fold_marks_on(model, sheet)) plot_draw_fold_marks(c, model, sheet);
    draw_header(c, sheet);
    draw_date_line(c, sheet);
    if (d->end_page) d->end_page(c, sheet);
    c->sheet = 0;
    model_current_sheet_id_set(model, current);
    model_frame_title_update_expert(model);
    return 0;
}
