// Callbacks of the part property columns (material, smoothness, core material and
// hatching, unit id, weights and extra lengths, layer) and of the material's core
// hatching.
#include "attributes/attrcb.h"

#include "appearance/hatchdef.h"
#include "appearance/hatchframe.h"
#include "appearance/layer.h"
#include "appearance/mat.h"
#include "attributes/attrpart.h"
#include "attributes/partprops.h"
#include "attributes/partsmooth.h"
#include "core/mathdeg.h"
#include "core/path.h"
#include "core/str.h"
#include "core/strwc.h"
#include "attributes/variant.h"
#include "attributes/xmlread.h"
#include "model/geomcache.h"
#include "model/model.h"
#include "model/partvis.h"
#include "platform/strtab.h"

#include <cmath>

namespace {

// Sent to attr_cb_notify when a part gets another material; the other part setters here that
// notify send 128.
constexpr int32_t kMaterialChange = 0x200000;
// Room for an image or pattern path of a hatch definition.
constexpr int kPathCapacity = 1024;

// Part indexes run from 1 to count inclusive, so 0 can stand for no part. With count 3, indexes 1,
// 2 and 3 pass while 0 and 4 fail.
bool part_ok(ProjectModel* model, int index) { return index >= 1 && index <= model->parts.count; }

// The part's material index and id, 0 when it has none in the table.
int part_material(ProjectModel* model, int index, int* id)
{
    *id = attr_part_material_id_get(model, index);
    // The id is stored before the lookup, so a part that refers to a material absent from the
    // table returns 0 with *id still non-zero. The getters test the returned index and then report
    // id 0.
    return *id ? mat_find_by_id(model, *id) : 0;
}

void text_and_id(Variant* out, const char16_t* text, int id)
{
    // The id is written after the text call, so it replaces whatever that call leaves in number.
    // ATTR_VAR_ID tells the reader that number holds an id and not a quantity.
    attr_cb_text(out, text, ATTR_VAR_ID);
    out->number = id;
}

// A number or a text that parses completely (empty text: 0 when empty_is_zero).
int number_in(const Variant* in, double* x, bool empty_is_zero)
{
    // Only a text without a number beside it counts as cleared. With empty_is_zero, an empty cell
    // gives 0.0 and success; without it, the same input goes to attr_cb_variant_number like other
    // input.
    if (empty_is_zero && in && (in->flags & ATTR_VAR_TEXT) && !(in->flags & ATTR_VAR_NUMBER) &&
        (!in->text || !*in->text)) {
        *x = 0.0;
        return 0;
    }
    return attr_cb_variant_number(in, x);
}

// The hatch definition's display name ("None" for an id without a definition) and its id.
int hatch_name_and_id(ProjectModel* model, Variant* out, int hatch_id)
{
    // The display name may lie in this stack buffer, so out must not be left pointing into it
    // after the return; hence the owned form of the text call.
    char16_t buffer[kPathCapacity];
    // Id 0 skips the search and ends with the same text as an id that is not found. The number
    // still carries the requested id: a missing definition 12 gives that text with number 12.
    const int def = hatch_id != 0 ? hatch_def_find_by_id(model, hatch_id) : 0;
    const char16_t* name = def > 0 ? hatch_def_display_name(model, def, buffer, kPathCapacity) : strtab_load(7220);
    const int rc = attr_cb_text_owned(out, name, ATTR_VAR_ID);
    out->number = hatch_id;
    return rc;
}

// Own value when present, else the material's, else the number 0.
int number_or_inherited(ProjectModel* model, int index, int id, double own, bool present, Variant* out)
{
    // The caller decides what present means, because the fields differ: a specific weight must
    // reach math_tolerance, an extra length must differ from 0, and the grain flag must merely be
    // stored.
    if (present) {
        attr_cb_number(out, own, 0);
        return 0;
    }
    const int rc = attr_part_value_from_material(model, 4, index, id, out);
    if (rc < 0) return rc;
    // The material lookup returns 0 and leaves out untouched when there is nothing to inherit, so
    // empty flags are the sign of a missing value. This works only if the caller passes out with
    // its flags cleared.
    if (!out->flags) attr_cb_number(out, 0.0, 0);
    return 0;
}

}  // namespace

