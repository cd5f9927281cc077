/*
 * Keeps a model-wide table of banding entries, numbered from 1, and lets edges refer to them by
 * index. An edge's map item holds the entry index in first and a value of the edge's own in
 * second; the edge queries follow first into the table and treat an index outside 1..count as no
 * entry. Equal settings share one record, because banding_entry_find_or_add looks for a match
 * before it appends. Entry getters fall back to a default when the entry or layer is not there,
 * and setters then do nothing. Layer setters reach only layers below layer_count, so the count has
 * to be set first.
 */
#include "model/bandentry.h"

#include "core/mathdeg.h"
#include "core/memcompare.h"
#include "core/memsort.h"
#include "core/str.h"
#include "geometry/measure.h"
#include "model/edgetab.h"
#include "model/model.h"

#include <cmath>
#include <cstddef>
#include <cstring>

namespace {

constexpr uint64_t entry_map_tag = model_tag("ksfs");

BandingEntryTable& table(ProjectModel* model) { return model->banding_entries; }

BandingEntry* entry(ProjectModel* model, int a)
{
    BandingEntryTable& t = table(model);
    return model_array_live_record(t.records, t.count, a);
}

BandingEntryLayer* layer(ProjectModel* model, int a, int b)
{
    BandingEntry* e = entry(model, a);
    // b counts from 0 and must be below both the entry's layer_count and the array size of 5. With
    // layer_count 2, b = 2 gives null, so a setter called for it changes nothing.
    if (!e || b < 0 || b >= e->layer_count || b >= 5) return nullptr;
    return &e->layers[b];
}

// Absolute tolerance, so stored values that differ only by rounding still compare as equal.
bool near(double x, double y) { return std::fabs(x - y) <= math_tolerance; }

void name_copy(char16_t* dst, const char16_t* name)
{
    // A name needs its terminator within 128 units; a longer or null one leaves the old name as it
    // was.
    if (!name || str_len(name) > 127) return;
    // The whole buffer is cleared, not just terminated, because banding_rec_equal compares all 128
    // units and leftovers of a longer name would make equal names differ.
    std::memset(dst, 0, 128 * sizeof(char16_t));
    std::memcpy(dst, name, str_len(name) * sizeof(char16_t));
}

BandingValue* map_item(ProjectModel* model, int edge)
{
    if (edge < 1) return nullptr;
    // Edges count from 1 and the tree from 0, so edge 1 is at position 0. The upper bound is not
    // checked against the edge count here; callers that need it do so themselves.
    return static_cast<BandingValue*>(seqtree_at(&model->edges.entry_map, edge - 1, sizeof(BandingValue)));
}

// The entry index of edge |edge| when it names an entry of the table, else 0.
int entry_of_edge(ProjectModel* model, int edge)
{
    // A negative edge number means the same edge here, so -7 reads the item of edge 7.
    if (edge < 0) edge = -edge;
    if (edge > model->edges.count) return 0;
    const BandingValue* v = map_item(model, edge);
    return v && v->first >= 1 && v->first <= table(model).count ? v->first : 0;
}

} // namespace

int banding_table_reserve(ProjectModel* model, int n)
{
    // Changes only the capacity, with n as the highest usable index; the count is left to the
    // caller. The resize works through a local void pointer, which is stored back whatever the
    // result.
    BandingEntryTable& t = table(model);
    void* p = t.records.items;
    int rc = model_array_resize_elem(&p, &t.records.last, n, sizeof(BandingEntry), false);
    t.records.items = static_cast<BandingEntry*>(p);
    return rc < 0 ? -8001 : 0;
}

int banding_table_present(ProjectModel* model) { return table(model).records.items && table(model).count > 0; }
int banding_table_count(ProjectModel* model) { return table(model).count; }

int banding_table_count_set(ProjectModel* model, int n)
{
    // A negative request leaves the count alone and returns 0. Otherwise the result is the count
    // really stored: with last at 10, asking for 12 stores and returns 10.
    if (n < 0) return 0;
    // The count never claims records that do not exist.
    if (n > table(model).records.last) n = table(model).records.items ? table(model).records.last : 0;
    table(model).count = n;
    return n;
}

void banding_table_free(ProjectModel* model)
{
    // Reserving 0 gives up the records before the table struct is reset; the reset also puts
    // last_id back to its initial value, so id numbering starts over.
    banding_table_reserve(model, 0);
    table(model) = BandingEntryTable{};
}

