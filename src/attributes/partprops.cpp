/*
 * Stores part properties as one optional array per property, indexed by part number from 1. An
 * absent array reads as a default, and a setter creates or grows its array to the part capacity
 * unless it is told to write only where one exists. The four CAM paths and the CAM status form a
 * group that is grown together. Text arrays own heap copies of their strings, so these have to be
 * freed before an array shrinks. World and group are kept in the model's attribute columns
 * instead. Unit ids, material assignment, slot setup and copying between models build on these
 * arrays.
 */
#include "attributes/partprops.h"

#include <algorithm>

#include "model/options.h"
#include "appearance/mat.h"
#include "core/list.h"
#include "core/memheap.h"
#include "model/change.h"
#include "core/str.h"
#include "model/model.h"
#include "model/viewhook.h"
#include "model/worldtab.h"

#include <initializer_list>

namespace {

bool in_parts(ProjectModel* model, int i) { return i >= 1 && i <= model->parts.count; }

// Returns -1 for a bad part and -8001 when the column cannot grow. With create off, an absent
// column stays absent and the call still succeeds, but an existing column that is too short grows
// all the same.
int column_set(ProjectModel* model, GrowArr<int32_t>& column, int i, int value, bool create)
{
    if (!in_parts(model, i)) return -1;
    if (!column.items || column.last < i) {
        if (!create && !column.items) return 0;
        // Growing to the part capacity rather than to i means that writes for the following parts
        // already find room.
        if (model_array_resize(column, model->parts.slots + 2, model_array_resize_i32) < 0) return -8001;
    }
    column.items[i] = value;
    return 0;
}

} // namespace

namespace {

// Defaults of absent columns and of new slots.
int int_default(PartIntColumn c) { return c == PART_FLAT_DATA ? 1 : 0; }

// Frees the strings above index n. It has to run before the array is cut, since the array holds
// the only pointers to them, and it nulls the slots so that a failed resize leaves no dangling
// pointers behind. Slot 0 is not covered, even for n = 0.
void text_column_resize_free(GrowArr<char16_t*>& c, int n)
{
    for (int i = n + 1; c.items && i <= c.last; ++i) {
        mem_heap_free(c.items[i]);
        c.items[i] = nullptr;
    }
}

// Makes sure that slot i exists, growing an absent or short column to the part capacity. The
// resize helper has to fit the element type: callers pass the i32 one for ints and the ptr one for
// doubles and texts.
template <class T>
int grow_for(ProjectModel* model, GrowArr<T>& column, int i, int (*fn)(void**, int32_t*, int))
{
    if (column.items && i <= column.last) return 0;
    return model_array_resize(column, model->parts.slots + 2, fn);
}

} // namespace

// Brings the four paths and the status to the same size, creating those that are absent. If one
// fails, the others may already have the new size; cam_columns_reach tests all five, so the next
// write tries again.
int attr_part_props_cam_resize(PartProps* props, int n)
{
    for (int k = 0; k < 4; ++k) {
        GrowArr<char16_t*>& c = props->texts[PART_CAM_PATH1 + k];
        text_column_resize_free(c, n);
        if (int rc = model_array_resize(c, n, model_array_resize_ptr); rc < 0) return rc;
    }
    return model_array_resize(props->ints[PART_CAM_STATUS], n, model_array_resize_i32);
}

namespace {

// The four CAM paths and the CAM status exist together; grown to the part capacity
// when one of them does not hold slot i.
int cam_columns_reach(ProjectModel* model, int i)
{
    PartProps& p = model->part_props;
    bool reach = p.ints[PART_CAM_STATUS].items && p.ints[PART_CAM_STATUS].last >= i;
    // A single short or absent column is enough to have the whole group resized.
    for (int k = 0; k < 4; ++k) reach = reach && p.texts[PART_CAM_PATH1 + k].items && p.texts[PART_CAM_PATH1 + k].last >= i;
    return reach ? 0 : attr_part_props_cam_resize(&p, model->parts.slots + 1);
}

} // namespace