// The title is given even when the material is not in the table; only the id then drops to 0.
ATTR_CB_GET(attr_cb_part_material_get)
{
    if (!part_ok(model, index)) return -1;
    int material_id = 0;
    const int m = part_material(model, index, &material_id);
    text_and_id(out, model_part_file_title(model, index), m ? material_id : 0);
    return 0;
}

ATTR_CB_GET(attr_cb_part_material_path_get)
{
    if (!part_ok(model, index)) return -1;
    int material_id = 0;
    const int m = part_material(model, index, &material_id);
    text_and_id(out, m ? mat_name_get(model, m) : u"", m ? material_id : 0);
    return 0;
}

ATTR_CB_SET_VARIANT(attr_cb_part_material_set_variant)
{
    if (!part_ok(model, index)) return -1;
    if (!in) return 0;
    int m = 0;
    // The range test comes before the cast because converting a double outside int is undefined;
    // NaN fails it too. An id takes precedence over text, so an unknown id is not retried by name.
    if (in->flags & ATTR_VAR_ID) m = in->number >= 1 && in->number <= 2147483647.0 ? mat_find_by_id(model, int(in->number)) : 0;
    else if ((in->flags & ATTR_VAR_TEXT) && in->text && *in->text) m = mat_find_by_name(model, in->text);
    // An unknown material leaves the part as it was and reports success, without a notification.
    if (m < 1) return 0;
    // m is a position in the material table, while the part stores the material's id, so it is
    // converted back here.
    if (int rc = attr_part_material_id_set(model, index, mat_id_get(model, m)); rc < 0) return rc;
    attr_cb_notify(model, 4, index, kMaterialChange);
    return 0;
}

ATTR_CB_SET_VARIANT(attr_cb_part_material_path_set_variant)
{
    if (!part_ok(model, index)) return -1;
    if (!in) return 0;
    // A choice by id takes the same route as the material column. Text differs: it is handed on as
    // a path and is not first looked up among the material names.
    if (in->flags & ATTR_VAR_ID) return attr_cb_part_material_set_variant(model, kind, index, id, in);
    if (!(in->flags & ATTR_VAR_TEXT) || !in->text || !*in->text) return 0;
    if (int rc = attr_part_material_path_set(model, index, in->text, 0, 0); rc < 0) return rc;
    attr_cb_notify(model, 4, index, kMaterialChange);
    return 0;
}

ATTR_CB_GET(attr_cb_part_smoothness_get)
{
    if (!part_ok(model, index)) return -1;
    attr_cb_number(out, attr_part_smoothness_angle_get(model, index), 0);
    return 0;
}

ATTR_CB_SET_VARIANT(attr_cb_part_smoothness_set_variant)
{
    if (!part_ok(model, index)) return -1;
    double x = 0.0;
    // Unreadable, infinite, NaN or negative input is dropped with result 0, so the old angle stays
    // and no notification is sent.
    if (number_in(in, &x, false) < 0 || !std::isfinite(x) || x < 0) return 0;
    if (int rc = attr_part_smoothness_angle_set(model, index, x); rc < 0) return rc;
    attr_cb_notify(model, 4, index, 128);
    return 0;
}

ATTR_CB_GET(attr_cb_part_core_material_get)
{
    if (!part_ok(model, index)) return -1;
    const char16_t* own = attr_part_core_material_get(model, index);
    // Three steps: the part's own text, then attribute 14 of its material, then an empty text. The
    // first character is read directly, so the own text must not be null.
    if (*own) {
        attr_cb_text(out, own, 0);
        return 0;
    }
    const int rc = attr_part_value_from_material(model, 4, index, 14, out);
    if (rc < 0) return rc;
    if (!out->flags) attr_cb_text(out, u"", 0);
    return 0;
}