// Increments before returning, so the value handed out is also the new last id. Ids written
// through banding_entry_id_set do not move this counter.
int banding_entry_next_id(ProjectModel* model) { return ++table(model).last_id; }
int banding_entry_last_id(ProjectModel* model) { return table(model).last_id; }
void banding_entry_last_id_set(ProjectModel* model, int v) { table(model).last_id = v; }

int banding_entry_id(ProjectModel* model, int a)
{
    const BandingEntry* e = entry(model, a);
    return e ? e->id : 0;
}

// Binary search over records 1..count, which needs ids that ascend with the index. Id 0 means no
// entry and gives 0, as does an id that is not found.
int banding_entry_index_of_id(ProjectModel* model, int id)
{
    BandingEntryTable& t = table(model);
    if (id == 0 || !t.records.items || t.count < 1 || t.count > t.records.last) return 0;
    static_assert(offsetof(BandingEntry, id) == 0, "the search compares the leading id");
    const void* hit = mem_bsearch_exact(&id, &t.records.items[1], t.count, sizeof(BandingEntry), math_compare_int);
    // The distance is taken from items[0], not from the start of the search, so a hit on items[3]
    // gives index 3.
    return hit ? int(static_cast<const BandingEntry*>(hit) - t.records.items) : 0;
}

int banding_entry_state(ProjectModel* model, int a)
{
    if (!table(model).records.items || table(model).count <= 0) return 0;
    // Index -1 stands for state 2 without any record behind it, but only while the table has
    // entries.
    if (a == -1) return 2;
    const BandingEntry* e = entry(model, a);
    return e ? e->state : 0;
}

int banding_entry_state_of(ProjectModel* model, const int* a)
{
    // Unlike banding_entry_state, this has no special case for -1; a null pointer gives 0.
    const BandingEntry* e = a ? entry(model, *a) : nullptr;
    return e ? e->state : 0;
}

int banding_entry_type(ProjectModel* model, int a)
{
    const BandingEntry* e = entry(model, a);
    return e ? e->type : 0;
}

double banding_entry_tail_b(ProjectModel* model, int a)
{
    const BandingEntry* e = entry(model, a);
    return e ? e->tail_b : 0.0;
}

int banding_entry_layer_number(ProjectModel* model, int a, int b)
{
    const BandingEntryLayer* l = layer(model, a, b);
    // -1 marks a layer that is not there, which keeps it apart from a stored number 0.
    return l ? l->number : -1;
}

const char16_t* banding_entry_layer_name(ProjectModel* model, int a, int b)
{
    const BandingEntryLayer* l = layer(model, a, b);
    return l ? l->name : u"";
}

void banding_entry_id_set(ProjectModel* model, int a, int id)
{
    // Id 0 is refused because banding_entry_index_of_id treats it as no id at all.
    if (BandingEntry* e = entry(model, a); e && id != 0) e->id = id;
}

void banding_entry_state_set(ProjectModel* model, int a, int v)
{
    if (BandingEntry* e = entry(model, a)) e->state = v;
}

void banding_entry_type_set(ProjectModel* model, int a, int v)
{
    if (BandingEntry* e = entry(model, a)) e->type = v;
}

void banding_entry_switch_set(ProjectModel* model, int a, int v)
{
    if (BandingEntry* e = entry(model, a); e && (v == 0 || v == 1)) e->switch_flag = v;
}

void banding_entry_layer_count_set(ProjectModel* model, int a, int v)
{
    // Only the count changes; layer data stays in place, so raising the count later shows again
    // what those layers held.
    if (BandingEntry* e = entry(model, a); e && v >= 1 && v <= 5) e->layer_count = v;
}

void banding_entry_tail_a_set(ProjectModel* model, int a, double v)
{
    if (BandingEntry* e = entry(model, a)) e->tail_a = v;
}

void banding_entry_tail_b_set(ProjectModel* model, int a, double v)
{
    if (BandingEntry* e = entry(model, a)) e->tail_b = v;
}

void banding_entry_layer_value_a_set(ProjectModel* model, int a, int b, double v)
{
    if (BandingEntryLayer* l = layer(model, a, b)) l->value_a = v;
}

