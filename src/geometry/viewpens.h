// Pens of the view decorations.
#pragma once

struct ProjectModel;

// The special pens of the x, y and z axes: pen 40 for all while the local coordinate
// system is active, else 3, 4 and 13 with coloured axes, else 27.
void view_axis_pens_get(ProjectModel* model, int* pens);
