// Callbacks of values kept in the attribute store of each kind, and the material
// inheritance of parts.
#include "attributes/attrcb.h"

#include "appearance/mat.h"
#include "attributes/attrpart.h"
#include "attributes/attrreg.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "attributes/variant.h"
#include "model/change.h"
#include "model/fmtcache.h"
#include "model/fmtinput.h"
#include "model/model.h"

#include <cmath>

namespace {

// The store of a kind with room for entity index; null when the kind has none.
AttrStore* store_for_write(ProjectModel* model, int kind, int index, int* rc)
{
    AttrStore* store = attrstore_of_kind(model, kind);
    *rc = store ? 0 : -1;
    // The store grows on the first write beyond its end, so it may hold fewer entities than the
    // model has. A failed resize passes its code through rc and yields null.
    if (store && index > attrstore_entity_count(store)) *rc = attrstore_resize(store, index);
    return *rc < 0 ? nullptr : store;
}

// Text evaluated as a number with units: 0, 1 for an empty text (the key removed), or -8003.
int store_number_text(ProjectModel* model, int kind, int index, int id, const char16_t* text, bool whole)
{
    // Kind 18 is exempt from the upper limit, so its store can grow to whatever index of 1 or more
    // is written.
    if (index < 1 || (kind != 18 && index > attr_cb_kind_count(model, kind))) return -1;
    int rc = 0;
    AttrStore* store = store_for_write(model, kind, index, &rc);
    if (!store) return rc;
    if (!text || !*text) {
        attrstore_remove_key(store, index, id);
    } else {
        double x = 0.0;
        // Parsing comes before storing, so bad text leaves the old value in place and sends no
        // notification.
        if (fmt_value_parse_or_default(model, 0.0, &x, text, 0, nullptr) != 0) return -8003;
        // llround rounds halves away from zero: 2.5 is stored as 3 and -2.5 as -3.
        rc = whole ? attrstore_set_int64(store, index, id, int64_t(std::llround(x)))
                   : attrstore_set_double(store, index, id, x, 0);
        if (rc < 0) return rc;
    }
    change_attr_notify(model, kind, index);
    return 0;
}

}  // namespace

ATTR_CB_GET(attr_cb_store_get)
{
    AttrStore* store = attrstore_of_kind(model, kind);
    if (!store || index < 1) return -1;
    // An entity may exist in the model and still lie beyond the store, because nothing was written
    // for it; -8010 lets callers tell this from a bad index.
    if (index > attrstore_entity_count(store)) return -8010;
    AttrValue* v = nullptr;
    const int rc = attrstore_value_find(store, index, id, 1, &v);
    if (rc < 0) return rc;
    switch (attr_value_type(v->type_word)) {
    case ATTR_STRING: attr_cb_text(out, v->payload.text, 0); return 0;
    case ATTR_DOUBLE: attr_cb_number(out, v->payload.number, 0); return 0;
    // A double holds integers exactly up to 2^53; larger magnitudes may be rounded.
    case ATTR_INT64: attr_cb_number(out, double(v->payload.integer), 0); return 0;
    case ATTR_CONTAINER: return -8004;
    default: return 0;
    }
}

ATTR_CB_GET(attr_cb_part_store_get)
{
    const int rc = attr_cb_store_get(model, kind, index, id, out);
    // Only -8010 leads to the material; other results, errors included, go back unchanged. If the
    // material has nothing either, -8010 is returned again.
    if (rc != -8010) return rc;
    if (attr_part_value_from_material(model, kind, index, id, out) < 0 || !out->flags) return -8010;
    return 0;
}

ATTR_CB_SET_TEXT(attr_cb_store_set)
{
    if (index < 1 || (kind != 18 && index > attr_cb_kind_count(model, kind))) return -1;
    int rc = 0;
    AttrStore* store = store_for_write(model, kind, index, &rc);
    if (!store) return rc;
    // Null is passed on as an empty string, and no key removal is requested here, unlike in the
    // number setters.
    if ((rc = attrstore_set_string(store, index, id, text ? text : u"")) < 0) return rc;
    change_attr_notify(model, kind, index);
    return 0;
}

ATTR_CB_SET_TEXT(attr_cb_store_set_number) { return store_number_text(model, kind, index, id, text, false); }
ATTR_CB_SET_TEXT(attr_cb_mat_dimension_extra_l_set) { return store_number_text(model, kind, index, id, text, false); }
ATTR_CB_SET_TEXT(attr_cb_store_set_flag) { return store_number_text(model, kind, index, id, text, true); }

int attr_part_value_from_material(ProjectModel* model, int kind, int part, int id, Variant* out)
{
    if (kind != 4 || part < 1 || part > model->parts.count) return -1;
    const int material_id = attr_part_material_id_get(model, part);
    if (material_id == 0) return 0;
    const int m = mat_find_by_id(model, material_id);
    if (m < 1) return 0;
    // The material is read into a local variant, so out changes only when a value is found. Result
    // 0 alone does not mean that one was inherited; callers must test out->flags.
    Variant value{};
    const int rc = attr_cb_store_get(model, 28, m, id, &value);
    if (rc == -8010 || !value.flags) return 0;
    if (rc < 0) return rc;
    value.flags |= ATTR_VAR_INHERITED;
    *out = value;
    return 0;
}

int mat_attr_number_get(ProjectModel* model, int material_id, int32_t key, double* value)
{
    if (value) *value = 0.0;
    if (material_id == 0) return 4;
    const int m = mat_find_by_id(model, material_id);
    if (m < 1) return 4;
    Variant v{};
    const int rc = attr_cb_store_get(model, 28, m, key, &v);
    // Result 4 means no value, with *value already 0, and covers a missing material as well as a
    // missing key. Negative results remain errors.
    if (rc == -8010 || (rc == 0 && !v.flags)) return 4;
    if (rc < 0) return rc;
    if (v.flags & ATTR_VAR_TEXT) {
        // Read on every banded edge and in every frame: the text is evaluated once.
        double x = 0.0;
        // The registry type decides whether the text is evaluated as a length.
        fmt_value_kept(model, v.text, attr_registry_value_type(model, key) == ATTR_TYPE_LENGTH, &x);
        if (value) *value = x;
        return 0;
    }
    if (value) *value = v.number;
    return 0;
}
