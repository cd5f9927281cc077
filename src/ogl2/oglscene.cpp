// In-scene overlays: marker points, kept measurements and light symbols.
#include <GL/glew.h>

#include "ogl2/oglscene.h"

#include "annotation/textangle.h"
#include "appearance/light.h"
#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/localframe.h"
#include "geometry/viewext.h"
#include "geometry/viewproj.h"
#include "model/dispreset.h"
#include "model/interstate.h"
#include "model/measlist.h"
#include "model/model.h"
#include "model/options.h"
#include "model/parttab.h"
#include "ogl2/oglbatch.h"
#include "ogl2/oglcantext.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglmeasover.h"
#include "ogl2/oglviewdeco.h"
#include "ogl2/ogloverlay.h"
#include "ogl2/ogltrace.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/penfixed.h"
#include "ogl2/primbatch.h"
#include "platform/strtab.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr double kPt12 = 4.2333;  // 12 pt in millimetres
constexpr double kPt15 = 5.2917;  // 15 pt in millimetres
constexpr double kLightRadiusPx = 13;

struct MarkerPoints {
    PointBatch batch;
    bool built;
    const ProjectModel* model;  // built from its list
};
MarkerPoints markers = {};  // process-wide, UI thread only

Ogl2LightSelectedFn light_selected = nullptr;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }

void cross3(double* out, const double* a, const double* b)
{
    const double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}

bool unit3(double* v)
{
    const double l = std::sqrt(dot3(v, v));
    if (!(l > math_tolerance) || !std::isfinite(l)) return false;
    for (int k = 0; k < 3; ++k) v[k] /= l;
    return true;
}

// Unit direction from p towards the eye (against the view direction in parallel views).
void towards_eye(const ViewTransform& t, const double* p, double* out)
{
    if (t.kind == VT_ORTHO) {
        ogl2_view_dir_get(&t, out);
        for (int k = 0; k < 3; ++k) out[k] = -out[k];
        return;
    }
    double eye[3];
    ogl2_view_eye_point(&t, eye);
    for (int k = 0; k < 3; ++k) out[k] = eye[k] - p[k];
    if (!unit3(out)) ogl2_view_dir_get(&t, out);
}

void marker_points_build(ProjectModel* model)
{
    ogl2_point_batch_init(markers.batch);
    const PointLabelList& list = model->interaction.marker_points;
    const int n = list.points ? list.count : 0;
    if (n > 0) {
        auto* v = static_cast<float*>(mem_heap_calloc(size_t(n) * 4, sizeof(float)));
        if (!v) return;
        for (int i = 1; i <= n; ++i) {
            const double local[3] = {list.points[i].x, list.points[i].y, list.points[i].z};
            double world[3];
            scene_local_to_world(model, world, local, 1);
            float* out = v + 4 * (i - 1);
            for (int k = 0; k < 3; ++k) out[k] = float(world[k]);
            out[3] = float(pen_special_id(list.values ? list.values[i] : 0));
        }
        markers.batch.vertices.data = v;
        markers.batch.vertices.byte_count = n * 16;
        if (ogl2_array_buffer_upload(&markers.batch.vertices, GL_STATIC_DRAW, GL_UPLOAD_FREE_DATA) != 0) {
            ogl2_point_batch_reset(markers.batch);
            return;
        }
        markers.batch.counts[2] = n;
    }
    markers.built = true;
    markers.model = model;
}

void marker_names_draw(ProjectModel* model, const ViewTransform& t, const CanvasTextContext* text)
{
    const PointLabelList& list = model->interaction.marker_points;
    if (!text || !list.labels) return;
    for (int i = 1; i <= list.count; ++i) {
        const char16_t* name = list.labels[i];
        if (!name || !name[0]) continue;
        const double local[3] = {list.points[i].x, list.points[i].y, list.points[i].z};
        double w[3], sx, sy;
        scene_local_to_world(model, w, local, 1);
        geom_project_to_screen(&t, w[0], w[1], w[2], &sx, &sy);
        ogl2_canvas_text_draw(model, text, sx, sy, name, kPt15, pen_special_id(15), 1, 0, 0, nullptr);
    }
}

