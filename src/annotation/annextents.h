// What dimensions, texts and associative section lines add to the extents a view is
// fitted to. Boxes: box3 = min x, y, z then max x, y, z; box2 = x0, y0, x1, y1 in the
// window coordinates of a view of the given kind and angles.
#pragma once

#include "core/list.h"

struct ProjectModel;

// The shown dimensions of a view kind (sheet > 0: only those of that album view).
void dim_extents_add(ProjectModel* model, int kind, double tilt, double turn, double* box3, double* box2, int sheet,
                     int view);
// The shown texts and leader ends of a view kind (0: every kind).
void text_extents_add(ProjectModel* model, double* box3, double* box2, int kind);
// The shown associative section lines of a view kind.
void section_extents_add(ProjectModel* model, int kind, int sheet, int view, double* box3);
// The dimensions and texts that belong to the listed parts, in x and y.
void dim_extents_add_parts(ProjectModel* model, const IntList* parts, double* box2, int sheet, int view);
void text_extents_add_parts(ProjectModel* model, const IntList* parts, double* box2);
