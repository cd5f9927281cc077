// Moves and turns of parts and groups as part animation applies them: the model's
// points, reference points and point-valued attributes change, and the renderer's
// copies follow without a rebuild. The turns of the model alone are model/partturn.h.
#pragma once
#include "core/list.h"
#include "core/mathvec.h"
#include "model/partturn.h"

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

void objects_move(ProjectModel* model, const AnimObjects* objects, const double* v);
void parts_move(ProjectModel* model, const IntList* parts, const double* v);
// Turns by angle degrees about the unit axis through centre; nothing for an angle that
// reduces to below the tolerance.
void objects_rotate(ProjectModel* model, double angle, const Point3* centre, const Point3* axis,
                    const AnimObjects* objects, int mode);
