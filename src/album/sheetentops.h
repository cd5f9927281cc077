// Sheet entity operations beyond the plain getters: lookup by id, removal with the plot
// dimensions attached to an element, the clip that applies to an element, detail links,
// answers that depend on the entity's kind and the hidden-section lists of a view.
#pragma once

struct ProjectModel;
struct ClipBox;

// Frees what the entity owns and closes the gap (nothing for a missing entity or slot 0).
void sheet_entity_remove(ProjectModel* model, int sheet, int entity);
// Removes the entity; a view-like element takes the plot dimensions of its sheet that are
// attached to it along. Detail and section views naming it stay.
void sheet_entity_delete(ProjectModel* model, int sheet, int entity);

// Index of the entity with that id on the sheet (searched from the last); 0 when none.
int sheet_entity_index_by_id(ProjectModel* model, int sheet, int id);
// Entity index of that id in the album (sheets and entities from the last); its sheet to
// *sheet when given; 0 and sheet 0 when none.
int album_find_entity(ProjectModel* model, int* sheet, int id);

// The stored code; a section view answers the code of its section's view kind (0 when the
// section is not found).
int sheet_entity_kind_resolved(ProjectModel* model, int sheet, int entity);
// The view kind the entity is drawn as; a section view takes its section's (1 for a bad
// section); 0 when missing.
int sheet_entity_view_kind(ProjectModel* model, int sheet, int entity);
// The frame flags; 1 for an unframed kind-6 view; 0 when missing.
int sheet_entity_frame_shape(ProjectModel* model, int sheet, int entity);

// Detail link switch, pen and line type (zeroed first): 0, or -2 for a missing entity.
int sheet_entity_detail_link(ProjectModel* model, int sheet, int entity, int* on, int* pen, int* line_type);
int sheet_entity_set_link_on(ProjectModel* model, int sheet, int entity, int on);          // 0 or -2
int sheet_entity_set_link_pen(ProjectModel* model, int sheet, int entity, int pen);        // 0 or -2
int sheet_entity_set_link_line_type(ProjectModel* model, int sheet, int entity, int type);  // 0 or -2
void sheet_entity_set_detail_source(ProjectModel* model, int sheet, int entity, int source_id);
// The entity's own detail clip (flags, then x min, x max, y min, y max, z min, z max);
// out untouched for a missing entity.
void sheet_entity_detail_clip(ProjectModel* model, int sheet, int entity, ClipBox* out);
void sheet_entity_set_detail_clip(ProjectModel* model, int sheet, int entity, const ClipBox* clip);
// The clip that applies to an element: the model's on sheet 0; for a plot dimension the
// clip of the one entity both its ends are attached to (untouched when they differ);
// else its own detail clip.
void sheet_entity_clip_box(ProjectModel* model, int sheet, int entity, ClipBox* out);

// Indexes on the same sheet of the two entities a plot dimension is attached to (0 for
// an id not found); the first of them.
void sheet_dimension_attached_indexes(ProjectModel* model, int sheet, int entity, int* first, int* second);
int sheet_dimension_first_index(ProjectModel* model, int sheet, int entity);
void sheet_dimension_attached_ids(ProjectModel* model, int sheet, int entity, int* first, int* second);

// Associative sections whose marker lines (texts) this view does not draw.
int sheet_entity_hidden_lines_add(ProjectModel* model, int sheet, int entity, int section_id);  // 0, -8001, -8002
int sheet_entity_hidden_texts_add(ProjectModel* model, int sheet, int entity, int section_id);  // 0, -8001, -8002
// 1 when the id of that section (by index) is in the hidden-lines (texts) list.
int sheet_entity_in_section_list1(ProjectModel* model, int sheet, int entity, int section);
int sheet_entity_in_section_list2(ProjectModel* model, int sheet, int entity, int section);
