// The model's clip box: up to six axis bounds that limit what the 3D view shows and
// what picking and snapping may hit. The scene reader fills it; a reset clears it.
#pragma once
#include <cstdint>

struct ProjectModel;
struct Point3;

// Flag bits: each enables one bound; 0 means no clipping.
enum : int32_t {
    CLIP_MIN_X = 0x1,
    CLIP_MAX_X = 0x2,
    CLIP_MIN_Y = 0x4,
    CLIP_MAX_Y = 0x8,
    CLIP_MIN_Z = 0x10,
    CLIP_MAX_Z = 0x20,
};

struct ClipBox {
    int32_t flags;
    int32_t extra;  // read with the flags, used by nothing
    double min_x, max_x, min_y, max_y, min_z, max_z;
};

ClipBox* model_clip_box(ProjectModel* model);
void model_clip_box_copy(ProjectModel* model, ClipBox* out);
void model_clip_box_clear(ProjectModel* model);
void model_clip_flags_set(ProjectModel* model, int flags);
void model_clip_box_extra_set(ProjectModel* model, int value);
// 1 inside (within the tolerance) or without clipping (no record or flags 0), else 0.
int model_clip_box_contains_point(const Point3* point, const ClipBox* clip);
int model_clip_box_contains_xyz(double x, double y, double z, const ClipBox* clip);
// box: min x, min y, min z, max x, max y, max z. 0 when it lies wholly beyond an
// enabled bound, else 1.
int model_clip_box_touches_box(const double* box, const ClipBox* clip);