// Fits the columns to n slots. Without create_all only existing columns are touched, so a property
// that no part uses stays without an array.
int attr_part_props_resize(PartProps* props, int n, int create_all)
{
    for (GrowArr<int32_t>* c : {&props->unit_no, &props->workshop, &props->layer, &props->visibility}) {
        if (!c->items && !create_all) continue;
        const int old = c->items ? c->last : 0;
        if (int rc = model_array_resize(*c, n, model_array_resize_i32); rc < 0) return rc;
        // New workshop slots get 1, the same value an absent workshop column reads as. Growing
        // from 5 to 8 fills slots 6, 7 and 8.
        if (c == &props->workshop)
            for (int i = old + 1; i <= c->last; ++i) c->items[i] = 1;
    }
    for (int k = 0; k < PART_INT_COLUMNS; ++k) {
        GrowArr<int32_t>& c = props->ints[k];
        // The CAM status is left to attr_part_props_cam_resize at the end, so that it keeps the
        // same size as the paths.
        if (k == PART_CAM_STATUS || (!c.items && !create_all)) continue;
        if (int rc = model_array_resize(c, n, model_array_resize_i32); rc < 0) return rc;
    }
    for (GrowArr<double>& c : props->doubles) {
        if (!c.items && !create_all) continue;
        if (int rc = model_array_resize(c, n, model_array_resize_ptr); rc < 0) return rc;
    }
    for (int k = 0; k < PART_TEXT_COLUMNS; ++k) {
        GrowArr<char16_t*>& c = props->texts[k];
        if ((k >= PART_CAM_PATH1 && k <= PART_CAM_PATH4) || (!c.items && !create_all)) continue;
        text_column_resize_free(c, n);
        if (int rc = model_array_resize(c, n, model_array_resize_ptr); rc < 0) return rc;
    }
    // Either of the two columns is taken as a sign that the CAM group exists, so a group that is
    // only partly there is completed here.
    const bool cam = props->ints[PART_CAM_STATUS].items || props->texts[PART_CAM_PATH1].items;
    return cam || create_all ? attr_part_props_cam_resize(props, n) : 0;
}

void model_part_props_free(PartProps* props)
{
    model_array_resize(props->unit_no, 0, model_array_resize_i32);
    model_array_resize(props->workshop, 0, model_array_resize_i32);
    model_array_resize(props->layer, 0, model_array_resize_i32);
    model_array_resize(props->visibility, 0, model_array_resize_i32);
    for (GrowArr<int32_t>& c : props->ints) model_array_resize(c, 0, model_array_resize_i32);
    for (GrowArr<double>& c : props->doubles) model_array_resize(c, 0, model_array_resize_ptr);
    for (GrowArr<char16_t*>& c : props->texts) {
        text_column_resize_free(c, 0);
        // The helper above starts at slot 1, so slot 0 is freed separately before the array goes.
        mem_heap_free(c.items ? c.items[0] : nullptr);
        model_array_resize(c, 0, model_array_resize_ptr);
    }
}

// A column can be shorter than the part count, so i is tested against both. Outside either bound
// the result is the column's default, 1 for PART_FLAT_DATA and 0 for the others.
int attr_part_int_get(ProjectModel* model, PartIntColumn column, int i)
{
    const GrowArr<int32_t>& c = model->part_props.ints[column];
    return in_parts(model, i) && c.items && i <= c.last ? c.items[i] : int_default(column);
}

// Gives the same values as attr_part_int_get for each part from first to first + n - 1, but with
// one block copy. The range may begin below part 1 and run past the last part.
void attr_part_ints_read(ProjectModel* model, PartIntColumn column, int first, int n, int32_t* out)
{
    if (n <= 0) return;
    const GrowArr<int32_t>& c = model->part_props.ints[column];
    // Stored values for parts lo .. hi - 1, the default around them.
    const int64_t end = int64_t(first) + n;
    // For first = -1, n = 5 and two stored parts, end is 4, lo is 1 and hi is 3: the output is two
    // defaults, the values of parts 1 and 2, then one default. The sums are made in 64 bits
    // because first + n can exceed the int range.
    const int64_t lo = std::clamp<int64_t>(1, first, end);
    // Clamping to lo keeps hi from falling below it when the range starts past the last part: with
    // first = 10 and two parts, both become 10 and nothing is copied.
    const int64_t hi = c.items ? std::clamp<int64_t>(int64_t(std::min(model->parts.count, c.last)) + 1, lo, end) : lo;
    std::fill(out, out + (lo - first), int_default(column));
    if (hi > lo) std::copy(c.items + lo, c.items + hi, out + (lo - first));
    std::fill(out + (hi - first), out + n, int_default(column));
}

// The index is tested first, so a bad part gives -8002 even when the column is absent. With
// only_if_present, an absent column makes the call return 0 without storing anything.
int attr_part_int_set(ProjectModel* model, PartIntColumn column, int i, int value, int only_if_present)
{
    GrowArr<int32_t>& c = model->part_props.ints[column];
    if (!in_parts(model, i)) return -8002;
    if (only_if_present && !c.items) return 0;
    if (int rc = grow_for(model, c, i, model_array_resize_i32); rc < 0) return rc;
    c.items[i] = value;
    return 0;
}

