/*
 * Keeps a project's edge-banding strips in a table counted from 1, with thickness, price, name,
 * flags and pen in an attribute store under the same index. Edges hold a pair {strip id, order} in
 * a separate map that is created when a slot is first asked for. A lookup goes from the edge to
 * the id, by halving search to the index, and from there to the attributes, with the material
 * filling in for a zero thickness or price. Ids must ascend with the index for that search to
 * work. Table and map are freed by separate calls.
 */
#include "model/bandstrip.h"

#include "appearance/apptables.h"
#include "attributes/attrpart.h"
#include "core/mathdeg.h"
#include "core/memcompare.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/edgetab.h"
#include "model/model.h"

#include <cmath>

namespace {

constexpr uint64_t strip_map_tag = model_tag("ksua");

BandingStripTable& table(ProjectModel* model) { return model->strips; }

// Gives null for an index outside 1..count, which the accessors below turn into 0, an empty text
// or -8002. The pointer leads into the array, so do not keep it across banding_strip_add, whose
// resize may move the records.
BandingStrip* record(ProjectModel* model, int i)
{
    BandingStripTable& t = table(model);
    return model_array_live_record(t.records, t.count, i);
}

int records_reserve(BandingStripTable& t, int n)
{
    void* p = t.records.items;
    int rc = model_array_resize_elem(&p, &t.records.last, n, sizeof(BandingStrip), false);
    // Written back whatever rc says, so that the table holds the pointer the resize left behind.
    t.records.items = static_cast<BandingStrip*>(p);
    return rc;
}

BandingValue* map_item(ProjectModel* model, int edge)
{
    // Edges count from 1 and the tree from 0, so edge 1 is item 0. This lookup does not create the
    // map.
    if (edge < 1) return nullptr;
    return static_cast<BandingValue*>(seqtree_at(&model->edges.strip_map, edge - 1, sizeof(BandingValue)));
}

// The edge's item when the map exists and the edge has a strip.
const BandingValue* assigned_item(ProjectModel* model, int edge)
{
    // A first word of 0 marks an edge without a strip, which is why 0 cannot serve as a strip id.
    const BandingValue* v = map_item(model, edge);
    return v && v->first != 0 ? v : nullptr;
}

// A null name compares as an empty one.
bool names_equal_nocase(const char16_t* a, const char16_t* b) { return str_compare(a ? a : u"", b ? b : u"", 1) == 0; }

} // namespace

void banding_record_free(LegacyBandingRecord* record)
{
    if (!record) return;
    // The record owns its name. Zeroing the record afterwards drops the stale pointer, so a second
    // call does not free the same text again.
    mem_heap_free(record->desc.name);
    *record = LegacyBandingRecord{};
}

// ---- table ----

int banding_strip_table_present(ProjectModel* model) { return table(model).records.items && table(model).count > 0; }
int banding_strip_count(ProjectModel* model) { return table(model).count; }
// Gives the last id handed out, not the one to come: at 7 the next new strip gets 8.
int banding_strip_next_id_get(ProjectModel* model) { return table(model).last_id; }
void banding_strip_next_id_set(ProjectModel* model, int v) { table(model).last_id = v; }

int banding_strip_id_get(ProjectModel* model, int i)
{
    const BandingStrip* r = record(model, i);
    return r ? r->id : 0;
}

void banding_strip_id_set(ProjectModel* model, int i, int id)
{
    // Id 0 is ignored because it means "no strip" in an edge reference. Neither the ascending
    // order nor last_id is looked after here; the caller has to see to both.
    if (BandingStrip* r = record(model, i); r && id != 0) r->id = id;
}

int banding_strip_material_get(ProjectModel* model, int i)
{
    const BandingStrip* r = record(model, i);
    return r ? r->material_id : 0;
}

void banding_strip_material_set(ProjectModel* model, int i, int material_id)
{
    if (BandingStrip* r = record(model, i)) r->material_id = material_id;
}

