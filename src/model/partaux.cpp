/*
 * Manages side data kept beside the model's parts: normals and matrix records, face rectangles,
 * text lists and links between parts, along with a banding label cache, a pair of curve ids and
 * the group attributes. Per-part records are reached by part index, and a missing slot comes back
 * as null and is passed over or reported. The move functions hand a record over and reset its
 * source, so one owner remains. partdata_tables_free empties the text lists, the label cache and
 * the other tables held in partdata.
 */
#include <algorithm>
#include <cstring>

#include "core/memheap.h"
#include "core/str.h"
#include "geometry/bandlabel.h"
#include "model/model.h"
#include "model/geomcache.h"
#include "model/partcache.h"
#include "model/partdata.h"

namespace {

// Part numbers start at 1, so 0 is refused as well as anything above the part count.
bool in_parts(ProjectModel* model, int part) { return part >= 1 && part <= model->parts.count; }

}  // namespace

// Elements 0, 4 and 8 are the diagonal, so an empty record holds the identity matrix, not a zero
// one.
void model_part_normals_init(NormalCache* record)
{
    std::memset(static_cast<void*>(record), 0, sizeof *record);
    record->matrix[0] = record->matrix[4] = record->matrix[8] = 1;
}

// The old content of to is overwritten without being released, so to must be empty beforehand.
void model_part_normals_move(NormalCache* to, NormalCache* from)
{
    *to = *from;
    model_part_normals_init(from);
}

// Only bit 1 goes, so flags 3 become 2; the record's data stays. A part out of range or without a
// record is ignored.
void model_part_matrix_flag1_clear(ProjectModel* model, int part)
{
    if (NormalCache* r = in_parts(model, part) ? model_array_slot(model->parts.normals, part) : nullptr)
        r->flags &= ~1;
}

// The counterpart for bit 2: flags 3 become 1.
void model_part_matrix_flag2_clear(ProjectModel* model, int part)
{
    if (NormalCache* r = in_parts(model, part) ? model_array_slot(model->parts.normals, part) : nullptr)
        r->flags &= ~2;
}

void model_part_normals_free_all(ProjectModel* model)
{
    for (int i = 1; i <= model->parts.count; ++i)
        if (NormalCache* r = model_array_slot(model->parts.normals, i)) model_part_matrix_record_reset(r);
}

void model_part_face_rects_init(FaceRectCache* record) { std::memset(record, 0, sizeof *record); }

// The record is zeroed after the free, so a second call finds a null pointer and not the released
// block.
void model_part_intlist_free(ProjectModel* model, int part)
{
    if (FaceRectCache* r = model_array_slot(model->parts.face_rects, part)) {
        mem_heap_free(r->rects);
        model_part_face_rects_init(r);
    }
}

// The rects block changes owner here. Anything to still held would be lost, so free it first.
void model_part_face_rects_move(FaceRectCache* to, FaceRectCache* from)
{
    *to = *from;
    model_part_face_rects_init(from);
}

void model_part_face_rects_free_all(ProjectModel* model)
{
    for (int i = model->parts.count; i >= 1; --i) model_part_intlist_free(model, i);
}

int model_part_link_count_get(ProjectModel* model) { return model->nurss.count; }

// Setting the count to 0 also frees the link table, so pointers from model_part_link are invalid
// afterwards.
void model_part_link_count_set(ProjectModel* model, int n)
{
    model->nurss.count = n;
    if (n == 0) model_nurss_table_free(model);
}

int model_part_links_grow(ProjectModel* model, int n) { return model_nurss_table_grow(model, n); }

// The table may be shorter than the part list, hence the test against t.last besides the part
// range. Callers must expect null.
PartLinkRecord* model_part_link(ProjectModel* model, int part)
{
    const NurssTable& t = model->nurss;
    return in_parts(model, part) && t.records && part <= t.last ? &t.records[part] : nullptr;
}

// Returns -1 for a part below 1, 0 when the model has no links at all and -2 when this part has
// none.
int part_link_remove(ProjectModel* model, int part)
{
    if (part < 1) return -1;
    if (model_part_link_count_get(model) <= 0) return 0;
    PartLinkRecord* entry = model_part_link(model, part);
    if (!entry || entry->kind == 0) return -2;
    // Kinds 1 and 2 are the two ends of one pair: both entries go.
    if (entry->kind == 1 || entry->kind == 2) {
        if (PartLinkRecord* other = entry->linked_part >= 1 ? model_part_link(model, entry->linked_part) : nullptr)
            *other = PartLinkRecord{};
        *entry = PartLinkRecord{};
    }
    // A pair counts as one link, so two pairs give 2 and removing one leaves 1. Removing the last
    // frees the table, so entry must not be used after this.
    model_part_link_count_set(model, model_part_link_count_get(model) - 1);
    return 0;
}

