// Entity filter lists: (id, kind) pairs choosing parts (kind 4), groups (6) and
// attribute-only objects (17), where a group stands for everything below it. Album views
// keep one as their reference list. Normalised, a list holds no zero id or kind and no
// duplicate, sorted by kind, then id, so each kind's ids form one ascending run.
#pragma once

struct IntList;
struct IntPairList;
struct ProjectModel;

// Normalises in place; 0, or -1 out of memory (list unchanged). A list with room for at
// most one pair is left as it is.
int entity_filter_normalize(IntPairList* list);
// In a normalised list, the index of the first pair of that kind and how many there are;
// first 1 and count 0 when there is none.
void entity_filter_kind_run(const IntPairList* list, int kind, int* first, int* count);
// 1 when the group id or one of its ancestors' ids is in the sorted list; the group and
// at most 99 ancestors are tested; 0 for group 0.
int group_chain_in_list(ProjectModel* model, int group_id, const IntList* ids);
// 1 when part_ids is absent, or the part's id is listed in it, or (group_ids given) its
// group or an ancestor of that group is listed in group_ids.
int album_part_in_ref_lists(ProjectModel* model, int part, const IntList* part_ids, const IntList* group_ids);
// The indexes of the parts a normalised list stands for, in part order, appended to
// parts; 0 or -8001. An empty list leaves parts untouched.
int entity_filter_resolve_parts(ProjectModel* model, const IntPairList* list, IntList* parts);