// Needs ids that ascend with the index. With ids 2, 5, 9 a search for 9 tries index 2, finds 5,
// moves lo to 3 and returns 3. An id that is absent gives 0, which is no valid index.
int banding_strip_find_by_id(ProjectModel* model, int id)
{
    BandingStripTable& t = table(model);
    if (!t.records.items) return 0;
    int lo = 1, hi = t.count;
    while (lo <= hi) {
        int mid = lo + (hi - lo) / 2;
        int v = t.records.items[mid].id;
        if (v == id) return mid;
        if (v < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return 0;
}

// An unknown id becomes index 0, which record() turns into null.
BandingStrip* banding_strip_find(ProjectModel* model, int id) { return record(model, banding_strip_find_by_id(model, id)); }

// Appends an empty strip at count + 1. With with_id 1 it takes the next id; otherwise its id stays
// 0 and the caller must set one before the table is searched by id.
int banding_strip_add(ProjectModel* model, int* index, int with_id)
{
    BandingStripTable& t = table(model);
    // The largest n let through is 0x7ffffffe, so even the n + 1 slots of an array counted from 1
    // still fit an int.
    if (t.count >= 0x7ffffffe) return -8002;
    const int n = t.count + 1;
    if (int rc = records_reserve(t, n); rc < 0) return rc;
    // Strip n keeps its values in entity n, so the store must reach n as well; a store that is
    // already large enough is left alone.
    if (attrstore_entity_count(&t.attrs) < n)
        if (int rc = attrstore_resize(&t.attrs, n); rc < 0) return rc;
    // Raised after both resizes have succeeded, so a failed add leaves the count as it was.
    t.count = n;
    t.records.items[n] = BandingStrip{};
    if (with_id == 1) t.records.items[n].id = ++t.last_id;
    if (index) *index = n;
    return 0;
}

void banding_strip_table_free(ProjectModel* model)
{
    // Resetting the whole table also sets last_id to 0, so ids start again at 1. Edge references
    // are not touched; banding_material_map_free drops those.
    BandingStripTable& t = table(model);
    attrstore_free(&t.attrs);
    records_reserve(t, 0);
    t = BandingStripTable{};
}

AttrStore* banding_strip_attrstore(ProjectModel* model) { return &table(model).attrs; }

double banding_strip_attr_get_double(ProjectModel* model, int i, int32_t key)
{
    double v = 0.0;
    // The index is checked against the table first, because the store may hold more entities than
    // there are strips. A missing attribute reads as 0.
    if (!record(model, i) || attrstore_get_double(&table(model).attrs, i, key, &v) < 0) return 0.0;
    return v;
}

int64_t banding_strip_attr_get_int64(ProjectModel* model, int i, int32_t key)
{
    int64_t v = 0;
    if (!record(model, i) || attrstore_get_int64(&table(model).attrs, i, key, &v) < 0) return 0;
    return v;
}

const char16_t* banding_strip_attr_get_string(ProjectModel* model, int i, int32_t key)
{
    const char16_t* s = nullptr;
    // The result is never null: a bad index, a missing attribute and a null text all give the
    // empty text.
    if (!record(model, i) || attrstore_get_string(&table(model).attrs, i, key, &s) < 0 || !s) return u"";
    return s;
}

int banding_strip_attr_set_double(ProjectModel* model, int i, int32_t key, double v)
{
    return record(model, i) ? attrstore_set_double(&table(model).attrs, i, key, v, 0) : -8002;
}

int banding_strip_attr_set_int64(ProjectModel* model, int i, int32_t key, int64_t v)
{
    return record(model, i) ? attrstore_set_int64(&table(model).attrs, i, key, v) : -8002;
}

int banding_strip_attr_set_string(ProjectModel* model, int i, int32_t key, const char16_t* text)
{
    return record(model, i) ? attrstore_set_string(&table(model).attrs, i, key, text ? text : u"") : -8002;
}

void banding_strip_attr_clear(ProjectModel* model, int i)
{
    if (record(model, i)) attrstore_entity_clear(&table(model).attrs, i);
}

// ---- strip values ----

double banding_strip_value_a(ProjectModel* model, int i) { return banding_strip_attr_get_double(model, i, BANDING_KEY_THICKNESS); }
double banding_strip_value_b(ProjectModel* model, int i) { return banding_strip_attr_get_double(model, i, BANDING_KEY_PRICE); }
const char16_t* banding_strip_stored_name(ProjectModel* model, int i) { return banding_strip_attr_get_string(model, i, BANDING_KEY_NAME); }
int banding_strip_flags(ProjectModel* model, int i) { return int(banding_strip_attr_get_int64(model, i, BANDING_KEY_FLAGS)); }
// Tests the bit of value 2: flags 3 gives 1, flags 4 gives 0.
int banding_strip_flag_bit1(ProjectModel* model, int i) { return (banding_strip_flags(model, i) & 2) ? 1 : 0; }
int banding_strip_value_c(ProjectModel* model, int i) { return int(banding_strip_attr_get_int64(model, i, BANDING_KEY_PEN)); }

namespace {

const char16_t* display_name(ProjectModel* model, int material_id, const char16_t* stored)
{
    // The name of a material that is found wins over the stored one. The stored name serves when
    // the id is 0 or matches no material, and the empty text when there is none.
    if (int m = material_id != 0 ? mat_find_by_id(model, material_id) : 0; m > 0) return mat_name_display(model, m);
    return stored && stored[0] ? stored : u"";
}

} // namespace

const char16_t* banding_strip_material_name(ProjectModel* model, int i)
{
    if (!record(model, i)) return u"";
    return display_name(model, banding_strip_material_get(model, i), banding_strip_stored_name(model, i));
}

const char16_t* banding_desc_material_name(ProjectModel* model, const BandingStripDesc* desc)
{
    // Uses the same naming rule as strips in the table, so that banding_strip_find_or_add compares
    // like with like.
    return desc ? display_name(model, desc->material_id, desc->name) : u"";
}

double banding_desc_thickness_get(const BandingStripDesc* desc) { return desc ? desc->thickness : 0.0; }
double banding_desc_price_get(const BandingStripDesc* desc) { return desc ? desc->price : 0.0; }
int banding_desc_flags_get(const BandingStripDesc* desc) { return desc ? desc->flags : 0; }

// Replaces the strip's material and attributes but leaves its id alone, so edges that refer to it
// stay attached.
int banding_strip_fill(ProjectModel* model, int i, const BandingStripDesc* desc)
{
    if (!record(model, i) || !desc) return -8002;
    // Drops attributes under other keys too, which the writes below would not overwrite.
    banding_strip_attr_clear(model, i);
    banding_strip_attr_set_int64(model, i, BANDING_KEY_PEN, desc->pen);
    banding_strip_attr_set_int64(model, i, BANDING_KEY_FLAGS, desc->flags);
    banding_strip_material_set(model, i, desc->material_id);
    int rc = banding_strip_attr_set_string(model, i, BANDING_KEY_NAME, desc->name);
    // If the name cannot be stored, price and thickness stay cleared and the error is returned,
    // with pen, flags and material already set.
    if (rc >= 0) {
        banding_strip_attr_set_double(model, i, BANDING_KEY_PRICE, desc->price);
        banding_strip_attr_set_double(model, i, BANDING_KEY_THICKNESS, desc->thickness);
    }
    return rc;
}

// Scans from index 1 and returns the first strip that matches in displayed name, thickness, price,
// flags and pen. Material ids are not compared: two materials with the same display name count as
// equal. The result is 0 when nothing matches and add is 0, or when the add fails.
int banding_strip_find_or_add(ProjectModel* model, const BandingStripDesc* desc, int add)
{
    if (!desc) return 0;
    const char16_t* name = banding_desc_material_name(model, desc);
    for (int i = 1; i <= banding_strip_count(model); ++i) {
        if (!names_equal_nocase(banding_strip_material_name(model, i), name)) continue;
        // Thickness and price match within math_tolerance, so tiny rounding differences do not
        // produce a second strip.
        if (std::fabs(desc->thickness - banding_strip_value_a(model, i)) > math_tolerance) continue;
        if (std::fabs(desc->price - banding_strip_value_b(model, i)) > math_tolerance) continue;
        if (desc->flags != banding_strip_flags(model, i) || desc->pen != banding_strip_value_c(model, i)) continue;
        return i;
    }
    if (add == 0) return 0;
    int i = 0;
    if (banding_strip_add(model, &i, 0) < 0) return 0;
    banding_strip_fill(model, i, desc);
    // The new strip is the last one, so taking its id from last_id keeps the ids ascending as long
    // as last_id is not below an id already in use.
    table(model).records.items[i].id = ++table(model).last_id;
    return i;
}

// Copies the material id as it stands, without translating it between the two models. With with_id
// 1 the other strip's id is taken over as well, and it must then fit the ascending order here.
int banding_strip_copy_from(ProjectModel* model, int i, ProjectModel* other, int j, int with_id)
{
    if (!record(model, i) || !record(other, j)) return -8002;
    if (with_id == 1) banding_strip_id_set(model, i, banding_strip_id_get(other, j));
    banding_strip_material_set(model, i, banding_strip_material_get(other, j));
    return attrstore_entity_copy(&table(model).attrs, i, &table(other).attrs, j);
}

// ---- per-edge references ----

int banding_material_map_exists(ProjectModel* model) { return model->edges.strip_map.count != 0 ? 1 : 0; }

// Returns 1 when the map is already there, otherwise the result of sizing it to the edge table's
// slots; callers treat only a negative result as failure.
int banding_material_map_create(ProjectModel* model)
{
    if (banding_material_map_exists(model)) return 1;
    return banding_material_map_resize(model, model->edges.slots);
}

void banding_material_map_free(ProjectModel* model)
{
    // Items are cleared before the tree is released, and the tree is then reset so that
    // banding_material_map_exists reports 0. The strip flag is not changed here, but its getter
    // gives 0 while there is no map.
    SeqTree& m = model->edges.strip_map;
    for (int e = m.count; e >= 1; --e)
        if (BandingValue* v = map_item(model, e)) *v = BandingValue{};
    seqtree_free(&m, &mem_alloc_ops_default, strip_map_tag);
    m = SeqTree{};
}

BandingValue* banding_edge_strip_slot(ProjectModel* model, int edge)
{
    // Creates the map when it is missing, so even a call that just reads brings it into being.
    // Edge numbers below 1 are refused before that.
    if (edge <= 0 || banding_material_map_create(model) < 0) return nullptr;
    return map_item(model, edge);
}

// Overwrites both words of the edge's item; an item whose first word is 0 therefore takes the
// strip off the edge.
int banding_edge_record_copy(ProjectModel* model, int edge, const BandingValue* item)
{
    BandingValue* v = banding_edge_strip_slot(model, edge);
    if (!v || !item) return -8002;
    *v = *item;
    return 0;
}

int banding_value_copy(BandingValue* dst, const BandingValue* src)
{
    if (!dst || !src) return -1;
    *dst = *src;
    return 0;
}

void banding_value_clear(BandingValue* item)
{
    if (item) *item = BandingValue{};
}

void banding_item_copy_if(BandingValue* dst, const BandingValue* src)
{
    if (dst && src) *dst = *src;
}

int banding_strip_ref_is_set(const BandingValue* item) { return item && item->first != 0 ? 1 : 0; }

int banding_edge_assigned(ProjectModel* model, int edge)
{
    // Goes through the slot function and may create the map, while banding_edge_has_material
    // answers the same question without doing so.
    return banding_strip_ref_is_set(banding_edge_strip_slot(model, edge));
}

int banding_edge_has_material(ProjectModel* model, int edge) { return assigned_item(model, edge) ? 1 : 0; }
int banding_edge_has_strip(ProjectModel* model, int edge) { return banding_edge_has_material(model, edge); }

// The result is 0 in every case; the caller tells an edge without a strip by item->first being 0.
int banding_edge_strip_ref_get(ProjectModel* model, int edge, BandingValue* item)
{
    if (!item) return 0;
    *item = BandingValue{};
    if (const BandingValue* v = assigned_item(model, edge)) *item = *v;
    return 0;
}

int banding_edge_material_id(ProjectModel* model, int edge)
{
    const BandingValue* v = assigned_item(model, edge);
    return v ? v->first : 0;
}

int banding_edge_strip_order(ProjectModel* model, int edge)
{
    const BandingValue* v = assigned_item(model, edge);
    return v ? v->second : 0;
}

BandingStrip* banding_edge_material_record(ProjectModel* model, int edge)
{
    const BandingValue* v = assigned_item(model, edge);
    return v ? banding_strip_find(model, v->first) : nullptr;
}

// An index of 0 covers both an edge without a strip and an id that is not in the table.
int banding_edge_material_index(ProjectModel* model, int edge)
{
    const BandingValue* v = assigned_item(model, edge);
    return v ? banding_strip_find_by_id(model, v->first) : 0;
}

int banding_edge_strip_material(ProjectModel* model, int edge)
{
    const BandingValue* v = assigned_item(model, edge);
    if (!v) return 0;
    const BandingStrip* s = banding_strip_find(model, v->first);
    // Tells two cases apart: 0 for an edge without a strip, -8002 for a reference whose id is not
    // in the table. A strip without a material gives 0 as well.
    return s ? s->material_id : -8002;
}

int banding_edge_strip_id_set(ProjectModel* model, int edge, int id)
{
    // Changes an existing reference and keeps its order; an edge without a strip stays without
    // one. Passing 0 removes the reference.
    if (BandingValue* v = map_item(model, edge); v && v->first != 0) v->first = id;
    return 0;
}

const char16_t* banding_edge_material_name(ProjectModel* model, int edge)
{
    int i = banding_edge_material_index(model, edge);
    return i > 0 ? banding_strip_material_name(model, i) : u"";
}

namespace {

// A strip value, or the material's attribute when the strip leaves it at zero.
double strip_or_material(ProjectModel* model, int edge, int32_t strip_key, int32_t material_key)
{
    int i = banding_edge_material_index(model, edge);
    if (i <= 0) return 0.0;
    double v = banding_strip_attr_get_double(model, i, strip_key);
    // A value within math_tolerance of zero counts as not set and is looked up on the material; a
    // strip thickness of 0.8 is returned as it is.
    if (std::fabs(v) <= math_tolerance) {
        if (int m = banding_strip_material_get(model, i); m != 0) mat_attr_number_get(model, m, material_key, &v);
    }
    return v;
}

} // namespace

// Includes the material's value as a fallback, while banding_strip_value_a reports the strip's own
// thickness alone.
double banding_edge_thickness(ProjectModel* model, int edge)
{
    return strip_or_material(model, edge, BANDING_KEY_THICKNESS, 129);
}

double banding_edge_price(ProjectModel* model, int edge) { return strip_or_material(model, edge, BANDING_KEY_PRICE, 1011); }

int banding_edge_strip_pen(ProjectModel* model, int edge)
{
    int i = banding_edge_material_index(model, edge);
    return i > 0 ? banding_strip_value_c(model, i) : 0;
}

int banding_edge_strip_flag_bit1(ProjectModel* model, int edge)
{
    int i = banding_edge_material_index(model, edge);
    return i > 0 ? banding_strip_flag_bit1(model, i) : 0;
}

// Turns banding stored inline into a reference: finds or adds a strip that matches the
// description, then writes its id and the edge's order. A record that is not present leaves the
// edge's current reference as it is.
int banding_edge_strip_assign(ProjectModel* model, int edge, LegacyBandingRecord* record)
{
    if (!record || record->present == 0) return 0;
    BandingValue* v = banding_edge_strip_slot(model, edge);
    // Checked before the strip is looked up, so that no strip is added for an edge that has no
    // slot.
    if (!v) return -8002;
    int i = banding_strip_find_or_add(model, &record->desc, 1);
    if (i == 0) return -8001;
    // Handed back in the record, so the caller learns which strip was used.
    record->strip_id = banding_strip_id_get(model, i);
    // The slot is fetched again, so no pointer from before the add is relied on.
    v = map_item(model, edge);
    if (!v) return -8002;
    *v = {record->strip_id, record->order};
    return 0;
}

int banding_material_flag_get(ProjectModel* model)
{
    return banding_material_map_exists(model) ? model->edges.strip_flag : 0;
}

void banding_material_flag_set(ProjectModel* model, int v)
{
    // Ignored while there is no strip map, so call it after the first reference has been stored.
    if (banding_material_map_exists(model)) model->edges.strip_flag = v;
}
