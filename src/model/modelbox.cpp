/*
 * Computes bounding boxes of parts, part lists, views and the whole model, in global, local or
 * projected coordinates. Global boxes build on each other: a part's point box is cached first, its
 * full box adds the part's reference points, and model_box unites the full boxes, adds the groups'
 * reference points and keeps the result in the document header. A cached box is served for as long
 * as its valid bit stands, so the bit must be cleared when points change. Local, view and
 * projected boxes are worked out from the points on each call, because they depend on the frame,
 * visibility and explosion of the moment.
 */
#include "model/modelbox.h"

#include "album/albumtables.h"
#include "annotation/anntables.h"
#include "annotation/dimunit.h"
#include "annotation/secttab.h"
#include "appearance/camset.h"
#include "appearance/light.h"
#include "core/list.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "core/parfor.h"
#include "geometry/camsetup.h"
#include "geometry/geombox.h"
#include "geometry/localframe.h"
#include "geometry/oglview.h"
#include "geometry/viewproj.h"
#include "model/grouptab.h"
#include "model/model.h"
#include "model/options.h"
#include "model/partvis.h"
#include "model/pointtab.h"
#include "model/viewhook.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <limits>
#include <mutex>

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

// min x, min y, min z, max x, max y, max z (the cache layout).
struct Box {
    double v[6];
};

// Neutral start for a union: the first point replaces both limits, and uniting a box that is still
// empty changes nothing.
Box box_empty_infinite() { return {{INF, INF, INF, -INF, -INF, -INF}}; }

// Used where a centre may be taken of a box that nothing was added to: starting from
// box_empty_infinite, centre_of would add INF and -INF and yield NaN.
Box box_empty_finite()
{
    Box b;
    math_box_init_empty(&b.v[0], &b.v[1], &b.v[2], &b.v[3], &b.v[4], &b.v[5]);
    return b;
}

void box_add(Box& b, double x, double y, double z)
{
    const double p[3] = {x, y, z};
    // Both tests must run for each axis, without an else: the first point of an empty box is its
    // minimum and its maximum at once. A lone x of 3 gives 3..3.
    for (int a = 0; a < 3; ++a) {
        if (p[a] < b.v[a]) b.v[a] = p[a];
        if (p[a] > b.v[a + 3]) b.v[a + 3] = p[a];
    }
}

void box_add_sane(Box& b, double x, double y, double z)
{
    // A point that fails the check is dropped whole, so one bad coordinate does not let the other
    // two widen the box.
    if (math_point_is_sane(x, y, z)) box_add(b, x, y, z);
}

void box_unite(Box& b, const Box& other)
{
    for (int a = 0; a < 3; ++a) {
        if (other.v[a] < b.v[a]) b.v[a] = other.v[a];
        if (other.v[a + 3] > b.v[a + 3]) b.v[a + 3] = other.v[a + 3];
    }
}

// One inverted axis is enough to call a box empty. A single point, with minimum equal to maximum,
// is not empty.
bool box_is_empty(const Box& b) { return b.v[0] > b.v[3] || b.v[1] > b.v[4] || b.v[2] > b.v[5]; }

// The callers' parameters run min, max per axis, while Box holds the three minima before the three
// maxima; this is where the order is changed.
void box_out(const Box& b, double* min_x, double* max_x, double* min_y, double* max_y, double* min_z, double* max_z)
{
    *min_x = b.v[0], *max_x = b.v[3];
    *min_y = b.v[1], *max_y = b.v[4];
    *min_z = b.v[2], *max_z = b.v[5];
}

// Widens every axis whose extent is below the tolerance by 0.5 mm on both sides.
void box_pad_flat(ProjectModel* model, Box& b)
{
    // The padding is converted from millimetres, so it is the same real size whatever length unit
    // applies. In millimetres, a flat z of 0..0 becomes -0.5..0.5.
    const double pad = dim_len_from_mm(model, 0.5);
    for (int a = 0; a < 3; ++a)
        if (b.v[a + 3] - b.v[a] < math_tolerance) {
            b.v[a] -= pad;
            b.v[a + 3] += pad;
        }
}

