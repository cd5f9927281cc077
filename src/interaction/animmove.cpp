#include "interaction/animmove.h"

#include "annotation/anntables.h"
#include "attributes/attrcol.h"
#include "core/mathdeg.h"
#include "core/matrix.h"
#include "model/grouptab.h"
#include "model/modelhelp.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/refpoint.h"
#include "ogl2/partgpu.h"

#include <cmath>

namespace {

void part_refpoints_move(ProjectModel* model, int part, const double* v)
{
    for (int k = 1; k <= model_part_refpoint_count(model, part); ++k) {
        double p[3];
        if (model_part_refpoint_coords_local(model, part, k, &p[0], &p[1], &p[2], 1) < 0) continue;
        model_part_refpoint_set(model, part, k, p[0] + v[0], p[1] + v[1], p[2] + v[2], 1);
    }
}

void group_move(ProjectModel* model, int g, const double* v)
{
    for (int k = 1; k <= group_refpoint_count(model, g); ++k) {
        double p[3];
        group_refpoint_coords_local(model, g, k, &p[0], &p[1], &p[2]);
        group_refpoint_set(model, g, k, p[0] + v[0], p[1] + v[1], p[2] + v[2], 1);
    }
    dim_invalidate_for_group(model, g);
    model_attr_points_shift(model, 6, g, v);
    ogl2_group_gpu_offset_add(model, g, v[0], v[1], v[2]);
}

}  // namespace

void anim_objects_free(AnimObjects* objects)
{
    list_int_free(&objects->parts);
    list_int_free(&objects->groups);
    list_int_free(&objects->annotations);
    list_int_free(&objects->annotation_points);
}

void parts_move(ProjectModel* model, const IntList* parts, const double* v)
{
    for (int k = 1; k <= parts->count; ++k) {
        const int part = parts->items[k];
        int first = 0, last = -1;
        model_part_point_range(model, part, &first, &last);
        for (int i = first; i >= 1 && i <= last; ++i) model_point_move(model, i, v[0], v[1], v[2]);
        part_refpoints_move(model, part, v);
        model_attr_points_shift(model, 4, part, v);
    }
    ogl2_parts_move(model, parts, nullptr, v, 4, 0);
}

void objects_move(ProjectModel* model, const AnimObjects* objects, const double* v)
{
    parts_move(model, &objects->parts, v);
    for (int k = 1; k <= objects->groups.count; ++k) group_move(model, objects->groups.items[k], v);
}

void objects_rotate(ProjectModel* model, double angle, const Point3* centre, const Point3* axis,
                    const AnimObjects* objects, int mode)
{
    angle = math_angle_norm360(angle);
    if (angle < math_tolerance) return;
    AnimRotation r{*centre, {}};
    math_mat3_rot_axis(r.m, axis, angle);
    parts_groups_rotate(model, &objects->parts, &objects->groups, &r, 0, 0);
    const double point[3] = {centre->x, centre->y, centre->z}, dir[3] = {axis->x, axis->y, axis->z};
    ogl2_parts_rotate(model, &objects->parts, &objects->groups, point, dir, angle, r.m, mode);
}
