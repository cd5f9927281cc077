// Callbacks of the attribute columns: texts, names, numbers, prices and the
// project-wide values that every kind answers.
#include "attributes/attrcb.h"

#include "appearance/mat.h"
#include "attributes/attrcol.h"
#include "attributes/attrpart.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strnum.h"
#include "core/strwc.h"
#include "attributes/variant.h"
#include "model/change.h"
#include "model/fmtinput.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/header.h"
#include "model/model.h"
#include "model/partvis.h"
#include "model/worldtab.h"

#include <climits>

namespace {

// The column of a text attribute id; -1 when the id has none.
int text_field_of(int id)
{
    // Price answers to two ids, 11 and 1011, which share one column. The user attributes are
    // mapped by offset, so their enum values must stay consecutive: id 53 gives ATTR_USER_ATTRI1 +
    // 2.
    switch (id) {
    case 2: return ATTR_ARTICLE_NO;
    case 4: return ATTR_DESCRIPTION;
    case 11:
    case 1011: return ATTR_PRICE;
    case 45: return ATTR_CONSTRUCTION_TYPE;
    case 46: return ATTR_POSITION_NO;
    case 60: return ATTR_DIMENSION_TEXT;
    case 69: return ATTR_ACTION_STRING;
    case 70: return ATTR_TAGS;
    default: return id >= 51 && id <= 56 ? ATTR_USER_ATTRI1 + (id - 51) : -1;
    }
}

// An unknown kind counts 0 objects, so every index of it is refused; the project passes with any
// index from 1.
bool index_ok(ProjectModel* model, int kind, int index)
{
    return index >= 1 && index <= attr_cb_kind_count(model, kind);
}

// The kind's own text, or for a part its material's when its own is empty.
int part_text_inherited(ProjectModel* model, int index, int id, Variant* out, const char16_t** text)
{
    *text = attr_kind_text_get(model, 4, AttrTextField(text_field_of(id)), index);
    // The part's own text wins; the material is asked only when that text is null or empty.
    if (*text && **text) return 0;
    Variant inherited{};
    const int rc = attr_part_value_from_material(model, 4, index, id, &inherited);
    // On a negative code *text still holds the part's null or empty text, so callers must test the
    // code first.
    if (rc < 0) return rc;
    // The whole Variant, flags and any ownership of its text included, moves to out. The null
    // *text tells the caller that out is already filled and must not be written again.
    if (inherited.flags & ATTR_VAR_TEXT) {
        *out = inherited;
        *text = nullptr;
        return 0;
    }
    // Without a text the Variant is released here and the empty literal stands in, so a null *text
    // after code 0 keeps its one meaning.
    mem_variant_free(&inherited, nullptr);
    *text = u"";
    return 0;
}

}  // namespace

int attr_cb_kind_count(ProjectModel* model, int kind)
{
    switch (kind) {
    case 4: return model->parts.count;
    case 6: return group_count(model);
    case 17: return model_ngo_count(model);
    case 18: return INT_MAX;
    case 28: return mat_count(model);
    default: return 0;
    }
}

// Stores the pointer without copying, so the text must outlive its use through out. Flags are
// added to those already there, which lets a caller set ATTR_VAR_INHERITED beforehand.
void attr_cb_text(Variant* out, const char16_t* text, uint32_t extra)
{
    out->flags |= ATTR_VAR_TEXT | extra;
    out->text = const_cast<char16_t*>(text ? text : u"");
}

// The copy is made before out is touched, so a failed allocation leaves out as it was.
int attr_cb_text_owned(Variant* out, const char16_t* text, uint32_t extra)
{
    char16_t* copy = nullptr;
    // An empty text is a value too (str_set_dup would leave no block for it).
    if (str_set_copy(&copy, text ? text : u"") < 0 || !copy) return -8001;
    out->flags |= ATTR_VAR_TEXT | ATTR_VAR_OWNED | extra;
    out->text = copy;
    return 0;
}

void attr_cb_number(Variant* out, double x, uint32_t extra)
{
    out->flags |= ATTR_VAR_NUMBER | extra;
    out->number = x;
}

// Finds the smallest power of ten from 10 up that exceeds all three counts, which keeps the
// numbers of parts, groups and objects apart. With 120 parts the base is 1000, group 3 is 1003 and
// object 3 is 2003. A largest count of 10 already gives 100. The numbers of groups and objects
// therefore shift when a count reaches the next power of ten.
int attr_object_number_base(ProjectModel* model)
{
    int largest = model->parts.count;
    if (group_count(model) > largest) largest = group_count(model);
    if (model_ngo_count(model) > largest) largest = model_ngo_count(model);
    // The second limit stops the multiplication before int overflows; the base ends at 1000000000
    // at the latest.
    int base = 10;
    while (base <= largest && base <= 214748364) base *= 10;
    return base;
}

