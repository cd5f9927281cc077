// The print job.
#include "plotgl/plotprint.h"

#include <cmath>

#include "album/albumsheet.h"
#include "core/memheap.h"
#include "model/header.h"
#include "plotgl/plotprdev.h"
#include "plot/plotrender.h"

namespace {

// Offsets go through single precision as the printer's transform fields hold them.
double single(double v) { return double(float(v)); }

// Cairo contexts and surfaces keep their first error, so one check after a batch of drawing
// catches a failure in any call before it. The surface is asked separately because it can fail
// while the context still reports success.
bool printer_failed(cairo_t* cr)
{
    return cairo_status(cr) != CAIRO_STATUS_SUCCESS ||
           cairo_surface_status(cairo_get_target(cr)) != CAIRO_STATUS_SUCCESS;
}

struct Job {
    ProjectModel* model;
    PrintTarget* target;
    PlotPrinterContext ctx;
    const PrintSettings* settings;
    cairo_matrix_t page_base;  // logical units onto device pixels
    double cell_w, cell_h;     // plot units
    double s;
    double pixels_per_plot;  // device pixels per plot unit at zoom 1
    // The cell slot of the next sheet, counted from 0. print_job raises it after each sheet, and
    // print_sheet sets it back to 0 when all cells of the page are used.
    int page_state = 0;
    bool page_open = false;
};

// Closes the page that is open, if there is one, and starts the next. start_page may put another
// context into the target, so the plot context's pointer is taken again here, and no context may
// be kept across this call.
int new_page(Job& j)
{
    if (j.page_open) {
        j.page_open = false;
        if (j.target->end_page(j.target) < 0) return PRINT_ERR_PRINTER;
    }
    if (j.target->start_page(j.target) < 0 || !j.target->cr) return PRINT_ERR_PRINTER;
    j.page_open = true;
    j.ctx.cr = j.target->cr;
    return printer_failed(j.target->cr) ? PRINT_ERR_PRINTER : 0;
}

int render(Job& j, int sheet)
{
    // Cleared before each pass, so that afterwards it tells print_sheet about this pass alone.
    j.ctx.base.overflow = 0;
    // Set anew for each page, since a fresh context does not carry the matrix of the last one.
    // While a sheet prints, page_base already includes its placement.
    cairo_set_matrix(j.target->cr, &j.page_base);
    plot_render_sheet(&j.ctx.base, sheet);
    return printer_failed(j.target->cr) ? PRINT_ERR_PRINTER : 0;
}

int print_sheet(Job& j, int sheet)
{
    const PrintSettings& st = *j.settings;
    const int cells = st.columns * st.rows;
    // With 2 x 2 cells, sheets one to four take slots 0 to 3 of one page; the fifth finds slot 4
    // and opens a new page. Slot 0 is met here only by the job's first sheet.
    if (j.page_state == cells || j.page_state == 0) {
        j.page_state = 0;
        if (const int r = new_page(j)) return r;
    }
    if (j.target->sheet_mark) j.target->sheet_mark(j.target, 0);
    double W = 0, H = 0;
    if (st.zoom >= 0)
        sheet_paper_size(j.model, sheet, &W, &H);
    else
        sheet_drawing_size(j.model, sheet, &W, &H);
    const PrintPlacement place = print_place(W, H, j.page_state, st, j.cell_w, j.cell_h, j.s);
    j.ctx.pen_scale = 1.0;
    j.ctx.raster_pixels = j.pixels_per_plot * place.zoom;
    // At zoom 1 a device pixel is 16 logical units. At zoom 0.5 the sheet's units shrink by half,
    // so it takes 32 of them to cover a pixel.
    j.ctx.pixel_logical = place.zoom > 0 ? 16 / place.zoom : 16;
    cairo_matrix_t m;
    // cairo applies the first matrix first: sheet units go through the placement, then onto device
    // pixels. The product stands in for page_base until the sheet and its continuation pages are
    // drawn, and the plain matrix is put back below.
    cairo_matrix_multiply(&m, &place.world, &j.page_base);
    const cairo_matrix_t page = j.page_base;
    j.page_base = m;
    int r = render(j, sheet);
    // An overflowing table goes on over whole pages in the same cell; a table that never
    // finishes stops after a bounded number of them.
    for (int pages = 1; !r && j.ctx.base.continuation_rows && j.ctx.base.overflow; ++pages) {
        // pages counts the pages already drawn. Reaching the limit leaves r at 0, so the job goes
        // on with the next sheet. Continuation pages do not move page_state: that sheet takes the
        // next cell on the last of them.
        if (pages >= PRINT_MAX_PAGES_PER_SHEET) break;
        r = new_page(j);
        if (!r) r = render(j, sheet);
    }
    j.page_base = page;
    // Freed and nulled on failure too, so the next sheet does not start with the row state of this
    // one.
    mem_heap_free(j.ctx.base.continuation_rows);
    j.ctx.base.continuation_rows = nullptr;
    if (!r && j.target->sheet_mark) j.target->sheet_mark(j.target, 1);
    return r;
}

}  // namespace

