// Group set expansion: the groups that contain a set of parts (and attribute-only
// objects), the groups the set covers completely, and the outermost of those. All
// lists are 1-based group indexes; input lists are never changed.
#pragma once

struct IntList;
struct ProjectModel;

// The groups holding a listed part, directly or as an ancestor, sorted without
// repeats; 0, or -1 with the output freed.
int ui2_selection_part_groups(ProjectModel* model, IntList* out, const IntList* parts);
// The same for parts and objects together; 0 or a negative list code.
int ui2_selection_owner_groups(ProjectModel* model, IntList* out, const IntList* parts, const IntList* objects);
// Appends the complete groups: every part (and, with objects, every object) in them and
// below them is listed. Outer groups come before the groups they hold. 0, or a
// negative list code or -1 (inconsistent groups) with the output freed.
int ui2_selection_complete_groups(ProjectModel* model, IntList* out, const IntList* parts);
int ui2_selection_complete_groups_with_objects(ProjectModel* model, IntList* out, const IntList* parts,
                                               const IntList* objects);
// The complete groups without those whose parent is complete too; replaces out.
int ui2_selection_outermost_complete_groups(ProjectModel* model, IntList* out, const IntList* parts);
// Replaces out with groups sorted, less every group whose direct parent is listed; an
// empty input leaves out untouched. out may be groups itself. 0 or a list code.
int ui2_groups_outermost(ProjectModel* model, IntList* out, const IntList* groups);
