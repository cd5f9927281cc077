// Layer state queries and setters, defaults, switch rows and the layer-set table.
#include "appearance/layer.h"

#include <cstring>

#include "album/albumtables.h"
#include "annotation/anntables.h"
#include "model/options.h"
#include "platform/dirs.h"
#include "appearance/layerfile.h"
#include "appearance/pen.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strnum.h"
#include "model/cmdhist.h"
#include "model/model.h"
#include "platform/strtab.h"

namespace {

// Raised when a layer name changes and after a load; the footer bar clears it.
int layers_changed = 0;

LayerState& state(ProjectModel* model) { return model->appearance.layers; }
LayerSetTable& sets(ProjectModel* model) { return model->appearance.layer_sets; }

// The arrays have 257 entries, but entry 0 belongs to no layer, so 0 is refused along with
// negative numbers and 257 upwards. The setters and the per-layer getters rely on this test to
// keep their index inside the arrays.
bool valid(int layer) { return layer >= 1 && layer <= LAYER_COUNT; }

int switch_get(ProjectModel* model, int row, int layer)
{
    return valid(layer) ? str_is_true_char(state(model).rows[row][layer]) : 0;
}

void switch_set(ProjectModel* model, int row, int layer, int value)
{
    // Normalizing on the way in keeps the row to the two switch characters whichever way the
    // caller writes a switch: 0 and '0' both end up as '0'.
    if (valid(layer)) state(model).rows[row][layer] = char(str_flag_char_normalize(value));
}

// The visibility row of the model (sheet 0) or of an album view.
const char* visible_row(ProjectModel* model, int sheet, int entity)
{
    return sheet == 0 ? state(model).rows[LAYER_ROW_VISIBLE] : sheet_entity_layer_flags(model, sheet, entity);
}

// Grows like every 1-based table: to 32 slots, doubling until count + 12 fit; on
// failure once more with exactly count + 12.
int reserve(LayerSetTable* t)
{
    // With count 20 and last 31 the need is 32 and nothing happens; with count 21 it is 33 and the
    // table grows to 64 slots. An empty table has last 0, which passes for one slot and still
    // falls short of 12.
    const int64_t need = int64_t(t->count) + 12;
    if (int64_t(t->last) + 1 >= need) return 0;
    if (t->count >= 0x7ffffffe) return -8001;
    int64_t slots = 32;
    while (slots < need) slots *= 2;
    if (slots > 0x7fffffff) slots = 0x7fffffff;
    auto* items = static_cast<LayerSet*>(mem_heap_realloc(t->items, size_t(slots) * sizeof(LayerSet)));
    // The table's fields are assigned only after an allocation has succeeded, so when both
    // attempts fail, count, last and items keep their old values.
    if (!items) {
        slots = need;
        items = static_cast<LayerSet*>(mem_heap_realloc(t->items, size_t(slots) * sizeof(LayerSet)));
        if (!items) return -8001;
    }
    // An unallocated table also has last 0, so the pointer decides whether there are old slots to
    // keep. Only the slots behind them are zeroed.
    const int64_t old = t->items ? int64_t(t->last) + 1 : 0;
    std::memset(static_cast<void*>(items + old), 0, size_t(slots - old) * sizeof(LayerSet));
    t->items = items;
    t->last = int32_t(slots - 1);
    return 0;
}

}  // namespace

int layer_count() { return LAYER_COUNT; }

int layer_visible_get(ProjectModel* model, int layer, int sheet, int entity)
{
    if (!valid(layer)) return 0;
    // A view may have no row, in which case every layer counts as hidden there.
    const char* row = visible_row(model, sheet, entity);
    return row ? str_is_true_char(row[layer]) : 0;
}

int layer_pickable_get(ProjectModel* model, int layer) { return switch_get(model, LAYER_ROW_PICKABLE, layer); }
int layer_changeable_get(ProjectModel* model, int layer) { return switch_get(model, LAYER_ROW_CHANGEABLE, layer); }

void layer_visible_set(ProjectModel* model, int layer, int value) { switch_set(model, LAYER_ROW_VISIBLE, layer, value); }
void layer_pickable_set(ProjectModel* model, int layer, int value) { switch_set(model, LAYER_ROW_PICKABLE, layer, value); }
void layer_changeable_set(ProjectModel* model, int layer, int value)
{
    switch_set(model, LAYER_ROW_CHANGEABLE, layer, value);
}

