// Snap modes: the wanted kinds from the options, the part, face, edge and point
// lists that restrict a search, and the restriction plane.
#include "interaction/snap.h"

#include <algorithm>

#include <cmath>

#include "interaction/viewmsg.h"
#include "model/options.h"

namespace {

// Adds parts to a list whose items start at index 1. A null parts adds nothing and still returns
// 0.
int parts_add(IntList* list, const IntList* parts)
{
    for (int i = 1; parts && i <= parts->count; ++i)
        if (list_int_append(parts->items[i], list) < 0) return -8001;
    // Restores the ascending order that listed() needs: adding 7 and 3 to a list holding 5 gives
    // 3, 5, 7.
    std::sort(list->items + 1, list->items + list->count + 1);
    return 0;
}

// A sorted search, so the face, edge and point lists must be kept ascending as well by whoever
// fills them.
int listed(const IntList& list, int v) { return list_int_sorted_contains(v, &list); }

}  // namespace

// Resets the plane, direction, excluded reference points and flags. The part, face, edge and point
// lists and grid_order keep their contents.
void snap_mode_geometry_clear(SnapMode* sm)
{
    sm->group_ref_out[0] = sm->group_ref_out[1] = 0;
    sm->part_ref_out[0] = sm->part_ref_out[1] = 0;
    sm->plane_restrict = 0;
    sm->direction = 0;
    sm->plane_point = {};
    sm->plane_normal = {};
    sm->flags = 0;
}

void snap_mode_from_options(ProjectModel* model, SnapMode* sm, int a)
{
    snap_mode_geometry_clear(sm);
    uint64_t f = 0;
    if (ui2_view_model_shown()) {
        // Held as 0 or 1 so that the multiplication below switches both reference point bits on or
        // off together.
        const uint64_t ref = opt_snap_reference_point_get(model) ? 1 : 0;
        f |= (opt_snap_point_get(model) ? SNAP_POINTS : 0) | ref * (SNAP_REF_POINTS | SNAP_GROUP_REF_POINTS) |
             (opt_snap_edge_get(model) ? SNAP_EDGES : 0) | (opt_snap_edge_middle_get(model) ? SNAP_EDGE_CENTRES : 0) |
             SNAP_FACES | SNAP_FACE_CENTRES;
    }
    f |= SNAP_AXES;
    // A grid step of 2^-20 (about 0.00000095) or less counts as no grid.
    if (opt_snap_grid_get(model) && std::fabs(opt_grid_step_get(model, 1)) > 0x1p-20) f |= SNAP_GRID;
    if (opt_snap_axis_tick_get(model)) f |= SNAP_AXIS_TICKS;
    if (opt_aux_geometry_present_get(model) && opt_snap_aux_point_get(model)) f |= 0x80 | 0x1000 | 0x2000;
    if (opt_aux_marks_present_get(model)) f |= 0x4000;
    sm->flags = f;
    // The argument is inverted: a = 0 gives order 1, a = 1 gives 0.
    sm->grid_order = 1 - a;
}

void snap_mode_measure_preset(ProjectModel* model, SnapMode* sm)
{
    // Must run first, since it rebuilds the flags from nothing and would wipe the changes below.
    snap_mode_from_options(model, sm, 0);
    // Edge centres and face centres stay wanted; only the plain edges and faces go.
    sm->flags &= ~(SNAP_EDGES | SNAP_FACES);
    // 0x3080 is the same three bits (0x80, 0x1000, 0x2000) that the options set, but here they do
    // not depend on the aux point option.
    if (opt_aux_geometry_present_get(model)) sm->flags = (sm->flags & ~uint64_t(0x100)) | 0x3080;
    if (opt_aux_marks_present_get(model)) sm->flags |= 0x4000 | 0x80000000;
}

// Sets the four lowest bits and bit 26, leaving the others as they were.
void snap_mode_add_points_edges_faces(SnapMode* sm) { sm->flags |= 0x400000f; }
void snap_mode_add_faces(SnapMode* sm) { sm->flags |= SNAP_FACES; }
void snap_mode_add_edges(SnapMode* sm) { sm->flags |= SNAP_EDGES; }
void snap_mode_add_points(SnapMode* sm) { sm->flags |= SNAP_POINTS; }
void snap_mode_add_radius_aux(ProjectModel* model, SnapMode* sm)
{
    if (opt_aux_geometry_present_get(model)) sm->flags |= 0x400;
}
void snap_mode_add_angle_aux(ProjectModel* model, SnapMode* sm)
{
    if (opt_aux_geometry_present_get(model)) sm->flags |= 0x200;
}
void snap_mode_add_part_flag(SnapMode* sm) { sm->flags |= 0x100000; }
void snap_mode_add_light_flag(SnapMode* sm) { sm->flags |= 0x200000; }