// The resize works on local copies; both are written back whatever the result, so the record
// matches what the resize left.
int partdata_textlist_reserve(ProjectModel* model, int part, int n)
{
    PartTextList* r = model_array_slot(model->parts.textlists, part);
    if (!r || part < 1) return -8003;
    void* items = r->ints;
    int32_t capacity = r->int_capacity;
    const int rc = model_array_resize_elem(&items, &capacity, n, sizeof(int32_t), true);
    r->ints = static_cast<int32_t*>(items);
    r->int_capacity = capacity;
    return rc;
}

int partdata_textlist_strings_reserve(ProjectModel* model, int part, int n)
{
    PartTextList* r = model_array_slot(model->parts.textlists, part);
    if (!r || part < 1) return -8003;
    void* items = r->strings;
    const int rc = model_array_resize_ptr0(&items, &r->string_capacity, n);
    r->strings = static_cast<char16_t**>(items);
    return rc;
}

void partdata_textlist_free(ProjectModel* model, int part)
{
    PartTextList* r = model_array_slot(model->parts.textlists, part);
    if (!r) return;
    mem_heap_free(r->ints);
    // The loop runs over the capacity, not the count, so unused slots have to be null.
    for (int k = r->string_capacity - 1; r->strings && k >= 0; --k) mem_heap_free(r->strings[k]);
    mem_heap_free(r->strings);
    std::memset(r, 0, sizeof *r);
}

// Each record's buffers go before the array, since the only pointers to them are in the records.
// Slot 0 is included.
void partdata_textlist_free_all(ProjectModel* model)
{
    GrowArr<PartTextList>& t = model->parts.textlists;
    for (int i = t.last; t.items && i >= 0; --i) partdata_textlist_free(model, i);
    model_array_resize(t, 0, model_array_resize_rec40);
    t = {};
}

BandingLabelCache* banding_display_cache(ProjectModel* model) { return &model->partdata.banding_labels; }
int banding_display_cache_valid(ProjectModel* model) { return model->partdata.banding_labels.state; }
void banding_display_cache_valid_set(ProjectModel* model, int state) { model->partdata.banding_labels.state = state; }

void banding_display_cache_clear(ProjectModel* model)
{
    BandingLabelCache& c = model->partdata.banding_labels;
    // The list's contents are released before the list itself, and the reset then drops the state
    // along with the pointer.
    if (c.labels) banding_label_list_free(c.labels);
    mem_heap_free(c.labels);
    c = {};
}

int model_bezier_first(ProjectModel* model) { return model->curve_pair.first; }
int model_bezier_second(ProjectModel* model) { return model->curve_pair.second; }
int model_bezier_count(ProjectModel* model) { return model->curve_pair.count; }
void model_bezier_first_set(ProjectModel* model, int id) { model->curve_pair.first = id; }
void model_bezier_second_set(ProjectModel* model, int id) { model->curve_pair.second = id; }
void model_bezier_count_set(ProjectModel* model, int n) { model->curve_pair.count = n; }

AttrStore* group_attrstore(ProjectModel* model) { return &model->groups.store; }

int group_attr_string_get(ProjectModel* model, int group, int key, const char16_t** out)
{
    return attrstore_get_string(&model->groups.store, group, key, out);
}

// The final assignment would lose any block still held, so the frees come first. The text lists
// live in model->parts, out of its reach, and are reset by their own function.
void partdata_tables_free(ProjectModel* model)
{
    partdata_wb_table_free(model);
    partdata_textlist_free_all(model);
    banding_display_cache_clear(model);
    model_array_resize(model->partdata.main_edge_pens, 0, model_array_resize_i32);
    model_part_boxtree_free(model);
    model->partdata = PartDataTables{};
}

// A source without a record leaves the target as it is and returns 0. Source and target must be
// different records, because the target is emptied before the source is read.
int partdata_textlist_copy(ProjectModel* model, int part, ProjectModel* other, int other_part)
{
    const PartTextList* s = model_array_slot(other->parts.textlists, other_part);
    if (!s || other_part < 1) return 0;
    partdata_textlist_free(model, part);
    PartTextList* d = model_array_slot(model->parts.textlists, part);
    if (!d || part < 1) return -8003;
    int rc = 0;
    // Sizes follow the source's capacity, and the smaller capacity limits the copy. d stays usable
    // because the reserve calls replace buffers inside the record, not the record itself.
    if (s->int_capacity > 0 && (rc = partdata_textlist_reserve(model, part, s->int_capacity)) >= 0)
        std::memcpy(d->ints, s->ints, sizeof(int32_t) * size_t(std::min(s->int_capacity, d->int_capacity)));
    if (rc >= 0 && s->string_capacity > 0 && (rc = partdata_textlist_strings_reserve(model, part, s->string_capacity)) >= 0)
        for (int k = 0; k < s->string_capacity && k < d->string_capacity && rc >= 0; ++k)
            if (s->strings[k]) rc = str_set_dup(&d->strings[k], s->strings[k]);
    if (rc < 0) {
        partdata_textlist_free(model, part);
        return rc;
    }
    // value and count are set last, so they never describe items that failed to copy; on failure
    // the target ends up empty.
    d->value = s->value;
    d->count = s->count;
    return 0;
}
