#include "model/modelframe.h"

#include "core/memheap.h"
#include "model/model.h"

LocalFrame* model_local_frame(ProjectModel* model) { return &model->local.frame; }
LocalFrameRegion* model_local_region(ProjectModel* model) { return &model->local; }

int model_loccoo_table_reserve(ProjectModel* model, int n)
{
    void* p = model->local.systems;
    const int rc = model_array_resize_elem(&p, &model->local.last, n, sizeof(LocalSystem), false);
    model->local.systems = static_cast<LocalSystem*>(p);
    return rc < 0 ? -8001 : 0;
}

void model_loccoo_table_free(ProjectModel* model)
{
    mem_heap_free(model->local.systems);
    model->local = LocalFrameRegion{};
}
