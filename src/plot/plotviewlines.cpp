// The line drawing of a model view as point and segment lists in sheet coordinates:
// from the hidden-line pass, or from the plain pass that projects every model point and
// appends every drawn edge and hatch line.
#include "plot/plotviewdraw.h"

#include <cmath>

#include "album/albumtables.h"
#include "album/sheetentget.h"
#include "album/sheetentops.h"
#include "appearance/hatchlines.h"
#include "appearance/plotlines.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "geometry/localframe.h"
#include "geometry/normcache.h"
#include "geometry/oglview.h"
#include "geometry/plotxform.h"
#include "geometry/sheetgeom.h"
#include "geometry/viewproj.h"
#include "model/clipbox.h"
#include "model/edgephase.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/options.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "model/rangeshift.h"
#include "model/pointtab.h"
#include "plot/hiddenline.h"

namespace {

// Takes a point in view coordinates and stores its sheet position. The world position is kept
// beside it untransformed, or as zeros when world is null.
void point_append(ProjectModel* model, int sheet, int entity, double vx, double vy, const double* world, int part_id,
                  RecordList* points)
{
    ViewLinePoint p{};
    plot_view_to_sheet(model, sheet, entity, vx, vy, &p.x, &p.y);
    if (world) p.wx = world[0], p.wy = world[1], p.wz = world[2];
    p.part_id = part_id;
    list_rec56_append(&p, points);
}

// Hidden segments take the hidden-edge pen and line type.
void segments_copy(ProjectModel* model, const RecordList* from, RecordList* to, int hidden)
{
    const auto* s = reinterpret_cast<const ViewLineSegment*>(from->items);
    for (int i = 1; i <= from->count; ++i) {
        // Works on a copy, so the source list keeps its pens. first and second are carried over
        // unchanged, which is right only while the output point list has the same numbering as the
        // source's.
        ViewLineSegment seg = s[i];
        if (hidden) seg.pen = opt_hidden_edge_pen_get(model), seg.line_type = opt_hidden_edge_linetype_get(model);
        seg.part_id = seg.edge = seg.reserved = 0;
        list_rec48_append(&seg, to);
    }
}

// The sign of a face normal's second component, the normal fitted through the face's
// corners as the model stores them.
int normal_y_sign(ProjectModel* model, int face)
{
    // Gives 1, -1 or 0: a normal of (0, -0.3, 0.9) yields 0 - 1 = -1, and a second component of
    // exactly 0 yields 0.
    double n[3];
    dim_face_normal_compute(model, face, &n[0], &n[1], &n[2], 0);
    return (n[1] > 0) - (n[1] < 0);
}

// Kind 0 is never drawn and kinds other than 1 always are. An edge of kind 1 between two faces is
// drawn only where their normals differ in the sign of the second component: 0.4 against -0.2 is
// drawn, 0.4 against 0.1 is not.
int edge_drawn(ProjectModel* model, int part, int edge)
{
    const int kind = model_edge_kind(model, part, edge);
    if (kind == 0) return 0;
    if (kind != 1) return 1;
    int f1 = 0, f2 = 0;
    model_edge_faces(model, part, edge, &f1, &f2);
    // An edge with a single face has no second normal to compare with, so it counts as an outline.
    if (f2 == 0) return 1;
    return normal_y_sign(model, f1) != normal_y_sign(model, f2);
}

}  // namespace

