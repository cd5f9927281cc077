// Stand-in until the reference closure and the model merge land: the materials alone
// are appended (their file references and hatchings are not carried over yet).
#include "model/matmerge.h"

#include "appearance/mat.h"

int model_merge_materials(ProjectModel* model, ProjectModel* library, int n, const int* library_indices,
                          int* new_indices)
{
    for (int k = 0; k < n; ++k) {
        new_indices[k] = 0;
        if (library_indices[k] < 1) continue;
        if (int rc = mat_add_copy(model, &new_indices[k], library, library_indices[k], 0); rc < 0) return rc;
    }
    return 0;
}
