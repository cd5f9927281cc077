// The state of one snap search, shared by its candidate sources (points, edges,
// faces, the grid pass). Private to the snap code.
#pragma once
#include "interaction/snap.h"
#include "model/clipbox.h"
#include "model/modelpick.h"
#include "plot/hiddenray.h"

struct SnapSearch {
    ProjectModel* model;
    PickContext* ctx;
    PickResult* result;
    const SnapMode* sm;
    const PointInputParams* params;
    const ClipBox* clip;
    const ViewTransform* vt;
    uint64_t flags;
    int hidden_on;     // the hidden-candidate test applies
    int hide_mode;     // m' of the display: 1 solid, 0 wire-frame
    int grid_shown;
    HiddenScratch scratch;
    int scratch_ok;
    PickVolume volume;
    IntList parts;  // the parts whose boxes meet the pick volume, ascending
};

// The running best of the common candidate test.
struct SnapBest {
    double dist2;
    double depth;
    Point3 point;
    double sx, sy;
};

void snap_best_init(SnapBest* best, const SnapSearch* s);
// The common test of a candidate point: inside the clip box and the view window,
// nearer than the best (ties by depth), on the restriction plane. 1 taken.
// hidden: ask whether a face hides it, passing over faces face_a and face_b (0 none).
int snap_candidate_take(SnapSearch* s, SnapBest* best, const Point3& p, int hidden, int face_a, int face_b);
// 1 when nothing but the faces a and b (0 none) hides the point.
int snap_point_visible(SnapSearch* s, const Point3& p, int face_a, int face_b);
// 1 unless the plane restriction applies (views of kind 5 and 6) and p is off the plane.
int snap_on_plane(const SnapSearch* s, const Point3& p);
// Model point i by its global index.
Point3 snap_model_point(ProjectModel* model, int i);
// The corner frame of the face result r (snapped at the point at): corner directions,
// the corner's point and flag 0x400000000; the flag stays clear where no corner sees
// the point. mode_flags: the snap mode's (the axes bit picks the other corner edge).
void snap_surface_refine(ProjectModel* model, PickResult* r, const Point3& at, uint64_t mode_flags);
// Sources: 1 when they found something (result filled), else 0.
int snap_point_group(SnapSearch* s);
int snap_edges(SnapSearch* s);
int snap_faces(SnapSearch* s);
int snap_grid_axes(SnapSearch* s, int phase);
// The part filter of the searches: shown in the view, not excluded, included.
int snap_part_searchable(SnapSearch* s, int part);