double attr_part_double_get(ProjectModel* model, PartDoubleColumn column, int i)
{
    const GrowArr<double>& c = model->part_props.doubles[column];
    return in_parts(model, i) && c.items && i <= c.last ? c.items[i] : 0.0;
}

// Follows the same order of checks and the same return codes as attr_part_int_set.
int attr_part_double_set(ProjectModel* model, PartDoubleColumn column, int i, double value, int only_if_present)
{
    GrowArr<double>& c = model->part_props.doubles[column];
    if (!in_parts(model, i)) return -8002;
    if (only_if_present && !c.items) return 0;
    if (int rc = grow_for(model, c, i, model_array_resize_ptr); rc < 0) return rc;
    c.items[i] = value;
    return 0;
}

// Gives an empty text instead of null for a bad part, an absent column or an unset slot. A stored
// text is returned as the column's own string, which the next attr_part_text_set on this part
// frees.
const char16_t* attr_part_text_get(ProjectModel* model, PartTextColumn column, int i)
{
    const GrowArr<char16_t*>& c = model->part_props.texts[column];
    return in_parts(model, i) && c.items && i <= c.last && c.items[i] ? c.items[i] : u"";
}

// Null and empty text are both stored as a null slot, which attr_part_text_get reads as empty.
// Every failure comes back as -1, unlike the -8002 of the number setters.
int attr_part_text_set(ProjectModel* model, PartTextColumn column, int i, const char16_t* text, int only_if_present)
{
    GrowArr<char16_t*>& c = model->part_props.texts[column];
    if (!in_parts(model, i)) return -1;
    if (only_if_present && !c.items) return 0;
    if (grow_for(model, c, i, model_array_resize_ptr) < 0) return -1;
    char16_t* copy = nullptr;
    // The copy is made before the old string is freed, so text may be the slot's own current
    // string, and a failed copy leaves the old value in place.
    if (text && *text && (str_set_dup(&copy, text) < 0 || !copy)) return -1;
    mem_heap_free(c.items[i]);
    c.items[i] = copy;
    return 0;
}

int attr_part_int_present(ProjectModel* model, PartIntColumn column) { return model->part_props.ints[column].items != nullptr; }
int attr_part_double_present(ProjectModel* model, PartDoubleColumn column)
{
    return model->part_props.doubles[column].items != nullptr;
}
int attr_part_text_present(ProjectModel* model, PartTextColumn column) { return model->part_props.texts[column].items != nullptr; }

int attr_part_material_id_get(ProjectModel* model, int i) { return attr_part_int_get(model, PART_MATERIAL_ID, i); }

// Reports a bad part as -1 instead of -8002; other codes pass unchanged.
int attr_part_material_id_set(ProjectModel* model, int i, int id)
{
    const int rc = attr_part_int_set(model, PART_MATERIAL_ID, i, id, 0);
    return rc == -8002 ? -1 : rc;
}

int attr_part_core_hatch_get(ProjectModel* model, int i) { return attr_part_int_get(model, PART_CORE_HATCH, i); }
int attr_part_core_hatch_set(ProjectModel* model, int i, int id, int only_if_present)
{
    return attr_part_int_set(model, PART_CORE_HATCH, i, id, only_if_present);
}
const char16_t* attr_part_core_material_get(ProjectModel* model, int i) { return attr_part_text_get(model, PART_CORE_MATERIAL, i); }
int attr_part_core_material_set(ProjectModel* model, int i, const char16_t* text, int only_if_present)
{
    return attr_part_text_set(model, PART_CORE_MATERIAL, i, text, only_if_present);
}
const char16_t* attr_part_label_image_get(ProjectModel* model, int i) { return attr_part_text_get(model, PART_LABEL_IMAGE, i); }

const char16_t* attr_part_program_type_get(ProjectModel* model, int i)
{
    // Without the column the answer is empty, which differs from a stored value other than 2, read
    // as F.
    if (!in_parts(model, i) || !attr_part_int_present(model, PART_PROGRAM_TYPE)) return u"";
    return attr_part_int_get(model, PART_PROGRAM_TYPE, i) == 2 ? u"B" : u"F";
}

