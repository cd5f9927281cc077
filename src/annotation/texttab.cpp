/*
 * Keeps the text and leader tables of a model and gives checked access to their records. Nearly
 * all access goes through item or leader_get, which turn a bad index into null, so that getters
 * answer a default and setters do nothing. The count says how many records are in use and the last
 * index how many are allocated; an index must satisfy both. Room for texts is reserved before the
 * count is raised, while leader_append does both at once. Each text owns its string, and leaders
 * refer to texts by id, not by index.
 */
#include "annotation/texttab.h"

#include "annotation/annstr.h"
#include "annotation/anntables.h"
#include "model/options.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/gpuentry.h"
#include "model/model.h"
#include "model/modelarr.h"

#include <cstring>

namespace {

AnnotationTables& tab(ProjectModel* model) { return model->annotation; }

// The record of text i, or null. Both limits are needed because the count can be set apart from
// the allocation. The pointer must not be kept across text_tables_reserve, which may move the
// table.
TextItem* item(ProjectModel* model, int i)
{
    AnnotationTables& t = tab(model);
    return t.texts && i >= 1 && i <= t.text_count && i <= t.texts_last ? &t.texts[i] : nullptr;
}

}  // namespace

int text_count_get(ProjectModel* model) { return tab(model).text_count; }
void text_count_set(ProjectModel* model, int n) { tab(model).text_count = n; }
TextItem* text_get(ProjectModel* model, int i) { return item(model, i); }

int text_tables_reserve(ProjectModel* model, int n)
{
    AnnotationTables& t = tab(model);
    // Computed in 64 bits so that count + n cannot wrap before the limit is tested.
    const int64_t need = int64_t(t.text_count) + n;
    if (n < 0 || need > 0x7ffffffe) return -8002;
    // Records past those asked for hold no text: their strings go before a shrink drops them.
    for (int i = t.texts_last; t.texts && i > need; --i) {
        // With 10 texts, n = 5 and 40 records, the strings of 40 down to 16 are freed. The pointer
        // is cleared because the record survives if the resize fails or keeps the room.
        mem_heap_free(t.texts[i].string);
        t.texts[i].string = nullptr;
    }
    // The model's growth rule: room doubles, a mostly unused table is halved, 0 frees it.
    if (int rc = model_array_resize_of(t.texts, t.texts_last, int(need)); rc < 0) return rc;
    // Each table has its own last index, so they may differ in size when a later resize fails.
    if (int rc = model_array_resize_of(t.text_extents, t.text_extents_last, int(need)); rc < 0) return rc;
    return model_array_resize_of(t.text_gpu_slots, t.text_gpu_slots_last, int(need));
}

void text_tables_free(ProjectModel* model)
{
    AnnotationTables& t = tab(model);
    // Must precede the freeing of text_gpu_slots, which records the slots to give back.
    ogl2_texts_gpu_release_all(model);
    // Goes by texts_last because records above the count can still own a string.
    for (int i = t.texts_last; i >= 1 && t.texts; --i) mem_heap_free(t.texts[i].string);
    mem_heap_free(t.texts);
    mem_heap_free(t.text_extents);
    mem_heap_free(t.text_gpu_slots);
    leader_table_free(model);
    leader_staging_free(&t.leader_staging);
    t.texts = nullptr;
    t.text_extents = nullptr;
    t.text_gpu_slots = nullptr;
    t.texts_last = t.text_extents_last = t.text_gpu_slots_last = 0;
    t.text_count = 0;
    t.last_text_id = 0;
}

// Never null. The pointer belongs to the record, so it is not to be freed or kept past a change of
// the text.
const char16_t* text_string_get(ProjectModel* model, int i)
{
    const TextItem* x = item(model, i);
    return x && x->string ? x->string : u"";
}

// A null text is stored as an empty one. Answers -8002 for a bad index and -8001 when the copy
// fails.
int text_string_set(ProjectModel* model, int i, const char16_t* text)
{
    TextItem* x = item(model, i);
    if (!x) return -8002;
    return str_set_copy(&x->string, text ? text : u"") < 0 ? -8001 : 0;
}

// Defines the getter and setter of a field that is stored without limits or conversion; missing is
// the answer for a bad index. Fields that need a range have handwritten accessors below.
#define TEXT_FIELD(get, set, type, field, missing)            \
    type get(ProjectModel* model, int i)                      \
    {                                                         \
        const TextItem* x = item(model, i);                   \
        return x ? x->field : missing;                        \
    }                                                         \
    void set(ProjectModel* model, int i, type v)              \
    {                                                         \
        if (TextItem* x = item(model, i)) x->field = v;       \
    }

TEXT_FIELD(text_id_get, text_id_set, int, id, 0)
TEXT_FIELD(text_view_kind_get, text_view_kind_set, int, view_kind, 0)
TEXT_FIELD(text_part_id_get, text_part_id_set, int, part_id, 0)
TEXT_FIELD(text_point_no_get, text_point_no_set, int, point_no, 0)
TEXT_FIELD(text_world_get, text_world_set, int, world, 0)
TEXT_FIELD(text_anchor_get, text_anchor_set, int, anchor, 1)
TEXT_FIELD(text_block_width_get, text_block_width_set, double, block_width, 0)
TEXT_FIELD(text_height_get, text_height_set, double, height, 0)
TEXT_FIELD(text_width_factor_get, text_width_factor_set, double, width_factor, 0)

