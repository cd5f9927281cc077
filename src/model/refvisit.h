// The reference visitor: the one place that knows where the model stores a (kind, id)
// reference to another entity. Every stored reference is handed to a callback, which
// returns the value to store back.
#pragma once
#include <cstdint>

#include "attributes/attrrec.h"

struct ProjectModel;

enum : int { REF_KINDS = 44 };

// The user data of every visit starts with REF_KINDS int32 start indexes: kind k is
// visited from index start[k] + 1. A null user data visits everything.

// The references of one entity, then those of its child entities (a part: its points,
// faces, edges and reference points). owner is the index of the owning entity.
void model_refs_visit(ProjectModel* model, int kind, int index, int owner, RefVisitFn fn, void* user);
// Every top-level kind in ascending order, the part change set, then the references held
// outside the entity tables.
void model_refs_visit_all(ProjectModel* model, RefVisitFn fn, void* user);
void model_global_refs_visit(ProjectModel* model, RefVisitFn fn, void* user);
void model_part_refs_visit(ProjectModel* model, int part, RefVisitFn fn, void* user);
void foop_refs_visit(ProjectModel* model, RefVisitFn fn, void* user);
// The ids held by the model's change set of the kind (only parts keep one).
void change_set_refs_visit(ProjectModel* model, int kind, RefVisitFn fn, void* user);

// The references of dimension dim of the model (sheet 0) or of a plot-dimension entity
// (dim the entity, sheet its sheet).
void dim_refs_visit(ProjectModel* model, int dim, int sheet, RefVisitFn fn, void* user);
void sheet_entity_refs_visit(ProjectModel* model, int entity, int sheet, RefVisitFn fn, void* user);
// The objects a parts list is restricted to, each with its own kind (left normalised).
void plist_refs_visit(ProjectModel* model, int list, RefVisitFn fn, void* user);
// The project attribute definition that column c of parts list a shows, if any.
void plist_column_refs_visit(ProjectModel* model, int list, int column, RefVisitFn fn, void* user);
// The part ids of an associative section's two part lists.
void sect_refs_visit(ProjectModel* model, int section, RefVisitFn fn, void* user);
