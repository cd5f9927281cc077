// Model views on the GL plot device: the renderer draws the view into a spare target at
// the view's pixels on the sheet, which is then laid onto the sheet straight or through
// the cut-out shader of a turned or elliptic frame.
#include <GL/glew.h>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "core/mathdeg.h"
#include "geometry/camsetup.h"
#include "geometry/geombox.h"
#include "geometry/oglview.h"
#include "geometry/plotxform.h"
#include "geometry/sheetgeom.h"
#include "model/options.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/pentex.h"
#include "ogl2/viewhook.h"
#include "ogl2/viewlayout.h"
#include "plot/plotelem.h"
#include "plotgl/plotgl.h"
#include "plot/plotlink.h"

#include <algorithm>
#include <cmath>

namespace {

// Draws model views onto a sheet that is being plotted through GL. The element entry points go
// through view_render, which zeroes a display record and a view record and hands them to
// plotdev_gl_view_setup. That works out which viewport pixels the view covers, renders it into
// samples[0], blends this onto the sheet and puts the sheet's viewport, matrix and canvas region
// back. All steps share the PlotGlContext, whose sheet_transform and viewport define the mapping
// between sheet units and pixels, so both must be set first. The cast here relies on the
// PlotContext lying at the start of the PlotGlContext.
PlotGlContext* gl(PlotContext* c) { return reinterpret_cast<PlotGlContext*>(c); }

bool vectors_on(const PlotGlContext* c) { return !(c->pass_flags & PLOTGL_NO_VECTORS); }

// The sheet box the view may cover: its turned frame's bounds, else the drawing area, cut
// to the drawing area; false when nothing is left.
bool view_sheet_box(ProjectModel* model, int sheet, int entity, double* box)
{
    // An entity without a frame shape keeps this whole drawing area as its box.
    double area[4] = {};
    sheet_drawing_area(model, sheet, area);
    std::copy(area, area + 4, box);
    if (sheet_entity_frame_shape(model, sheet, entity)) {
        double x0, y0, x1, y1;
        sheet_entity_extents(model, sheet, entity, &x0, &y0, &x1, &y1);
        const double local[4][2] = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        // All four corners are needed, because after a turn any of them can be the outermost: a
        // frame from (-1, -1) to (1, 1) turned by 45 degrees reaches about 1.41 each way. The
        // first corner replaces the drawing area left in box, the others only widen it.
        for (int k = 0; k < 4; ++k) {
            double x, y;
            plot_view_to_sheet(model, sheet, entity, local[k][0], local[k][1], &x, &y);
            if (k == 0 || x < box[0]) box[0] = x;
            if (k == 0 || y < box[1]) box[1] = y;
            if (k == 0 || x > box[2]) box[2] = x;
            if (k == 0 || y > box[3]) box[3] = y;
        }
        box[0] = std::max(box[0], area[0]), box[1] = std::max(box[1], area[1]);
        box[2] = std::min(box[2], area[2]), box[3] = std::min(box[3], area[3]);
    }
    // The comparison is strict, so a box of zero width or height counts as nothing left.
    return box[0] < box[2] && box[1] < box[3];
}

// The view's pixels: the box widened by half of pen 1, outward to whole pixels and cut to
// the sheet's viewport; false when it misses the viewport.
bool view_pixels(const PlotGlContext* c, const double* box, ViewRect* out)
{
    const ViewTransform* vt = c->sheet_transform;
    const ViewRect& v = c->viewport;
    const double sx = v.width / (vt->x1 - vt->x0), sy = v.height / (vt->y1 - vt->y0);
    const double half = ogl2_pen_width_get(1) / 2;
    // With 2 pixels per sheet unit, a viewport starting at 0 and a pen of 3 pixels, a box from
    // 10.3 to 20.2 gives floor(20.6 - 1.5) = 19 and ceil(40.4 + 1.5) = 42, so 23 pixels.
    const double lo_x = std::floor(v.x + (box[0] - vt->x0) * sx - half);
    const double lo_y = std::floor(v.y + (box[1] - vt->y0) * sy - half);
    const double hi_x = std::ceil(v.x + (box[2] - vt->x0) * sx + half);
    const double hi_y = std::ceil(v.y + (box[3] - vt->y0) * sy + half);
    // The cut to the viewport is made in doubles, before the conversion to int, so a box far off
    // the sheet cannot overflow an int.
    const double x0 = std::max<double>(lo_x, v.x), y0 = std::max<double>(lo_y, v.y);
    const double x1 = std::min<double>(hi_x, v.x + v.width), y1 = std::min<double>(hi_y, v.y + v.height);
    // Written as negations so that NaN bounds are refused too. What passes is at least one pixel
    // each way, which keeps the aspect below from dividing by zero.
    if (!(x0 < x1) || !(y0 < y1)) return false;
    out->x = int(x0), out->y = int(y0), out->width = int(x1 - x0), out->height = int(y1 - y0);
    out->aspect = double(out->width) / out->height;
    return true;
}

// Sheet coordinates of a viewport pixel position.
void pixel_to_sheet(const PlotGlContext* c, double px, double py, double* x, double* y)
{
    // The inverse of the mapping in view_pixels. It divides by the viewport's size, so that must
    // not be zero.
    const ViewTransform* vt = c->sheet_transform;
    const ViewRect& v = c->viewport;
    *x = vt->x0 + (px - v.x) * (vt->x1 - vt->x0) / v.width;
    *y = vt->y0 + (py - v.y) * (vt->y1 - vt->y0) / v.height;
}

// The view's overlay texts: clipped to every clip shape and turned with the entity.
void canvas_view_clip(PlotGlContext* c, const ViewRect& r, double pos_x, double pos_y, double angle)
{
    if (!c->canvas) return;
    // Region and shapes are set first, then the turn is given about the entity's position, in
    // pixels from the corner of r: a corner at sheet x 10, a position at 60 and 2 pixels per unit
    // give 100.
    plotdev_gl_canvas_clip(c, r);
    double ox, oy;
    pixel_to_sheet(c, r.x, r.y, &ox, &oy);
    const double e = c->viewport.width / (c->sheet_transform->x1 - c->sheet_transform->x0);
    ogl2_canvas_rotate(c->canvas, (pos_x - ox) * e, (pos_y - oy) * e, angle);
}

// The cut-out's corners: the view's pixel corners in the frame's own axes, over half the
// frame (widened by the width of pen 1) from its centre.
void cutout_corners(ProjectModel* model, const PlotGlContext* c, int sheet, int entity, const ViewRect& r,
                    double* corners)
{
    const double s = plot_entity_scale(model, sheet, entity);
    const double g = sheet_entity_rotation(model, sheet, entity);
    const double px = sheet_entity_x(model, sheet, entity), py = sheet_entity_y(model, sheet, entity);
    double x0, y0, x1, y1;
    sheet_entity_extents(model, sheet, entity, &x0, &y0, &x1, &y1);
    const double e = c->viewport.width / (c->sheet_transform->x1 - c->sheet_transform->x0);
    // The pen's width is in pixels; dividing by pixels per sheet unit and by the entity's scale
    // brings it into the frame's own units. With 4 pixels, 2 pixels per unit and scale 0.5 it is 4
    // units.
    const double pen = s != 0 && e != 0 ? ogl2_pen_width_get(1) / (e * s) : 0;
    const double hw = std::fabs(x1 - x0) / 2 + pen, hh = std::fabs(y1 - y0) / 2 + pen;
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2;
    const double ca = math_cos_deg(g), sa = math_sin_deg(g);
    const int pixel[4][2] = {{r.x, r.y}, {r.x + r.width, r.y}, {r.x + r.width, r.y + r.height}, {r.x, r.y + r.height}};
    for (int k = 0; k < 4; ++k) {
        double x, y;
        pixel_to_sheet(c, pixel[k][0], pixel[k][1], &x, &y);
        const double dx = s != 0 ? (x - px) / s : 0, dy = s != 0 ? (y - py) / s : 0;
        // Turns the offset back by the entity's rotation, so the frame's sides lie along the axes
        // again.
        const double lx = dx * ca + dy * sa, ly = dy * ca - dx * sa;
        // The frame's edges come out at -1 and 1: for a frame from 0 to 100 without pen, lx = 100
        // gives (100 - 50) / 50 = 1. Pixels beyond the frame get larger values. A frame without
        // extent gives 0 instead of a division by zero.
        corners[2 * k] = hw > 0 ? (lx - cx) / hw : 0;
        corners[2 * k + 1] = hh > 0 ? (ly - cy) / hh : 0;
    }
}

void view_render(PlotGlContext* c, int view_kind, int section, int sheet, int entity)
{
    DisplayRecord display = {};
    ViewRecord record = {};
    geom_sheet_element_record(c->base.model, view_kind, sheet, entity, &record);
    display.section_number = section;
    plotdev_gl_view_setup(c, &display, &record, sheet, entity);
    // The frame's vectors come after the picture has been laid down, so they end up on top of it.
    if (vectors_on(c)) plot_draw_entity_frame(&c->base, sheet, entity, 0);
}

}  // namespace