int attr_part_smoothness_angle_set(ProjectModel* model, int i, double degrees)
{
    return attr_part_double_set(model, PART_SMOOTHNESS, i, degrees, 0);
}
double attr_part_fcoat_extra_length_get(ProjectModel* model, int i) { return attr_part_double_get(model, PART_FCOAT_EXTRA, i); }
int attr_part_fcoat_extra_length_set(ProjectModel* model, int i, double value, int only_if_present)
{
    return attr_part_double_set(model, PART_FCOAT_EXTRA, i, value, only_if_present);
}
double attr_part_dimension_extra_l_get(ProjectModel* model, int i)
{
    return attr_part_double_get(model, PART_DIMENSION_EXTRA, i);
}
int attr_part_dimension_extra_l_set(ProjectModel* model, int i, double value, int only_if_present)
{
    return attr_part_double_set(model, PART_DIMENSION_EXTRA, i, value, only_if_present);
}
double attr_part_weight_spec_get(ProjectModel* model, int i) { return attr_part_double_get(model, PART_WEIGHT_SPEC, i); }
int attr_part_weight_spec_set(ProjectModel* model, int i, double value, int only_if_present)
{
    return attr_part_double_set(model, PART_WEIGHT_SPEC, i, value, only_if_present);
}
int attr_part_flat_data_get(ProjectModel* model, int i) { return attr_part_int_get(model, PART_FLAT_DATA, i); }
int attr_part_flat_data_set(ProjectModel* model, int i, int value, int only_if_present)
{
    return attr_part_int_set(model, PART_FLAT_DATA, i, value, only_if_present);
}
int attr_part_program_type_set(ProjectModel* model, int i, int value, int only_if_present)
{
    return attr_part_int_set(model, PART_PROGRAM_TYPE, i, value, only_if_present);
}
int attr_part_cabinet_group_get(ProjectModel* model, int i) { return attr_part_int_get(model, PART_CABINET_GROUP, i); }
int attr_part_cabinet_group_set(ProjectModel* model, int i, int value, int only_if_present)
{
    return attr_part_int_set(model, PART_CABINET_GROUP, i, value, only_if_present);
}
int attr_part_cam_status_get(ProjectModel* model, int i) { return attr_part_int_get(model, PART_CAM_STATUS, i); }
// Does not use attr_part_int_set, because that would grow the status alone and leave the path
// columns behind.
int attr_part_cam_status_set(ProjectModel* model, int i, int value, int only_if_present)
{
    if (!in_parts(model, i)) return -8002;
    if (only_if_present && !attr_part_int_present(model, PART_CAM_STATUS)) return 0;
    if (int rc = cam_columns_reach(model, i); rc < 0) return rc;
    model->part_props.ints[PART_CAM_STATUS].items[i] = value;
    return 0;
}
int attr_part_owner_part_id_get(ProjectModel* model, int i) { return attr_part_int_get(model, PART_OWNER_PART_ID, i); }
int attr_part_owner_part_id_set(ProjectModel* model, int i, int id)
{
    return attr_part_int_set(model, PART_OWNER_PART_ID, i, id, 0);
}
int attr_part_second_part_id_get(ProjectModel* model, int i) { return attr_part_int_get(model, PART_SECOND_PART_ID, i); }
int attr_part_second_part_id_set(ProjectModel* model, int i, int id, int only_if_present)
{
    return attr_part_int_set(model, PART_SECOND_PART_ID, i, id, only_if_present);
}
int attr_part_label_image_set(ProjectModel* model, int i, const char16_t* text, int only_if_present)
{
    return attr_part_text_set(model, PART_LABEL_IMAGE, i, text, only_if_present);
}

// The result is empty when the part has no material id, when the id is not found in the model, or
// when the material has no name.
const char16_t* attr_part_material_name_get(ProjectModel* model, int i)
{
    const int id = attr_part_material_id_get(model, i);
    const int m = id != 0 ? mat_find_by_id(model, id) : 0;
    const char16_t* name = m > 0 ? mat_name_get(model, m) : nullptr;
    return name ? name : u"";
}

int attr_part_cam_depth_set(ProjectModel* model, int i, double value, int only_if_present)
{
    return attr_part_double_set(model, PART_CAM_DEPTH, i, value, only_if_present);
}
int attr_part_sheet_thickness_set(ProjectModel* model, int i, double value, int only_if_present)
{
    return attr_part_double_set(model, PART_SHEET_THICKNESS, i, value, only_if_present);
}
double attr_part_cam_depth_get(ProjectModel* model, int i) { return attr_part_double_get(model, PART_CAM_DEPTH, i); }

// Takes the properties without a model, so only the column's size bounds i: a slot above the part
// count still returns what it holds.
double attr_part_props_sheet_thickness_at(const PartProps* props, int i)
{
    const GrowArr<double>& c = props->doubles[PART_SHEET_THICKNESS];
    return c.items && i >= 1 && i <= c.last ? c.items[i] : 0.0;
}

