// The group tree: members of a group, paths and names, flagged ancestors, drag and
// fixed-geometry rules, depth order and the renderer's visibility marks. Files can
// hold parent cycles: every upward walk is bounded and every downward walk ends.
#pragma once

struct ProjectModel;
struct IntList;

// The parts of g and of every group below it, group by group in breadth order (g
// first), each group's parts ascending; 0 or the list's code. The list is emptied first.
int group_collect_parts(ProjectModel* model, int g, IntList* out);
// The same over attribute-only objects.
int group_collect_ngos(ProjectModel* model, int g, IntList* out);
// The groups below g, level by level; g itself is never listed.
int group_collect_subgroups(ProjectModel* model, int g, IntList* out);
int group_collect_members(ProjectModel* model, int g, IntList* parts, IntList* groups, IntList* ngos);
int group_part_count(ProjectModel* model, int g);
int group_ngo_count(ProjectModel* model, int g);
// The group index of a part; 0 for part 0, a part beyond the count or in no group.
int group_of_part(ProjectModel* model, int part);

// The first group named text, ignoring case; 0 for an empty text or none.
int group_find_by_name(ProjectModel* model, const char16_t* text);
// "/" for g = 0, else the parent's path, the name and "/" ("/A/B/"). The length
// written; -1 for a bad g, a group without a name or a parent cycle; -2 for a missing
// or too small buffer.
int group_path_get(ProjectModel* model, int g, char16_t* buffer, int size);
// The group whose path equals text ignoring case; 0 none, -1 out of memory.
int group_find_by_path(ProjectModel* model, const char16_t* text);
// The cleaned name in a static 256-character buffer; empty for g <= 0.
const char16_t* group_display_name(ProjectModel* model, int g);

// Walks up from a group (level 1) at most 255 levels; the outermost group whose flag
// bits meet mask is stored in *out_g and its level returned (0 when none). *level_kind:
// 1 the start group, 2 an ancestor, 0 none.
int group_flagged_ancestor_find(ProjectModel* model, int* out_g, int group_id, int* level_kind, int mask);
int group_flagged_ancestor_of_group(ProjectModel* model, int* out_g, int group_id, int* level_kind);
int group_part_flagged_ancestor(ProjectModel* model, int* out_g, int part);
int group_object_flagged_ancestor(ProjectModel* model, int* out_g, int ngo);
// 1 unless g is b or an ancestor of b (1 for b = 0).
int group_not_in_chain(ProjectModel* model, int g, int b);
// 1 when an item (4 part, 6 group, 17 object, by id) may be dragged, else 0 with
// *refused set.
int group_begin_drag(ProjectModel* model, int kind, int id, int mask, unsigned char* refused);
// 1 when a listed part lies below a group with a bit of mask.
int group_parts_in_flagged_group(ProjectModel* model, const IntList* parts, int mask);
// 1 refused (message 23171 shown) when moving the parts would break a group with fixed
// geometry; 0 allowed.
int group_fixed_geometry_check(ProjectModel* model, const IntList* parts, int flag);
// Parents before children, trees in the order of their top groups.
int group_depth_compare(ProjectModel* model, int a, int b);
void group_sort_by_depth(ProjectModel* model, int* groups, int count);
int group_count_state2(ProjectModel* model);

// Renderer marks, one int per group (1-based, zero at the start): a shown entity marks
// its group 1, a hidden one -1 unless marked; propagation carries marks upward and
// marks groups without parts shown. A group is drawn when its mark ends as 1.
void group_visibility_mark(ProjectModel* model, int* marks, int kind, int index, int visible);
void group_visibility_propagate(ProjectModel* model, int* marks);

// 1 when a part of the list (sorted in place) is in the sorted pick list.
int group_parts_in_pick_list(IntList* parts, const IntList* picked);
// The sorted group indexes that contain a listed part or object (either list may be
// null), each with all its ancestors, every group once; 0 or a negative list code, the
// output then freed.
int group_owner_chains(ProjectModel* model, IntList* out, const IntList* parts, const IntList* objects);
// The same for parts alone (the group sets of the UI layer); 0, or -1 on failure.
int ui2_groups_of_parts(ProjectModel* model, IntList* out, const IntList* parts);
