/*
 * Releases transient interaction data held in the model, with one function per group so that each
 * can be dropped without touching the others.
 */
#include "model/interstate.h"

#include "core/memheap.h"
#include "model/gpuhook.h"
#include "model/model.h"

#include <initializer_list>

void measure_items_free(ProjectModel* model)
{
    // Resizing to 0 gives up the list's storage, and the count is reset separately because the
    // resize is not handed it.
    InteractionState& s = model->interaction;
    measure_list_resize(&s.measurements.items, &s.measurements.last, 0);
    s.measurements.count = 0;
    measure_markers_clear(model);
    measure_array_resize(reinterpret_cast<void**>(&s.symbols.items), &s.symbols.last, 0, sizeof(SymbolPoint));
    s.symbols.count = 0;
}

int measure_list_clear(ProjectModel* model)
{
    const int previous = model->interaction.measurements.count;
    // Only the count drops; the storage stays for reuse.
    model->interaction.measurements.count = 0;
    return previous;
}

void sel_marker_points_free(ProjectModel* model)
{
    list_strings3_free(&model->interaction.marker_points);
    model_gpu_overlay_reset();
}

void elem_record_free(ProjectModel* model)
{
    ElemRecord& r = model->interaction.elem_record;
    for (IntList* l : {&r.part_ids, &r.faces, &r.edges, &r.points, &r.objects}) list_int_free(l);
    r.mode = 0;
}
