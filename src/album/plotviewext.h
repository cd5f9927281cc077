// Extents of the sheet elements that show model content (section views, part-set views,
// standard and axonometric views), for the album's entity extents (album/plotextent.h).
#pragma once

struct ProjectModel;

// The view codes' part of plot_entity_extents_compute: 1 when the code is handled (the
// quad written, except for a section view whose section is gone), else 0.
int plot_view_extents_compute(ProjectModel* model, int code, int sheet, int entity, double (*quad)[2]);
// A section view's extents in its view (with its title when asked); nothing written when
// its section is gone.
void plot_section_view_extents(ProjectModel* model, int with_title, double* x0, double* y0, double* x1, double* y1,
                               int sheet, int entity);
