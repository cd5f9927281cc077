// The boxes of sections: the body parts in the section's view, the title box and the
// default title positions, and what sections add to the extents of a view.
#pragma once

struct IntList;
struct ProjectModel;
struct ViewTransform;

// The box of the section's body parts in its view (vt set to that view): the section
// index, or 0 with the box (0, 0, 1, 1) when it has no body parts.
int sect_body_box(ProjectModel* model, double* min_u, double* min_v, double* max_u, double* max_v,
                  ViewTransform* vt, int section);
// The title's box as the view (sheet, entity) shows it: 0, or -1 without a title text.
// A position beyond 1e10 is put back to 1000 and stored.
int sect_title_box(ProjectModel* model, int section, double* x0, double* y0, double* x1, double* y1, int sheet,
                   int entity);
// Extends the box by the section's title box as the view element (sheet, entity) shows
// it; nothing when there is no title.
void sect_title_box_extend(ProjectModel* model, double* min_x, double* min_y, double* max_x, double* max_y,
                           int section, int sheet, int entity);
// Empties out, then lists the part indexes of the section's body parts, sorted: 0, -1
// for a bad index, or -8001.
int sect_parts_get(ProjectModel* model, int section, IntList* out);
// The default title position: above the body box, moved by (dx, dy). 0, or -1 for a
// bad index (position 0, 0).
int sect_title_pos_default(ProjectModel* model, int section, double* xy, double dx, double dy);
// The title position of a section view on a turned sheet entity: the point in the view
// kind's in-plane axes (point[1..3]) and its anchor code.
void sect_title_pos_on_sheet(double* xy, ProjectModel* model, int section, int kind, int sheet, int entity,
                             double* point, int* code);
// Extends box (min x, y, z, max x, y, z) by the section's cached geometry in view kind
// k; by every section shown in the view and their titles.
void sect_geom_extents_extend(ProjectModel* model, int section, int kind, int sheet, int entity, double* box);
void sect_extents_extend(ProjectModel* model, int kind, int sheet, int entity, double* box);
