// Point snapping: moves the cursor of a pick context onto the most telling model
// feature near it (reference points, points, edge centres, edges, faces, grid
// points, axis ticks and lines) as a snap mode asks, and says what it found.
#pragma once
#include <cstdint>

#include "interaction/pickctx.h"

struct ProjectModel;

// Kinds a snap mode asks for, and the result flags of what was found.
constexpr uint64_t SNAP_POINTS = 0x1;
constexpr uint64_t SNAP_REF_POINTS = 0x2;
constexpr uint64_t SNAP_EDGES = 0x4;
constexpr uint64_t SNAP_EDGE_CENTRES = 0x8;
constexpr uint64_t SNAP_AXES = 0x10;
constexpr uint64_t SNAP_AXIS_TICKS = 0x20;
constexpr uint64_t SNAP_GRID = 0x40;
constexpr uint64_t SNAP_EDGE_DIRECTION = 0x2000000;
constexpr uint64_t SNAP_FACES = 0x4000000;
constexpr uint64_t SNAP_FACE_CENTRES = 0x8000000;
constexpr uint64_t SNAP_FIRST_SIDE_EDGES = 0x10000000;
constexpr uint64_t SNAP_GROUP_REF_POINTS = 0x100000000;
constexpr uint64_t SNAP_CORNER_FRAME = 0x400000000;

// Snaps the cursor of ctx with mode sm against the main view's display state:
// fills result (emptied first) and the snapped fields of ctx. 1 when something was
// found, else 0.
int snap_point_resolve(ProjectModel* model, PickContext* ctx, PickResult* result, const PointInputParams* params,
                       const SnapMode* sm);
// The search proper with the display state given: solid and shaded display, the
// local coordinate system, the grid shown. 1 found, 0 nothing.
int snap_candidates_run(ProjectModel* model, PickContext* ctx, PickResult* result, const PointInputParams* params,
                        const SnapMode* sm, int solid, int shaded, int grid_shown);

// Fills the wanted kinds from the snap options; grid order 1 - a.
void snap_mode_from_options(ProjectModel* model, SnapMode* sm, int a);
// Presets of the picking and measuring code, each changing the flags of a mode.
void snap_mode_measure_preset(ProjectModel* model, SnapMode* sm);
void snap_mode_add_points_edges_faces(SnapMode* sm);
void snap_mode_add_faces(SnapMode* sm);
void snap_mode_add_edges(SnapMode* sm);
void snap_mode_add_points(SnapMode* sm);
void snap_mode_add_radius_aux(ProjectModel* model, SnapMode* sm);
void snap_mode_add_angle_aux(ProjectModel* model, SnapMode* sm);
void snap_mode_add_part_flag(SnapMode* sm);
void snap_mode_add_light_flag(SnapMode* sm);
// No grid, ticks or axes; objects first.
void snap_mode_for_part_pick(SnapMode* sm);
// Zeroes the excluded reference points, the plane fields and the flags.
void snap_mode_geometry_clear(SnapMode* sm);
void snap_mode_free(SnapMode* sm);
// Append to the included or excluded parts and keep the list sorted: 0 or -8001.
int snap_mode_include_parts(SnapMode* sm, const IntList* parts);
int snap_mode_exclude_parts(SnapMode* sm, const IntList* parts);
// The plane restriction: the principal plane of axis_code (math_plane_axes) at
// offset along its normal.
void snap_mode_plane_set(SnapMode* sm, int on, int axis_code, double offset);
void snap_mode_plane_off(SnapMode* sm);

// The one included part when exactly one is listed, else 0.
int snap_mode_single_part(const SnapMode* sm);
// 1 when none of the four inclusion lists has entries.
int snap_mode_unrestricted(const SnapMode* sm);
// An inclusion test answers 1 for an empty list.
int snap_mode_part_included(const SnapMode* sm, int part);
int snap_mode_part_excluded(const SnapMode* sm, int part);
int snap_mode_face_included(const SnapMode* sm, int face);
int snap_mode_edge_included(const SnapMode* sm, int edge);
int snap_mode_point_included(const SnapMode* sm, int point);
int snap_mode_point_excluded(const SnapMode* sm, int point);
int snap_mode_ref_point_excluded(const SnapMode* sm, int part, int n);
int snap_mode_group_ref_point_excluded(const SnapMode* sm, int group, int n);
// The plane restriction: 1 on.
int snap_mode_plane_get(const SnapMode* sm);
// 1 when the mode asks for no object kind: faces, face centres, first-side edges and
// the corner frame alone do not count, so such a mode runs the grid pass only.
int snap_mode_grid_only(const SnapMode* sm);
// 1 when the result carries none of the grid, axis and tick flags.
int snap_result_not_grid_axis(const PickResult* result);