namespace {

// Unit ids count on from the fixed start value when the option asks for it, else from
// the last unit id given out.
int unit_id_start(ProjectModel* model)
{
    return opt_part_unit_use_start_get(model) ? opt_part_unit_start_get(model) : opt_part_unit_number_get(model);
}

}  // namespace

// An empty model has no ids to scan and answers with the start value. Otherwise the search begins
// at 0 and ignores the start value, so parts without unit ids give 0.
int attr_part_unit_id_max(ProjectModel* model)
{
    if (model->parts.count < 1) return unit_id_start(model);
    int largest = 0;
    for (int i = 1; i <= model->parts.count; ++i)
        if (attr_part_unit_id_get(model, i) > largest) largest = attr_part_unit_id_get(model, i);
    return largest;
}

// With a start of 100, parts numbered 3 and 7 give 100, while parts numbered 3 and 120 give 120. A
// low start value therefore does not lead back into numbers already used.
int attr_part_unit_id_floor(ProjectModel* model)
{
    const int start = unit_id_start(model);
    const int largest = attr_part_unit_id_max(model);
    return largest > start ? largest : start;
}

// Passes on the floor rather than the last number given out, so that unit ids set directly on
// parts are taken into account.
int attr_part_unit_id_assign(ProjectModel* model) { return opt_part_unit_advance(model, attr_part_unit_id_floor(model)); }

// Default property values of part i's row; nothing for a bad index.
static void props_row_reset(ProjectModel* model, int i)
{
    PartProps& p = model->part_props;
    // i is not compared with parts.count, so a slot beyond the current count can be prepared. It
    // has to lie within parts.slots + 2, the size to which the columns grow.
    if (i < 1) return;
    // Smoothness, layer, unit id, visibility and owner part id are created; the
    // others are reset only where they exist.
    if (grow_for(model, p.doubles[PART_SMOOTHNESS], i, model_array_resize_ptr) == 0)
        p.doubles[PART_SMOOTHNESS].items[i] = 40.0;
    const int layer = opt_current_layer_get(model);
    // A current layer outside 1 .. 256 is not written.
    if (layer >= 1 && layer <= 256 && grow_for(model, p.layer, i, model_array_resize_i32) == 0) p.layer.items[i] = layer;
    if (grow_for(model, p.unit_no, i, model_array_resize_i32) == 0) p.unit_no.items[i] = 0;
    if (grow_for(model, p.visibility, i, model_array_resize_i32) == 0) p.visibility.items[i] = 0;
    if (grow_for(model, p.ints[PART_OWNER_PART_ID], i, model_array_resize_i32) == 0)
        p.ints[PART_OWNER_PART_ID].items[i] = 0;
    if (p.workshop.items && i <= p.workshop.last) p.workshop.items[i] = 1;
    for (GrowArr<int32_t>& c : p.ints)
        if (c.items && i <= c.last) c.items[i] = 0;
    // Smoothness is left out so that the 40.0 written above survives.
    for (GrowArr<double>& c : p.doubles)
        if (c.items && i <= c.last && &c != &p.doubles[PART_SMOOTHNESS]) c.items[i] = 0.0;
    for (GrowArr<char16_t*>& c : p.texts)
        if (c.items && i <= c.last) {
            // The slot may still own a string from earlier use, so it is freed rather than just
            // overwritten.
            mem_heap_free(c.items[i]);
            c.items[i] = nullptr;
        }
}

int attr_part_unit_id_get(ProjectModel* model, int i)
{
    const GrowArr<int32_t>& c = model->part_props.unit_no;
    return in_parts(model, i) && c.items && i <= c.last ? c.items[i] : 0;
}

// A bad part index is ignored without a report.
void attr_part_unit_id_set(ProjectModel* model, int i, int value)
{
    column_set(model, model->part_props.unit_no, i, value, true);
}

// The fallback of 1 matches what attr_part_props_resize writes into new workshop slots.
int attr_part_workshop_flags_get(ProjectModel* model, int i)
{
    const GrowArr<int32_t>& c = model->part_props.workshop;
    return in_parts(model, i) && c.items && i <= c.last ? c.items[i] : 1;
}

// Folds the codes of column_set into -1, so callers cannot tell a bad part from a failed
// allocation.
int attr_part_workshop_flags_set(ProjectModel* model, int i, int flags, int only_if_present)
{
    return column_set(model, model->part_props.workshop, i, flags, only_if_present == 0) < 0 ? -1 : 0;
}

