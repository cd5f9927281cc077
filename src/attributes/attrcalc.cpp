// Part attributes computed from the part's geometry, face coverings, banding, price
// and weight data. Areas, volumes and weights are turned into display units here;
// lengths stay in model units.
#include "attributes/attrcalc.h"

#include <cmath>
#include <cstdlib>
#include <string>

#include "annotation/dimunit.h"
#include "appearance/hatchface.h"
#include "appearance/hatchframe.h"
#include "attributes/attraccess.h"
#include "attributes/attrcb.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "attributes/variant.h"
#include "geometry/geombox.h"
#include "geometry/normcache.h"
#include "model/bandstrip.h"
#include "model/entityids.h"
#include "model/fmtinput.h"
#include "model/geomcache.h"
#include "model/grouptab.h"
#include "model/header.h"
#include "model/model.h"
#include "model/modelarr.h"
#include "model/modelbox.h"
#include "model/partmeasure.h"

namespace {

// Part indices start at 1, so 0 is never a part.
bool part_ok(ProjectModel* model, int index) { return index >= 1 && index <= model->parts.count; }

// Dimension, extra L: the part's own, else its material's.
double dimension_extra(ProjectModel* model, int part)
{
    const double own = attr_part_dimension_extra_l_get(model, part);
    // A stored 0 counts as not set and falls through to the material.
    if (own != 0) return own;
    Variant v{};
    double e = 0;
    // A material value that is not a number is ignored and leaves 0.
    if (attr_part_value_from_material(model, 4, part, 66, &v) >= 0 && (v.flags & ATTR_VAR_NUMBER)) e = v.number;
    mem_variant_free(&v, nullptr);
    return e;
}

// The same allowance e is applied in both directions of the blank.
double blank_area(ProjectModel* model, int part, double e) { return model_part_blank_area(model, part, e, e); }

// The analysed size record, or null when the analysis cannot be made.
const SizeAnalysis* size_record(ProjectModel* model, int part)
{
    // The slot is read only after the analysis has been ensured.
    if (model_part_size_analysis_ensure(model, part) < 0) return nullptr;
    return model_array_slot(model->parts.size_analysis, part);
}

int measure(ProjectModel* model, int index, double value, uint32_t extra, Variant* out)
{
    // The index is checked here too, so callbacks that pass a constant or a fallback value still
    // refuse a bad part.
    if (!part_ok(model, index)) return -1;
    attr_cb_number(out, value, extra);
    return 0;
}

// The part's box centre along axis relative to the minimum of the reference box.
double relative_position(const double* own, const double* ref, int axis)
{
    // A box is stored as minimum and maximum per axis. Own 100 to 300 against a reference starting
    // at 50 gives 200 - 50 = 150.
    return (own[2 * axis] + own[2 * axis + 1]) / 2 - ref[2 * axis];
}

int group_box(ProjectModel* model, int g, double* b)
{
    return geom_group_box_with_refs(model, g, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]);
}

// The group a relative position refers to: the owner, or the one above it when the
// owner is the part's own wrapper group ("<part name>_gr").
int reference_group(ProjectModel* model, int part)
{
    // Owners and parents are stored as ids and must be turned into indices. 0 is returned when
    // there is no usable group, and the caller then measures against the part's own box.
    const int id = model_owner_group_get(model, 4, part);
    int g = id ? group_index_from_id(model, id) : 0;
    if (g < 1 || g > group_count(model)) return 0;
    const AttrName part_name = attr_part_name_get(model, part);
    const AttrName group_name = attr_group_name_get(model, g);
    // A part "Side" in group "Side_gr" is measured against that group's parent, as its own wrapper
    // would tell nothing about where it sits. Only one level is skipped.
    if (std::u16string(group_name.text) == std::u16string(part_name.text) + u"_gr") {
        const int parent = group_parent_get(model, g);
        g = parent ? group_index_from_id(model, parent) : 0;
        if (g < 1 || g > group_count(model)) return 0;
    }
    return g;
}

int coating_face(ProjectModel* model, int part, int k)
{
    int main_face = 0, opposite = 0;
    // The thickness is computed before the two faces it determines are read. A k other than 1
    // means the opposite face.
    model_part_thickness_compute(model, part, 0);
    geom_part_thickness_faces_get(model, part, &main_face, &opposite);
    return k == 1 ? main_face : opposite;
}

