#include "annotation/dimdrawer.h"

#include <cmath>

#include "annotation/annview.h"
#include "annotation/dimsink.h"
#include "appearance/layer.h"
#include "appearance/pen.h"
#include "album/sheetentget.h"
#include "core/eventlog.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/oglview.h"
#include "geometry/plotxform.h"
#include "geometry/viewproj.h"
#include "model/options.h"
#include "model/partvis.h"
#include "model/viewhook.h"

namespace {

// The drawer's stages as trace markers of the renderer.
void trace_stage(const char* pos)
{
    EventField f[2] = {evlog_field_text8("OpenGL Marker"), evlog_field_text8(pos)};
    evlog_write(evlog_program(), 5, 1, 2, f);
}

// A plane point into view coordinates through view index `view`, then onto the sheet.
void map(const DimDrawContext* ctx, const ViewTransform* views, const PlaneFrame* plane, const Point3& p, int view,
         double* out)
{
    const int v = view == 1 ? 1 : 0;
    const double q[3] = {p.x, 0.0, p.z};
    geom_plane_point_to_screen(q, out, &views[v], plane);
    if (ctx->album_view > 0) {
        const DimPlacement& pl = ctx->place[v];
        plot_rotate_scale_point(&out[0], &out[1], pl.offset_x, pl.offset_y, pl.scale, pl.angle);
    }
}

// A segment of plane points, each end through its view index.
void segment(const DimDrawContext* ctx, DrawSink* sink, const ViewTransform* views, const PlaneFrame* plane,
             const Point3& a, int view_a, const Point3& b, int view_b)
{
    double p[2], q[2];
    map(ctx, views, plane, a, view_a, p);
    map(ctx, views, plane, b, view_b, q);
    dim_sink_segment(sink, p, q);
}

int pass_pen(const DimDrawContext* ctx, int dim, int own)
{
    return dim_mark_get(ctx->model, dim, ctx->album_view) ? pen_special_id_16() : own;
}

void arc(const DimDrawContext* ctx, DrawSink* sink, const ViewTransform* views, const PlaneFrame* plane,
         const DimDrawPrim& p)
{
    const double radius = p.size, r = std::fabs(radius);
    const double start = p.end.x, sweep = p.end.z;
    const double step = (radius < 0 ? -1 : 1) * sweep / 144;
    auto at = [&](double angle) {
        return Point3{p.start.x + r * math_cos_deg(angle), 0.0, p.start.z + r * math_sin_deg(angle)};
    };
    double prev[2], next[2];
    map(ctx, views, plane, at(start), 0, prev);
    for (int k = 1; k <= 144; ++k) {
        map(ctx, views, plane, at(start + k * step), 0, next);
        // A move per segment restarts the dash pattern on each.
        dim_sink_segment(sink, prev, next);
        prev[0] = next[0], prev[1] = next[1];
    }
}

bool stale(ProjectModel* model, const DimDrawCache* c, const ViewRecord* rec, int sheet, int entity)
{
    if (rec->kind == 5) {
        if (std::fabs(c->view_angle1 - rec->angle_x) > math_tolerance) return true;
        if (std::fabs(c->view_angle2 - rec->angle_z) > math_tolerance) return true;
    }
    if (rec->kind == 6 && !geom_frame_equal(&c->camera, &rec->camera)) return true;
    if (std::fabs(c->view_scale - model_view_scale(model, sheet, entity)) > math_tolerance) return true;
    if (c->layer_signature != layer_row_signature(model, sheet, entity)) return true;
    return std::fabs(c->rotation - sheet_entity_rotation(model, sheet, entity)) > math_tolerance;
}

}  // namespace

