#include "interaction/elemrec.h"

#include "annotation/texttab.h"
#include "core/list.h"
#include "model/interstate.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/topo.h"

namespace {

// A failed fill leaves the list empty rather than half old, half new.
void fill_or_empty(int rc, IntList* list)
{
    if (rc < 0) list_clear(list);
}

}  // namespace

int elem_record_parts(ProjectModel* model, const IntList* parts, int set_mode, int ids_only)
{
    ElemRecord& r = model->interaction.elem_record;
    if (set_mode) r.mode = 4;
    list_clear(&r.part_ids);
    fill_or_empty(model_part_ids_from_indexes(model, parts, &r.part_ids), &r.part_ids);
    if (ids_only) return -3;
    fill_or_empty(model_faces_of_parts(model, parts, &r.faces), &r.faces);
    fill_or_empty(model_edges_of_parts(model, parts, &r.edges), &r.edges);
    fill_or_empty(model_points_of_parts(model, parts, &r.points), &r.points);
    return 0;
}

int elem_record_objects(ProjectModel* model, const IntList* objects)
{
    ElemRecord& r = model->interaction.elem_record;
    r.mode = 5;
    if (objects) list_int_append_all(&r.objects, objects);
    return 0;
}

int elem_record_parts_from(ProjectModel* model, int first)
{
    IntList parts{};
    if (list_int_fill_range(first, model_part_count(model), &parts) < 0) list_clear(&parts);
    model->interaction.elem_record.mode = 4;
    const int rc = elem_record_parts(model, &parts, 1, 0);
    list_int_free(&parts);
    return rc;
}

int sel_annot_marks_clear(ProjectModel* model)
{
    text_highlight_flag(0);
    int was_set = 0;
    for (int i = text_count_get(model); i >= 1; --i) {
        TextItem* t = text_get(model, i);
        if (!t) continue;
        was_set += (t->selected != 0) + (t->highlighted != 0);
        t->selected = t->highlighted = 0;
    }
    for (int i = leader_count_get(model); i >= 1; --i) {
        Leader* l = leader_get(model, i);
        if (!l) continue;
        was_set += l->mark != 0;
        l->mark = 0;
    }
    return was_set;
}

void text_marks_clear(ProjectModel* model, const IntList* texts)
{
    for (int i = 1; texts && i <= texts->count; ++i)
        if (TextItem* t = text_get(model, texts->items[i])) t->selected = 0;
}