// The covering name of main face k, at most 259 characters.
int face_coating_get(ProjectModel* model, int part, int k, Variant* out)
{
    if (!part_ok(model, part)) return -1;
    char16_t name[260];
    attr_face_coating_name(model, part, k, name, 260);
    return attr_cb_text_owned(out, name, 0);
}

// Face k's unit price times the one coating area both faces share.
int fcoat_price_get(ProjectModel* model, int part, int k, Variant* out)
{
    if (!part_ok(model, part)) return -1;
    const double price = attr_face_coating_unit_price(model, part, k);
    return measure(model, part, price * attr_face_coating_area(model, part), 0, out);
}

// Cut size k, with_extra adding the dimension allowance on both ends.
int cut_size_get(ProjectModel* model, int part, int k, int with_extra, Variant* out)
{
    if (!part_ok(model, part)) return -1;
    // An allowance of 5 turns a cut size of 600 into 610, since it is added at both ends.
    const double extra = with_extra ? 2 * dimension_extra(model, part) : 0.0;
    return measure(model, part, attr_part_cut_size(model, part, k) + extra, 0, out);
}

}  // namespace

double attr_face_coating_area(ProjectModel* model, int part)
{
    if (!part_ok(model, part)) return 0;
    // The dimension allowance and the covering's own extra length are added in model units before
    // the area is computed; only the result is converted to display units.
    return dim_area_to_display(model, blank_area(model, part, dimension_extra(model, part) + attr_part_fcoat_extra_length_get(model, part)));
}

int attr_face_coating_name(ProjectModel* model, int part, int k, char16_t* buffer, int size)
{
    // Emptied first, so a bad part, a missing face or a face without covering leaves an empty
    // name. The result is 0 in each case, so callers look at the buffer.
    if (size > 0) buffer[0] = 0;
    if (!part_ok(model, part) || size <= 0) return 0;
    const int face = coating_face(model, part, k);
    if (face > 0 && hatch_face_covering_get(model, face) != 0) hatch_face_covering_pattern_name(model, face, buffer, size);
    return 0;
}

double attr_face_coating_unit_price(ProjectModel* model, int part, int k)
{
    char16_t name[260];
    attr_face_coating_name(model, part, k, name, 260);
    double value = 0;
    unsigned char present = 0;
    // The price is part of the covering's name. Unless the parser answers 1 the price is 0, which
    // makes the covering cost nothing.
    return fmt_comma_value_parse(model, name, &value, &present) == 1 ? value : 0;
}

double attr_part_board_thickness(ProjectModel* model, int part)
{
    if (!part_ok(model, part)) return 0;
    model_part_thickness_compute(model, part, 0);
    const double t = model_part_thickness_cached(model, part);
    // A thickness within the tolerance counts as not measurable, and the sheet thickness from the
    // part's properties is used instead.
    if (std::fabs(t) > math_tolerance) return t;
    return attr_part_props_sheet_thickness_at(&model->part_props, part);
}

// Returns 1 with a heap text the caller must free, 0 with null for an unbanded side, or -8001.
int attr_part_banding_text(ProjectModel* model, int part, int k, char16_t** text)
{
    *text = nullptr;
    if (banding_label_text(model, attr_part_banding_thickness(model, part, k), attr_part_banding_material(model, part, k),
                           text) < 0)
        return -8001;
    if (*text && **text) return 1;
    // An empty label is released here, so that callers can test the pointer alone.
    mem_heap_free(*text);
    *text = nullptr;
    return 0;
}

ATTR_CB_GET(attr_cb_part_face_area_box_get)
{
    return part_ok(model, index) ? measure(model, index, dim_area_to_display(model, model_part_main_area(model, index)), 0, out) : -1;
}

ATTR_CB_GET(attr_cb_part_face_area_box_plus_extra_get)
{
    if (!part_ok(model, index)) return -1;
    // Adds the dimension allowance only; the covering's extra length belongs to
    // attr_face_coating_area.
    return measure(model, index, dim_area_to_display(model, blank_area(model, index, dimension_extra(model, index))), 0, out);
}

ATTR_CB_GET(attr_cb_part_surface_area_get)
{
    return part_ok(model, index) ? measure(model, index, dim_area_to_display(model, model_part_face_area_sum(model, index)), 0, out) : -1;
}