// Layers 1..256 answer their pen as stored; entry 0 is folded into the ordinary pens.
int layer_pen_get(ProjectModel* model, int layer)
{
    if (valid(layer)) return state(model).pens[layer];
    if (layer != 0) return 1;
    const int pen = pen_index_wrap(state(model).pens[0], PEN_COUNT);
    return pen > 0 ? pen : 1;
}

void layer_pen_set(ProjectModel* model, int layer, int pen)
{
    if (valid(layer)) state(model).pens[layer] = pen;
}

int layer_linetype_get(ProjectModel* model, int layer)
{
    if (!valid(layer)) return 1;
    // The setter stores any number, so the range is enforced on reading; a zeroed state therefore
    // answers line type 1.
    const int t = state(model).linetypes[layer];
    return t >= 1 && t <= 10 ? t : 1;
}

void layer_linetype_set(ProjectModel* model, int layer, int linetype)
{
    if (valid(layer)) state(model).linetypes[layer] = linetype;
}

const char16_t* layer_name_get(ProjectModel* model, int layer) { return valid(layer) ? state(model).names[layer] : u""; }

void layer_name_set(ProjectModel* model, int layer, const char16_t* name)
{
    if (valid(layer)) str_copy_bounded(state(model).names[layer], name ? name : u"", LAYER_NAME_UNITS);
    layers_changed = 1;
}

// Up to layer 99 the padded and the plain form differ; from 100 on they are the same text. Outside
// 1..256 the name is "" and matches neither.
int layer_has_default_name(ProjectModel* model, int layer)
{
    const char16_t* name = layer_name_get(model, layer);
    char16_t padded[64];
    layer_default_name_format(padded, layer);
    return str_compare(name, padded, 0) == 0 || str_compare(name, str_from_int(layer), 0) == 0;
}

int layer_changed_flag_get() { return layers_changed; }
void layer_changed_flag_set(ProjectModel*, int flag) { layers_changed = flag; }

// Resets the layer state only; the layer-set table stays as it is. With current_set 0 no set is
// current until layer_sets_ensure or a caller chooses one.
void layer_defaults_set(ProjectModel* model)
{
    LayerState& s = state(model);
    for (int i = 0; i < LAYER_ROW; ++i) {
        s.pens[i] = 1;
        s.linetypes[i] = 1;
        std::memset(s.names[i], 0, sizeof s.names[i]);
        layer_default_name_format(s.names[i], i);
    }
    layer_flags_all_on(s.rows);
    s.current_set = 0;
}

// The size comes from the type because an array parameter is really a pointer, so sizeof rows
// would cover only its first few bytes. A byte fill is enough since each switch is one char.
void layer_flags_all_on(LayerRows rows) { std::memset(rows, '1', sizeof(LayerRows)); }
void layer_flags_copy(LayerRows destination, const LayerRows source) { std::memcpy(destination, source, sizeof(LayerRows)); }
void layer_flags_set(ProjectModel* model, const LayerRows rows) { layer_flags_copy(state(model).rows, rows); }
void layer_flags_clear(LayerRows rows) { std::memset(rows, 0, sizeof(LayerRows)); }

// Zero differs from the defaults: names become empty, the switches hold 0 instead of '1', and
// layers 1..256 answer pen 0. Use layer_defaults_set for pen 1 and switches on.
void layer_state_clear(ProjectModel* model) { std::memset(static_cast<void*>(&state(model)), 0, sizeof(LayerState)); }

void layer_state_copy(LayerState* destination, const LayerState* source)
{
    // memcpy must not be given overlapping blocks, so copying a state onto itself is skipped.
    if (destination != source) std::memcpy(static_cast<void*>(destination), source, sizeof(LayerState));
}

void layer_table_clear(ProjectModel* model) { layer_state_clear(model); }

// Weighting by the layer number makes the position count: switching off layer 5 alone lowers the
// sum by 5. With all 256 layers on it is 32896 * 49 = 1611904, far inside an int. A view without a
// row gives 0.
int layer_row_signature(ProjectModel* model, int sheet, int entity)
{
    const char* row = visible_row(model, sheet, entity);
    int sum = 0;
    for (int i = 1; row && i <= LAYER_COUNT; ++i) sum += i * static_cast<unsigned char>(row[i]);
    return sum;
}

