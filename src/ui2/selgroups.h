// The groups a selection completes: those all of whose parts (and, in the variant with
// objects, attribute-only objects) are selected.
#pragma once

struct IntList;
struct ProjectModel;

// Append the complete groups to out; 0 or a negative code.
int ui2_selection_complete_groups(ProjectModel* model, IntList* out, const IntList* parts);
int ui2_selection_complete_groups_with_objects(ProjectModel* model, IntList* out, const IntList* parts,
                                               const IntList* objects);