ATTR_CB_SET_TEXT(attr_cb_part_core_material_set)
{
    if (!part_ok(model, index)) return -1;
    if (int rc = attr_part_core_material_set(model, index, text, 0); rc < 0) return rc;
    attr_cb_notify(model, 4, index, 128);
    return 0;
}

ATTR_CB_GET(attr_cb_part_core_hatching_get)
{
    if (!part_ok(model, index)) return -1;
    if (const int hatch = attr_part_core_hatch_get(model, index); hatch != 0) return hatch_name_and_id(model, out, hatch);
    int material_id = 0;
    if (const int m = part_material(model, index, &material_id); m >= 1) {
        if (const int hatch = mat_core_hatching_get(model, m); hatch != 0) {
            const int rc = hatch_name_and_id(model, out, hatch);
            // The flag is added after the call because that call fills out. It distinguishes a
            // hatching taken from the material from the part's own, which is returned without the
            // flag.
            out->flags |= ATTR_VAR_INHERITED;
            return rc;
        }
    }
    attr_cb_text(out, u"", 0);
    return 0;
}

ATTR_CB_SET_VARIANT(attr_cb_part_core_hatching_set_variant)
{
    if (!part_ok(model, index)) return -1;
    // Input without an id stores 0, which removes the part's own hatching; the getter then shows
    // the material's again.
    const int hatch = in && (in->flags & ATTR_VAR_ID) ? int(in->number) : 0;
    if (int rc = attr_part_core_hatch_set(model, index, hatch, 0); rc < 0) return rc;
    attr_cb_notify(model, 4, index, 128);
    return 0;
}

ATTR_CB_GET(attr_cb_part_unit_id_get)
{
    if (!part_ok(model, index)) return -1;
    attr_cb_number(out, attr_part_unit_id_get(model, index), 0);
    return 0;
}

ATTR_CB_SET_VARIANT(attr_cb_part_unit_id_set_variant)
{
    if (!part_ok(model, index)) return -1;
    int value = 0;
    // The bound keeps the cast within int, and a fraction is cut off: 12.9 becomes 12. A number
    // that fails the test can still be replaced by accompanying text; otherwise the value is 0.
    if (in && (in->flags & ATTR_VAR_NUMBER) && std::isfinite(in->number) && std::fabs(in->number) < 2147483647.0)
        value = int(in->number);
    else if (in && (in->flags & ATTR_VAR_TEXT) && in->text)
        value = xml_parse_int(in->text);  // a decimal integer, held within int
    attr_part_unit_id_set(model, index, value);
    return 0;
}

ATTR_CB_GET(attr_cb_part_weight_spec_get)
{
    if (!part_ok(model, index)) return -1;
    const double own = attr_part_weight_spec_get(model, index);
    // An own weight below the tolerance counts as not set, so writing 0 brings the material's
    // weight back.
    return number_or_inherited(model, index, id, own, own >= math_tolerance, out);
}

ATTR_CB_SET_VARIANT(attr_cb_part_weight_spec_set_variant)
{
    if (!part_ok(model, index)) return -1;
    double x = 0.0;
    // Written as a negated comparison so that NaN is refused along with negative numbers.
    if (number_in(in, &x, false) < 0 || !(x >= 0)) return 0;
    if (int rc = attr_part_weight_spec_set(model, index, x, 0); rc < 0) return rc;
    attr_cb_notify(model, 4, index, 128);
    return 0;
}

ATTR_CB_GET(attr_cb_part_fcoat_extra_get)
{
    if (!part_ok(model, index)) return 0;
    attr_cb_number(out, attr_part_fcoat_extra_length_get(model, index), 0);
    return 0;
}