void centre_of(const Box& b, Point3* centre)
{
    centre->x = (b.v[0] + b.v[3]) / 2;
    centre->y = (b.v[1] + b.v[4]) / 2;
    centre->z = (b.v[2] + b.v[5]) / 2;
}

// Part numbers are 1-based. Lists may name parts outside the table, and the list functions skip
// those instead of failing.
bool in_parts(ProjectModel* model, int p) { return p >= 1 && p <= model->parts.count; }

// The part's slot of a box cache, made on first use; null when it cannot be made.
BoxCache* cache_of(ProjectModel* model, PartCacheKind kind, int p)
{
    GrowArr<BoxCache>& arr = kind == PART_CACHE_BOX_A ? model->parts.box_a : model->parts.box_b;
    if (!arr.items && model_part_cache_create(model, kind) < 0) return nullptr;
    // Slot 0 belongs to no part but is accepted, which lets model_parts_boxes_fill ask for it just
    // to have the array made.
    return arr.items && p >= 0 && p <= arr.last ? &arr.items[p] : nullptr;
}

Box points_box(ProjectModel* model, int part)
{
    Box b = box_empty_infinite();
    int first = 0, last = 0;
    model_part_point_range(model, part, &first, &last);
    // The lambda captures nothing, so the box reaches it through the user pointer. Coordinates
    // arrive as packed x, y, z triples, hence the 3 * k.
    model_points_visit_with(model, first, last - first + 1, [](const double* c, int count, void* user) {
        for (int k = 0; k < count; ++k) box_add_sane(*static_cast<Box*>(user), c[3 * k], c[3 * k + 1], c[3 * k + 2]);
        return 0;
    }, &b);
    return b;
}

// The cached box of the part's points, computed when invalid.
const BoxCache* part_points_cache(ProjectModel* model, int part, BoxCache* scratch)
{
    // When no cache slot can be had, the caller's scratch takes its place and is computed every
    // time. The result may point to it, so scratch must outlive the use of the returned pointer.
    BoxCache* c = cache_of(model, PART_CACHE_BOX_A, part);
    if (!c) c = scratch;
    if (c == scratch || !(c->valid & 1)) {
        const Box b = points_box(model, part);
        for (int k = 0; k < 6; ++k) c->box[k] = b.v[k];
        // Bit 1 means computed and bit 2 means no usable point, so a part without points is stored
        // as 3 and is not scanned again.
        c->valid = 1 | (box_is_empty(b) ? 2 : 0);
    }
    return c;
}

// The table decides whether owner is a part or a group number. Points whose coordinates cannot be
// read are skipped, and local chooses the frame of the box b, which must match what b already
// holds.
void add_refpoints(ProjectModel* model, RefPointTable* table, int owner, int count, Box& b, bool local)
{
    for (int k = 1; k <= count; ++k) {
        double p[3];
        if (model_refpoint_coords(owner, k, &p[0], &p[1], &p[2], table) != 0) continue;
        if (local) scene_world_to_local(model, p, p, 1);
        box_add_sane(b, p[0], p[1], p[2]);
    }
}

// The local box of a part's sane points; +-infinity when it has none.
Box part_local_box(ProjectModel* model, int part)
{
    // The cached global box is no help here: converting its corners to turned axes would give a
    // box larger than that of the points themselves, so each point is read in local coordinates.
    Box b = box_empty_infinite();
    const int n = model_part_point_count(model, part);
    for (int k = 1; k <= n; ++k) {
        double x, y, z;
        model_point_coords_local(model, part, k, &x, &y, &z);
        box_add_sane(b, x, y, z);
    }
    return b;
}

Box parts_box_local(ProjectModel* model, const IntList* parts)
{
    Box b = box_empty_finite();
    for (int i = 1; i <= parts->count; ++i) {
        const int p = parts->items[i];
        if (!in_parts(model, p)) continue;
        const Box pb = part_local_box(model, p);
        // The corners are tested before they are added, because box_add would take the +INF
        // minimum of a part without points as a new maximum.
        if (math_point_is_sane(pb.v[0], pb.v[1], pb.v[2])) box_add(b, pb.v[0], pb.v[1], pb.v[2]);
        if (math_point_is_sane(pb.v[3], pb.v[4], pb.v[5])) box_add(b, pb.v[3], pb.v[4], pb.v[5]);
    }
    return b;
}

