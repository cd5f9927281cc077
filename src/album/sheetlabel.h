// Attribute labels: sheet entities of codes -18 and -24 whose graphics record names a
// target object (item 2 its id, item 4 its kind) and the attribute shown (vertex 3's x).
#pragma once

struct ProjectModel;

enum : int { LABEL_OWN_TEXT = 100 };

int sheet_entity_is_label(ProjectModel* model, int sheet, int entity);
// The attribute shown; LABEL_OWN_TEXT for a missing entity or vertex array, or a stored
// value that is not a number or beyond the range of int.
int sheet_label_attr(ProjectModel* model, int sheet, int entity);
int sheet_label_target_id(ProjectModel* model, int sheet, int entity);
// EntityKind of the target: 4 (part) unless a fourth item names another.
int sheet_label_target_kind(ProjectModel* model, int sheet, int entity);
int sheet_label_target_index(ProjectModel* model, int sheet, int entity);
int sheet_label_shows_value(ProjectModel* model, int sheet, int entity);
// Writes the id into item 2 when the record has more than one item.
void sheet_label_set_target_id(ProjectModel* model, int sheet, int entity, int id);
// Moves the items of labels written with graphics kinds 9..11 to the slots of 12..14.
void album_upgrade_labels(ProjectModel* model);