// Changes vt, so both callers in the drawing code pass a copy of theirs. The two output lists are
// replaced, not extended.
void hidden_view_prepare(ProjectModel* model, int sheet, int entity, double angle1, double angle2, ViewTransform* vt,
                         int view_kind, RecordList* points, RecordList* segments, int remove_hidden)
{
    IntList parts{};
    album_resolve_entity_parts(model, sheet, entity, &parts);
    geom_sheet_element_extents(model, vt, view_kind, sheet, entity, nullptr);
    // The margin comes from the longer side and is used on both axes: a window of 200 by 100 gives
    // m = 2 and grows to 204 by 104.
    const double m = 0.01 * std::fmax(vt->x1 - vt->x0, vt->y1 - vt->y0);
    ogl2_view_projection_set(vt, vt->kind, vt->x0 - m, vt->x1 + m, vt->y0 - m, vt->y1 + m, vt->near_dist,
                             vt->far_dist);
    // The window has changed, so the matrices derived from it are renewed before the hidden-line
    // pass uses vt.
    ogl2_view_projection_update(vt);
    ogl2_view_combined_update(vt);
    ClipBox clip{};
    sheet_entity_detail_clip(model, sheet, entity, &clip);
    const int flags = sheet_entity_display_flags(model, sheet, entity);
    HiddenLineRequest request{&parts,     (flags & VIEW_DISPLAY_HATCH_LINES) != 0, (flags & VIEW_DISPLAY_HATCH_REGIONS) != 0,
                              view_kind,  angle1,
                              angle2,     vt,
                              &clip,      sheet,
                              entity,     remove_hidden};
    HiddenLineResult result{};
    hidden_lines_compute(model, &request, &result);
    // The request points at this list, so it can be freed only once the computation has returned.
    list_int_free(&parts);

    // Emptied first, so that result point i becomes output point i. The segments copied below
    // refer to points by these numbers.
    list_int_free(points);
    list_int_free(segments);
    const auto* p = reinterpret_cast<const ViewLinePoint*>(result.points.items);
    for (int i = 1; i <= result.points.count; ++i) {
        const double world[3] = {p[i].wx, p[i].wy, p[i].wz};
        point_append(model, sheet, entity, p[i].x, p[i].y, world, p[i].part_id, points);
    }
    // Hidden lines are stroked first, so the visible ones cover them.
    if (sheet_entity_display_bit80(model, sheet, entity))
        segments_copy(model, &result.hidden, segments, 1);
    // Both copies share the one point list filled above, so no renumbering is needed between
    // hidden and visible segments.
    segments_copy(model, &result.visible, segments, 0);
    hidden_line_result_free(&result);
}

int plot_view_lines_build(ProjectModel* model, int sheet, int entity, int view_kind, double angle1, double angle2,
                          const ViewTransform* vt, RecordList* points, RecordList* segments)
{
    const int kind = sheet_entity_kind(model, sheet, entity);
    // Entities of these two kinds take the hidden-line pass with removal forced on, whatever their
    // display bit says. The copy protects the caller's const transform.
    if (kind == -8 || kind == -34) {
        ViewTransform own = *vt;
        hidden_view_prepare(model, sheet, entity, angle1, angle2, &own, view_kind, points, segments, 1);
        return 0;
    }
    list_int_free(points);
    list_int_free(segments);
    // Local coordinates are switched off while the points are read, and the former state is put
    // back after the loop.
    const int saved = scene_local_coords_enable(model, 0);
    // Runs over the parts of the whole model, not just those of the entity: edges name their ends
    // by model point number, so record k of the list has to be model point k. Leaving out a part
    // would shift every later point.
    for (int part = 1; part <= model->parts.count; ++part) {
        const int id = attr_part_pid_get(model, part);
        // A first point below 1 ends the loop at once, which passes over a part without points.
        for (int i = model_part_first_point(model, part); i >= 1 && i <= model_part_last_point(model, part); ++i) {
            double x = 0, y = 0, world[3];
            geom_point_to_screen(model, vt, i, &x, &y);
            model_point_coords(model, 0, i, &world[0], &world[1], &world[2]);
            point_append(model, sheet, entity, x, y, world, id, points);
        }
    }
    scene_local_coords_enable(model, saved);
    IntList parts{};
    album_resolve_entity_parts(model, sheet, entity, &parts);
    // Hatch lines go first and the edges are appended after them, so the edges are stroked on top.
    // Their own end points are added behind the model points, and the edge pass adds no points at
    // all.
    plot_view_hatch_lines(model, sheet, entity, view_kind, angle1, angle2, vt, &parts, points, segments);
    plot_view_edges_collect(model, sheet, entity, view_kind, &parts, segments);
    list_int_free(&parts);
    return 0;
}

