// Pens of the view decorations.
#pragma once

struct ProjectModel;

// The system pens of the x, y and z axes (special pens, 129..179).
void view_axis_pens_get(ProjectModel* model, int* pens);