// Fills the caller's two records in place and draws the view with them. It returns without drawing
// when the model, transform, sample target or viewport is missing, when scale or span is zero, or
// when the view covers no pixel.
void plotdev_gl_view_setup(PlotGlContext* c, DisplayRecord* display, ViewRecord* record, int sheet, int entity)
{
    ProjectModel* model = c->base.model;
    ViewTransform* sheet_vt = c->sheet_transform;
    if (!model || !sheet_vt || !c->samples[0] || c->viewport.width <= 0 || c->viewport.height <= 0) return;
    // Sheet geometry still waiting in the batcher is flushed before the view is rendered and laid
    // over it, which keeps the drawing order.
    if (c->batcher_live) ogl2_batch_flush(&c->batcher);
    const double s = plot_entity_scale(model, sheet, entity);
    const double span = sheet_vt->x1 - sheet_vt->x0;
    if (!(std::fabs(s) > 0) || !(std::fabs(span) > 0)) return;

    // Removed flags are taken out before added ones go in, so a flag in both sets ends up set. The
    // vector mask below comes last and wins over both.
    int flags = (sheet_entity_display_flags(model, sheet, entity) & ~c->display_flags_removed) | c->display_flags_added;
    if (ogl2_view_hook_marks_shown()) flags |= RENDER_MARKED;
    if (!vectors_on(c)) flags &= ~0x2004;
    display->render_flags = flags;
    display->render_mode = RENDER_MODE_PLOT;
    display->pen_scale = s / 40;
    display->dpi = std::fabs(span) < 0x1p-20 ? 96 : c->viewport.width / (span * 0.000984251968503937);
    display->pixel_geometry = c->display_value;
    display->pass_flags = c->pass_flags;
    display->dots_factor = opt_dots_display_factor_get(model);
    display->plot_options = sheet_entity_render_mode(model, sheet, entity);

    double box[4];
    ViewRect r = {};
    if (!view_sheet_box(model, sheet, entity, box) || !view_pixels(c, box, &r)) return;

    // Pushed only after the last early return, so each push meets the pop below.
    const int depth = plot_view_clip_push(model, &c->base, sheet, entity);
    const double g = sheet_entity_rotation(model, sheet, entity);
    const double pos_x = sheet_entity_x(model, sheet, entity), pos_y = sheet_entity_y(model, sheet, entity);
    canvas_view_clip(c, r, pos_x, pos_y, g);

    // The window of the view's pixels in its own units; the picture turns with the entity
    // after projecting, so that view units land where the sheet places them.
    double lo_x, lo_y, hi_x, hi_y;
    pixel_to_sheet(c, r.x, r.y, &lo_x, &lo_y);
    pixel_to_sheet(c, r.x + r.width, r.y + r.height, &hi_x, &hi_y);
    // The window is taken from the whole pixels, not from the box, so picture and target match
    // exactly. An entity at 100 with scale 0.5 whose pixels span sheet x 90 to 130 gets -20 to 60.
    record->x0 = (lo_x - pos_x) / s, record->x1 = (hi_x - pos_x) / s;
    record->y0 = (lo_y - pos_y) / s, record->y1 = (hi_y - pos_y) / s;
    Point3 factors = {0, 0, 0};
    geom_explode_factors_get(model, sheet, entity, &factors);
    const double explode[3] = {factors.x, factors.y, factors.z};
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    vt.rotation = g;
    view_viewport_apply(&r);
    ogl2_view_camera_setup(model, &vt, record, r.aspect, &r, explode);
    ViewAxes axes;
    ogl2_view_axes_init(&axes);
    ogl2_render_view_samples(model, display, c->binding, c->fb, c->samples[0], c->canvas, c->samples[1], &r, record,
                             &vt, &axes, sheet, entity, c->view_counter++);
    // The render's labels land on the canvas inside the view's pixels; a view without
    // any leaves nothing there to upload, compose and clear.
    if (c->canvas && ogl2_canvas_has_ink(c->canvas, r.x, r.y, r.width, r.height))
        plotdev_gl_canvas_dirty_add(c, r.x, r.y, r.x + r.width, r.y + r.height);

    // Back on the sheet's target, whose pen textures the render unbound.
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_SCISSOR_TEST);
    glUseProgram(0);
    ogl2_pen_color_texture_bind(model, sheet);
    ogl2_pen_width_texture_bind(model, c->viewport.width / (span * 0.025), sheet);
    glViewport(r.x, r.y, r.width, r.height);
    const int shape = sheet_entity_frame_shape(model, sheet, entity);
    // Elliptic frames and turned ones need the cut-out, since their pixel rectangle also holds
    // corners outside the frame. The last argument of the blit picks the ellipse. An unturned
    // rectangle fills its pixels and is copied straight.
    if ((shape & 2) || (shape && g != 0)) {
        double corners[8];
        cutout_corners(model, c, sheet, entity, r, corners);
        ogl2_target_blit_ellipse(c->samples[0], r.x, r.y, r.width, r.height, corners, 1.0, 1, shape & 2 ? 1 : 0);
    } else {
        ogl2_target_blit(c->samples[0], r.x, r.y, r.width, r.height, 0, 1.0, 1);
    }
    // The blit narrowed the viewport to the view. The detail areas and later elements are drawn in
    // sheet coordinates, so the full viewport and the sheet's matrix must be back first.
    const ViewRect& v = c->viewport;
    glViewport(v.x, v.y, v.width, v.height);
    ogl2_matrix_load(&c->viewport, sheet_vt);
    if (c->canvas) ogl2_canvas_clip_region(c->canvas, v.x, v.y, v.width, v.height);

    if (vectors_on(c)) plot_draw_detail_areas(model, &c->base, sheet, entity);
    // Detail areas are drawn while the view's clip still holds, the links after it is gone, so
    // links may run beyond the frame.
    if (depth > 0 && c->base.device->clip_pop) c->base.device->clip_pop(&c->base, depth);
    if (vectors_on(c)) plot_draw_detail_links(model, &c->base, sheet, entity);
}