void snap_mode_for_part_pick(SnapMode* sm)
{
    sm->flags &= ~(SNAP_AXES | SNAP_AXIS_TICKS | SNAP_GRID);
    sm->grid_order = 1;
}

void snap_mode_free(SnapMode* sm)
{
    // Every list the mode owns has to be named here, the spare ones included, or its memory is not
    // released.
    for (IntList* l : {&sm->parts_in, &sm->spare1, &sm->faces_in, &sm->edges_in, &sm->points_in, &sm->points_out,
                       &sm->parts_out, &sm->spare2})
        list_int_free(l);
}

int snap_mode_include_parts(SnapMode* sm, const IntList* parts) { return parts_add(&sm->parts_in, parts); }
int snap_mode_exclude_parts(SnapMode* sm, const IntList* parts) { return parts_add(&sm->parts_out, parts); }

void snap_mode_plane_set(SnapMode* sm, int on, int axis_code, double offset)
{
    sm->plane_restrict = on;
    // Switching off leaves the old point and normal in place, so they mean something only while
    // plane_restrict is set.
    if (!on) return;
    int a, b, n;
    math_plane_axes(axis_code, &a, &b, &n);
    double p[3] = {0, 0, 0}, u[3] = {0, 0, 0}, v[3] = {0, 0, 0};
    // The axis numbers start at 1. For a = 1, b = 2, n = 3 and offset 5 the point is (0, 0, 5).
    p[n - 1] = offset;
    u[a - 1] = 1;
    v[b - 1] = 1;
    sm->plane_point = {p[0], p[1], p[2]};
    // The cross product of the two in-plane axes, so their order sets the sign: axes 1 and 2 give
    // (0, 0, 1), axes 1 and 3 give (0, -1, 0).
    sm->plane_normal = {u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0]};
}

void snap_mode_plane_off(SnapMode* sm) { sm->plane_restrict = 0; }

// Returns 0 for an empty list as well as for several parts, so 0 does not tell the two apart.
int snap_mode_single_part(const SnapMode* sm) { return sm->parts_in.count == 1 ? sm->parts_in.items[1] : 0; }
int snap_mode_unrestricted(const SnapMode* sm)
{
    // Looks at the inclusion lists only; a mode that merely excludes parts or points still counts
    // as unrestricted.
    return sm->parts_in.count == 0 && sm->faces_in.count == 0 && sm->edges_in.count == 0 && sm->points_in.count == 0;
}
// An empty inclusion list lets every part through, whereas an empty exclusion list removes none.
int snap_mode_part_included(const SnapMode* sm, int part) { return !sm->parts_in.count || listed(sm->parts_in, part); }
int snap_mode_part_excluded(const SnapMode* sm, int part) { return listed(sm->parts_out, part); }
int snap_mode_face_included(const SnapMode* sm, int face) { return !sm->faces_in.count || listed(sm->faces_in, face); }
int snap_mode_edge_included(const SnapMode* sm, int edge) { return !sm->edges_in.count || listed(sm->edges_in, edge); }
int snap_mode_point_included(const SnapMode* sm, int point)
{
    return !sm->points_in.count || listed(sm->points_in, point);
}
int snap_mode_point_excluded(const SnapMode* sm, int point) { return listed(sm->points_out, point); }
int snap_mode_ref_point_excluded(const SnapMode* sm, int part, int n)
{
    // Holds a single pair, so one reference point at a time can be left out.
    return sm->part_ref_out[0] == part && sm->part_ref_out[1] == n;
}
int snap_mode_group_ref_point_excluded(const SnapMode* sm, int group, int n)
{
    return sm->group_ref_out[0] == group && sm->group_ref_out[1] == n;
}
int snap_mode_plane_get(const SnapMode* sm) { return sm->plane_restrict; }
int snap_mode_grid_only(const SnapMode* sm)
{
    // What a grid-only mode may carry besides: axes, ticks, grid, bit 24, faces, face
    // centres, first-side edges, the corner frame and the bits from 37 up.
    constexpr uint64_t kBesides = 0x70ull | (1ull << 24) | (7ull << 26) | (1ull << 34) | ~((1ull << 37) - 1);
    // A mode without any flags passes too. One extra bit such as 0x80 makes the answer 0.
    return (sm->flags & ~kBesides) == 0;
}
// A tick result with flags 0x30 gives 0. A result with no flags gives 1, which includes the origin
// found while the axes are hidden.
int snap_result_not_grid_axis(const PickResult* result) { return (result->flags & 0x70) == 0; }