struct MeasureEnds {
    double first[3], second[3];
};

MeasureEnds measure_ends(ProjectModel* model, int i)
{
    MeasureEnds e;
    measure_first_point_get(model, i, &e.first[0], &e.first[1], &e.first[2]);
    measure_second_point_get(model, i, &e.second[0], &e.second[1], &e.second[2]);
    return e;
}

void measure_entry_draw(ProjectModel* model, int i, int pen, const ViewRect& rect, const ViewTransform& t,
                        const DisplayRecord& display, const ViewRecord& record)
{
    const MeasureEnds e = measure_ends(model, i);
    PrimBatcher b;
    if (ogl2_batch_init_view(model, &b, rect, t, display) == 0) {
        ogl2_batch_line_type_set(&b, measure_line_type_get(model, i));
        const double w = measure_width_addend_get(model, i) * measure_width_factor_get(model, i);
        ogl2_batch_line_width_set(&b, 0, w >= 1 ? int(std::lround(w)) : 1);
        ogl2_batch_pen_set(&b, pen, 0);
        ogl2_batch_segment_3d(&b, e.first, e.second);
        ogl2_batch_free(&b);
    }
    if ((measure_flags_get(model, i) & 2) && ogl2_batch_init_screen(model, &b, rect, t, display) == 0) {
        ogl2_measure_ticks_draw(model, &b, rect, t, record, e.first, e.second);
        ogl2_batch_free(&b);
    }
}

void measure_label_draw(ProjectModel* model, int i, const ViewTransform& t, const CanvasTextContext* text)
{
    const char16_t* stored = measure_text_get(model, i);
    if (!text || !(measure_flags_get(model, i) & 1) || !stored[0]) return;
    const MeasureEnds m = measure_ends(model, i);
    double s[2], e[2], a = 0;
    geom_project_to_screen(&t, m.first[0], m.first[1], m.first[2], &s[0], &s[1]);
    geom_project_to_screen(&t, m.second[0], m.second[1], m.second[2], &e[0], &e[1]);
    if (std::hypot(e[0] - s[0], e[1] - s[1]) > 0) a = std::atan2(e[1] - s[1], e[0] - s[0]) * 180 / M_PI;
    char16_t label[kMeasureTextUnits];
    std::memcpy(label, stored, sizeof label);
    label[kMeasureTextUnits - 1] = 0;
    ogl2_canvas_label_draw(model, text, (s[0] + e[0]) / 2, (s[1] + e[1]) / 2, label, kPt15, pen_special_id(15), 4,
                           text_angle_upright(a), nullptr);
}

bool entry_in_view(ProjectModel* model, int i, const ViewRecord& record)
{
    const int window = measure_view_window_get(model, i);
    return window == 0 || window == record.kind;
}

// The pen of item i in this view; 0 when it is not drawn here.
int measure_view_pen(ProjectModel* model, int i, const ViewTransform& t, const ViewRecord& record)
{
    if (!entry_in_view(model, i, record)) return 0;
    const int style = measure_style_get(model, i);
    const int toward = style == 2 || style == 3 ? measure_line_facing(model, i, &t) : 0;
    return ogl2_measure_entry_pen(style, measure_pen_get(model, i), toward);
}

// Light types 0..10: bit 1 spot cone, bit 2 a pixel wider, bit 4 sphere.
int light_flags(int type)
{
    static const int table[11] = {0, 2, 3, 0, 1, 6, 8, 9, 7, 4, 5};
    return type >= 0 && type <= 10 ? table[type] : 0;
}

void lights_pass(ProjectModel* model, const ViewRect& rect, const ViewTransform& t, PrimBatcher* screen,
                 PrimBatcher* scene, bool selected_pass)
{
    const int pen = pen_special_id(selected_pass ? 16 : 39);
    const int n = model_part_count(model);
    for (int part = 1; part <= n; ++part) {
        if (!scene_light_is_light(model, part)) continue;
        const bool selected = light_selected && light_selected(model, part);
        if (selected != selected_pass) continue;
        ogl2_light_draw(model, part, pen, rect, t, screen, scene, scene_light_is_on(model, part));
    }
}

}  // namespace