void banding_entry_layer_value_b_set(ProjectModel* model, int a, int b, double v)
{
    if (BandingEntryLayer* l = layer(model, a, b)) l->value_b = v;
}

void banding_entry_layer_number_set(ProjectModel* model, int a, int b, int v)
{
    if (BandingEntryLayer* l = layer(model, a, b)) l->number = v;
}

void banding_entry_layer_name_set(ProjectModel* model, int a, int b, const char16_t* name)
{
    if (BandingEntryLayer* l = layer(model, a, b)) name_copy(l->name, name);
}

void banding_entry_layer_int5_set(ProjectModel* model, int a, int b, int j, int v)
{
    if (BandingEntryLayer* l = layer(model, a, b); l && j >= 0 && j <= 4) l->ints[j] = v;
}

void banding_entry_layer_double5_set(ProjectModel* model, int a, int b, int j, double v)
{
    if (BandingEntryLayer* l = layer(model, a, b); l && j >= 0 && j <= 4) l->doubles[j] = v;
}

void banding_entry_copy_out(ProjectModel* model, int a, BandingEntry* record)
{
    // When the entry does not exist the caller's record is left untouched, so it should be
    // initialised beforehand.
    if (const BandingEntry* e = entry(model, a); e && record) *record = *e;
}

// ---- record accessors ----

double banding_rec_layer_value_a(const BandingEntry* r, int i) { return r->layers[i].value_a; }
// The banding_rec_ accessors work directly on the record passed in. They check neither the pointer
// nor the indices, so layer and inner indices must be within 0..4, and they ignore layer_count.
double banding_rec_layer_value_b(const BandingEntry* r, int i) { return r->layers[i].value_b; }
int banding_rec_layer_number(const BandingEntry* r, int i) { return r->layers[i].number; }
const char16_t* banding_rec_layer_name(const BandingEntry* r, int i) { return r->layers[i].name; }
int banding_rec_layer_int_a(const BandingEntry* r, int i) { return r->layers[i].int_a; }
int banding_rec_layer_int_b(const BandingEntry* r, int i) { return r->layers[i].int_b; }
int banding_rec_layer_int5(const BandingEntry* r, int i, int j) { return r->layers[i].ints[j]; }
double banding_rec_layer_double5(const BandingEntry* r, int i, int j) { return r->layers[i].doubles[j]; }
double banding_rec_tail_a(const BandingEntry* r) { return r->tail_a; }
double banding_rec_tail_b(const BandingEntry* r) { return r->tail_b; }
void banding_rec_layer_number_set(BandingEntry* r, int i, int v) { r->layers[i].number = v; }
void banding_rec_layer_name_set(BandingEntry* r, int i, const char16_t* name) { name_copy(r->layers[i].name, name); }
void banding_rec_tail_a_set(BandingEntry* r, double v) { r->tail_a = v; }
void banding_rec_tail_b_set(BandingEntry* r, double v) { r->tail_b = v; }

// Compares settings only: the id is left out, so two records with different ids can be equal. Two
// null records are not equal.
int banding_rec_equal(const BandingEntry* r1, const BandingEntry* r2)
{
    if (!r1 || !r2) return 0;
    if (r1->state != r2->state || r1->type != r2->type || r1->switch_flag != r2->switch_flag ||
        r1->layer_count != r2->layer_count || !near(r1->tail_a, r2->tail_a) || !near(r1->tail_b, r2->tail_b))
        return 0;
    // Layers past layer_count are ignored, so stale data there cannot prevent a match; the cap
    // keeps the loop inside the array.
    const int layers = r1->layer_count < 5 ? r1->layer_count : 5;
    for (int i = 0; i < layers; ++i) {
        const BandingEntryLayer& x = r1->layers[i];
        const BandingEntryLayer& y = r2->layers[i];
        if (!near(x.value_a, y.value_a) || !near(x.value_b, y.value_b) || x.number != y.number ||
            std::memcmp(x.name, y.name, sizeof x.name) != 0 || x.int_a != y.int_a || x.int_b != y.int_b)
            return 0;
        for (int j = 0; j < 5; ++j)
            if (x.ints[j] != y.ints[j] || !near(x.doubles[j], y.doubles[j])) return 0;
    }
    return 1;
}

