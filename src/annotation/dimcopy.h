// Copying a dimension between models: its own data, and its references renumbered to
// the receiving model's entities. The parameter record and its part list go through
// the table operations of dimtab.h.
#pragma once
#include "annotation/dimtab.h"

// The source's kind, view kind, layer, style and measures into the target dimension;
// references, id, world, section, flags and parameters stay. 0, -1 for a missing
// record, -8001.
int dim_copy_attrs(ProjectModel* target, ProjectModel* source, int target_dim, int source_dim);
// Copies the source dimension's references into the target dimension and renumbers
// them: part maps and group maps hold (source id, target id) pairs in a row, the
// dimension map (source dimension id, target dimension id). With keep set, or without
// the map a kind needs, point, reference-point and edge references stay as copied;
// dimension references follow the dimension map whenever one is given. 0, or -1 when a
// reference cannot be mapped.
int dim_refs_copy_mapped(ProjectModel* target, ProjectModel* source, int source_dim, int target_dim, int keep,
                         const IntList* part_map, const IntList* group_map, const IntList* dim_map);