void layer_current_all_on(ProjectModel* model)
{
    const int layer = opt_current_layer_get(model);
    for (int row = 0; row < 3; ++row) switch_set(model, row, layer, 1);
}

int layer_part_count(ProjectModel* model, int layer)
{
    int n = 0;
    for (int i = 1; i <= model->parts.count; ++i)
        if (attr_part_layer_get(model, i) == layer) ++n;
    return n;
}

// Stops at the first match, so it is the cheaper question when the number of parts does not
// matter.
int layer_has_parts(ProjectModel* model, int layer)
{
    for (int i = 1; i <= model->parts.count; ++i)
        if (attr_part_layer_get(model, i) == layer) return 1;
    return 0;
}

int layer_used_by_dimensions(ProjectModel* model, int layer)
{
    for (int i = 1; i <= model->annotation.dim_count; ++i)
        if (dim_model_layer_get(model, i) == layer) return 1;
    return 0;
}

int layer_used_by_texts(ProjectModel* model, int layer)
{
    for (int i = 1; i <= model->annotation.text_count; ++i)
        if (text_layer_get(model, i) == layer) return 1;
    return 0;
}

// Growing may move the items before the copy is made, so set must not point into this same table.
// The count rises only after space is secured, and it doubles as the index of the new set.
int layer_set_append(LayerSetTable* table, const LayerSet* set)
{
    if (int rc = reserve(table); rc < 0) return rc;
    table->items[++table->count] = *set;
    return table->count;
}

int layer_set_add(ProjectModel* model, const LayerSet* set) { return layer_set_append(&sets(model), set); }

int layer_set_count(ProjectModel* model) { return sets(model).count; }

// The pointer leads into the table itself, so it holds only until the table grows or is freed.
const LayerSet* layer_set_get(ProjectModel* model, int index)
{
    if (index < 1 || index > sets(model).count) return nullptr;
    return &sets(model).items[index];
}

// The stored index is not corrected here; a deleted or missing set is merely answered as 0. This
// is also what covers layer_set_current_set, which stores any index unchecked.
int layer_set_current_get(ProjectModel* model)
{
    const int i = state(model).current_set;
    if (i < 1 || i > sets(model).count) return 0;
    return sets(model).items[i].status == -1 ? 0 : i;
}

void layer_set_current_set(ProjectModel* model, int index) { state(model).current_set = index; }

// Resetting count and last together with the pointer makes the next append allocate afresh instead
// of writing into released slots.
void layer_set_list_free(LayerSetTable* table)
{
    mem_heap_free(table->items);
    *table = LayerSetTable{};
}

void layer_set_table_free(ProjectModel* model) { layer_set_list_free(&sets(model)); }

int layer_sets_ensure(ProjectModel* model)
{
    if (sets(model).count == 0) {
        LayerSet set{};
        const char16_t* name = strtab_load(21009);
        str_copy_bounded(set.name, name[0] ? name : u"Original layers", LAYER_NAME_UNITS);
        layer_flags_copy(set.rows, state(model).rows);
        // Leaving here keeps current_set unchanged, so it does not point at a set that could not
        // be added.
        if (int rc = layer_set_add(model, &set); rc < 0) return rc;
        state(model).current_set = 1;
    }
    // Only an index above the count is replaced; 0 stays 0 and means that no set is current.
    if (state(model).current_set > sets(model).count) state(model).current_set = 1;
    return sets(model).count;
}

void layer_defaults_load(ProjectModel* model)
{
    // The defaults go in first because the files may be missing or end early, and whatever they do
    // not supply must already have a value.
    layer_defaults_set(model);
    if (const char16_t* folder = dirs_user_settings_folder(0, 0)) {
        char16_t prefix[300];
        // The folder takes at most 259 characters of the 300 units, which leaves at least 41 for
        // either file name and its terminator.
        str_copy_bounded(prefix, folder, 260);
        const size_t n = str_len(prefix);
        str_copy_bounded(prefix + n, u"ormix_layer_default", 300 - n);
        layer_file_read(&state(model), prefix);
        // Writing at n again replaces the first file name and keeps the folder part.
        str_copy_bounded(prefix + n, u"ormix_layer_states", 300 - n);
        layer_set_table_free(model);
        layer_set_file_read(1, &sets(model), prefix);
    }
    // This comes last so that a default set, if one is needed, copies the switch rows the preset
    // has just supplied.
    layer_sets_ensure(model);
}