// Returns the index of the first equal entry, or appends a copy when add is nonzero. 0 means not
// found, or no room to add. A null record matches nothing, so with add set it appends an empty
// entry.
int banding_entry_find_or_add(ProjectModel* model, const BandingEntry* record, int add)
{
    BandingEntryTable& t = table(model);
    for (int a = 1; a <= t.count; ++a)
        if (const BandingEntry* e = entry(model, a); e && record && banding_rec_equal(e, record)) return a;
    // The limit keeps count + 1 well inside the int range.
    if (add == 0 || t.count >= 0x7ffffffd) return 0;
    if (banding_table_reserve(model, t.count + 1) < 0) return 0;
    const int a = ++t.count;
    t.records.items[a] = record ? *record : BandingEntry{};
    // Replaces the id copied from the caller. A fresh id on the last record keeps ids ascending
    // for the binary search, as long as last_id is not below the ids already in the table.
    t.records.items[a].id = banding_entry_next_id(model);
    return a;
}

// ---- per-edge references ----

int banding_entry_map_exists(ProjectModel* model) { return model->edges.entry_map.count != 0 ? 1 : 0; }

int banding_entry_map_create(ProjectModel* model)
{
    if (banding_entry_map_exists(model)) return 1;
    // Sized by the edge table's slots rather than its current count, so allocated but unused edge
    // slots are covered too. A negative result means failure; an existing map gives 1.
    return banding_entry_map_resize(model, model->edges.slots);
}

void banding_entry_map_free(ProjectModel* model)
{
    seqtree_free(&model->edges.entry_map, &mem_alloc_ops_default, entry_map_tag);
    // The empty tree has count 0, which is how banding_entry_map_exists recognises that there is
    // no map.
    model->edges.entry_map = SeqTree{};
}

BandingValue* banding_edge_entry_slot(ProjectModel* model, int edge)
{
    // Restricted to edges in use, while the raw variant below leaves out the check against the
    // edge count.
    return edge >= 1 && edge <= model->edges.count ? map_item(model, edge) : nullptr;
}

BandingValue* banding_edge_entry_slot_raw(ProjectModel* model, int edge) { return map_item(model, edge); }

void banding_edge_entry_index_set(ProjectModel* model, int edge, int a)
{
    // Creates the map on first use. The index is stored unchecked and judged on reading: 7 stored
    // while the table has 5 entries reads back as 0. The entry flag is not touched;
    // banding_flags_update derives it.
    if (edge < 1 || banding_entry_map_create(model) < 0) return;
    if (BandingValue* v = map_item(model, edge)) v->first = a;
}

int banding_edge_entry_index(ProjectModel* model, int edge)
{
    // Rejects negative edges before entry_of_edge would drop their sign.
    if (edge < 1) return 0;
    return entry_of_edge(model, edge);
}

int banding_edge_entry_state(ProjectModel* model, int edge)
{
    int a = entry_of_edge(model, edge);
    return a > 0 ? banding_entry_state(model, a) : 0;
}

int banding_edge_entry_state_pos(ProjectModel* model, int edge)
{
    // For edge -7 this gives 0, where banding_edge_entry_state would answer for edge 7.
    return edge > 0 ? banding_edge_entry_state(model, edge) : 0;
}

int banding_edge_entry_active(ProjectModel* model, int edge)
{
    return banding_entry_map_exists(model) && banding_edge_entry_state(model, edge) != 0 ? 1 : 0;
}

int banding_edge_entry_state1(ProjectModel* model, int edge)
{
    return banding_table_present(model) && banding_edge_entry_active(model, edge) &&
                   banding_edge_entry_state(model, edge) == 1
               ? 1
               : 0;
}

int banding_edge_entry_not_state1(ProjectModel* model, int edge)
{
    // Not the opposite of the state1 query: an edge without an entry, or whose entry has state 0,
    // gives 0 from both.
    return banding_table_present(model) && banding_edge_entry_active(model, edge) &&
                   banding_edge_entry_state(model, edge) != 1
               ? 1
               : 0;
}

int banding_edge_entry_state5(ProjectModel* model, int edge)
{
    return banding_entry_map_exists(model) && banding_edge_entry_state(model, edge) == 5 ? 1 : 0;
}

int banding_edge_entry_state12(ProjectModel* model, int edge)
{
    return banding_entry_map_exists(model) && banding_edge_entry_state(model, edge) == 12 ? 1 : 0;
}