ATTR_CB_GET(attr_cb_part_face_area_true_get)
{
    return part_ok(model, index) ? measure(model, index, dim_area_to_display(model, model_part_main_face_area(model, index)), 0, out)
                                 : -1;
}

ATTR_CB_GET(attr_cb_part_volume_get)
{
    if (!part_ok(model, index)) return -1;
    return measure(model, index, dim_volume_to_litres(model, model_part_volume(model, index)), ATTR_VAR_COMPUTED, out);
}

ATTR_CB_GET(attr_cb_part_normal_get)
{
    if (!part_ok(model, index)) return -1;
    // The thousands of the id choose the component: an id of 2005 gives k 2, the y component.
    const int k = id / 1000;
    if (k < 1 || k > 3) return -1;
    const SizeAnalysis* r = size_record(model, index);
    double n[3] = {-1, -1, -1};
    // All three are reset because a failed call may have written some of them. The callback still
    // succeeds and shows -1.
    if (!r || r->main_face <= 0 || geom_face_normal_get(model, index, r->main_face, &n[0], &n[1], &n[2]) < 0)
        n[0] = n[1] = n[2] = -1;
    return measure(model, index, n[k - 1], ATTR_VAR_COMPUTED, out);
}

ATTR_CB_GET(attr_cb_part_coordinate_get)
{
    if (!part_ok(model, index)) return -1;
    // Twelve numbers for four points of three components. For k 8, (8 - 1) / 3 = 2 selects the
    // third point and (8 - 1) % 3 = 1 its y.
    const int k = id / 1000;
    if (k < 1 || k > 12) return -1;
    const SizeAnalysis* r = size_record(model, index);
    double value = -1.0;
    if (r) {
        // The order of this array fixes which ids belong to which point. Without a size record the
        // value stays -1.
        const Point3* p[4] = {&r->frame.origin, &r->frame.first_end, &r->frame.second_end, &r->frame.third_end};
        const Point3& q = *p[(k - 1) / 3];
        value = (k - 1) % 3 == 0 ? q.x : (k - 1) % 3 == 1 ? q.y : q.z;
    }
    return measure(model, index, value, ATTR_VAR_COMPUTED, out);
}

ATTR_CB_GET(attr_cb_part_rotation_allowed_get)
{
    if (!part_ok(model, index)) return -1;
    Variant grain{};
    // Rotation is allowed unless attribute 126 says otherwise. Its fraction is cut off, so 0.7
    // still allows rotation and 1 forbids it; a failed read or a value that is not a number allows
    // it too.
    double allowed = 1;
    if (model_entity_attr_get(model, 4, index, 126, &grain, 0) >= 0 && (grain.flags & ATTR_VAR_NUMBER) &&
        std::trunc(grain.number) != 0)
        allowed = 0;
    mem_variant_free(&grain, nullptr);
    return measure(model, index, allowed, 0, out);
}

ATTR_CB_GET(attr_cb_part_rotation_angle_get) { return measure(model, index, 90.0, 0, out); }

double attr_part_relative_position(ProjectModel* model, int part, int axis)
{
    double own[6] = {}, ref[6];
    model_part_box(model, part, &own[0], &own[1], &own[2], &own[3], &own[4], &own[5]);
    // Without a reference group the part's own box stands in, and the result is half the part's
    // extent: 100 to 300 gives 200 - 100 = 100.
    const int g = reference_group(model, part);
    if (g) group_box(model, g, ref);
    else std::copy(own, own + 6, ref);
    return relative_position(own, ref, axis);
}

int attr_group_relative_position(ProjectModel* model, int group, int axis, double* position)
{
    // A bad group is the only failure, and it leaves *position untouched. A group without a usable
    // parent is measured against its own box, as a part is.
    if (group < 1 || group > group_count(model)) return -1;
    double own[6], ref[6];
    group_box(model, group, own);
    const int parent = group_parent_get(model, group);
    const int p = parent ? group_index_from_id(model, parent) : 0;
    if (p >= 1 && p <= group_count(model)) group_box(model, p, ref);
    else std::copy(own, own + 6, ref);
    *position = relative_position(own, ref, axis);
    return 0;
}

