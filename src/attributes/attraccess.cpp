/*
 * Reads and writes one attribute value of one model object by routing the request to the callback
 * the registry holds for the attribute id and the object's kind. The id is classified first, so
 * only registry ids reach a callback; callbacks_of then picks the slot for the kind. Access by
 * persistent id and by plain text converts its argument and ends in the same index-based get and
 * set, so the rules for missing callbacks live in one place.
 */
#include "attributes/attraccess.h"
#include "attributes/xmlread.h"

#include "attributes/attrreg.h"
#include "core/strwc.h"
#include "attributes/variant.h"
#include "model/entityids.h"

#include <cerrno>
#include <climits>

namespace {

// The callbacks of a registry id for a kind: 0, -8010 or -8004.
int callbacks_of(int id, int kind, const AttrCallbacks** out)
{
    const AttrDescriptor* d = attr_registry_find(id);
    if (!d) return -8010;
    const int slot = attr_callback_kind(kind);
    if (slot < 0) return -8004;
    *out = &d->callbacks[slot];
    return 0;
}

}  // namespace

int model_entity_attr_get(ProjectModel* model, int kind, int index, int id, Variant* out, int drop_empty)
{
    if (attr_id_classify(model, id, nullptr) != ATTR_ID_REGISTRY) return 0;
    const AttrCallbacks* cb = nullptr;
    if (int rc = callbacks_of(id, kind, &cb); rc < 0) return rc;
    if (!cb->get) return -8004;
    const int rc = cb->get(model, kind, index, id, out);
    if (rc < 0) return rc;
    // The text is dropped while the OWNED and POOLED flags still describe it, and the flags are
    // cleared afterwards.
    if (drop_empty && out && (out->flags & VARIANT_TEXT) && (!out->text || !*out->text)) {
        mem_variant_drop_text(out, nullptr);
        out->flags &= ~(VARIANT_TEXT | VARIANT_TEXT_OWNED | VARIANT_TEXT_POOLED);
        return 1;
    }
    return rc;
}

int model_entity_attr_get_by_id(ProjectModel* model, int kind, int pid, int id, Variant* out, int drop_empty)
{
    const int index = model_entity_index_from_id(model, kind, pid);
    if (index <= 0) return -8002;
    return model_entity_attr_get(model, kind, index, id, out, drop_empty);
}

int model_entity_attr_has_accessor(ProjectModel* model, int kind, int id)
{
    if (attr_id_classify(model, id, nullptr) != ATTR_ID_REGISTRY) return 0;
    const AttrCallbacks* cb = nullptr;
    if (callbacks_of(id, kind, &cb) < 0) return 0;
    return cb->set_text || cb->set_variant ? 1 : 0;
}

int model_entity_attr_set(ProjectModel* model, int kind, int index, int id, const Variant* in)
{
    const int cls = attr_id_classify_only(model, id, nullptr);
    if (cls == ATTR_ID_OUTSIDE) return 0;
    if (cls == ATTR_ID_DEFINITION) return -8004;
    const AttrCallbacks* cb = nullptr;
    if (int rc = callbacks_of(id, kind, &cb); rc < 0) return rc;
    // Tested before the null input, so a null input answers -8004 without a setter, and 0 with no
    // change when there is one.
    if (!cb->set_variant && !cb->set_text) return -8004;
    if (!in) return 0;
    // A variant setter wins over a text setter. With only a text setter, a value without text is
    // accepted and ignored.
    if (cb->set_variant) return cb->set_variant(model, kind, index, id, in);
    if (!(in->flags & VARIANT_TEXT)) return 0;
    return cb->set_text(model, kind, index, id, in->text);
}

int model_entity_attr_set_text(ProjectModel* model, int kind, int index, int id, const char16_t* text)
{
    if (!text) return model_entity_attr_set(model, kind, index, id, nullptr);
    Variant v{};
    // The variant merely borrows the caller's text, hence no OWNED flag.
    v.flags = VARIANT_TEXT;
    v.text = const_cast<char16_t*>(text);
    return model_entity_attr_set(model, kind, index, id, &v);
}

int attr_id_parse(ProjectModel* model, const char16_t* text, int* out)
{
    *out = 0;
    if (!text) return 1;
    const char16_t* end = text;
    const int64_t value = xml_parse_int64(text, &end);
    // "12a" stops at the a and an empty text never advances, so both answer 1.
    if (end == text || *end) return 1;
    // Still a whole number, only too large for an id, so the answer is 0 with *out 0.
    if (value > INT_MAX || value < INT_MIN) return 0;
    *out = attr_registry_find(int(value)) ? int(value) : 0;
    return 0;
}