// 0 means there is no such part; an existing part always gets a layer from 1 to 256.
int attr_part_layer_get(ProjectModel* model, int i)
{
    if (!in_parts(model, i)) return 0;
    const GrowArr<int32_t>& c = model->part_props.layer;
    const int64_t stored = c.items && i <= c.last ? c.items[i] : 1;
    // A stored layer may be negative and counts by its absolute value, so -5 reads as 5, while 0
    // and 300 fall back to 1. In 64 bits even the smallest int can be negated without overflow.
    const int64_t layer = stored < 0 ? -stored : stored;
    return layer >= 1 && layer <= 256 ? int(layer) : 1;
}

// Refuses the negative form that attr_part_layer_get accepts when reading.
int attr_part_layer_set(ProjectModel* model, int i, int layer)
{
    if (!in_parts(model, i) || layer < 1 || layer > 256) return -8002;
    return column_set(model, model->part_props.layer, i, layer, true);
}

int attr_part_visibility_get(ProjectModel* model, int i)
{
    const GrowArr<int32_t>& c = model->part_props.visibility;
    return in_parts(model, i) && c.items && i <= c.last ? c.items[i] : 0;
}

int attr_part_visibility_set(ProjectModel* model, int i, int state)
{
    // Tested here as well so that a bad part gives -8002 rather than the -1 of column_set.
    if (!in_parts(model, i)) return -8002;
    return column_set(model, model->part_props.visibility, i, state, true);
}

// A model without worlds (none saved, or their block lost) puts every part in all of them.
int attr_part_world_get(ProjectModel* model, int i)
{
    if (!in_parts(model, i) || model_world_count(model) < 1) return 0;
    return attr_columns_world_at(&model->part_attrs, i);
}

int attr_part_world_set(ProjectModel* model, int i, int world)
{
    if (!in_parts(model, i)) return -8002;
    return attr_columns_world_set(&model->part_attrs, model->parts.slots + 2, i, world);
}

// The material whose display name is name (ignoring case), else the one stored under
// that name, else a new one resolved from its library. The two trailing arguments are
// passed by callers but change nothing here.
int attr_part_material_by_name_set(ProjectModel* model, int i, const char16_t* name, int, int)
{
    if (!in_parts(model, i)) return -1;
    // An empty name leaves the current material alone, whereas attr_part_material_path_set clears
    // it.
    if (!name || !*name) return 0;
    const int m = mat_find_by_name(model, name);
    if (m > 0) return attr_part_material_id_set(model, i, mat_id_get(model, m));
    return attr_part_material_path_set(model, i, name, 0, 0);
}

// Finds the material by its stored name, creates it when there is none, and writes its id to the
// part. create_plain chooses between a newly added material that is just given the name and one
// made by mat_add_named.
int attr_part_material_path_set(ProjectModel* model, int i, const char16_t* name, int only_if_present, int create_plain)
{
    if (!in_parts(model, i)) return -1;
    const bool present = attr_part_int_present(model, PART_MATERIAL_ID);
    // Clearing does not create the column, since an absent one already reads as 0.
    if (!name || !*name) return present ? attr_part_material_id_set(model, i, 0) : 0;
    if (only_if_present && !present) return 0;
    int m = mat_find_by_raw_name(model, name);
    if (m < 1) {
        int rc = 0;
        if (create_plain) {
            rc = mat_add(model, &m, 1);
            if (rc >= 0) rc = mat_name_set(model, m, name);
        } else {
            rc = mat_add_named(model, name, &m);
        }
        if (rc < 0) return rc;
        // Covers a creation that reports success but yields no material index.
        if (m < 1) return -1;
    }
    return attr_part_material_id_set(model, i, mat_id_get(model, m));
}

int attr_part_props_slot_init(ProjectModel* model, int i)
{
    if (i < 1) return 0;
    // The row is reset whether or not the slot was used before, so nothing from an earlier part
    // carries over into the columns it clears.
    props_row_reset(model, i);
    // An absent world column reads 0: a project without worlds is not given one here.
    AttrColumns* c = &model->part_attrs;
    const int world = opt_current_world_get(model);
    // A nonzero world is always written. A 0 is written only where the column exists, because the
    // slot could still hold an older number there.
    if (world != 0 || attr_columns_has_world(c)) attr_columns_world_set(c, model->parts.slots + 2, i, world);
    return 0;
}

int attr_part_attr_history_set(ProjectModel* model, int i, const char16_t* text, int only_if_present)
{
    return attr_part_text_set(model, PART_ATTR_HISTORY, i, text, only_if_present);
}

// Null leaves the stored text alone, while an empty text clears it.
int attr_part_extra_text_set(ProjectModel* model, int i, const char16_t* text, int only_if_present)
{
    return text ? attr_part_text_set(model, PART_EXTRA_TEXT, i, text, only_if_present) : 0;
}

