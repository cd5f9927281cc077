/*
 * Keeps the clip box in the model and tests points and boxes against it. A bound counts only while
 * its flag is set, and each is widened by math_tolerance, so geometry lying on a bound is not lost
 * to rounding.
 */
#include "model/clipbox.h"

#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "model/model.h"

ClipBox* model_clip_box(ProjectModel* model) { return &model->clip; }

void model_clip_box_copy(ProjectModel* model, ClipBox* out) { *out = model->clip; }

// Zero flags switch off every bound, so afterwards both tests accept everything.
void model_clip_box_clear(ProjectModel* model) { model->clip = ClipBox{}; }

void model_clip_flags_set(ProjectModel* model, int flags) { model->clip.flags = flags; }

void model_clip_box_extra_set(ProjectModel* model, int value) { model->clip.extra = value; }

int model_clip_box_contains_xyz(double x, double y, double z, const ClipBox* clip)
{
    if (!clip || clip->flags == 0) return 1;
    const double t = math_tolerance;
    const int32_t f = clip->flags;
    if ((f & CLIP_MIN_X) && clip->min_x - t > x) return 0;
    if ((f & CLIP_MAX_X) && x > clip->max_x + t) return 0;
    if ((f & CLIP_MIN_Y) && clip->min_y - t > y) return 0;
    if ((f & CLIP_MAX_Y) && y > clip->max_y + t) return 0;
    if ((f & CLIP_MIN_Z) && clip->min_z - t > z) return 0;
    if ((f & CLIP_MAX_Z) && z > clip->max_z + t) return 0;
    return 1;
}

int model_clip_box_contains_point(const Point3* point, const ClipBox* clip)
{
    return model_clip_box_contains_xyz(point->x, point->y, point->z, clip);
}

// Unlike the point test this one needs a clip record. Each bound is held against the far side of
// the box: x from 0 to 10 passes a minimum of 8, as 10 reaches it, and fails one of 12.
int model_clip_box_touches_box(const double* box, const ClipBox* clip)
{
    const double t = math_tolerance;
    const int32_t f = clip->flags;
    if ((f & CLIP_MIN_X) && clip->min_x - t > box[3]) return 0;
    if ((f & CLIP_MAX_X) && box[0] > clip->max_x + t) return 0;
    if ((f & CLIP_MIN_Y) && clip->min_y - t > box[4]) return 0;
    if ((f & CLIP_MAX_Y) && box[1] > clip->max_y + t) return 0;
    if ((f & CLIP_MIN_Z) && clip->min_z - t > box[5]) return 0;
    if ((f & CLIP_MAX_Z) && box[2] > clip->max_z + t) return 0;
    return 1;
}
