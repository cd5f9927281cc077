// Copying a dimension between models, step by step: its own fields, its list record
// (order value, texts, part-id list), its part list read as part indexes, and the
// remapping of its references to the receiving model's entities.
#pragma once
#include "annotation/dimtab.h"

// The dimension's type code; -1 for a missing record.
int dim_type_get(ProjectModel* model, int dim, int sheet);
// Own fields of other's source dimension into dim (kind, flags, style, measures); its
// id, references and list record stay. 0, -1 for a missing record, -8001.
int dim_fields_copy(ProjectModel* model, ProjectModel* other, int dim, int source);
// 1 when the dimension carries a part-id list (flag bit 1).
int dim_has_part_list(ProjectModel* model, int dim, int sheet);
// Copy out / copy in / free the list record. 0, -1 for a missing record, -8001 (out or
// the record left empty).
int dim_list_record_get(ProjectModel* model, int dim, int sheet, DimParam* out);
int dim_list_record_set(ProjectModel* model, int dim, int sheet, const DimParam* record);
void dim_list_record_free(DimParam* record);
int dim_order_get(ProjectModel* model, int dim, int sheet);
void dim_order_set(ProjectModel* model, int dim, int sheet, int order);
// The part-id list as part indexes (ids without a part are left out) / written from
// part indexes. 0 or a negative code.
int dim_part_index_list_get(ProjectModel* model, int dim, int sheet, IntList* out);
int dim_part_index_list_set(ProjectModel* model, int dim, int sheet, const IntList* indexes);
int dim_part_list_set(ProjectModel* model, int dim, int sheet, const IntList* ids);
// Rewrites the references of dim (copied from other's source) to this model's
// entities; id_pairs holds (source dimension id, new dimension id) pairs in a row.
// 0, or -1 when a reference cannot be mapped.
int dim_refs_remap(ProjectModel* model, ProjectModel* other, int source, int dim, int mode, const IntList* map_a,
                   const IntList* map_b, const IntList* id_pairs);
// Frees what a dimension slot owns (the count is the caller's).
void dim_slot_free(ProjectModel* model, int dim);