namespace {

int cam_path_set(ProjectModel* model, int i, const char16_t* text, PartTextColumn column, int only_if_present)
{
    if (!text) return 0;
    if (!in_parts(model, i)) return -1;
    if (only_if_present && !attr_part_text_present(model, column)) return 0;
    // The whole group is grown before the text is written, so attr_part_text_set finds its slot
    // and does not enlarge one path column alone.
    if (cam_columns_reach(model, i) < 0) return -1;
    return attr_part_text_set(model, column, i, text, 0);
}

} // namespace

// A which of 2 selects the second path of the pair; any other number selects the first.
int attr_part_cam_path_set(ProjectModel* model, int i, const char16_t* text, int which, int only_if_present)
{
    return cam_path_set(model, i, text, which == 2 ? PART_CAM_PATH2 : PART_CAM_PATH1, only_if_present);
}

int attr_part_cam_path34_set(ProjectModel* model, int i, const char16_t* text, int which, int only_if_present)
{
    return cam_path_set(model, i, text, which == 2 ? PART_CAM_PATH4 : PART_CAM_PATH3, only_if_present);
}

// Clears values but keeps the arrays, and creates none that are absent. The texts go through
// attr_part_text_set because the CAM path setters treat null as no change.
void attr_parts_cam_reset(ProjectModel* model, int with_label_image)
{
    for (int i = 1; i <= model->parts.count; ++i) {
        for (int k = 0; k < 4; ++k) attr_part_text_set(model, PartTextColumn(PART_CAM_PATH1 + k), i, nullptr, 1);
        attr_part_cam_status_set(model, i, 0, 1);
        if (with_label_image) attr_part_label_image_set(model, i, nullptr, 1);
    }
}

// Gives up the arrays themselves, label images included, whereas attr_parts_cam_reset only empties
// their slots. As in model_part_props_free, slot 0 needs its own free.
void attr_part_props_cam_free(PartProps* props)
{
    for (int k : {int(PART_CAM_PATH1), int(PART_CAM_PATH2), int(PART_CAM_PATH3), int(PART_CAM_PATH4), int(PART_LABEL_IMAGE)}) {
        text_column_resize_free(props->texts[k], 0);
        mem_heap_free(props->texts[k].items ? props->texts[k].items[0] : nullptr);
        model_array_resize(props->texts[k], 0, model_array_resize_ptr);
    }
    model_array_resize(props->ints[PART_CAM_STATUS], 0, model_array_resize_i32);
}

