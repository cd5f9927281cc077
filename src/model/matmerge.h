// Merging the materials of a library model into the project: the reference closure of
// the found materials and the merge of that closure.
#pragma once

struct ProjectModel;

// Appends library materials library_indices[0..n-1] (0 = none) and what they refer to
// to the model; new_indices[k] receives the appended copy's index (0 for none). 0 or a
// negative status.
int model_merge_materials(ProjectModel* model, ProjectModel* library, int n, const int* library_indices,
                          int* new_indices);