ATTR_CB_SET_VARIANT(attr_cb_part_fcoat_extra_set_variant)
{
    if (!part_ok(model, index)) return -1;
    double x = 0.0;
    // Clearing the cell means 0 here, while input that does not parse is answered with -1 instead
    // of being dropped.
    if (number_in(in, &x, true) < 0) return -1;
    if (int rc = attr_part_fcoat_extra_length_set(model, index, x, 0); rc < 0) return rc;
    attr_cb_notify(model, 4, index, 128);
    return 0;
}

ATTR_CB_GET(attr_cb_part_dimension_extra_get)
{
    if (!part_ok(model, index)) return 0;
    const double own = attr_part_dimension_extra_l_get(model, index);
    // The comparison is exact, so a negative extra such as -2 is an own value and only 0 inherits.
    return number_or_inherited(model, index, id, own, own != 0.0, out);
}

ATTR_CB_SET_VARIANT(attr_cb_part_dimension_extra_set_variant)
{
    if (!part_ok(model, index)) return -1;
    double x = 0.0;
    if (number_in(in, &x, true) < 0) return -1;
    if (int rc = attr_part_dimension_extra_l_set(model, index, x, 0); rc < 0) return rc;
    attr_cb_notify(model, 4, index, 128);
    return 0;
}

ATTR_CB_GET(attr_cb_part_grain_get)
{
    if (!part_ok(model, index)) return -1;
    int64_t v = 0;
    // Presence is a successful read, not a non-zero value: a stored 0 overrides a 1 from the
    // material. Clearing the text removes the key through attr_cb_store_set_flag and restores the
    // inheritance.
    const bool own = attr_part_attr_get_int64(model, index, id, &v) == 0;
    return number_or_inherited(model, index, id, double(v), own, out);
}

ATTR_CB_GET(attr_cb_part_pen_get)
{
    if (!part_ok(model, index)) return -1;
    attr_cb_number(out, model_part_main_edge_pen(model, index), 0);
    return 0;
}

ATTR_CB_GET(attr_cb_part_layer_get)
{
    if (!part_ok(model, index)) return -1;
    attr_cb_number(out, attr_part_layer_get(model, index), 0);
    return 0;
}

ATTR_CB_GET(attr_cb_part_layer_name_get)
{
    if (!part_ok(model, index)) return -1;
    const int layer = attr_part_layer_get(model, index);
    text_and_id(out, layer_name_get(model, layer), layer);
    return 0;
}

ATTR_CB_GET(attr_cb_part_program_type_get)
{
    if (!part_ok(model, index)) return -1;
    attr_cb_text(out, attr_part_program_type_get(model, index), 0);
    return 0;
}

ATTR_CB_GET(attr_cb_part_label_image_get)
{
    if (!part_ok(model, index)) return -1;
    attr_cb_text(out, attr_part_label_image_get(model, index), 0);
    return 0;
}

// Leaves out untouched, so a valid part answers success with no value. The table uses it for part
// attributes that have no getter of their own.
ATTR_CB_GET(attr_cb_part_none) { return part_ok(model, index) ? 0 : -1; }

// Reports success without storing or notifying, so a write to such a column is not treated as an
// error.
ATTR_CB_SET_VARIANT(attr_cb_ignore_set_variant) { return 0; }

ATTR_CB_GET(attr_cb_mat_core_hatching_get)
{
    if (index < 1 || index > mat_count(model)) return -1;
    return hatch_name_and_id(model, out, mat_core_hatching_get(model, index));
}

ATTR_CB_SET_VARIANT(attr_cb_mat_core_hatching_set_variant)
{
    if (index < 1 || index > mat_count(model)) return -1;
    // Input without an id leaves the hatching alone, unlike the part setter, which clears it.
    if (!in || !(in->flags & ATTR_VAR_ID)) return 0;
    if (int rc = mat_core_hatching_set(model, index, int(in->number)); rc < 0) return rc;
    // Materials are notified as kind 28, with the table index rather than the material id.
    attr_cb_notify(model, 28, index, 128);
    return 0;
}
