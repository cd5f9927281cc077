// Moves and turns of parts and groups as part animation applies them: the model's
// points, reference points and point-valued attributes change, and the renderer's
// copies follow without a rebuild. Other subsystems use the rotation helpers too.
#pragma once
#include "core/list.h"
#include "core/mathvec.h"

struct ProjectModel;

// The objects one script moves: parts, groups (subgroups first, the group itself last)
// and two annotation lists that playback leaves empty.
struct AnimObjects {
    IntList parts;
    IntList groups;
    IntList annotations;
    IntList annotation_points;
};
void anim_objects_free(AnimObjects* objects);

// A centre and a row-major 3 x 3 rotation.
struct AnimRotation {
    Point3 centre;
    double m[9];
};

void objects_move(ProjectModel* model, const AnimObjects* objects, const double* v);
void parts_move(ProjectModel* model, const IntList* parts, const double* v);
// Turns by angle degrees about the unit axis through centre; nothing for an angle that
// reduces to below the tolerance.
void objects_rotate(ProjectModel* model, double angle, const Point3* centre, const Point3* axis,
                    const AnimObjects* objects, int mode);
void parts_groups_rotate(ProjectModel* model, const IntList* parts, const IntList* groups, const AnimRotation* r,
                         int notify, int keep_angles);
void part_rotate(ProjectModel* model, int part, const AnimRotation* r, int notify, int in_local);
void groups_rotate(ProjectModel* model, const IntList* groups, const AnimRotation* r, int keep_angles, int notify);
// Points first..last of xyz (point i at xyz[3i .. 3i + 2]) as centre + M (p - centre).
void points_rotate(double* xyz, const AnimRotation* r, int first, int last);
// One model point, read and stored in local coordinates.
void point_rotate_local(ProjectModel* model, int point, const AnimRotation* r);
// Turns the parts about centre by the angle of the first part's group (its inverse with
// inverse = 1); groups keep their angles. Returns the angle.
double parts_rotate_by_group_angle(ProjectModel* model, const IntList* parts, const Point3* centre, int inverse);