void attr_cb_notify(ProjectModel* model, int kind, int index, int32_t flags)
{
    switch (kind) {
    case 4: change_part_notify(model, index, flags, 0, 0); break;
    case 6: change_group_notify(model, index, flags); break;
    case 17: change_ngo_notify(model, index, flags); break;
    case 18: change_project_notify(model, flags); break;
    case 28: change_material_notify(model, index, flags); break;
    default: break;
    }
}

int attr_cb_variant_number(const Variant* in, double* out)
{
    if (!in) return -1;
    // A number takes precedence when both flags are set, and the text is then not read.
    if (in->flags & ATTR_VAR_NUMBER) {
        *out = in->number;
        return 0;
    }
    if (!(in->flags & ATTR_VAR_TEXT) || !in->text || !*in->text) return -1;
    const char16_t* end = nullptr;
    // Trailing blanks are skipped before the end test, so "12.5 " is accepted and "12 mm" is
    // refused. *out is written only on success.
    const double x = wc_to_double(in->text, &end);
    while (end && wc_isspace(*end)) ++end;
    if (!end || end == in->text || *end) return -1;
    *out = x;
    return 0;
}

// Column texts.

ATTR_CB_GET(attr_cb_column_text_get)
{
    const int field = text_field_of(id);
    if (index < 1 || field < 0) return -1;
    if (kind != 18 && !index_ok(model, kind, index)) return -1;
    attr_cb_text(out, attr_kind_text_get(model, kind, AttrTextField(field), index), 0);
    return 0;
}

ATTR_CB_GET(attr_cb_part_column_text_get)
{
    if (kind != 4 || !index_ok(model, kind, index) || text_field_of(id) < 0) return -1;
    const char16_t* text = nullptr;
    const int rc = part_text_inherited(model, index, id, out, &text);
    if (rc < 0) return rc;
    // A null text means the material's value is already in out.
    if (text) attr_cb_text(out, text, 0);
    return 0;
}

ATTR_CB_SET_TEXT(attr_cb_column_text_set)
{
    const int field = text_field_of(id);
    if (index < 1 || field < 0) return -1;
    if (kind != 18 && !index_ok(model, kind, index)) return -1;
    // A part's description has its own setter; every other column goes through the general one.
    // The notification follows only when the store succeeded.
    const int rc = kind == 4 && field == ATTR_DESCRIPTION ? attr_part_description_set(model, index, text)
                                                          : attr_kind_text_set(model, kind, AttrTextField(field), index, text);
    if (rc < 0) return rc;
    attr_cb_notify(model, kind, index, 128);
    return 0;
}

// Names and project-wide values.

ATTR_CB_GET(attr_cb_name_get)
{
    if (index < 1 || (kind != 18 && !index_ok(model, kind, index))) return -1;
    switch (kind) {
    case 4: attr_cb_text(out, model_part_display_name(model, index), 0); return 0;
    case 6: attr_cb_text(out, group_display_name(model, index), 0); return 0;
    // This name is handed out as an owned copy, which the receiver must free; the other kinds lend
    // their text.
    case 17: return attr_cb_text_owned(out, attr_ngo_name_get(model, index).text, 0);
    case 18: attr_cb_text(out, model_doc_title(model), 0); return 0;
    default: return -1;
    }
}

ATTR_CB_SET_TEXT(attr_cb_name_set)
{
    if (!index_ok(model, kind, index)) return -1;
    if (int rc = attr_name_set(model, kind, index, text); rc < 0) return rc;
    attr_cb_notify(model, kind, index, 64);
    return 0;
}

ATTR_CB_GET(attr_cb_doc_title_get)
{
    if (index < 1) return -1;
    attr_cb_text(out, model_doc_title(model), 0);
    return 0;
}

ATTR_CB_GET(attr_cb_doc_path_get)
{
    if (index < 1) return -1;
    attr_cb_text(out, model_doc_path(model), 0);
    return 0;
}

ATTR_CB_GET(attr_cb_header_field_get)
{
    // The thousands of the id select the field, counted from 1, while the header counts from 0: id
    // 3084 gives k 3 and field 2.
    const int k = id / 1000;
    if (index < 1 || k < 1 || k > 12) return -1;
    attr_cb_text(out, model_header_field_value(model, k - 1), 0);
    return 0;
}

