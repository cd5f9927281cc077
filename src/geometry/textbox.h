// The box a text of the model takes in a view (the 3D view or an album view): the
// annotation cut-outs of hatched faces and the picking of texts use it.
#pragma once

struct ProjectModel;

// Eight doubles: the four screen corners (x, y); all zero when the text has no sane
// anchor in this view.
void text_box_view_corners(ProjectModel* model, int i, double* corners, int view_kind, int sheet, int entity);
