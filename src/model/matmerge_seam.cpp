// Stand-in until the reference closure and the model merge land: the materials are
// appended with the file references of their textures and bump maps (one copy per
// library reference); hatchings are not carried over yet.
#include "model/matmerge.h"

#include <vector>

#include "appearance/mat.h"
#include "model/fileref.h"

namespace {

// The project's copy of library file reference id (made on first use); 0 when none.
int fileref_carry(ProjectModel* model, ProjectModel* library, int id, std::vector<int>& copies)
{
    const int j = fileref_index_from_id(library, id);
    if (j == 0) return 0;
    if (copies[size_t(j)] != 0) return copies[size_t(j)];
    int i = 0;
    if (fileref_append(model, &i, 1) < 0) return 0;
    if (fileref_copy_from(model, i, library, j, 0) < 0) {
        fileref_remove(model, i);
        return 0;
    }
    copies[size_t(j)] = fileref_id_from_index(model, i);
    return copies[size_t(j)];
}

}  // namespace

int model_merge_materials(ProjectModel* model, ProjectModel* library, int n, const int* library_indices,
                          int* new_indices)
{
    std::vector<int> copies(size_t(fileref_count(library)) + 1, 0);
    for (int k = 0; k < n; ++k) {
        new_indices[k] = 0;
        if (library_indices[k] < 1) continue;
        const int i = library_indices[k];
        if (int rc = mat_add_copy(model, &new_indices[k], library, i, 0); rc < 0) return rc;
        const int m = new_indices[k];
        if (int tex = mat_texture_asset_get(library, i))
            mat_texture_asset_set(model, m, fileref_carry(model, library, tex, copies));
        if (int bump = mat_bumpmap_asset_get(library, i))
            mat_bumpmap_asset_set(model, m, fileref_carry(model, library, bump, copies));
    }
    return 0;
}
