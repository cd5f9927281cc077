// Extents of plot elements on a sheet.
#pragma once

struct ProjectModel;

// The corners of a text element's box, turned by angle degrees about its reference
// point (0, 0); nothing is written when the entity has no text.
void plot_text_extents(ProjectModel* model, int sheet, int entity, double (*quad)[2], double angle);
// The unrotated extents of an element by its code (older dimension codes as -23): 1 when
// the code is handled (the quad written), else 0 and nothing written.
int plot_entity_extents_compute(ProjectModel* model, int code, int sheet, int entity, double (*quad)[2]);
