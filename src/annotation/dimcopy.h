// Copying a dimension between models: its own fields, and the remapping of its
// references to the receiving model's entities. The parameter record and its part
// list go through the table operations of dimtab.h.
#pragma once
#include "annotation/dimtab.h"

// Own fields of other's source dimension into dim (kind, flags, style, measures); its
// id, references and list record stay. 0, -1 for a missing record, -8001.
int dim_fields_copy(ProjectModel* model, ProjectModel* other, int dim, int source);
// Rewrites the references of dim (copied from other's source) to this model's
// entities; id_pairs holds (source dimension id, new dimension id) pairs in a row.
// 0, or -1 when a reference cannot be mapped.
int dim_refs_remap(ProjectModel* model, ProjectModel* other, int source, int dim, int mode, const IntList* map_a,
                   const IntList* map_b, const IntList* id_pairs);