void print_doc_name(ProjectModel* model, const int* sheets, int count, char16_t* out, int size)
{
    if (!out || size <= 0) return;
    int n = 0;
    // Stops at size - 1 units, which leaves room for the terminator; a null text adds nothing.
    auto add = [&](const char16_t* t) {
        for (; t && *t && n < size - 1; ++t) out[n++] = *t;
    };
    add(model_doc_title(model));
    if (count == 1 && sheets) {
        add(u"_");
        add(sheet_name(model, sheets[0]));
    }
    out[n] = 0;
}

void print_rotation_xform(cairo_matrix_t* m, int kind, double a, double b)
{
    // The sheet spans x 0..a and y -b..0, with its origin at the bottom left. Each offset brings
    // the turned sheet back to that origin. For kind 1 with a = 400 and b = 300, the corner (400,
    // 0) goes to (300, -400), so the result spans x 0..300 and y -400..0.
    switch (kind) {
    case 1: cairo_matrix_init(m, 0, -1, 1, 0, b, 0); break;
    case 2: cairo_matrix_init(m, -1, 0, 0, -1, a, -b); break;
    case 3: cairo_matrix_init(m, 0, 1, -1, 0, 0, -a); break;
    default: cairo_matrix_init_identity(m); break;
    }
}

PrintPlacement print_place(double W, double H, int slot, const PrintSettings& st, double cell_w, double cell_h,
                           double s)
{
    PrintPlacement p{};
    p.rotation = st.rotation;
    double w = W, h = H;
    // Turns the sheet when it and the cell differ in orientation: a 210 x 297 sheet in a 297 x 210
    // cell gets rotation 1. A square counts as upright.
    if (st.rotation < 0) p.rotation = (W > H) == (cell_w > cell_h) ? 0 : 1;
    if (p.rotation == 1 || p.rotation == 3) w = H, h = W;
    p.zoom = st.zoom;
    // Fits the size after turning, by the tighter of the two directions; a sheet without a size
    // keeps zoom 1.
    if (st.zoom < 0) p.zoom = (w > 0 && h > 0) ? std::fmin(cell_w / w, cell_h / h) : 1.0;
    const int columns = st.columns > 0 ? st.columns : 1, rows = st.rows > 0 ? st.rows : 1;
    // For slot 4 with 2 columns and 3 rows, column order gives column 1, row 1, and line order
    // gives column 0, row 2.
    if (st.order == 1) {
        p.column = slot / rows;
        p.row = slot % rows;
    } else {
        p.column = slot % columns;
        p.row = slot / columns;
    }
    // Each step acts before the ones already composed: on the sheet's coordinates the
    // turn comes first, then the zoom, the centring and the cell.
    cairo_matrix_init_identity(&p.world);
    // The origin is the bottom left of the page area and y runs down, so upper rows need negative
    // shifts: of 3 rows, row 0 moves by -2 cells and row 2 by none.
    if (columns * rows > 1)
        cairo_matrix_translate(&p.world, single(p.column * cell_w * s), single((p.row - rows + 1) * cell_h * s));
    if (st.centre)
        cairo_matrix_translate(&p.world, single((cell_w - p.zoom * w) * 0.5 * s),
                               single((cell_h - p.zoom * h) * -0.5 * s));
    if (std::fabs(p.zoom - 1) > std::ldexp(1.0, -20)) cairo_matrix_scale(&p.world, single(p.zoom), single(p.zoom));
    if (p.rotation != 0) {
        cairo_matrix_t r, out;
        // Takes the unturned size W x H, as the turn acts on the sheet's own coordinates.
        print_rotation_xform(&r, p.rotation, single(W) * s, single(H) * s);
        r.x0 = single(r.x0);
        r.y0 = single(r.y0);
        cairo_matrix_multiply(&out, &r, &p.world);
        p.world = out;
    }
    return p;
}

