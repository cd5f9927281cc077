// The boxes of a section view: its body parts in the section's view and its title, and
// the parts a section shows.
#pragma once

struct IntList;
struct ProjectModel;
struct ViewTransform;

// The box of the section's body parts in its view (vt set to that view): the section
// index, or 0 with the box (0, 0, 1, 1) when it has no body parts.
int sect_body_box(ProjectModel* model, double* min_u, double* min_v, double* max_u, double* max_v,
                  ViewTransform* vt, int section);
// Extends the box by the section's title box as the view element (sheet, entity) shows
// it; nothing when there is no title.
void sect_title_box_extend(ProjectModel* model, double* min_x, double* min_y, double* max_x, double* max_y,
                           int section, int sheet, int entity);
// Empties out, then lists the part indexes of the section's body parts: 0, or -8001.
int sect_parts_get(ProjectModel* model, int section, IntList* out);
