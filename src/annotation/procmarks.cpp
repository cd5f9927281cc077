// Processing marks: an arrow along each milling or saw line of a board (from the point
// pairs of its machining record) and along each entry of the model's mark list. An arrow
// is a filled square at its start, a shaft and a filled head; its length follows the
// mark size, not the line.
#include "annotation/annview.h"

#include <cmath>
#include <initializer_list>

#include "annotation/dimunit.h"
#include "annotation/drawsink.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/bandmark.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/bandentry.h"
#include "model/header.h"
#include "model/millmark.h"
#include "model/model.h"
#include "model/options.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "model/partvis.h"

namespace {

constexpr double kHeadHalfAngle = 15.0;  // degrees
constexpr double kScreenMarkSize = 27 * 0.75;

bool marked_view(int view_kind) { return view_kind == 1 || view_kind == 5; }

void fill_triangle(DrawSink* sink, int pen, double x1, double y1, double x2, double y2, double x3, double y3)
{
    TriangleFill f{};
    f.pen = pen;
    f.edges = 7;
    sink->table->triangle(sink, x1, y1, x2, y2, x3, y3, &f);
}

// A board whose machining lines are marked.
bool part_marked(ProjectModel* model, int p)
{
    const int faces = model_part_face_count(model, p);
    if (faces > 1) return false;
    const bool attached = partdata_is_attached_element(model, p) != 0;
    if (faces == 0 && attached) return true;
    if (partdata_is_flagged_special(model, p, 1) || partdata_has_wsflags_c08(model, p) ||
        partdata_wb_type_is_18_20_22(model, p))
        return false;
    return attached || partdata_has_wsflag_8000(model, p);
}

void part_marks_draw(ProjectModel* model, DrawSink* sink, const ViewTransform* vt, int p, double s, int pen)
{
    if (!partdata_wb_has_points(model, p) && banding_markers_build(model, p) <= 0) return;
    for (int n = partdata_wb_mark_count(model, p) - 1; n >= 0; --n) {
        Point3 at{}, dir{};
        int side = 0;
        if (partdata_wb_point_pair_get(model, p, n, &at, &dir, &side) < 0) continue;
        double start[3] = {at.x, at.y, at.z};
        double end[3] = {at.x + 5 * dir.x, at.y + 5 * dir.y, at.z + 5 * dir.z};
        if (side == 1 || side == 2) {
            const double k = math_direction_deg(dir.x, dir.y) + (side == 1 ? 90 : -90);
            for (double* q : {start, end}) q[0] += s * math_cos_deg(k), q[1] += s * math_sin_deg(k);
        }
        sink_draw_process_arrow(sink, start, end, pen, vt, s);
    }
}

// Some visible part with edges has an edge whose banding entry carries a state.
bool any_processed_edge(ProjectModel* model, int view_kind)
{
    for (int p = 1; p <= model_part_count(model); ++p) {
        int first, last;
        model_part_edge_range(model, p, &first, &last);
        if (first < 1 || last < first || !partvis_part_is_visible(model, p, view_kind, 0, 0, 1, nullptr)) continue;
        for (int e = first; e <= last; ++e)
            if (banding_edge_entry_state(model, e) != 0) return true;
    }
    return false;
}

}  // namespace