void print_clip_paths(PlotContext* c, cairo_t* cr, double s)
{
    // cairo_clip can only narrow the clip, so a shape that has left the stack goes away only by
    // starting again from no clip.
    cairo_reset_clip(cr);
    const int depth = c->clip_depth < PLOT_CLIP_SLOTS ? c->clip_depth : PLOT_CLIP_SLOTS;
    for (int i = 0; i < depth; ++i) {
        const PlotClipShape& k = c->clips[i];
        if (k.kind != 0 && k.kind != 1) continue;
        cairo_matrix_t saved, turn;
        cairo_get_matrix(cr, &saved);
        const double a = k.angle * M_PI / 180;
        // The sine signs and the negated centre allow for y running down: a positive angle turns
        // counter-clockwise on the paper.
        cairo_matrix_init(&turn, single(std::cos(a)), single(-std::sin(a)), single(std::sin(a)), single(std::cos(a)),
                          single(k.cx * s), single(-k.cy * s));
        cairo_transform(cr, &turn);
        const double r = std::trunc(k.width * 0.5 * s + 0.5), q = std::trunc(k.height * 0.5 * s + 0.5);
        cairo_new_path(cr);
        if (k.kind == 0) {
            cairo_rectangle(cr, -r, -q, 2 * r, 2 * q);
        } else if (r > 0 && q > 0) {
            // Scaling by zero would put the context into an error state, so a flat ellipse adds no
            // path, and clipping to the empty path shuts out all drawing. The restore keeps the
            // path but would undo a clip, so the clip comes after it, and the outer matrix is put
            // back by hand.
            cairo_save(cr);
            cairo_scale(cr, r, q);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_restore(cr);
        }
        cairo_clip(cr);
        cairo_set_matrix(cr, &saved);
    }
}

int print_job(ProjectModel* model, PrintTarget* target, const int* sheets, int count, const PrintSettings& settings)
{
    if (!sheets || count <= 0 || !target || !target->cr) return 1;
    Job j;
    j.model = model;
    j.target = target;
    j.settings = &settings;
    const double dpi = std::fmax(target->dpi_x, target->dpi_y);
    if (!(dpi > 0) || printer_failed(target->cr)) return PRINT_ERR_PRINTER;
    // Logical units are square, 1/16 of a pixel of the finer axis.
    j.s = dpi * (1.0 / 1016) * 16;
    // A given zoom places sheets from the bottom left of the physical paper; fitting uses only the
    // printable area.
    const bool fixed = settings.zoom >= 0;
    const double origin_x = fixed ? 0 : target->offset_x;
    const double origin_y = fixed ? target->physical_h : target->offset_y + target->printable_h;
    const double usable_w = fixed ? target->physical_w : target->printable_w;
    const double usable_h = fixed ? target->physical_h : target->printable_h;
    const int columns = settings.columns > 0 ? settings.columns : 1, rows = settings.rows > 0 ? settings.rows : 1;
    // Each axis uses its own resolution: 4800 pixels at 600 dpi are 8 inches or about 8128 plot
    // units, so two columns get 4064 each.
    j.cell_w = usable_w / target->dpi_x * 1015.9999999999999 / columns;
    j.cell_h = usable_h / target->dpi_y * 1015.9999999999999 / rows;
    j.pixels_per_plot = dpi / 1016;
    // Makes up for unequal resolutions: at 1200 x 600 dpi, a logical unit is 1/16 pixel across and
    // 1/32 down.
    cairo_matrix_init(&j.page_base, target->dpi_x / dpi / 16, 0, 0, target->dpi_y / dpi / 16, origin_x, origin_y);
    {
        cairo_matrix_t device;
        cairo_get_matrix(target->cr, &device);
        // render replaces the context's matrix outright, so whatever transform the owner had set
        // must be part of page_base.
        cairo_matrix_multiply(&j.page_base, &j.page_base, &device);
    }

    char16_t name[260];
    print_doc_name(model, sheets, count, name, 260);
    if (target->start_doc(target, name) < 0) return PRINT_ERR_PRINTER;
    plotdev_gdi_init(&j.ctx, model, target->cr, j.s);
    int r = 0;
    for (int i = 0; i < count && !r; ++i) {
        r = print_sheet(j, sheets[i]);
        ++j.page_state;
    }
    plotdev_gdi_free(&j.ctx);
    // The closing steps run in order, each only if all before it succeeded; the first failure
    // leads to abort_doc instead.
    if (!r && j.page_open && target->end_page(target) < 0) r = PRINT_ERR_PRINTER;
    if (!r && printer_failed(target->cr)) r = PRINT_ERR_PRINTER;
    if (!r && target->end_doc(target) < 0) r = PRINT_ERR_PRINTER;
    // A failed printer must not leave a half document queued as if it had printed.
    if (r && target->abort_doc) target->abort_doc(target);
    return r;
}
