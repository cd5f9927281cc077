#include "model/modelframe.h"

#include "core/list.h"
#include "core/memheap.h"
#include "model/model.h"

LocalFrame* model_local_frame(ProjectModel* model) { return &model->local.frame; }
LocalFrameRegion* model_local_region(ProjectModel* model) { return &model->local; }

int model_loccoo_table_reserve(ProjectModel* model, int n)
{
    return list_reserve(&model->local.systems, &model->local.last, n);
}

void model_loccoo_table_free(ProjectModel* model)
{
    mem_heap_free(model->local.systems);
    model->local = LocalFrameRegion{};
}