namespace {

int part_relative_position_get(ProjectModel* model, int index, int axis, Variant* out)
{
    if (!part_ok(model, index)) return -1;
    return measure(model, index, attr_part_relative_position(model, index, axis), 0, out);
}

int group_relative_position_get(ProjectModel* model, int index, int axis, Variant* out)
{
    double position = 0;
    if (attr_group_relative_position(model, index, axis, &position) < 0) return -1;
    attr_cb_number(out, position, 0);
    return 0;
}

}  // namespace

// One callback per axis: each answers its own axis whatever id it is asked under.
ATTR_CB_GET(attr_cb_part_relative_position_x_get) { return part_relative_position_get(model, index, 0, out); }
ATTR_CB_GET(attr_cb_part_relative_position_y_get) { return part_relative_position_get(model, index, 1, out); }
ATTR_CB_GET(attr_cb_part_relative_position_z_get) { return part_relative_position_get(model, index, 2, out); }
ATTR_CB_GET(attr_cb_group_relative_position_x_get) { return group_relative_position_get(model, index, 0, out); }
ATTR_CB_GET(attr_cb_group_relative_position_y_get) { return group_relative_position_get(model, index, 1, out); }
ATTR_CB_GET(attr_cb_group_relative_position_z_get) { return group_relative_position_get(model, index, 2, out); }

// Turns the price text into an amount: the parser splits it into a unit and a value, and the unit
// decides which measure of the part the value is multiplied by.
ATTR_CB_GET(attr_cb_part_price_total_get)
{
    if (!part_ok(model, index)) return -1;
    Variant price{};
    const int rc = model_entity_attr_get(model, 4, index, 1011, &price, 0);
    if (rc < 0) return rc;
    // Carried into the result, so a total based on an inherited price is marked as inherited as
    // well.
    const uint32_t inherited = price.flags & ATTR_VAR_INHERITED;
    int unit = 0;
    double value = 0;
    const char16_t* text = fmt_price_text_parse(price.text ? price.text : u"", &unit, &value);
    int result = 0;
    switch (unit) {
    case 2: {
        int edge = 0;
        // 12.5 for each metre on a longest edge of 2.4 metres gives 30.
        attr_cb_number(out, value * dim_len_to_meters(model, model_part_longest_edge(model, index, &edge)),
                       ATTR_VAR_COMPUTED | inherited);
        break;
    }
    case 3:
        attr_cb_number(out, value * dim_area_to_display(model, blank_area(model, index, attr_part_dimension_extra_l_get(model, index))),
                       ATTR_VAR_COMPUTED | inherited);
        break;
    case 4:
        attr_cb_number(out, value * dim_volume_to_m3(model, model_part_volume(model, index)), ATTR_VAR_COMPUTED | inherited);
        break;
    // These units have no measure to multiply by, so the text itself is the result.
    case 0: case 1: case 5: result = attr_cb_text_owned(out, text, inherited); break;
    default: attr_cb_number(out, value, inherited); break;
    }
    // Freed only now, because the parsed text used above was made from price.text.
    mem_variant_free(&price, nullptr);
    return result;
}

// Sources are tried in order: the weight stored for the part, its specific weight, the material's
// specific weight, and last a negative stored weight, whose absolute value serves as specific
// weight. Only the first is returned directly; the others are multiplied by the volume.
ATTR_CB_GET(attr_cb_part_weight_get)
{
    if (!part_ok(model, index)) return -1;
    const double w = attr_columns_weight_at(attr_columns_of_kind(model, 4), index);
    if (w > math_tolerance) return measure(model, index, w, 0, out);
    double s = attr_part_weight_spec_get(model, index);
    if (std::fabs(s) < math_tolerance) {
        Variant v{};
        if (attr_part_value_from_material(model, 4, index, 61, &v) >= 0 && (v.flags & ATTR_VAR_NUMBER)) s = v.number;
        mem_variant_free(&v, nullptr);
    }
    if (std::fabs(s) < math_tolerance && w < 0) s = -w;
    // Nothing to compute with: success, with out left untouched.
    if (std::fabs(s) < math_tolerance) return 0;
    const double v = model_part_volume(model, index);
    // Grams per cubic centimetre over cubic metres give kilograms.
    const double kg = dim_volume_to_m3(model, v) * s * (model_unit_is_imperial(model) ? 1 : 1000);
    return measure(model, index, kg, ATTR_VAR_COMPUTED, out);
}

