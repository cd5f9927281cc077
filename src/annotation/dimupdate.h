// Which dimensions depend on which parts and groups, so that model changes can drop
// exactly their drawing records (the invalidations themselves are in anntables.h).
#pragma once
#include "annotation/dimtab.h"

struct IntPairList;

// The model dimensions that depend on the part (through a reference to it or to a
// dimension that depends on it), appended to out unless already there; only those with
// a computed or drawable record unless include_all is set.
void dim_model_dims_of_part(ProjectModel* model, int part, IntList* out, int include_all);
// The same for the album's plot dimensions, as (entity, sheet) pairs.
void dim_album_dims_of_part(ProjectModel* model, int part, IntPairList* out);
// Mode 1: 1 when every part and group reference of the dimension lies in the part and
// group index lists (also when it has none); mode 0: 1 when one of them does. 0 for a
// missing or deleted dimension.
int dim_refs_in_lists(ProjectModel* model, int dim, int sheet, const IntList* parts, const IntList* groups, int mode);
// Appends the live model dimensions for which mode 1 above gives 1.
void dim_model_dims_within_lists(ProjectModel* model, const IntList* parts, const IntList* groups, IntList* out);
// A process-wide redraw request, read and cleared; nothing raises them today.
int annot_flag1_take();
int annot_flag2_take();
