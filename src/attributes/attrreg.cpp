/*
 * Keeps one global table of descriptors, filled from the static rows, sorted by id and then
 * searched by binary search. Setup builds the table first and afterwards loads the display names,
 * since names are set by sorted index. Lookups return 1-based indices, with 0 for not found, and
 * the property getters turn an unknown id into 0 or null. The functions at the end sort ids into
 * registry, project definition or out of range, and decide whether an attribute applies to an
 * entity kind.
 */
#include "attributes/attrreg.h"

#include "attributes/attraccess.h"
#include "attributes/attrdefs.h"
#include "attributes/attrregrows.h"
#include "core/memheap.h"
#include "core/str.h"
#include "platform/strtab.h"

#include <algorithm>
#include <cstring>

namespace {

AttrRegistry g_registry;

// Registry ids run from 0 to this; larger ids lie outside every table.
constexpr int kLargestRegistryId = 999999999;

int slot_of_letter(char c)
{
    switch (c) {
    case 'P': return ATTR_CB_PART;
    case 'G': return ATTR_CB_GROUP;
    case 'O': return ATTR_CB_NGO;
    case 'J': return ATTR_CB_PROJ;
    case 'M': return ATTR_CB_MAT;
    default: return -1;
    }
}

// Unknown letters map to -1, which equals no slot, so they have no effect.
bool lists(const char* kinds, int slot)
{
    for (const char* c = kinds; *c; ++c)
        if (slot_of_letter(*c) == slot) return true;
    return false;
}

void fill(AttrDescriptor* d, const AttrRegRow& row)
{
    d->id = row.id;
    d->caption = row.caption;
    d->value_type = row.value_type;
    d->decimals = row.decimals;
    d->aggregation = row.aggregation;
    d->computed = row.computed;
    d->flags = row.flags;
    d->key = row.key;
    for (int slot = 0; slot < ATTR_CB_KINDS; ++slot) {
        const bool get = lists(row.get_kinds, slot);
        const bool set = lists(row.set_kinds, slot);
        // A kind listed in neither string keeps the null callbacks of the zeroed table.
        if (get || set) d->callbacks[slot] = attr_cb_select(row.id, AttrCallbackKind(slot), get, set);
    }
}

// Slot 0 is refused like an index past the end, so callers get null for both.
AttrDescriptor* at(int i) { return i >= 1 && i <= g_registry.count ? &g_registry.descriptors[i] : nullptr; }

}  // namespace

int attr_registry_build()
{
    // Any earlier table is released first, so descriptor pointers obtained before a rebuild must
    // not be used afterwards.
    attr_registry_free();
    auto* table = static_cast<AttrDescriptor*>(mem_heap_calloc(ATTR_REGISTRY_SLOTS, sizeof(AttrDescriptor)));
    if (!table) return -1;
    // Rows start at slot 1, and the second condition keeps the copy inside the table.
    for (int k = 0; k < kAttrRegRowCount && k + 1 < ATTR_REGISTRY_SLOTS; ++k) fill(&table[k + 1], kAttrRegRows[k]);
    g_registry.descriptors = table;
    g_registry.count = kAttrRegRowCount;
    // Id 3 is looked for by a plain scan because the rows are not sorted yet.
    for (int i = 1; i <= g_registry.count; ++i)
        if (table[i].id == 3) {
            list_strings_append_fixed(u"$bauteilname", &table[i].aliases);
            list_strings_append_fixed(u"$part name", &table[i].aliases);
        }
    attr_registry_sort();
    return 0;
}

void attr_registry_free()
{
    // With an empty registry the count is 0, so the null table is not touched.
    for (int i = 1; i <= g_registry.count; ++i) {
        list_int_free(&g_registry.descriptors[i].aliases);
        list_int_free(&g_registry.descriptors[i].presets);
    }
    mem_heap_free(g_registry.descriptors);
    g_registry = AttrRegistry{};
}

void attr_registry_sort()
{
    if (!g_registry.descriptors) return;
    // Slot 0 stays where it is. The binary search by id depends on this order, so it must be
    // restored whenever ids change.
    std::stable_sort(g_registry.descriptors + 1, g_registry.descriptors + 1 + g_registry.count,
                     [](const AttrDescriptor& a, const AttrDescriptor& b) { return a.id < b.id; });
}

AttrRegistry* attr_registry() { return &g_registry; }

int attr_registry_setup()
{
    if (int rc = attr_registry_build(); rc < 0) return rc;
    // Entries without a caption get an empty display name.
    for (int i = 1; i <= g_registry.count; ++i) attr_registry_name_set(i, attr_registry_caption(i));
    return 0;
}

int attr_registry_count() { return g_registry.count; }

int attr_registry_id_at(int i)
{
    const AttrDescriptor* d = at(i);
    return d ? d->id : 0;
}

const char16_t* attr_registry_caption(int i)
{
    const AttrDescriptor* d = at(i);
    if (!d || d->caption == 0) return u"";
    const char16_t* text = strtab_load(d->caption);
    return text ? text : u"";
}

const char16_t* attr_registry_name_at(int i)
{
    // Static storage keeps the returned pointer valid after the call.
    static const char16_t empty[1] = {0};
    if (i == 0 && g_registry.descriptors) return g_registry.descriptors[0].display_name;
    const AttrDescriptor* d = at(i);
    return d ? d->display_name : empty;
}

int attr_registry_name_set(int i, const char16_t* text)
{
    AttrDescriptor* d = at(i);
    // The limit is the size of the display name array. Null clears the name, and a bad index is
    // ignored with the same result 0.
    if (d) str_copy_bounded(d->display_name, text ? text : u"", 256);
    return 0;
}