// An exploded view moves each part by its own offset (in global coordinates).
struct Explosion {
    bool on = false;
    Point3 factors{};
    Explosion(ProjectModel* model, int sheet, int entity)
    {
        // Only a view on an album sheet can be exploded. With sheet 0, or when no factors are
        // found, each offset stays zero and parts keep their place.
        on = sheet > 0 && geom_explode_factors_get(model, sheet, entity, &factors) != 0;
    }
    void offset(ProjectModel* model, int part, double* d) const
    {
        d[0] = d[1] = d[2] = 0;
        Point3 o{};
        if (on && geom_part_explode_offset(model, part, &factors, &o) >= 0) d[0] = o.x, d[1] = o.y, d[2] = o.z;
    }
};

void add_part_in_view(ProjectModel* model, int p, bool refpoints, const Explosion& explosion, Box& b)
{
    double d[3];
    explosion.offset(model, p, d);
    // The offset is a displacement to be added to points that are already local, so it is passed
    // with 0 where the positions in add_refpoints pass 1.
    scene_world_to_local(model, d, d, 0);
    const int n = model_part_point_count(model, p);
    for (int k = 1; k <= n; ++k) {
        double x, y, z;
        model_point_coords_local(model, p, k, &x, &y, &z);
        box_add_sane(b, x + d[0], y + d[1], z + d[2]);
    }
    if (!refpoints) return;
    // The reference points are gathered in a box of their own and only its two corners are
    // shifted. As the offset is the same for all of them, this equals shifting each point, and the
    // empty test keeps infinite corners out of b.
    Box r = box_empty_infinite();
    add_refpoints(model, &model->part_refpoints, p, model_refpoint_count_of(model, 4, p), r, true);
    if (!box_is_empty(r)) {
        box_add(b, r.v[0] + d[0], r.v[1] + d[1], r.v[2] + d[2]);
        box_add(b, r.v[3] + d[0], r.v[4] + d[1], r.v[5] + d[2]);
    }
}

// The parts a view shows: its reference list's, else every part from the last.
struct ViewParts {
    IntList listed{};
    bool by_list = false;
    int n = 0;
    ViewParts(ProjectModel* model, int sheet, int entity)
    {
        // An empty reference list, or one that cannot be resolved, falls back to all parts. The
        // resolved list is owned by this object and freed with it, so the object must not be
        // copied.
        by_list = sheet > 0 && sheet_entity_ref_count(model, sheet, entity) > 0 &&
                  album_resolve_entity_parts(model, sheet, entity, &listed) >= 0;
        n = by_list ? listed.count : model->parts.count;
    }
    ~ViewParts() { list_int_free(&listed); }
    // The position i is 1-based in both cases. Without a list, 10 parts and i = 3 give part 8.
    int part(ProjectModel* model, int i) const { return by_list ? listed.items[i] : model->parts.count + 1 - i; }
};

Box view_box(ProjectModel* model, int sheet, int entity, int use_view_kind, int include_lights, int include_refpoints,
             int view_kind)
{
    Box b = box_empty_finite();
    // The caller's view kind counts only when use_view_kind is set; otherwise visibility is asked
    // for kind 0.
    const int kind = use_view_kind ? view_kind : 0;
    const bool plot = model_view_plot_mode_active() != 0;
    const ViewParts parts(model, sheet, entity);
    const Explosion explosion(model, sheet, entity);
    for (int i = 1; i <= parts.n; ++i) {
        const int p = parts.part(model, i);
        if (!partvis_part_is_visible(model, p, kind, sheet, entity, 1, nullptr)) continue;
        if (!include_lights && scene_light_is_light(model, p)) continue;
        add_part_in_view(model, p, include_refpoints && !plot, explosion, b);
    }
    // Plot mode leaves out all reference points. Outside it, include_refpoints governs those of
    // the parts, while the groups' depend on group visibility alone.
    if (!plot) {
        const PartvisGroupScope every_group(model, 0, sheet, entity, 1);
        for (int g = group_count(model); g >= 1; --g)
            if (partvis_group_is_visible(model, g, 0, sheet, entity, 1, nullptr))
                add_refpoints(model, &model->groups.refpoints, g, group_refpoint_count(model, g), b, true);
    }
    return b;
}

}  // namespace