int dim_draw_all(ProjectModel* model, DrawSink* sink, const ViewRecord* rec, const ViewTransform* vt, int sheet,
                 int entity)
{
    annot_draw_note("dim_draw_all", sink);
    const int count = dim_count_get(model);
    // Dimensions stand on the model: none while the main view hides it.
    if (!model_view_main_model_shown() || !opt_show_dims_get(model) || count <= 0) return 0;
    if (sheet == 0 && dim_count_live(model) == 0) return 0;
    dim_sink_line_type(sink, 1);
    auto* drawn = static_cast<uint8_t*>(mem_heap_calloc(size_t(count) + 1, 1));
    if (!drawn) return 0;
    trace_stage("ed_zeichne _masse 1");
    const int filter = opt_dim_filter_get(model);
    for (int d = 1; d <= count; ++d) {
        if (dim_is_deleted(model, d, 0) || dim_param_filter(model, d, filter)) continue;
        const int layer = dim_layer_get(model, d, 0);
        if (layer != 0 && !layer_visible_get(model, layer, sheet, entity)) continue;
        if (dim_view_kind_get(model, d, 0) != rec->kind) continue;
        DimDrawCache* c = dim_draw_cache_get(model, 0, d);
        if (!c) continue;
        if (c->computed && stale(model, c, rec, sheet, entity)) dim_draw_cache_free(model, d, 0, 0);
        if (!c->computed) {
            const DimSelector sel{0, sheet, d, sheet != 0 ? entity : d};
            // The camera block is kept so that a perspective view does not rebuild on
            // every paint.
            if (dim_geometry_build(model, &sel, 0, vt, rec->angle_x, rec->angle_z, 0, nullptr, 0, nullptr) >= 0)
                c->camera = rec->camera;
        }
        if (c->drawable) drawn[d] = 1;
    }
    trace_stage("ed_zeichne _masse 2");
    const ViewTransform views[2] = {*vt, *vt};
    const DimDrawContext ctx{model, 0, {{1, 0, 0, 0}, {1, 0, 0, 0}}};
    for (int d = count; d >= 1; --d) {
        if (!drawn[d]) continue;
        const DimDrawCache* c = dim_draw_cache_get(model, 0, d);
        const DimStyle* style = dim_style_get(model, d, 0);
        if (!c || !style) continue;
        sink_draw_dim_lines(&ctx, d, sink, views, style, c, &c->plane);
        sink_draw_dim_ext_lines(&ctx, d, sink, views, style, c, &c->plane);
        sink_draw_dim_terminators(&ctx, d, sink, views, style, c, &c->plane);
        sink_draw_dim_texts(&ctx, d, sink, views, style, c, &c->plane);
    }
    trace_stage("ed_zeichne _masse 5");
    mem_heap_free(drawn);
    return 0;
}

void sink_draw_dim_lines(const DimDrawContext* ctx, int dim, DrawSink* sink, const ViewTransform* views,
                         const DimStyle* style, const DimDrawCache* c, const PlaneFrame* plane)
{
    dim_sink_pen(sink, pass_pen(ctx, dim, dim_style_line_pen(style)));
    dim_sink_line_type(sink, 1);
    for (const DimDrawPrim& p : c->dim_lines) {
        switch (p.type) {
        case 1: segment(ctx, sink, views, plane, p.start, p.start_view, p.end, p.end_view); break;
        case 3: arc(ctx, sink, views, plane, p); break;
        case 6:
            dim_sink_line_type(sink, 2);
            dim_sink_line_width(sink, 2);
            segment(ctx, sink, views, plane, p.start, p.start_view, p.end, p.start_view);
            dim_sink_line_type(sink, 1);
            dim_sink_line_width(sink, 1);
            break;
        default: break;
        }
    }
}

void sink_draw_dim_ext_lines(const DimDrawContext* ctx, int dim, DrawSink* sink, const ViewTransform* views,
                             const DimStyle* style, const DimDrawCache* c, const PlaneFrame* plane)
{
    dim_sink_pen(sink, pass_pen(ctx, dim, dim_style_ext_pen(style)));
    dim_sink_line_type(sink, style->mass_hilfslinien_typ);
    for (int i = 0; i < DIM_EXT_PRIMS; ++i) {
        const DimDrawPrim& p = c->ext_lines[i];
        if (p.type != 0) segment(ctx, sink, views, plane, p.start, i, p.end, i);
    }
    dim_sink_line_type(sink, 1);
}

