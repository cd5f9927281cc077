// What dimensions, texts and associative section lines add to the extents a view is
// fitted to. Boxes: box3 = min x, y, z then max x, y, z; box2 = x0, y0, x1, y1 in the
// window coordinates of a view of the given kind and angles.
#pragma once

#include "core/list.h"

struct ProjectModel;

struct ViewTransform;

// One dimension in a view of the kind through vt: nothing when it is deleted, hidden by
// its layer in the (sheet, view) view, of another kind or has no value; else its screen
// box grown by 1.6 text heights widens box3 (standard kinds, on the kind's two axes) or
// box2 (kind 5).
void dim_extents_add(ProjectModel* model, int dim, int kind, const ViewTransform* vt, double tilt, double turn,
                     double* box3, double* box2, int sheet, int view);
// Every dimension of a view kind; in an album view (sheet > 0) with a reference list only
// those on its parts and groups.
void dim_extents_all(ProjectModel* model, int kind, double tilt, double turn, double* box3, double* box2, int sheet,
                     int view);
// Text t when its layer is on and it is placed in the view kind asked for (0: any).
void text_extents_add(ProjectModel* model, int t, double* box3, double* box2, int kind);
// The shown texts and leader ends of a view kind (0: every kind).
void annot_extents_add(ProjectModel* model, double* box3, double* box2, int kind);
// The shown associative section lines of a view kind.
void section_extents_add(ProjectModel* model, int kind, int sheet, int view, double* box3);
// The dimensions that depend only on the listed parts and the groups they complete, in
// x and y.
void dim_extents_selection(ProjectModel* model, const IntList* parts, double* box2, int sheet, int view);
// The texts attached to the listed parts, placed in the view kind asked for (0: any).
void text_extents_of_parts_add(ProjectModel* model, const IntList* parts, double* box3, double* box2, int kind);
