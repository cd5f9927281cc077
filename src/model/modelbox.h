// Boxes of the model and of its parts, and whether a part is shown in a view.
#pragma once
struct ProjectModel;

// 1 and the box of all parts when the model has parts; 0 with min and max untouched.
int model_box(ProjectModel* model, double* min, double* max);
// 0 and the part's box; -2 for an empty part.
int model_part_box(ProjectModel* model, int part, double* minx, double* maxx, double* miny, double* maxy,
                   double* minz, double* maxz);
// Non-zero when the part is shown in a view of that kind (sheet 0 is the 3-D view).
int partvis_part_is_visible(ProjectModel* model, int part, int view_kind, int sheet, int view,
                            int keep_hidden, int* flag);