int text_layer_get(ProjectModel* model, int i)
{
    TextItem* x = item(model, i);
    if (!x) return 0;
    // The getter repairs the record itself, so a later change of the current layer no longer moves
    // this text.
    if (x->layer < 1 || x->layer > 256) x->layer = opt_current_layer_get(model);
    return x->layer;
}

void text_layer_set(ProjectModel* model, int i, int v)
{
    if (TextItem* x = item(model, i)) x->layer = v < 1 || v > 256 ? 1 : v;
}

void text_pos_get(ProjectModel* model, int i, double* x, double* y)
{
    const TextItem* t = item(model, i);
    *x = t ? t->pos[0] : 0;
    *y = t ? t->pos[1] : 0;
}

void text_pos_set(ProjectModel* model, int i, double x, double y)
{
    if (TextItem* t = item(model, i)) t->pos[0] = x, t->pos[1] = y;
}

double text_angle_get(ProjectModel* model, int i)
{
    const TextItem* x = item(model, i);
    // Normalised again on reading because records can be filled through text_get without the
    // setter.
    return x ? math_angle_norm360(x->angle) : 0;
}

void text_angle_set(ProjectModel* model, int i, double v)
{
    if (TextItem* x = item(model, i)) x->angle = math_angle_norm360(v);
}

int text_pen_get(ProjectModel* model, int i)
{
    const TextItem* x = item(model, i);
    if (!x) return 0;
    // Limits the answer, not the record: a stored 0 reads as 1 and 200 as 128.
    return x->pen > 128 ? 128 : x->pen < 1 ? 1 : x->pen;
}

void text_pen_set(ProjectModel* model, int i, int v)
{
    if (TextItem* x = item(model, i)) x->pen = v > 128 ? 128 : v < 1 ? 1 : v;
}

int text_flags_get(ProjectModel* model, int i)
{
    const TextItem* x = item(model, i);
    return x ? x->flags : 0;
}

void text_flag_set(ProjectModel* model, int i, int flag, int on)
{
    // Touches only the bits in flag: flags 6 with flag 4 off gives 2.
    if (TextItem* x = item(model, i)) x->flags = on ? (x->flags | flag) : (x->flags & ~flag);
}

const char16_t* text_font_get(ProjectModel* model, int i)
{
    const TextItem* x = item(model, i);
    return x ? x->face : u"";
}

void text_font_set(ProjectModel* model, int i, const char16_t* face)
{
    if (TextItem* x = item(model, i)) ann_copy_fit(x->face, TEXT_FACE_UNITS, face);
}

// Searches from the front, so the lowest index wins if an id occurs twice. Id 0 stands for no text
// and is never looked up.
int text_find_by_id(ProjectModel* model, int id)
{
    if (id == 0) return 0;
    for (int i = 1; i <= text_count_get(model); ++i)
        if (text_id_get(model, i) == id) return i;
    return 0;
}

void text_last_id_update(ProjectModel* model)
{
    // Starts from the stored value, so the last id never goes down: 7 with ids 3 and 9 gives 9. As
    // the comparison is unsigned, a negative id counts as very large.
    uint32_t last = uint32_t(tab(model).last_text_id);
    for (int i = 1; i <= text_count_get(model); ++i)
        if (uint32_t(text_id_get(model, i)) > last) last = uint32_t(text_id_get(model, i));
    tab(model).last_text_id = int32_t(last);
}

int leader_count_get(ProjectModel* model) { return tab(model).leader_count; }
void leader_count_set(ProjectModel* model, int n) { tab(model).leader_count = n; }

Leader* leader_get(ProjectModel* model, int i)
{
    AnnotationTables& t = tab(model);
    return t.leaders && i >= 1 && i <= t.leader_count && i <= t.leaders_last ? &t.leaders[i] : nullptr;
}

// The index of the leader's text; 0 for a bad leader or an id that no text has.
int leader_text_index(ProjectModel* model, int i)
{
    const Leader* l = leader_get(model, i);
    return l ? text_find_by_id(model, l->text_id) : 0;
}

// Answers the mark that was there before; 0 can also mean a bad index.
int leader_mark_set(ProjectModel* model, int i, int v)
{
    Leader* l = leader_get(model, i);
    if (!l) return 0;
    const int old = l->mark;
    l->mark = v;
    return old;
}

int leader_append(ProjectModel* model)
{
    AnnotationTables& t = tab(model);
    // Growth may move the table, so Leader pointers obtained earlier must not be used afterwards.
    // On failure the count stays as it was.
    if (t.leader_count >= 0x7ffffffe || model_array_resize_of(t.leaders, t.leaders_last, t.leader_count + 1) < 0)
        return -1;
    ++t.leader_count;
    // A slot within the spare room may still hold an old leader, hence the clearing.
    std::memset(&t.leaders[t.leader_count], 0, sizeof(Leader));
    return t.leader_count;
}

void leader_table_free(ProjectModel* model)
{
    AnnotationTables& t = tab(model);
    // Leader records own no memory, so freeing the table is enough.
    mem_heap_free(t.leaders);
    t.leaders = nullptr;
    t.leaders_last = 0;
    t.leader_count = 0;
}