ATTR_CB_GET(attr_cb_part_face_coating_1_get) { return face_coating_get(model, index, 1, out); }
ATTR_CB_GET(attr_cb_part_face_coating_2_get) { return face_coating_get(model, index, 2, out); }
// Accepts a value for an existing part but stores nothing; the getter reads the covering from the
// face.
ATTR_CB_SET_VARIANT(attr_cb_part_face_coating_2_set_variant) { return part_ok(model, index) ? 0 : -1; }

ATTR_CB_GET(attr_cb_part_face_coating_area_get)
{
    return part_ok(model, index) ? measure(model, index, attr_face_coating_area(model, index), 0, out) : -1;
}

ATTR_CB_GET(attr_cb_part_fcoat_1_price_get) { return fcoat_price_get(model, index, 1, out); }
ATTR_CB_GET(attr_cb_part_fcoat_2_price_get) { return fcoat_price_get(model, index, 2, out); }

ATTR_CB_GET(attr_cb_part_banding_edge_get)
{
    if (!part_ok(model, index)) return -1;
    const int k = id / 1000;
    if (k < 1 || k > 4) return -1;
    // L1 and S1 show the first banded edge of their pair, L2 and S2 only a second one.
    const int first = k <= 2 ? 1 : 3;
    char16_t* a = nullptr;
    char16_t* b = nullptr;
    if (attr_part_banding_text(model, index, first, &a) < 0 || attr_part_banding_text(model, index, first + 1, &b) < 0) {
        // The first text may already exist when the second one fails, so both are released.
        mem_heap_free(a), mem_heap_free(b);
        return -8001;
    }
    // With only edge 2 banded, a is null: L1 shows b and L2 stays empty. With both banded, L1
    // shows a and L2 shows b.
    char16_t* shown = k == first ? (a ? a : b) : (a ? b : nullptr);
    int rc = 0;
    if (shown) {
        // The text is handed over to out, so it must not be freed below; the one not shown must
        // be. When none is shown, out stays untouched and the result is still 0.
        out->flags |= ATTR_VAR_TEXT | ATTR_VAR_OWNED;
        out->text = shown;
    }
    if (a != shown) mem_heap_free(a);
    if (b != shown) mem_heap_free(b);
    return rc;
}

ATTR_CB_GET(attr_cb_part_banding_edge_d_get)
{
    // Here the thousands of the id name the side itself, 1 to 4, with no shifting of a lone banded
    // edge to the front of its pair.
    const int k = id / 1000;
    if (!part_ok(model, index) || k < 1 || k > 4) return -1;
    return measure(model, index, attr_part_banding_thickness(model, index, k), 0, out);
}

ATTR_CB_GET(attr_cb_part_banding_edge_material_get)
{
    const int k = id / 1000;
    if (!part_ok(model, index) || k < 1 || k > 4) return -1;
    return attr_cb_text_owned(out, attr_part_banding_material(model, index, k), 0);
}

ATTR_CB_GET(attr_cb_part_banding_edge_p_get)
{
    const int k = id / 1000;
    if (!part_ok(model, index) || k < 1 || k > 4) return -1;
    return measure(model, index, attr_part_banding_price(model, index, k), 0, out);
}

ATTR_CB_GET(attr_cb_part_dimension_cut_size_l1_get) { return cut_size_get(model, index, 1, 0, out); }
ATTR_CB_GET(attr_cb_part_dimension_cut_size_l2_get) { return cut_size_get(model, index, 2, 0, out); }
ATTR_CB_GET(attr_cb_part_dimension_cut_size_plus_extra_l1_get) { return cut_size_get(model, index, 1, 1, out); }
ATTR_CB_GET(attr_cb_part_dimension_cut_size_plus_extra_l2_get) { return cut_size_get(model, index, 2, 1, out); }

// The outline class of the part's main face is the part type of the cut lists.
ATTR_CB_GET(attr_cb_part_part_type_get)
{
    // Any negative class is shown as -1. A bad part takes 0 here only to skip the lookup; measure
    // then refuses it.
    const int type = part_ok(model, index) ? model_part_outline_class(model, index) : 0;
    return measure(model, index, type < 0 ? -1 : type, ATTR_VAR_COMPUTED, out);
}