// Copies row j of other into row i of model, column by column. A column that the source lacks is
// passed over, so the target keeps its value there. With grow_to at 1 or more, target columns are
// created or extended to that size; otherwise only slots that exist receive values. An error ends
// the copy with the columns done so far already changed.
int attr_part_props_copy(ProjectModel* model, int i, ProjectModel* other, int j, int grow_to, int flags, int copy_history,
                         IntList* material_ids)
{
    if (!model || !other) return -8003;
    PartProps& to = model->part_props;
    const PartProps& from = other->part_props;
    auto copy_int = [&](GrowArr<int32_t>& t, const GrowArr<int32_t>& f) -> int {
        if (!f.items) return 0;
        if (grow_to >= 1 && (!t.items || t.last < grow_to)) {
            const int old = t.items ? t.last : 0;
            if (int rc = model_array_resize(t, grow_to, model_array_resize_i32); rc < 0) return rc;
            if (&t == &to.workshop)  // new workshop slots hold the default flags
                for (int k = old + 1; k <= t.last; ++k) t.items[k] = 1;
        }
        // Both rows are tested against the column sizes, not the part counts; a row outside them
        // is passed over without an error.
        if (t.items && i >= 1 && i <= t.last && j >= 1 && j <= f.last) t.items[i] = f.items[j];
        return 0;
    };
    // Bit 0 of flags keeps the target's unit id, so that a copy need not share the number of its
    // source.
    if (!(flags & 1))
        if (int rc = copy_int(to.unit_no, from.unit_no); rc < 0) return rc;
    for (auto* pair : {&to.workshop, &to.layer, &to.visibility}) {
        const GrowArr<int32_t>& f = pair == &to.workshop ? from.workshop : (pair == &to.layer ? from.layer : from.visibility);
        if (int rc = copy_int(*pair, f); rc < 0) return rc;
    }
    // The first path column stands for the whole group: without it neither the CAM status nor any
    // CAM path is copied.
    const bool cam = from.texts[PART_CAM_PATH1].items != nullptr;
    for (int c = 0; c < PART_INT_COLUMNS; ++c) {
        if (c == PART_CAM_STATUS && !cam) continue;
        if (int rc = copy_int(to.ints[c], from.ints[c]); rc < 0) return rc;
    }
    for (int c = 0; c < PART_DOUBLE_COLUMNS; ++c) {
        const GrowArr<double>& f = from.doubles[c];
        GrowArr<double>& t = to.doubles[c];
        if (!f.items) continue;
        if (grow_to >= 1 && (!t.items || t.last < grow_to))
            if (int rc = model_array_resize(t, grow_to, model_array_resize_ptr); rc < 0) return rc;
        if (t.items && i >= 1 && i <= t.last && j >= 1 && j <= f.last) t.items[i] = f.items[j];
    }
    for (int c = 0; c < PART_TEXT_COLUMNS; ++c) {
        const GrowArr<char16_t*>& f = from.texts[c];
        GrowArr<char16_t*>& t = to.texts[c];
        if (!f.items || (c == PART_ATTR_HISTORY && !copy_history) || (c >= PART_CAM_PATH1 && c <= PART_CAM_PATH4 && !cam))
            continue;
        if (grow_to >= 1 && (!t.items || t.last < grow_to))
            if (int rc = model_array_resize(t, grow_to, model_array_resize_ptr); rc < 0) return rc;
        if (!t.items || i < 1 || i > t.last || j < 1 || j > f.last) continue;
        char16_t* copy = nullptr;
        // The duplicate comes before the free, so copying a row onto itself does not lose the
        // text. Here failure is reported as -8001.
        if (f.items[j] && str_set_dup(&copy, f.items[j]) < 0) return -8001;
        mem_heap_free(t.items[i]);
        t.items[i] = copy;
    }
    // The material id is copied as it stands and not translated for the target model. Collecting
    // it in material_ids tells the caller which materials of the other model the copied row refers
    // to.
    const int material = j >= 1 && from.ints[PART_MATERIAL_ID].items && j <= from.ints[PART_MATERIAL_ID].last
                             ? from.ints[PART_MATERIAL_ID].items[j]
                             : 0;
    if (material_ids && material != 0)
        if (int rc = list_int_push(material, material_ids); rc < 0) return rc;
    return 0;
}

// Code 2 is sent while the part still carries the old id, code 1 once the new id is in place. An
// id of 0 counts as none, so a change from 0 to 7 sends only code 1, and setting the same id sends
// nothing.
int attr_part_pid_change(ProjectModel* model, int i, int id)
{
    const int old = attr_part_pid_get(model, i);
    if (old == id) return 0;
    if (old != 0) change_part_notify(model, i, 2, 0, 0);
    attr_part_pid_set(model, i, id);
    if (id != 0) change_part_notify(model, i, 1, 0, 0);
    return 0;
}

int attr_part_group_get(ProjectModel* model, int i)
{
    // Without groups a stored owner id names nothing.
    if (model->groups.count < 1) return 0;
    return in_parts(model, i) ? attr_columns_group_at(&model->part_attrs, i) : 0;
}

int attr_part_group_set(ProjectModel* model, int i, int id)
{
    if (!in_parts(model, i)) return -8002;
    return attr_columns_group_set(&model->part_attrs, model->parts.slots + 2, i, id);
}

// A bad part or an unchanged group returns 0 without a notification. The comparison uses
// attr_part_group_get, which reads 0 as long as the model has no groups.
int attr_part_group_change(ProjectModel* model, int i, int id)
{
    if (!in_parts(model, i) || attr_part_group_get(model, i) == id) return 0;
    const int rc = attr_part_group_set(model, i, id);
    change_part_notify(model, i, 8, 0, 0);
    return rc;
}

// The list is counted from 1, and entries that name no part are skipped. Redrawing once after the
// loop avoids a redraw for each part; it also happens when the list is null.
void attr_parts_visibility_set_list(ProjectModel* model, const IntList* parts, int state)
{
    for (int k = 1; parts && k <= parts->count; ++k)
        if (in_parts(model, parts->items[k])) attr_part_visibility_set(model, parts->items[k], state);
    model_view_redraw_all(model);
    model_view_refresh_all();
}

// The counter is raised first and then returned, so a last_id of 41 gives 42 and stays at 42.
int model_part_next_id(ProjectModel* model) { return ++model->parts.last_id; }
// Takes the number unchecked. A value below an id already in use would make model_part_next_id
// hand out that id again.
void model_part_last_id_set(ProjectModel* model, int id) { model->parts.last_id = id; }