int banding_edge_has_banding(ProjectModel* model, int edge)
{
    if (!banding_entry_map_exists(model)) return 0;
    int s = banding_edge_entry_state(model, edge);
    // States 2, 4, 5 and 12 count as banded; an entry in state 1 is active but does not.
    return s == 2 || s == 4 || s == 5 || s == 12 ? 1 : 0;
}

int banding_edge_type(ProjectModel* model, int edge)
{
    if (!banding_table_present(model) || !banding_edge_entry_active(model, edge)) return 0;
    return banding_entry_type(model, entry_of_edge(model, edge));
}

int banding_edge_value(ProjectModel* model, int edge)
{
    // The value belongs to the edge, not to the shared entry, and negative edges are refused here
    // although the state queries accept them.
    if (edge < 1 || edge > model->edges.count) return 0;
    if (!banding_table_present(model) || !banding_edge_entry_active(model, edge)) return 0;
    const BandingValue* v = map_item(model, edge);
    return v ? v->second : 0;
}

void banding_edge_value_set(ProjectModel* model, int edge, int v)
{
    // Stored even when the edge has no active entry, but banding_edge_value returns 0 until it has
    // one. Without a map item the value is dropped.
    if (BandingValue* item = banding_edge_entry_slot(model, edge)) item->second = v;
}

int banding_edge_layer_value(ProjectModel* model, int edge, int layer_no)
{
    // layer_no counts from 1, and layer 1 is index 0 in the entry. No active entry, state 1 or a
    // layer outside layer_count all give -1.
    if (layer_no < 1 || !banding_edge_entry_active(model, edge)) return -1;
    int a = entry_of_edge(model, edge);
    if (banding_entry_state(model, a) == 1) return -1;
    return banding_entry_layer_number(model, a, layer_no - 1);
}

double banding_edge_thickness_or_face_angle(ProjectModel* model, int edge)
{
    double v = 0.0;
    int a = entry_of_edge(model, edge);
    const bool state1 = a > 0 && banding_entry_state(model, a) == 1;
    if (state1) v = banding_entry_tail_b(model, a);
    // A state 1 entry answers with its tail_b unless that is practically zero: 2.0 is returned as
    // it is, while 0 falls through to the angle between the edge's two faces, as do other states.
    // A negative edge gets no angle, and if either face is absent the result stays at v.
    if ((!state1 || std::fabs(v) < math_tolerance) && edge > 0) {
        int f1 = 0, f2 = 0;
        model_edge_faces(model, 0, edge, &f1, &f2);
        if (f1 > 0 && f2 > 0) return geom_faces_angle(model, f1, f2);
    }
    return v;
}

int banding_entry_flag_get(ProjectModel* model)
{
    // Without a map the answer is 0 even if entry_flag was left set when the map was freed.
    return banding_entry_map_exists(model) ? model->edges.entry_flag : 0;
}

void banding_entry_flag_set(ProjectModel* model, int v)
{
    if (banding_entry_map_exists(model)) model->edges.entry_flag = v;
}

// Raises the strip and entry flags if at least one edge justifies them. It never clears a flag, so
// one already set stays set even if no edge supports it any longer; a fresh answer needs both at 0
// beforehand.
void banding_flags_update(ProjectModel* model)
{
    EdgeTable& e = model->edges;
    const bool strips = e.strip_map.count != 0, entries = e.entry_map.count != 0;
    if (!strips && !entries) return;
    for (int edge = e.count; edge >= 1; --edge) {
        if (strips && !e.strip_flag) {
            const BandingValue* v =
                static_cast<const BandingValue*>(seqtree_at(&e.strip_map, edge - 1, sizeof(BandingValue)));
            // A nonzero first is enough for strips, whereas an entry reference must also lead to a
            // record whose state is not 0.
            if (v && v->first != 0) e.strip_flag = 1;
        }
        if (entries && !e.entry_flag) {
            const BandingValue* v = map_item(model, edge);
            int a = v && v->first >= 1 && v->first <= table(model).count ? v->first : 0;
            const BandingEntry* r = entry(model, a);
            if (r && r->state != 0) e.entry_flag = 1;
        }
        // Stops once each map that exists has its flag set; a map that does not exist must not
        // hold up the exit.
        if ((!strips || e.strip_flag) && (!entries || e.entry_flag)) break;
    }
}
