// Moving and turning free texts and leader ends with a selection.
#pragma once

#include "core/list.h"

struct MathXform3;
struct ProjectModel;

// Stores the in-plane components of a model point as the text's position (the first
// negated for view kinds -3..-1) and recomputes its box for the 3D view.
void text_place_from_plane(ProjectModel* model, int i, double x, double y, double z);
// Moves the listed texts and the free ends of the listed leaders by (dx, dy, dz). With
// parts_moved a text attached to a part is left alone: it follows its part.
void text_leader_move(ProjectModel* model, int parts_moved, const IntList* texts, const IntList* leaders, double dx,
                      double dy, double dz);
// Turns the listed texts about a centre by the record's matrix and their angles by angle
// (the other way round in views looking from below: kinds -3..-1).
void text_transform(ProjectModel* model, const IntList* texts, const double* centre, double angle,
                    const MathXform3* xf);
// A view point of a view kind turned about the centre: 0, or -1 (point unchanged) for a
// kind without a plane.
int text_point_transform(double* x, double* y, int view_kind, const MathXform3* xf, const double* centre);