int ogl2_marker_points_draw(ProjectModel* model, const ViewRect& rect, const ViewTransform& transform, double scale,
                            int groups, const CanvasTextContext* text)
{
    if (markers.built && markers.model != model) ogl2_overlay_reset();
    if (!markers.built) marker_points_build(model);
    const PointBatch& b = markers.batch;
    if (b.counts[0] + b.counts[1] + b.counts[2] <= 0) return 0;
    ViewTransform flat = transform;
    ogl2_view_depth_flatten(&flat);
    ogl2_matrix_load(&rect, &flat);
    ogl2_pen_color_lookup_fixed();
    ogl2_point_sprites_begin(float(13 * scale));
    const double origin[3] = {0, 0, 0};
    ogl2_point_batch_draw(b, origin, groups);
    ogl2_point_sprites_end();
    ogl2_linetype_end_fixed();
    ViewTransform back = transform;
    ogl2_matrix_load(&rect, &back);
    marker_names_draw(model, transform, text);
    return 1;
}

void ogl2_overlay_reset()
{
    if (markers.built) ogl2_point_batch_reset(markers.batch);
    markers = MarkerPoints{};
}

const PointBatch& ogl2_marker_point_batch() { return markers.batch; }

int ogl2_measure_entry_pen(int mode, int pen, int toward)
{
    switch (mode) {
    case 1: return pen;
    case 2: return pen_special_id(toward ? 16 : 12);
    case 3: return pen_special_id(toward ? 12 : 17);
    default: return 0;
    }
}

void ogl2_measure_list_draw(ProjectModel* model, const ViewRect& rect, const ViewTransform& t,
                            const DisplayRecord& display, const ViewRecord& record, const CanvasTextContext* text)
{
    const int n = measure_count_get(model);
    for (int i = 1; i <= n; ++i)
        if (const int pen = measure_view_pen(model, i, t, record)) measure_entry_draw(model, i, pen, rect, t, display, record);
    PrimBatcher b;
    if (ogl2_batch_init_screen(model, &b, rect, t, display) == 0) {
        const Measurement* items = model->interaction.measurements.items;
        for (int i = 1; i <= n; ++i) {
            const int pen = measure_view_pen(model, i, t, record);
            const int arrowheads = items[i].arrowheads;
            if (pen == 0 || (arrowheads != 1 && arrowheads != 2)) continue;
            const MeasureEnds e = measure_ends(model, i);
            const double factor = measure_arrowhead_factor_get(model, i), angle = measure_arrowhead_angle_get(model, i);
            ogl2_batch_arrowhead(&b, t, rect, e.first, e.second, factor, pen, angle);
            if (arrowheads == 2) ogl2_batch_arrowhead(&b, t, rect, e.second, e.first, factor, pen, angle);
        }
        ogl2_batch_free(&b);
    }
    for (int i = 1; i <= n; ++i)
        if (entry_in_view(model, i, record) && measure_style_get(model, i) != 0) measure_label_draw(model, i, t, text);
}

Ogl2LightSelectedFn ogl2_light_selection_hook_set(Ogl2LightSelectedFn fn)
{
    Ogl2LightSelectedFn old = light_selected;
    light_selected = fn;
    return old;
}

void ogl2_lights_draw(ProjectModel* model, const ViewRecord&, const ViewRect& rect, const ViewTransform& t,
                      const DisplayRecord& display)
{
    if (!opt_show_lights_get(model)) return;
    PrimBatcher screen, scene;
    if (ogl2_batch_init_screen(model, &screen, rect, t, display) != 0) return;
    if (ogl2_batch_init_view(model, &scene, rect, t, display) != 0) {
        ogl2_batch_free(&screen);
        return;
    }
    for (bool selected : {false, true}) {
        lights_pass(model, rect, t, &screen, &scene, selected);
        // The selected lights lie over the others: finish the first round first.
        ogl2_batch_flush(&scene);
        ogl2_batch_flush(&screen);
    }
    ogl2_batch_free(&scene);
    ogl2_batch_free(&screen);
}

