// Appending dimensions of one model to another: a merge of a whole model (mode 1) or a
// copy of chosen parts into a temporary model (mode 2; mode 0 as 2 without the section
// id and with the receiving model's default styles).
#pragma once

struct IntList;
struct ProjectModel;

enum { DIM_COPY_PLAIN = 0, DIM_COPY_MERGE = 1, DIM_COPY_PARTS = 2 };

// The listed dimensions of other (indexes in dims), those of type 4 first so that the
// references of the others to them follow their new ids. 0.
int model_dims_copy(ProjectModel* model, ProjectModel* other, const IntList* dims, int part_offset,
                    const IntList* part_list, int mode, int order_offset, const IntList* map_a, const IntList* map_b);
// Appends other's dimension dim. part_offset: this model's part count before a merge;
// part_list: the sorted source part indexes of a part copy; order_offset is added to
// the order value of a dimension with a part list. id_pairs collects (source id, new
// id). The remap's result (>= 0); -1 for a deleted source, no room, or a reference
// that cannot be mapped (the dimension count is then as before).
int model_dim_copy(ProjectModel* model, ProjectModel* other, int dim, int part_offset, const IntList* part_list,
                   int mode, int order_offset, const IntList* map_a, const IntList* map_b, IntList* id_pairs);