// Must be called when the point list holds exactly the model points, because the numbers given to
// the hatch ends are computed from the model's point count.
void plot_view_hatch_lines(ProjectModel* model, int sheet, int entity, int view_kind, double angle1, double angle2,
                           const ViewTransform* vt, IntList* parts, RecordList* points, RecordList* segments)
{
    const int flags = sheet_entity_display_flags(model, sheet, entity);
    if (!(flags & VIEW_DISPLAY_HATCH_LINES) || parts->count <= 0) return;
    PlotLineList lines{};
    const int saved = scene_local_coords_enable(model, 0);
    // The part list counts from 1, so the plain array handed over starts at the second item.
    hatch_lines_parts(model, parts->items + 1, parts->count, view_kind, angle1, angle2, vt, &lines,
                      (flags & VIEW_DISPLAY_HATCH_REGIONS) != 0, sheet, entity);
    scene_local_coords_enable(model, saved);
    const int n = model_point_count(model);
    for (int i = 1; i <= lines.count; ++i) {
        const PlotLine& l = lines.items[i];
        // Length in space, not on the sheet; it becomes the segment's end distance while the start
        // distance is 0.
        const double length = std::sqrt((l.x2 - l.x1) * (l.x2 - l.x1) + (l.y2 - l.y1) * (l.y2 - l.y1) +
                                        (l.z2 - l.z1) * (l.z2 - l.z1));
        const ViewLineSegment seg{n + 2 * i - 1, n + 2 * i, l.pen, l.line_type, l.layer, 0, 0, 0, 0, length};
        list_rec48_append(&seg, segments);
    }
    // Appends the ends in the same line order as the segments above, first end before second; any
    // other order would break the numbers already stored.
    for (int i = 1; i <= lines.count; ++i) {
        const PlotLine& l = lines.items[i];
        const int id = attr_part_pid_get(model, model_part_of_face(model, l.face, 0));
        const double ends[2][3] = {{l.x1, l.y1, l.z1}, {l.x2, l.y2, l.z2}};
        for (const double* e : ends) {
            double v[3];
            ogl2_view_transform_point(vt, v, e);
            point_append(model, sheet, entity, v[0], v[1], e, id, points);
        }
    }
    plot_lines_free(&lines);
}

void plot_view_edges_collect(ProjectModel* model, int sheet, int entity, int view_kind, const IntList* parts,
                             RecordList* segments)
{
    for (int i = 1; i <= parts->count; ++i) {
        const int part = parts->items[i];
        // Part numbers outside the model and parts without edges are passed over before their
        // tables are read.
        if (part < 1 || part > model->parts.count || model_part_first_edge(model, part) <= 0) continue;
        if (!partvis_part_is_visible(model, part, view_kind, sheet, entity, 1, nullptr)) continue;
        // Prepares the part's edge data, from which the start and end distances are fetched for
        // each drawn edge below.
        model_part_edge_data_ensure(model, part);
        const int layer = attr_part_layer_get(model, part);
        for (int e = model_part_first_edge(model, part); e <= model_part_last_edge(model, part); ++e) {
            if (!edge_drawn(model, part, e)) continue;
            ViewLineSegment seg{};
            // These are model point numbers. They fit the point list as they are, since it begins
            // with one record per model point.
            model_edge_points(model, part, e, &seg.first, &seg.second);
            int base_pen = 0, banding = 0;
            banding_edge_pen(model, part, e, &seg.pen, &seg.line_type, &base_pen, &banding);
            seg.layer = layer;
            model_part_edge_data_get(model, part, e, &seg.start_distance, &seg.end_distance);
            list_rec48_append(&seg, segments);
        }
    }
}
