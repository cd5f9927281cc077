// Extents of the sheet elements that show model content (section views, part-set views,
// standard and axonometric views) and the frame of a parts-list table; the album asks
// for them through its extents hook.
#pragma once

struct IntList;
struct ProjectModel;

// The album's view extents hook (see album/plotextent.h).
int plot_view_extents_compute(ProjectModel* model, int code, int sheet, int entity, double (*quad)[2]);
// A section view's extents in its view (with its title when asked); nothing written when
// its section is gone.
void plot_section_view_extents(ProjectModel* model, int with_title, double* x0, double* y0, double* x1, double* y1,
                               int sheet, int entity);
// Stores a parts-list table's frame corners (placed by its anchor code) in the entity
// and gives their bounds in the entity's millimetres.
void plot_list_table_corners(ProjectModel* model, int sheet, int entity, double* x0, double* y0, double* x1,
                             double* y1);
// The groups whose parts all lie in a part list (the selection side knows them); without
// it the section's dimensions on groups are not counted.
using PlotCompleteGroupsFn = int (*)(ProjectModel* model, IntList* out, const IntList* parts);
void plot_extents_groups_hook_set(PlotCompleteGroupsFn fn);
