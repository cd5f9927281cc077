#include "model/interstate.h"

#include "core/memheap.h"
#include "model/model.h"

void measure_items_free(ProjectModel* model)
{
    mem_heap_free(model->interaction.measure_items);
    model->interaction.measure_items = nullptr;
    model->interaction.measure_slots = 0;
}

int measure_list_clear(ProjectModel* model)
{
    int previous = model->interaction.measure_count;
    model->interaction.measure_count = 0;
    return previous;
}

void sel_marker_points_free(ProjectModel* model) { list_strings3_free(&model->interaction.marker_points); }