// Box of the part's points alone, without reference points. Returns -2 when the part has no usable
// point; the outputs then hold +INF minima and -INF maxima, so the code must be checked before
// they are used.
int model_part_box(ProjectModel* model, int part, double* min_x, double* max_x, double* min_y, double* max_y,
                   double* min_z, double* max_z)
{
    BoxCache scratch{};
    const BoxCache* c = part_points_cache(model, part, &scratch);
    Box b;
    for (int k = 0; k < 6; ++k) b.v[k] = c->box[k];
    box_out(b, min_x, max_x, min_y, max_y, min_z, max_z);
    return (c->valid & 2) ? -2 : 0;
}

int model_part_box_full(ProjectModel* model, int part, double* min_x, double* max_x, double* min_y, double* max_y,
                        double* min_z, double* max_z)
{
    BoxCache* full = cache_of(model, PART_CACHE_BOX_B, part);
    // Unlike model_part_box there is no scratch fallback here, and the outputs are left unwritten
    // on this path.
    if (!full) return -2;
    if (!(full->valid & 1)) {
        BoxCache scratch{};
        const BoxCache* points = part_points_cache(model, part, &scratch);
        Box b;
        for (int k = 0; k < 6; ++k) b.v[k] = points->box[k];
        // The points' box is extended in place. If it is empty, its infinite limits yield to the
        // first reference point, so a part with reference points only still gets a box.
        add_refpoints(model, &model->part_refpoints, part, model_refpoint_count_of(model, 4, part), b, false);
        for (int k = 0; k < 6; ++k) full->box[k] = b.v[k];
        full->valid = 1 | (box_is_empty(b) ? 2 : 0);
    }
    Box b;
    for (int k = 0; k < 6; ++k) b.v[k] = full->box[k];
    box_out(b, min_x, max_x, min_y, max_y, min_z, max_z);
    return (full->valid & 2) ? -2 : 0;
}