ATTR_CB_GET(attr_cb_part_header_import_get)
{
    if (!index_ok(model, 4, index)) return -1;
    const char16_t* text = nullptr;
    // A value stored with the part wins; otherwise the project's header field is shown, marked as
    // inherited.
    if (attr_part_attr_get_string(model, index, id, &text) == 0 && text) {
        attr_cb_text(out, text, 0);
        return 0;
    }
    const int k = id / 1000;
    out->flags |= ATTR_VAR_INHERITED;
    if (k < 1 || k > 12) return -1;
    attr_cb_text(out, model_header_field_value(model, k - 1), 0);
    return 0;
}

ATTR_CB_SET_TEXT(attr_cb_part_header_import_set)
{
    if (!index_ok(model, 4, index)) return -1;
    // An empty text removes the part's own value, so the next get falls back to the header field.
    if (!text || !*text) attr_part_attr_remove(model, index, id);
    else if (attr_part_attr_set_string(model, index, id, text) < 0) return -1;
    attr_cb_notify(model, 4, index, 128);
    return 0;
}

// Numbers.

ATTR_CB_GET(attr_cb_multiplier_get)
{
    if (index < 1 || (kind != 18 && !index_ok(model, kind, index))) return -1;
    attr_cb_number(out, attr_columns_multiplier_at(attr_columns_of_kind(model, kind), index), 0);
    return 0;
}

ATTR_CB_SET_TEXT(attr_cb_multiplier_set)
{
    if (index < 1) return -1;
    // An empty text restores the default multiplier, 2 for the project and 1 for the other kinds.
    const double x = !text || !*text ? (kind == 18 ? 2.0 : 1.0) : str_to_double(text);
    if (int rc = attr_kind_multiplier_set(model, kind, index, x); rc < 0) return rc;
    attr_cb_notify(model, kind, index, 128);
    return 0;
}

ATTR_CB_GET(attr_cb_weight_get)
{
    if (index < 1 || (kind != 18 && !index_ok(model, kind, index))) return -1;
    const double w = attr_columns_weight_at(attr_columns_of_kind(model, kind), index);
    // A group without a positive weight answers 0 but leaves out without a value, so callers must
    // look at the flags and not just the code.
    if (kind == 6 && !(w > math_tolerance)) return 0;
    attr_cb_number(out, w, 0);
    return 0;
}

ATTR_CB_SET_TEXT(attr_cb_weight_set)
{
    if (index < 1 || (kind != 18 && !index_ok(model, kind, index))) return -1;
    const double x = !text || !*text ? 0.0 : str_to_double(text);
    if (int rc = attr_kind_weight_set(model, kind, index, x); rc < 0) return rc;
    attr_cb_notify(model, kind, index, 128);
    return 0;
}

ATTR_CB_GET(attr_cb_number_get)
{
    // With 12 parts and 4 groups the base is 100: part 7 is 7, group 4 is 104 and object 2 is 202.
    // The sums are made in double because twice the largest base plus an index can exceed int.
    if (index < 1 || (kind != 18 && !index_ok(model, kind, index))) return -1;
    const int base = attr_object_number_base(model);
    switch (kind) {
    case 4: attr_cb_number(out, index, ATTR_VAR_COMPUTED); return 0;
    case 6: attr_cb_number(out, double(base) + index, 0); return 0;
    case 17: attr_cb_number(out, 2.0 * base + index, 0); return 0;
    case 18: attr_cb_number(out, 0.0, 0); return 0;
    default: return -1;
    }
}

// Prices: the price text in its normalised form.

ATTR_CB_GET(attr_cb_price_get)
{
    if (index < 1 || (kind != 18 && !index_ok(model, kind, index))) return -1;
    const char16_t* text = nullptr;
    uint32_t inherited = 0;
    if (kind == 4) {
        Variant own{};
        // The price is asked for under id 1011 whatever id the caller passed.
        const int rc = part_text_inherited(model, index, 1011, &own, &text);
        if (rc < 0) return rc;
        if (!text) {
            inherited = own.flags & ATTR_VAR_INHERITED;
            int unit = 0;
            double value = 0.0;
            // The normalised text is copied before own is released, so out does not depend on the
            // material's text. The parsed unit and value are not needed here.
            const int copied = attr_cb_text_owned(out, fmt_price_text_parse(own.text, &unit, &value), inherited);
            mem_variant_free(&own, nullptr);
            return copied;
        }
    } else {
        text = attr_kind_text_get(model, kind, ATTR_PRICE, index);
        // A group without a price has no value, while objects and the project go on with their
        // empty text.
        if (kind == 6 && (!text || !*text)) return 0;
    }
    int unit = 0;
    double value = 0.0;
    attr_cb_text(out, fmt_price_text_parse(text, &unit, &value), inherited);
    return 0;
}
