// The measuring markers live in the document's measurement list, one segment per item.
#include "model/measmark.h"

#include "core/memheap.h"
#include "model/interstate.h"
#include "model/model.h"

namespace {

MeasureMarkerSeg* items(ProjectModel* model) { return static_cast<MeasureMarkerSeg*>(model->interaction.measure_items); }

}  // namespace

int measure_seg_count_get(ProjectModel* model)
{
    const InteractionState& s = model->interaction;
    return s.measure_items && s.measure_count <= s.measure_slots ? s.measure_count : 0;
}

void measure_marker_copy(ProjectModel* model, MeasureMarkerSeg* out, int n)
{
    *out = {};
    if (n >= 1 && n <= measure_seg_count_get(model)) *out = items(model)[n - 1];
}

int measure_marker_add(ProjectModel* model, const MeasureMarkerSeg* seg)
{
    InteractionState& s = model->interaction;
    if (s.measure_count >= s.measure_slots) {
        const int slots = s.measure_slots < 8 ? 8 : 2 * s.measure_slots;
        void* grown = mem_heap_realloc(s.measure_items, size_t(slots) * sizeof(MeasureMarkerSeg));
        if (!grown) return -1;
        s.measure_items = grown;
        s.measure_slots = slots;
    }
    items(model)[s.measure_count++] = *seg;
    return s.measure_count;
}

void measure_markers_clear(ProjectModel* model) { measure_list_clear(model); }
