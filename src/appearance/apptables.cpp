#include "appearance/apptables.h"

#include "model/model.h"

#include <cstring>

void layer_table_clear(ProjectModel* model)
{
    std::memset(model->appearance.layer_flags, 0, sizeof model->appearance.layer_flags);
}

void layer_set_table_free(ProjectModel*) {}

void hatch_free_all(ProjectModel* model)
{
    model->appearance.hatch_count = 0;
    model->appearance.pattern_count = 0;
}

void mat_table_free(ProjectModel* model) { model->appearance.material_count = 0; }

void layer_defaults_set(ProjectModel* model)
{
    for (int i = 1; i <= 256; ++i) model->appearance.layer_flags[i] = 7;
}

void tex_missing_list_clear() {}

// No local coordinate system exists until the appearance subsystem reads one.
void scene_world_to_local(ProjectModel*, double* out, const double* in, int)
{
    if (out != in) std::memmove(out, in, 3 * sizeof(double));
}

void scene_local_to_world(ProjectModel*, double* out, const double* in, int)
{
    if (out != in) std::memmove(out, in, 3 * sizeof(double));
}