void ogl2_light_draw(ProjectModel* model, int part, int pen, const ViewRect& rect, const ViewTransform& t,
                     PrimBatcher* screen, PrimBatcher* scene, int on)
{
    const int flags = light_flags(scene_light_type_get(model, part));
    double p[3];
    scene_light_position_get(model, part, &p[0], &p[1], &p[2]);
    double sx, sy;
    geom_project_to_screen(&t, p[0], p[1], p[2], &sx, &sy);
    const int width = opt_camera_line_width_get(model);
    ogl2_batch_line_type_set(screen, 1);
    if (on) {
        TexturedTriangleDesc disc = {};
        disc.pen = pen_special_id(38);
        ogl2_batch_disc(screen, sx, sy, kLightRadiusPx, disc, rect, 0);
    }
    ogl2_batch_line_width_set(screen, 0, width + ((flags & 2) ? 1 : 0));
    ogl2_batch_pen_set(screen, pen, 0);
    ogl2_batch_circle_cross(screen, sx, sy, kLightRadiusPx, rect);
    ogl2_batch_line_width_set(scene, 0, width);
    ogl2_batch_pen_set(scene, pen, 0);
    if (flags & 1) {
        double dir[3];
        scene_light_direction_get(model, part, &dir[0], &dir[1], &dir[2]);
        double spot = scene_light_spot_outer_get(model, part);
        if (!(spot > 0)) spot = 60;
        ogl2_spot_cone_draw(scene, screen, t, rect, p, dir, spot / 2, geom_view_pick_radius(model, &t));
    }
    if (flags & 4) ogl2_sphere_silhouette_draw(scene, t, p, scene_light_spot_inner_get(model, part));
}

int ogl2_cone_frame(const ViewTransform& t, const double* apex, const double* axis, double half_angle, ConeFrame* f)
{
    *f = ConeFrame{};
    std::memcpy(f->a, axis, sizeof f->a);
    if (!unit3(f->a)) return 0;
    double e[3];
    towards_eye(t, apex, e);
    const double c = std::clamp(dot3(e, f->a), -1.0, 1.0);
    f->eye_angle = std::acos(c) * 180 / M_PI;
    f->base_faces_eye = c > 0 ? 1 : 0;
    for (int k = 0; k < 3; ++k) f->u[k] = e[k] - c * f->a[k];
    if (!unit3(f->u)) {
        // Looking along the axis: the model's own frame for that normal.
        double n[4] = {0, f->a[0], f->a[1], f->a[2]}, u[4], v[4];
        model_frame_from_normal(u, v, n);
        std::memcpy(f->u, u + 1, sizeof f->u);
    }
    cross3(f->w, f->a, f->u);
    // The silhouette lines touch the base where cos(phi) = tan(alpha) / tan(theta).
    const double ta = std::tan(half_angle * M_PI / 180), te = std::tan(f->eye_angle * M_PI / 180);
    const bool inside = f->eye_angle <= half_angle || f->eye_angle >= 180 - half_angle;
    if (!inside && std::isfinite(te) && std::fabs(ta / te) <= 1) {
        f->silhouette = 1;
        f->silhouette_angle = std::acos(ta / te) * 180 / M_PI;
    }
    return 1;
}

int ogl2_cone_rims_draw(PrimBatcher* scene, const ConeFrame& f, const double* apex, double length, double half_angle)
{
    const double r = length * std::tan(half_angle * M_PI / 180);
    const double h = (f.base_faces_eye || !f.silhouette) ? 180 : f.silhouette_angle;
    int segments = 0;
    for (double scale : {1.0, 0.8}) {
        if (scale != 1.0 && !f.base_faces_eye) break;
        const double hh = scale == 1.0 ? h : 180;
        for (int i = 0; i <= 36; ++i) {
            const double a = (-hh + 2 * hh * i / 36) * M_PI / 180;
            double q[3];
            for (int k = 0; k < 3; ++k)
                q[k] = apex[k] + length * f.a[k] + scale * r * (std::cos(a) * f.u[k] + std::sin(a) * f.w[k]);
            if (i == 0) ogl2_batch_move_to_3d(scene, q[0], q[1], q[2]);
            else ogl2_batch_line_to_3d(scene, q[0], q[1], q[2]), ++segments;
        }
    }
    return segments;
}

