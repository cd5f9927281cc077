// The pick volume of a cursor (the view volume narrowed to a square about it) and
// the box tests that cull parts and groups against it and against the clip box,
// over the parts' box tree.
#pragma once
#include <cstdint>

struct ClipBox;
struct IntList;
struct Point3;
struct ProjectModel;
struct ViewTransform;

// Six planes (left, right, bottom, top, near, far) in split-sign form: per plane
// min(a,0), min(b,0), min(c,0), max(a,0), max(b,0), max(c,0), d, so that
// c0..c2 weigh a box's minimum and c3..c5 its maximum for the most inside corner.
struct PickVolume {
    double planes[6][7];
};

// 1 when the box of part i (kind 4; moved by the part's explode offset with the
// factors when explode is set, that offset written to offset when given) or of group
// i (any other kind) lies wholly outside one plane of the volume; else 0 (also for
// a part or group without a box).
int model_box_outside_planes(ProjectModel* model, int kind, int i, const PickVolume* volume, int explode,
                             const Point3* factors, Point3* offset);
// 1 unless part i's box, moved by offset (null: none), lies wholly beyond an enabled
// bound of the clip box; 0 also for an empty part.
int model_part_box_in_clip_box(ProjectModel* model, int i, const ClipBox* clip, const Point3* offset);
// The pick volume of a square of half size s about view position (x, y), and, when
// parts is given, the parts whose tree boxes meet it, appended in ascending order.
// 0; -1 when the parts' box tree cannot be had; -8001 when the list cannot grow.
int model_pick_boxtree_query(ProjectModel* model, const ViewTransform* vt, double x, double y, double s,
                             PickVolume* volume, IntList* parts);
