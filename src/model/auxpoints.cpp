#include "model/auxpoints.h"

#include <cstring>

#include "core/memheap.h"
#include "model/model.h"

namespace {

template <typename T>
int resize(T** array, int32_t* count, int n)
{
    if (n < 0) return -8001;
    auto* grown = static_cast<T*>(mem_heap_realloc(*array, (size_t(n) + 1) * sizeof(T)));
    if (!grown) return -8001;
    if (n > *count) std::memset(static_cast<void*>(grown + *count + 1), 0, size_t(n - *count) * sizeof(T));
    *array = grown;
    *count = n;
    return 0;
}

// Point index as a table slot, or null outside 1..count.
AuxPoint* aux_point(ProjectModel* model, int index)
{
    return index >= 1 && index <= model->aux.point_count && model->aux.points ? &model->aux.points[index] : nullptr;
}

}  // namespace

int model_auxpoint_count(ProjectModel* model) { return model->aux.point_count; }
int model_auxpoint_last_id(ProjectModel* model) { return model->aux.point_last_id; }
void model_auxpoint_last_id_set(ProjectModel* model, int id) { model->aux.point_last_id = id; }
int model_auxpoint_id(ProjectModel* model, int index)
{
    const AuxPoint* p = aux_point(model, index);
    return p ? p->id : 0;
}
void model_auxpoint_id_set(ProjectModel* model, int index, int id)
{
    if (AuxPoint* p = aux_point(model, index)) p->id = id;
}

int model_auxpoint_index_from_id(ProjectModel* model, int id)
{
    if (id == 0) return 0;
    for (int i = 1; i <= model->aux.point_count; ++i)
        if (model->aux.points[i].id == id) return i;
    return 0;
}

void model_auxpoint_coords(ProjectModel* model, int index, double* x, double* y, double* z)
{
    const AuxPoint* p = aux_point(model, index);
    *x = p ? p->x : 0, *y = p ? p->y : 0, *z = p ? p->z : 0;
}

void model_auxpoint_flag_set(ProjectModel* model, int index, int flag)
{
    if (AuxPoint* p = aux_point(model, index)) p->flag = flag;
}

int model_auxline_count(ProjectModel* model) { return model->aux.line_count; }

int model_auxline_points_get(ProjectModel* model, int index, IntPairList* out)
{
    const IntPairList& pairs = model->aux.lines[index].points;
    if (pairs.count == 0) return 0;
    return list_intpair_copy(out, &pairs) < 0 ? -1 : 0;
}

int model_auxline_points_set(ProjectModel* model, int index, const IntPairList* pairs)
{
    return list_intpair_copy(&model->aux.lines[index].points, pairs) < 0 ? -1 : 0;
}

int model_index_is_id(int index) { return index; }

int model_auxpoints_resize(ProjectModel* model, int count)
{
    return resize(&model->aux.points, &model->aux.point_count, count);
}

int model_auxlines_resize(ProjectModel* model, int count)
{
    AuxTables& t = model->aux;
    for (int i = count + 1; i <= t.line_count; ++i) list_intpair_free(&t.lines[i].points);
    return resize(&t.lines, &t.line_count, count);
}

void model_aux_tables_free(ProjectModel* model)
{
    AuxTables& t = model->aux;
    for (int i = 1; i <= t.line_count; ++i) list_intpair_free(&t.lines[i].points);
    mem_heap_free(t.lines);
    mem_heap_free(t.points);
    t = AuxTables{};
}