void plotdev_gl_canvas_clip(PlotGlContext* c, const ViewRect& r)
{
    if (!c->canvas) return;
    ogl2_canvas_clip_region(c->canvas, r.x, r.y, r.width, r.height);
    double ox, oy;
    pixel_to_sheet(c, r.x, r.y, &ox, &oy);
    const double e = c->viewport.width / (c->sheet_transform->x1 - c->sheet_transform->x0);
    CanvasShape shapes[PLOT_CLIP_SLOTS];
    int n = 0;
    // Limited to the slots, so a clip depth beyond them does not read past the array.
    for (int i = 0; i < std::min<int>(c->base.clip_depth, PLOT_CLIP_SLOTS); ++i) {
        const PlotClipShape& s = c->base.clips[i];
        if (s.kind == 0 || s.kind == 1) shapes[n++] = CanvasShape{s.kind, s.cx, s.cy, s.width, s.height, s.angle};
    }
    // The shapes stay in sheet units; the region's corner and the pixels per unit go with them for
    // the conversion.
    ogl2_canvas_clip_shapes(c->canvas, n, shapes, ox, oy, e);
}

void plotdev_gl_view_element(PlotContext* c, int sheet, int entity)
{
    view_render(gl(c), sheet_entity_view_kind(c->model, sheet, entity), 0, sheet, entity);
}

void plotdev_gl_section_element(PlotContext* c, int sheet, int entity)
{
    const int section = sheet_entity_section_index(c->model, sheet, entity);
    // A section index of zero or less draws nothing, not even the frame. Plain views pass 0 as
    // their section instead.
    if (section <= 0) return;
    view_render(gl(c), sheet_entity_view_kind(c->model, sheet, entity), section, sheet, entity);
}

void plotdev_gl_partset_view_element(PlotContext* c, int sheet, int entity) { view_render(gl(c), 1, 0, sheet, entity); }
