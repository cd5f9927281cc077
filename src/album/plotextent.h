// Extents of plot elements on a sheet, and whether two view elements show the same
// projection. What needs the views' content (model views, section views, part-set
// views) comes from album/plotviewext.h.
#pragma once

struct ProjectModel;

// The corners of a text element's box, turned by angle degrees about its reference
// point (0, 0); nothing is written when the entity has no text.
void plot_text_extents(ProjectModel* model, int sheet, int entity, double (*quad)[2], double angle);
// The extents of an element's 2-D graphics: its points (from point 5 for the label
// kinds 12 to 14, whose first four points are settings) and its text items' boxes, in
// the record's millimetres. Untouched extremes (+max, -max) when it has neither.
void plot_graphics_extents(ProjectModel* model, int sheet, int entity, double* x0, double* x1, double* y0,
                           double* y1);
// The unrotated extents of an element by its code (older dimension codes as -23): 1 when
// the code is handled (the quad written, except for a section view whose section is
// gone), else 0 and nothing written.
int plot_entity_extents_compute(ProjectModel* model, int code, int sheet, int entity, double (*quad)[2]);
// 0 when both view elements show the same projection, else 1.
int plot_views_differ(ProjectModel* model, int sheet_a, int entity_a, int sheet_b, int entity_b);
