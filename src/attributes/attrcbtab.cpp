// Which callback serves each built-in attribute for each object kind.
#include "attributes/attrcalc.h"
#include "attributes/attrcb.h"
#include "attributes/attrcbnamed.h"
#include "attributes/attrregrows.h"

namespace {

// Objects that have no relative position answer no value.
ATTR_CB_GET(no_value_get) { return index >= 1 ? 0 : -1; }

bool is_column_text(int id)
{
    // Id 11 is left out on purpose of the routing: it shares only the setter of the column texts
    // and has its own row in object_callbacks.
    switch (id) {
    case 2: case 4: case 45: case 46: case 60: case 69: case 70: case 1011: return true;
    default: return id >= 51 && id <= 56;
    }
}

AttrCallbacks get_set(AttrGetFn get, AttrSetTextFn set_text, AttrSetVariantFn set_variant = nullptr)
{
    // Rows with two arguments leave set_variant null, so they accept text only; rows for values
    // chosen by id pass null for the text setter instead.
    return AttrCallbacks{get, set_text, set_variant};
}

AttrCallbacks material_callbacks(int id)
{
    // An id without a row is stored as plain text, so a numeric material attribute needs a case
    // here to be parsed. Id 126 is rounded to a whole number, while 61, 66, 129 and 132 keep their
    // fraction.
    switch (id) {
    case 61:
    case 129:
    case 132: return get_set(attr_cb_store_get, attr_cb_store_set_number);
    case 66: return get_set(attr_cb_store_get, attr_cb_mat_dimension_extra_l_set);
    case 67: return get_set(attr_cb_mat_core_hatching_get, nullptr, attr_cb_mat_core_hatching_set_variant);
    case 126: return get_set(attr_cb_store_get, attr_cb_store_set_flag);
    default: return get_set(attr_cb_store_get, attr_cb_store_set);
    }
}

// Values computed from the part's geometry, coverings, banding, price and weight.
AttrCallbacks part_computed_callbacks(int id)
{
    // The thousands select the side, face or coordinate and the remainder selects the attribute.
    // Id 3021 gives k 3 and remainder 21, a normal; 12023 gives k 12 and remainder 23, a
    // coordinate. Id 13023 exceeds the limit of 12, leaves this switch and ends without callbacks.
    const int k = id / 1000;
    switch (id % 1000) {
    case 21: if (k >= 1 && k <= 3) return get_set(attr_cb_part_normal_get, nullptr); break;
    case 23: if (k >= 1 && k <= 12) return get_set(attr_cb_part_coordinate_get, nullptr); break;
    case 48: if (k >= 1 && k <= 4) return get_set(attr_cb_part_banding_edge_get, nullptr); break;
    case 111: if (k >= 1 && k <= 4) return get_set(attr_cb_part_banding_edge_d_get, nullptr); break;
    case 112: if (k >= 1 && k <= 4) return get_set(attr_cb_part_banding_edge_material_get, nullptr); break;
    case 116: if (k >= 1 && k <= 4) return get_set(attr_cb_part_banding_edge_p_get, nullptr); break;
    case 7:
        if (k == 1) return get_set(attr_cb_part_dimension_cut_size_l1_get, nullptr);
        if (k == 2) return get_set(attr_cb_part_dimension_cut_size_l2_get, nullptr);
        break;
    case 109:
        if (k == 1) return get_set(attr_cb_part_dimension_cut_size_plus_extra_l1_get, nullptr);
        if (k == 2) return get_set(attr_cb_part_dimension_cut_size_plus_extra_l2_get, nullptr);
        break;
    case 107: if (k >= 1 && k <= 4) return get_set(attr_cb_part_banding_side_material_get, nullptr); break;
    case 108: case 115: if (k >= 1 && k <= 4) return get_set(attr_cb_part_banding_side_value_get, nullptr); break;
    default: break;
    }
    // Here the whole id is compared, because the thousands do not number equal items: 1015, 2015
    // and 3015 are a coating, an area and a price. Ids that failed the range tests above also
    // arrive here.
    switch (id) {
    case 38: return get_set(attr_cb_part_face_area_box_get, nullptr);
    case 71: return get_set(attr_cb_part_face_area_box_plus_extra_get, nullptr);
    case 39: return get_set(attr_cb_part_surface_area_get, nullptr);
    case 57: return get_set(attr_cb_part_face_area_true_get, nullptr);
    case 40: return get_set(attr_cb_part_volume_get, nullptr);
    case 41: return get_set(attr_cb_part_rotation_allowed_get, nullptr);
    case 42: return get_set(attr_cb_part_rotation_angle_get, nullptr);
    case 22: return get_set(attr_cb_part_part_type_get, nullptr);
    case 76: return get_set(attr_cb_part_edge_banding_aggregate_get, nullptr);
    // Face coatings are set through their own commands: a value is accepted and ignored.
    case 1015: return get_set(attr_cb_part_face_coating_1_get, nullptr, attr_cb_ignore_set_variant);
    // Unlike 1015, this row has a setter of its own, so the two coating columns do not behave
    // alike on input.
    case 4015: return get_set(attr_cb_part_face_coating_2_get, nullptr, attr_cb_part_face_coating_2_set_variant);
    case 2015: case 5015: return get_set(attr_cb_part_face_coating_area_get, nullptr);
    case 3015: return get_set(attr_cb_part_fcoat_1_price_get, nullptr);
    case 6015: return get_set(attr_cb_part_fcoat_2_price_get, nullptr);
    default: return get_set(nullptr, nullptr);
    }
}

AttrCallbacks part_property_callbacks(int id)
{
    // These rows are tried before the computed values, which are reached only through the default.
    // An id added to both functions would therefore be served from here.
    switch (id) {
    case 9: return get_set(attr_cb_part_material_get, nullptr, attr_cb_part_material_set_variant);
    case 99: return get_set(attr_cb_part_material_path_get, nullptr, attr_cb_part_material_path_set_variant);
    case 10: return get_set(attr_cb_part_smoothness_get, nullptr, attr_cb_part_smoothness_set_variant);
    case 14: return get_set(attr_cb_part_core_material_get, attr_cb_part_core_material_set);
    case 67: return get_set(attr_cb_part_core_hatching_get, nullptr, attr_cb_part_core_hatching_set_variant);
    case 43: return get_set(attr_cb_part_unit_id_get, nullptr, attr_cb_part_unit_id_set_variant);
    case 61: return get_set(attr_cb_part_weight_spec_get, nullptr, attr_cb_part_weight_spec_set_variant);
    case 65: return get_set(attr_cb_part_fcoat_extra_get, nullptr, attr_cb_part_fcoat_extra_set_variant);
    case 66: return get_set(attr_cb_part_dimension_extra_get, nullptr, attr_cb_part_dimension_extra_set_variant);
    // Reading falls back to the material, but writing goes to the part's own store, so an edit
    // never changes the material.
    case 126: return get_set(attr_cb_part_grain_get, attr_cb_store_set_flag);
    case 62: return get_set(attr_cb_part_pen_get, nullptr, attr_cb_ignore_set_variant);
    case 63: return get_set(attr_cb_part_none, nullptr, attr_cb_ignore_set_variant);
    case 1064: return get_set(attr_cb_part_layer_get, nullptr, attr_cb_ignore_set_variant);
    case 2064: return get_set(attr_cb_part_layer_name_get, nullptr, attr_cb_ignore_set_variant);
    case 75: return get_set(attr_cb_part_program_type_get, nullptr);
    case 81: return get_set(attr_cb_part_label_image_get, nullptr);
    // The part getter is needed for inheritance; materials use the plain store getter for the same
    // id.
    case 132: return get_set(attr_cb_part_store_get, attr_cb_store_set_number);
    default: return part_computed_callbacks(id);
    }
}

// Callbacks shared by parts, groups, attribute-only objects and the project.
AttrCallbacks object_callbacks(int id, AttrCallbackKind slot)
{
    // Column texts return at once, so the replacement getter at the end of this function does not
    // apply to them: a null getter from the lookup stays null.
    if (is_column_text(id)) return attr_cb_column_text_callbacks(id, slot);
    switch (id % 1000) {
    // Only numbered variants match: 1084 and 2084 do, while plain 84 breaks out and continues with
    // the switch on the whole id.
    case 84: if (id > 1000) return get_set(attr_cb_header_field_get, nullptr); break;
    case 105: if (id > 1000) return get_set(attr_cb_part_header_import_get, attr_cb_part_header_import_set); break;
    default: break;
    }
    switch (id) {
    case 3: return get_set(attr_cb_name_get, attr_cb_name_set);
    case 82: return get_set(attr_cb_doc_title_get, nullptr);
    case 131: return get_set(attr_cb_doc_path_get, nullptr);
    case 58: return get_set(attr_cb_multiplier_get, attr_cb_multiplier_set);
    case 8: return get_set(attr_cb_number_get, nullptr);
    // Only set_text is taken from the lookup; the getter it may supply for 11 is replaced by the
    // computed price.
    case 11: return get_set(attr_cb_price_get, attr_cb_column_text_callbacks(11, slot).set_text);
    case 6: return get_set(slot == ATTR_CB_PART ? attr_cb_part_price_total_get : attr_cb_price_get, nullptr);
    case 1035: return get_set(slot == ATTR_CB_PART ? attr_cb_part_weight_get : attr_cb_weight_get, attr_cb_weight_set);
    // Reads the same weight as 1035 but offers no setter.
    case 1036: return get_set(slot == ATTR_CB_PART ? attr_cb_part_weight_get : attr_cb_weight_get, nullptr);
    case 59: return get_set(attr_cb_owner_group_get, nullptr, attr_cb_owner_group_set_variant);
    case 73: return get_set(attr_cb_owner_group_no_get, nullptr, attr_cb_owner_group_no_set_variant);
    case 74: return get_set(attr_cb_owner_group_path_get, nullptr, attr_cb_owner_group_path_set_variant);
    case 114: return get_set(attr_cb_topmost_group_name_get, nullptr);
    case 121: return get_set(attr_cb_owner_group_position_no_get, nullptr);
    case 122: return get_set(attr_cb_topmost_group_position_no_get, nullptr);
    case 123: return get_set(attr_cb_position_no_grouped_get, nullptr);
    case 124: case 125: case 127: case 128:
        // Parts read through the getter that falls back to the material. The other kinds read
        // their own store only, and the setter is common to them all.
        return get_set(slot == ATTR_CB_PART ? attr_cb_part_store_get : attr_cb_store_get, attr_cb_store_set);
    case 78: case 79: case 80: {
        // The order must follow the ids, since id - 78 is the index: 78 gives x, 79 gives y and 80
        // gives z. The case labels keep the index within 0..2.
        static const AttrGetFn parts[3] = {attr_cb_part_relative_position_x_get, attr_cb_part_relative_position_y_get,
                                           attr_cb_part_relative_position_z_get};
        static const AttrGetFn groups[3] = {attr_cb_group_relative_position_x_get,
                                            attr_cb_group_relative_position_y_get,
                                            attr_cb_group_relative_position_z_get};
        if (slot == ATTR_CB_PART) return get_set(parts[id - 78], nullptr);
        // Attribute-only objects and the project get a getter that succeeds without a value, not a
        // null one.
        return get_set(slot == ATTR_CB_GROUP ? groups[id - 78] : no_value_get, nullptr);
    }
    default: break;
    }
    // For the other kinds an unlisted id has no callbacks at all. Id 38, for example, is a face
    // area on a part but three null pointers on a group, so callers must check before calling.
    if (slot != ATTR_CB_PART) return get_set(nullptr, nullptr);
    // Setters found in the property rows are kept even when the getter is replaced below.
    AttrCallbacks cb = part_property_callbacks(id);
    // Values built elsewhere (the hardware aggregate) answer no value here.
    if (!cb.get) cb.get = attr_cb_part_none;
    return cb;
}

}  // namespace

AttrCallbacks attr_cb_select(int id, AttrCallbackKind slot, bool has_get, bool has_set)
{
    // The material slot must be split off first, because object_callbacks has no rows for it. The
    // same id can differ between the two: 67 is the part's own hatching in one and the material's
    // in the other.
    AttrCallbacks cb = slot == ATTR_CB_MAT ? material_callbacks(id) : object_callbacks(id, slot);
    // The flags can only take callbacks away. With has_get true, an id without a getter still
    // returns null, except where parts receive the empty one.
    if (!has_get) cb.get = nullptr;
    if (!has_set) {
        // Both setters are cleared because a row may use either: id 3 has a text setter, id 9 a
        // variant setter. Clearing just one would leave some read-only columns writable.
        cb.set_text = nullptr;
        cb.set_variant = nullptr;
    }
    return cb;
}