void ogl2_spot_cone_draw(PrimBatcher* scene, PrimBatcher* screen, const ViewTransform& t, const ViewRect& rect,
                         const double* apex, const double* axis, double half_angle, double length)
{
    ConeFrame f;
    if (!ogl2_cone_frame(t, apex, axis, half_angle, &f)) return;
    double tip[3];
    for (int k = 0; k < 3; ++k) tip[k] = apex[k] + length * f.a[k];
    ogl2_batch_line_type_set(scene, 3);
    ogl2_batch_move_to(scene, apex[0], apex[1], apex[2], 1, 0);
    ogl2_batch_vertex_add(scene, tip[0], tip[1], tip[2], 1, length);
    ogl2_batch_line_type_set(scene, 1);
    double sx, sy;
    geom_project_to_screen(&t, tip[0], tip[1], tip[2], &sx, &sy);
    ogl2_batch_circle(screen, sx, sy, ogl2_pixels_to_units(4, rect.width, &t), 8);
    ogl2_cone_rims_draw(scene, f, apex, length, half_angle);
    if (!f.silhouette) return;
    const double r = length * std::tan(half_angle * M_PI / 180);
    for (double sign : {-1.0, 1.0}) {
        const double a = sign * f.silhouette_angle * M_PI / 180;
        double q[3];
        for (int k = 0; k < 3; ++k) q[k] = tip[k] + r * (std::cos(a) * f.u[k] + std::sin(a) * f.w[k]);
        ogl2_batch_move_to_3d(scene, apex[0], apex[1], apex[2]);
        ogl2_batch_line_to_3d(scene, q[0], q[1], q[2]);
    }
}

void ogl2_sphere_silhouette_draw(PrimBatcher* scene, const ViewTransform& t, const double* c, double r)
{
    if (!(r > 0)) return;
    double e[3], centre[3];
    towards_eye(t, c, e);
    double radius = r;
    std::memcpy(centre, c, sizeof centre);
    if (t.kind != VT_ORTHO) {
        double eye[3];
        ogl2_view_eye_point(&t, eye);
        const double d = std::sqrt((eye[0] - c[0]) * (eye[0] - c[0]) + (eye[1] - c[1]) * (eye[1] - c[1]) +
                                   (eye[2] - c[2]) * (eye[2] - c[2]));
        if (!(d > r)) return;
        for (int k = 0; k < 3; ++k) centre[k] += e[k] * r * r / d;
        radius = r * std::sqrt(1 - (r / d) * (r / d));
    }
    double u[3], w[3];
    const double x[3] = {1, 0, 0}, y[3] = {0, 1, 0};
    cross3(u, e, std::fabs(e[0]) < 0.9 ? x : y);
    unit3(u);
    cross3(w, e, u);
    for (int i = 0; i <= 72; ++i) {
        const double a = i * 2 * M_PI / 72;
        double q[3];
        for (int k = 0; k < 3; ++k) q[k] = centre[k] + radius * (std::cos(a) * u[k] + std::sin(a) * w[k]);
        if (i == 0) ogl2_batch_move_to_3d(scene, q[0], q[1], q[2]);
        else ogl2_batch_line_to_3d(scene, q[0], q[1], q[2]);
    }
}

