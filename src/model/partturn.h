// Turns of parts and groups in the model, as part animation and the partial plot views
// apply them: points, reference points, group angles and point-valued attributes.
#pragma once
#include "core/list.h"
#include "core/mathvec.h"

struct ProjectModel;

// A centre and a row-major 3 x 3 rotation.
struct AnimRotation {
    Point3 centre;
    double m[9];
};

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