void sink_draw_process_arrow(DrawSink* sink, const double* start, const double* end, int pen, const ViewTransform* vt,
                             double size)
{
    double px, py, qx, qy;
    geom_project_to_screen(vt, start[0], start[1], start[2], &px, &py);
    geom_project_to_screen(vt, end[0], end[1], end[2], &qx, &qy);
    const double m = math_direction_deg(qx - px, qy - py), c = size;
    const double ux = math_cos_deg(m), uy = math_sin_deg(m), h = c / 2;
    sink->table->set_pen(sink, pen);
    sink->table->set_line_type(sink, 1);
    sink->table->set_line_width(sink, 3);
    // The square about the start, sides along the mark.
    const double ax = px + h * (ux - uy), ay = py + h * (uy + ux);  // front left
    const double bx = px + h * (ux + uy), by = py + h * (uy - ux);  // front right
    const double cx = px - h * (ux - uy), cy = py - h * (uy + ux);  // back right
    const double dx = px - h * (ux + uy), dy = py - h * (uy - ux);  // back left
    fill_triangle(sink, pen, ax, ay, bx, by, cx, cy);
    fill_triangle(sink, pen, ax, ay, cx, cy, dx, dy);
    const double tx = px + 6 * c * ux, ty = py + 6 * c * uy;
    const double l = 1.5 * c;
    const double k1 = m + 180 + kHeadHalfAngle, k2 = m + 180 - kHeadHalfAngle;
    const double b1x = tx + l * math_cos_deg(k1), b1y = ty + l * math_sin_deg(k1);
    const double b2x = tx + l * math_cos_deg(k2), b2y = ty + l * math_sin_deg(k2);
    fill_triangle(sink, pen, tx, ty, b1x, b1y, b2x, b2y);
    sink->table->move_to(sink, px + h * ux, py + h * uy);
    sink->table->line_to(sink, (b1x + b2x) / 2, (b1y + b2y) / 2);
}

int annot_process_marks_needed(ProjectModel* model, int view_kind)
{
    if (!model || !opt_show_milling_get(model) || !banding_entry_map_exists(model) || !banding_table_present(model) ||
        !marked_view(view_kind))
        return 0;
    return any_processed_edge(model, view_kind) ? 1 : 0;
}

void annot_process_marks_draw(ProjectModel* model, DrawSink* sink, int view_kind, const ViewTransform* vt, double size,
                              int path, int sheet, int entity)
{
    annot_draw_note("annot_process_marks_draw", sink);
    if (!model || !sink || !marked_view(view_kind) || !opt_show_milling_get(model) || !banding_entry_flag_get(model))
        return;
    double s = path == 0 ? kScreenMarkSize : size * 0.75;
    if (model_unit_is_imperial(model)) {
        if (sheet != 0) s *= dim_view_scale_get(model, sheet, entity, 0);
        else if (dim_unit_mm_get(model) > 0) s /= dim_unit_mm_get(model);
    }
    const int pen = opt_milling_line_pen_get(model);
    for (int p = 1; p <= model_part_count(model); ++p)
        if (partvis_part_is_visible(model, p, view_kind, sheet, entity, 1, nullptr) && part_marked(model, p))
            part_marks_draw(model, sink, vt, p, s, pen);
}

void annot_arrow_marks_draw(ProjectModel* model, DrawSink* sink, const ViewTransform* vt)
{
    annot_draw_note("annot_arrow_marks_draw", sink);
    if (!model || !sink) return;
    double a = 10.125;
    if (model_unit_is_imperial(model)) a *= dim_view_scale_get(model, 0, 0, 0);
    const int pen = opt_milling_line_pen_get(model);
    for (int i = 1; i <= mark_count_get(model); ++i) {
        MillMark k{};
        if (mark_get(model, i, &k) < 0) continue;
        double d[3] = {k.end[0] - k.start[0], k.end[1] - k.start[1], k.end[2] - k.start[2]};
        const double len = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
        if (!(len > 0)) continue;
        for (double& v : d) v /= len;
        const int layer = banding_edge_layer_value(model, k.edge, 1);
        const double side = layer == 1 ? -a : layer == 2 ? a : 0;
        // Offset across the edge: the direction crossed with the face normal.
        const double o[3] = {(d[1] * k.normal[2] - d[2] * k.normal[1]) * side,
                             (d[2] * k.normal[0] - d[0] * k.normal[2]) * side,
                             (d[0] * k.normal[1] - d[1] * k.normal[0]) * side};
        const double start[3] = {k.start[0] + o[0], k.start[1] + o[1], k.start[2] + o[2]};
        const double end[3] = {start[0] + 5 * d[0], start[1] + 5 * d[1], start[2] + 5 * d[2]};
        sink_draw_process_arrow(sink, start, end, pen, vt, a);
    }
}