void model_parts_boxes_fill(ProjectModel* model)
{
    const int parts = model->parts.count;
    // The caches are made here; the threads only fill their own parts' slots.
    if (parts < 1 || !cache_of(model, PART_CACHE_BOX_A, 0) || !cache_of(model, PART_CACHE_BOX_B, 0)) return;
    // Only the side effect is wanted: the boxes written to b are thrown away. Each call fills the
    // part's slot in both caches, because the full box is built from the point box.
    par_for(1, parts, 512, [model](int begin, int end) {
        double b[6];
        for (int p = begin; p <= end; ++p) model_part_box_full(model, p, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
    });
}

// Returns 1 when the header's box is served, 0 when it was computed now, and -1 with both corners
// at zero when no part has a box. The last result is not stored, so the next call tries again.
int model_box(ProjectModel* model, Point3* min, Point3* max)
{
    DocHeader& h = model->header;
    if (h.box_valid & 1) {
        *min = {h.box[0], h.box[1], h.box[2]};
        *max = {h.box[3], h.box[4], h.box[5]};
        return 1;
    }
    Box b{};
    bool found = false;
    for (int p = 1; p <= model->parts.count; ++p) {
        Box pb;
        if (model_part_box_full(model, p, &pb.v[0], &pb.v[3], &pb.v[1], &pb.v[4], &pb.v[2], &pb.v[5]) != 0) continue;
        // The zeroed b is no neutral start: uniting with it would pull the origin in, turning
        // parts at x 100..200 into 0..200. The first box found is therefore copied.
        if (!found) b = pb;
        else box_unite(b, pb);
        found = true;
    }
    if (!found) {
        *min = {0, 0, 0};
        *max = {0, 0, 0};
        return -1;
    }
    for (int g = 1; g <= group_count(model); ++g)
        add_refpoints(model, &model->groups.refpoints, g, group_refpoint_count(model, g), b, false);
    // Padding comes before storing, so the cached and the fresh result agree and neither has a
    // flat axis.
    box_pad_flat(model, b);
    for (int k = 0; k < 6; ++k) h.box[k] = b.v[k];
    h.box_valid = 1;
    *min = {b.v[0], b.v[1], b.v[2]};
    *max = {b.v[3], b.v[4], b.v[5]};
    return 0;
}

void model_parts_box_ex(ProjectModel* model, const IntList* parts, Point3* centre, double* min_x, double* max_x,
                        double* min_y, double* max_y, double* min_z, double* max_z)
{
    // An empty list gives zero limits but leaves centre unwritten, so callers that want the centre
    // must set it beforehand.
    if (!parts || parts->count == 0) {
        *min_x = *max_x = *min_y = *max_y = *min_z = *max_z = 0;
        return;
    }
    Box b = box_empty_finite();
    for (int i = 1; i <= parts->count; ++i) {
        const int p = parts->items[i];
        if (!in_parts(model, p)) continue;
        BoxCache scratch{};
        const BoxCache* c = part_points_cache(model, p, &scratch);
        Box pb;
        for (int k = 0; k < 6; ++k) pb.v[k] = c->box[k];
        // A listed part without points adds nothing, and one listed twice changes nothing.
        box_unite(b, pb);
    }
    if (centre) centre_of(b, centre);
    box_out(b, min_x, max_x, min_y, max_y, min_z, max_z);
}

void model_parts_box(ProjectModel* model, const IntList* parts, Point3* centre)
{
    double v[6];
    model_parts_box_ex(model, parts, centre, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
}

// Local counterpart of model_parts_box_ex, with the same rule for an empty list: zero limits and
// an untouched centre.
void model_parts_box_local(ProjectModel* model, const IntList* parts, Point3* centre, double* min_x, double* max_x,
                           double* min_y, double* max_y, double* min_z, double* max_z)
{
    if (!parts || parts->count == 0) {
        *min_x = *max_x = *min_y = *max_y = *min_z = *max_z = 0;
        return;
    }
    const Box b = parts_box_local(model, parts);
    if (centre) centre_of(b, centre);
    box_out(b, min_x, max_x, min_y, max_y, min_z, max_z);
}

void model_parts_centre_local(ProjectModel* model, const IntList* parts, Point3* centre)
{
    double v[6];
    model_parts_box_local(model, parts, centre, &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
}

void model_part_box_of(ProjectModel* model, int part, Point3* centre)
{
    // List items start at index 1, so slot 0 is filler and the part sits in slot 1. The list
    // borrows this stack array and must not be freed.
    int32_t items[2] = {0, part};
    const IntList one{1, 1, items};
    model_parts_centre_local(model, &one, centre);
}

// Gives no return code: a part without usable points yields minima above maxima, which the caller
// has to test for.
void model_part_box_local(ProjectModel* model, int part, double* min_x, double* max_x, double* min_y,
                          double* max_y, double* min_z, double* max_z)
{
    box_out(part_local_box(model, part), min_x, max_x, min_y, max_y, min_z, max_z);
}

void model_parts_box_in_view(ProjectModel* model, double* min_x, double* max_x, double* min_y, double* max_y,
                             double* min_z, double* max_z, int sheet, int entity, int use_view_kind,
                             int include_lights, int include_refpoints, int view_kind)
{
    box_out(view_box(model, sheet, entity, use_view_kind, include_lights, include_refpoints, view_kind), min_x, max_x,
            min_y, max_y, min_z, max_z);
}

void model_parts_box_projected(ProjectModel* model, double* min_x, double* max_x, double* min_y, double* max_y,
                               int include_refpoints, double angle1, double angle2, int sheet, int entity)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_camera_for_kind(model, &vt, 5, angle1, angle2, scene_camera_settings(model));
    // Holds min x, min y, max x, max y on the screen. If nothing is projected, these inverted
    // limits are what the caller receives.
    double r[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
    auto project = [&vt](double* rect, double x, double y, double z) {
        if (!math_point_is_sane(x, y, z)) return;
        double sx, sy;
        geom_project_to_screen(&vt, x, y, z, &sx, &sy);
        rect[0] = std::min(rect[0], sx), rect[2] = std::max(rect[2], sx);
        rect[1] = std::min(rect[1], sy), rect[3] = std::max(rect[3], sy);
    };
    const bool plot = model_view_plot_mode_active() != 0;
    const bool sections = opt_show_sections_in_axo_get(model) != 0;
    const ViewParts parts(model, sheet, entity);
    const Explosion explosion(model, sheet, entity);
    auto project_parts = [&](int begin, int end, double* rect) {
        for (int i = begin; i <= end; ++i) {
            const int p = parts.part(model, i);
            if (!partvis_part_is_visible(model, p, 5, sheet, entity, 1, nullptr)) continue;
            if ((!sections && sect_part_kind_get(model, p) != 0) || scene_light_is_marker(model, p)) continue;
            double d[3];
            explosion.offset(model, p, d);
            const int n = model_part_point_count(model, p);
            for (int k = 1; k <= n; ++k) {
                double x, y, z;
                model_point_coords(model, p, k, &x, &y, &z);
                // Points are read in global coordinates here, so the offset is added as it comes,
                // without the conversion add_part_in_view needs. It must be added before
                // projecting, since it is a shift in space and not on the screen.
                project(rect, x + d[0], y + d[1], z + d[2]);
            }
            for (int k = 1; include_refpoints && k <= model_refpoint_count_of(model, 4, p); ++k) {
                double q[3];
                if (model_refpoint_coords(p, k, &q[0], &q[1], &q[2], &model->part_refpoints) == 0)
                    project(rect, q[0] + d[0], q[1] + d[1], q[2] + d[2]);
            }
        }
    };
    if (sheet == 0) {
        // The model's view reads the parts only: they are projected on all cores, and the
        // slices' extremes (the same in any order) united. An album view's reference
        // lists and explosion stay on this thread.
        std::mutex unite;
        par_for(1, parts.n, 512, [&](int begin, int end) {
            // Each slice collects into its own rectangle and takes the lock once at the end, so
            // the threads do not contend for it at each point.
            double rect[4] = {DBL_MAX, DBL_MAX, -DBL_MAX, -DBL_MAX};
            project_parts(begin, end, rect);
            const std::lock_guard<std::mutex> hold(unite);
            r[0] = std::min(r[0], rect[0]), r[2] = std::max(r[2], rect[2]);
            r[1] = std::min(r[1], rect[1]), r[3] = std::max(r[3], rect[3]);
        });
    } else {
        project_parts(1, parts.n, r);
    }
    const bool group_points = include_refpoints && !plot && group_count(model) > 0;
    // The scope has to live through the loop below, so it is declared unconditionally and given a
    // null model when no group points are wanted.
    const PartvisGroupScope every_group(group_points ? model : nullptr, 5, 0, 0, 1);
    for (int g = group_count(model); group_points && g >= 1; --g) {
        if (!partvis_group_is_visible(model, g, 5, 0, 0, 1, nullptr)) continue;
        for (int k = 1; k <= group_refpoint_count(model, g); ++k) {
            double q[3];
            if (model_refpoint_coords(g, k, &q[0], &q[1], &q[2], &model->groups.refpoints) == 0)
                project(r, q[0], q[1], q[2]);
        }
    }
    *min_x = r[0], *max_x = r[2], *min_y = r[1], *max_y = r[3];
}

// Same box as model_parts_box_in_view, but flat axes are widened, for callers that need some
// extent on each axis, such as when dividing by it.
void model_parts_box_padded(ProjectModel* model, double* min_x, double* max_x, double* min_y, double* max_y,
                            double* min_z, double* max_z, int sheet, int entity, int use_view_kind,
                            int include_lights, int include_refpoints, int view_kind)
{
    Box b = view_box(model, sheet, entity, use_view_kind, include_lights, include_refpoints, view_kind);
    box_pad_flat(model, b);
    box_out(b, min_x, max_x, min_y, max_y, min_z, max_z);
}