void ogl2_view_label_layout(ProjectModel* model, ViewLabelLayout* out, const ViewRecord&, const ViewTransform& t,
                            const DisplayRecord&, const CanvasTextContext& text)
{
    const double height = kPt12 * opt_ax_display_factor_get(model);
    const double k = text.pixels_per_unit > 0 ? height * text.pixels_per_mm / text.pixels_per_unit : 0;
    const FontMetrics m = ogl2_screen_font_metrics(model, 0);
    const double a1 = m.text_ascent, a2 = m.typo_ascent, w = m.avg_char_width, h = m.line_spacing;
    out->text_height = height;
    out->inset_x = std::max(view_extent_margin(t.x0, t.x1), w * k);
    out->inset_y = std::max(view_extent_margin(t.y0, t.y1), (h - a2) * k);
    out->name_x = t.x1 - out->inset_x;
    out->name_y = t.y1 - out->inset_y + (a1 - a2) * k;
    out->axes_size = 0.025 * ogl2_view_window_diagonal(&t);
    out->axes_x = t.x1 - out->inset_x - 0.8165 * out->axes_size;  // sqrt(2/3)
    out->axes_y = t.y1 - out->inset_y - h * k - 0.8165 * out->axes_size;
}

const char16_t* ogl2_view_name_text(int kind)
{
    static const struct {
        int kind, id;
    } names[] = {{1, 14820}, {2, 14821}, {3, 14822}, {-1, 14817}, {-2, 14818}, {-3, 14819}, {5, 10716}, {6, 10335}};
    for (const auto& n : names)
        if (n.kind == kind) return strtab_load(n.id);
    return u"---";
}

int ogl2_view_name_draw(ProjectModel* model, const ViewRecord& record, const DisplayRecord& display,
                        const CanvasTextContext& text, const ViewLabelLayout& layout)
{
    if (display.render_flags & RENDER_ANIMATION) return 0;
    return ogl2_canvas_label_draw(model, &text, layout.name_x, layout.name_y, ogl2_view_name_text(record.kind),
                                  layout.text_height, pen_special_id(29), 9, 0, nullptr);
}

int ogl2_pass_scene_overlays(ProjectModel* model, const DisplayRecord& display, OverlayCanvas* canvas,
                             const ViewRecord& record, const ViewRect& rect, const ViewTransform& transform,
                             const ViewAxes& axes)
{
    CanvasTextContext text_context;
    const CanvasTextContext* text = nullptr;
    if (canvas) {
        ogl2_canvas_text_context_init(&text_context, canvas, &rect, &transform);
        text = &text_context;
    }
    ViewTransform t = transform;
    if (display.render_flags & RENDER_MODEL) {
        const int groups = (display.render_flags & RENDER_POINT_SHAPE) ? 12 : 4;
        ogl2_marker_points_draw(model, rect, t, 1.0, groups, text);
    }
    ogl2_trace_marker("render_ogl2_proj _one_sample 9 a");
    ogl2_measure_list_draw(model, rect, t, display, record, text);
    ogl2_trace_marker("render_ogl2_proj _one_sample 9 b");
    if (text && (display.render_flags & RENDER_MODEL) && (display.render_flags & (RENDER_EDGES | RENDER_SHADED)))
        ogl2_position_numbers_draw(model, record, t, *text);
    ogl2_trace_marker("render_ogl2_proj _one_sample 9 c");
    ogl2_lights_draw(model, record, rect, t, display);
    ogl2_picture_frame_draw(model, record, rect, t, display);
    ogl2_trace_marker("render_ogl2_proj _one_sample 9 d");
    if (text) {
        ViewLabelLayout layout;
        ogl2_view_label_layout(model, &layout, record, t, display, *text);
        ogl2_small_axes_draw_at(model, rect, t, display, layout);
        ogl2_view_name_draw(model, record, display, *text, layout);
        ogl2_view_edge_labels_draw(model, record, t, display, *text, layout.text_height);
    }
    ogl2_trace_marker("render_ogl2_proj _one_sample 9 e");
    // The measurement being made lies over everything else.
    model_measure_marker_draw(model, rect, record, t, display);
    model_measure_arc_draw(model, rect, record, t, display, axes);
    ogl2_trace_marker("render_ogl2_proj _one_sample 9 f");
    ogl2_matrix_load(&rect, &t);
    ogl2_trace_marker("render_ogl2_proj _one_sample 10");
    return 0;
}