void sink_draw_dim_terminators(const DimDrawContext* ctx, int dim, DrawSink* sink, const ViewTransform* views,
                               const DimStyle* style, const DimDrawCache* c, const PlaneFrame* plane)
{
    ProjectModel* model = ctx->model;
    const int pen = pass_pen(ctx, dim, dim_style_term_pen(style));
    dim_sink_pen(sink, pen);
    int skip_from = -1, skip_to = -1;
    if (ctx->album_view == 0 && dim_mark_get(model, dim, 0) == 2) {
        const int side = dim_param_end_side_get(model, dim, 0);
        if (side == 1) skip_from = 0, skip_to = 2;
        else if (side == 0) skip_from = 3, skip_to = 5;
    }
    for (int i = 0; i < DIM_TERM_PRIMS; ++i) {
        if (i >= skip_from && i <= skip_to) continue;
        const DimDrawPrim& p = c->terms[i];
        double a[2], b[2], m[2];
        switch (p.type) {
        case 1: segment(ctx, sink, views, plane, p.start, p.start_view, p.end, p.start_view); break;
        case 2: {
            const double r = p.size / 2;
            map(ctx, views, plane, p.start, p.start_view, m);
            const int n = 24;
            auto rim = [&](int k, double* out) {
                const double angle = 360.0 * k / n;
                const Point3 q{p.start.x + r * math_cos_deg(angle), 0.0, p.start.z + r * math_sin_deg(angle)};
                map(ctx, views, plane, q, p.start_view, out);
            };
            rim(0, a);
            for (int k = 1; k <= n; ++k) {
                rim(k, b);
                // A fan about the centre: its outline is the rim, from corner 2 to 3.
                dim_sink_triangle(sink, pen, m, a, b, 2);
                a[0] = b[0], a[1] = b[1];
            }
            break;
        }
        case 4:
            if (i + 2 >= DIM_TERM_PRIMS) break;
            map(ctx, views, plane, p.start, p.start_view, a);
            map(ctx, views, plane, c->terms[i + 1].start, p.start_view, b);
            map(ctx, views, plane, c->terms[i + 2].start, p.start_view, m);
            dim_sink_triangle(sink, pen, a, b, m, 7);
            break;
        default: break;
        }
    }
}

void sink_draw_dim_texts(const DimDrawContext* ctx, int dim, DrawSink* sink, const ViewTransform* views,
                         const DimStyle* style, const DimDrawCache* c, const PlaneFrame* plane)
{
    const int pen = pass_pen(ctx, dim, dim_style_text_pen(style));
    DimTextSlots* slots = dim_text_slots_get(ctx->model, ctx->album_view, dim);
    for (int i = 0; i < DIM_TEXT_SLOTS; ++i) {
        const DimTextPlacement& t = c->texts[i];
        if (!t.present) continue;
        TextDrawParams params{};
        params.text = t.text;
        params.anchor_kind = t.anchor_kind;
        params.face = dim_style_font(style);
        params.font_size = 0;
        params.height = std::fabs(t.height);
        params.width_value = style->mass_text_bzuh;
        params.bold = (style->mass_text_flag & 4) != 0;
        params.italic = (style->mass_text_flag & 8) != 0;
        params.angle = t.angle;
        params.pen = pen;
        params.axes_explicit = c->text_axes_used;
        params.x_axis[0] = c->text_x_axis[0], params.x_axis[1] = c->text_x_axis[1];
        params.y_axis[0] = c->text_y_axis[0], params.y_axis[1] = c->text_y_axis[1];
        params.offset_x = t.x_offset;
        params.offset_y = t.y_offset;
        double at[2];
        map(ctx, views, plane, t.anchor, 0, at);
        const DimSinkText run{&params, at[0], at[1], slots ? &slots->slots[i] : nullptr};
        dim_sink_text(sink, &run);
    }
}