int attr_registry_index_of_key(const char16_t* key)
{
    if (!key) return 0;
    // The table is ordered by id, not by key, so this has to be a linear scan; descriptors without
    // a key are skipped.
    for (int i = 1; i <= g_registry.count; ++i) {
        const AttrDescriptor& d = g_registry.descriptors[i];
        if (d.key && str_compare(d.key, key, 0) == 0) return i;
    }
    return 0;
}

int attr_registry_index_of_id(int id)
{
    // With ids 3, 7, 12 a search for 12 tests slot 2, moves lo to 3 and returns 3.
    int lo = 1, hi = g_registry.count;
    while (lo <= hi) {
        const int mid = lo + (hi - lo) / 2;
        const int v = g_registry.descriptors[mid].id;
        if (v == id) return mid;
        if (v < id) lo = mid + 1;
        else hi = mid - 1;
    }
    return 0;
}

const AttrDescriptor* attr_registry_find(int id)
{
    const int i = attr_registry_index_of_id(id);
    return i ? &g_registry.descriptors[i] : nullptr;
}

int attr_registry_value_type(ProjectModel*, int id)
{
    const AttrDescriptor* d = attr_registry_find(id);
    // An unknown id gives 0, the same value as the text type, so callers cannot tell the two apart
    // here.
    return d ? d->value_type : 0;
}

int attr_registry_decimals(ProjectModel*, int id)
{
    const AttrDescriptor* d = attr_registry_find(id);
    return d ? d->decimals : 0;
}

int attr_registry_aggregation(ProjectModel*, int id)
{
    const AttrDescriptor* d = attr_registry_find(id);
    return d ? d->aggregation : 0;
}

int attr_registry_computed(ProjectModel*, int id)
{
    const AttrDescriptor* d = attr_registry_find(id);
    return d && d->computed ? 1 : 0;
}

int attr_registry_flags(ProjectModel*, int id, int mask)
{
    const AttrDescriptor* d = attr_registry_find(id);
    return d ? d->flags & mask : 0;
}

int attr_registry_kind_mask(ProjectModel*, int id)
{
    // One bit per slot in enum order, with 8 left out: getters for part and project give 1 + 16 =
    // 17. A slot that has just a setter adds nothing.
    static const int bits[ATTR_CB_KINDS] = {1, 2, 4, 16, 32};
    const AttrDescriptor* d = attr_registry_find(id);
    int mask = 0;
    for (int slot = 0; d && slot < ATTR_CB_KINDS; ++slot)
        if (d->callbacks[slot].get) mask |= bits[slot];
    return mask;
}

const FixedStringList* attr_registry_presets(int id)
{
    const AttrDescriptor* d = attr_registry_find(id);
    // The pointer leads into the registry table and ends with it.
    return d ? &d->presets : nullptr;
}

int attr_registry_next_id(ProjectModel* model, int id)
{
    int index = 0;
    if (attr_id_classify_only(model, id, &index) != ATTR_ID_REGISTRY) return 0;
    // Id 0 has index 0 and so leads to the first id, while the last one leads past the end and
    // gives 0; a loop can start and stop at 0. A registry-range id that is not in the table also
    // leads to the first id.
    return attr_registry_id_at(index + 1);
}

// Classifies by range alone, so a registry result may come with index 0 when no descriptor has the
// id. For an id out of range the index is not written.
int attr_id_classify(ProjectModel* model, int id, int* index)
{
    if (id < 0) {
        if (index) *index = model ? attr_def_index_of_id(model, id) : 0;
        return ATTR_ID_DEFINITION;
    }
    if (id > kLargestRegistryId) return ATTR_ID_OUTSIDE;
    if (index) *index = id == 0 ? 0 : attr_registry_index_of_id(id);
    return ATTR_ID_REGISTRY;
}

int attr_id_classify_only(ProjectModel* model, int id, int* index)
{
    int found = 0;
    const int cls = attr_id_classify(model, id, &found);
    // Unlike the plain classification, this sets the index in every case.
    if (index) *index = cls == ATTR_ID_OUTSIDE ? 0 : found;
    return cls;
}

const char16_t* attr_name_get(ProjectModel* model, int id)
{
    if (id < 0) {
        const char16_t* name = model ? attr_def_name_get(model, attr_def_index_of_id(model, id)) : nullptr;
        return name ? name : u"";
    }
    if (id > kLargestRegistryId) return u"";
    // An id not in the table ends up at index 0, whose display name is blank.
    return attr_registry_name_at(id == 0 ? 0 : attr_registry_index_of_id(id));
}

int attr_callback_kind(int kind)
{
    switch (kind) {
    case 4: return ATTR_CB_PART;
    case 6: return ATTR_CB_GROUP;
    case 17: return ATTR_CB_NGO;
    case 18: return ATTR_CB_PROJ;
    case 28: return ATTR_CB_MAT;
    default: return -1;
    }
}

int attr_applies_to_kind(ProjectModel* model, int kind, int id)
{
    if (id == 0) return 0;
    const int cls = attr_id_classify(model, id, nullptr);
    // Project definitions apply to every kind, and ids beyond the registry range are let through
    // here too.
    if (cls != ATTR_ID_REGISTRY) return 1;
    // Must stay in step with the bits of the kind mask. Kind 17 has slot 2 and bit 4, so an
    // attribute with mask 3 does not apply to it.
    static const int bits[ATTR_CB_KINDS] = {1, 2, 4, 16, 32};
    const int slot = attr_callback_kind(kind);
    if (slot < 0 || !(attr_registry_kind_mask(model, id) & bits[slot])) return 0;
    if (attr_registry_flags(model, id, ATTR_FLAG_NOT_OFFERED)) return 0;
    return model_entity_attr_has_accessor(model, kind, id);
}
