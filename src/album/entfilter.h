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
// Sorts a 1-based id list ascending without duplicates and drops a leading 0 (no id);
// the new count.
int int_list_sort_unique(IntList* list);
// In a normalised list, the index of the first pair of that kind and how many there are;
// first 1 and count 0 when there is none.
void entity_filter_kind_run(const IntPairList* list, int kind, int* first, int* count);
// 1 when the group id or one of its ancestors' ids is in the sorted list; the group and
// at most 99 ancestors are tested; 0 for group 0.
int group_chain_in_list(ProjectModel* model, int group_id, const IntList* ids);
// 1 when part_ids is absent, or the part's id is listed in it, or (group_ids given) its
// group or an ancestor of that group is listed in group_ids.
int entity_filter_part_selected(ProjectModel* model, int part, const IntList* part_ids, const IntList* group_ids);
// Resolves a normalised list into indexes: the parts and attribute-only objects it
// chooses (listed, or in a chosen group or below one) and the chosen groups, each output
// optional (null) and filled in index order. A group whose chain of parents loops is not
// chosen through the loop. 0, or -8001 out of memory (outputs filled so far keep their
// contents). An empty list leaves the outputs untouched.
int entity_filter_resolve(ProjectModel* model, const IntPairList* list, IntList* parts, IntList* objects,
                          IntList* groups);
// From one mark per group index (1 chosen): the chosen groups' indexes ascending, or their
// ids sorted. 0, or -8001.
int group_marks_collect_indexes(ProjectModel* model, const int* marks, IntList* out);
int group_marks_collect_ids(ProjectModel* model, const int* marks, IntList* out);
