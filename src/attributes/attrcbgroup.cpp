// Callbacks of the owner group of parts, groups and attribute-only objects: its name,
// number, path and position numbers, and moving an object into another group.
#include "attributes/attrcb.h"

#include "attributes/attrcol.h"
#include "core/list.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strwc.h"
#include "attributes/variant.h"
#include "model/change.h"
#include "model/entityids.h"
#include "model/grouptab.h"
#include "model/grouptree.h"
#include "model/model.h"

#include <cmath>

namespace {

// Only parts, groups and attribute-only objects can have an owner; the project and materials are
// refused.
bool owner_kind_ok(ProjectModel* model, int kind, int index)
{
    return (kind == 4 || kind == 6 || kind == 17) && index >= 1 && index <= attr_cb_kind_count(model, kind);
}

// Index of the group that owns the object, 0 at top level.
int owner_group_index(ProjectModel* model, int kind, int index)
{
    // A group keeps its owner as its parent, the other kinds as an owner group. Both are stored as
    // ids, while the rest of this code works with indexes, hence the conversion.
    const int id = kind == 6 ? group_parent_get(model, index) : model_owner_group_get(model, kind, index);
    return id ? group_index_from_id(model, id) : 0;
}

// The groups from the owner up to the outermost, at most one per group: a file can
// hold parent cycles. Returns how many were written to chain (owner first).
int ancestor_chain(ProjectModel* model, int g, IntList* chain)
{
    // The group count bounds the walk: with 6 groups and the cycle 2, 5, 2 it pushes six entries
    // and stops. A failed push ends the chain early without an error.
    const int n = group_count(model);
    for (int steps = 0; g >= 1 && g <= n && steps < n; ++steps) {
        if (list_int_push(g, chain) < 0) break;
        const int parent = group_parent_get(model, g);
        g = parent ? group_index_from_id(model, parent) : 0;
    }
    return chain->count;
}

int outermost_group(ProjectModel* model, int kind, int index)
{
    IntList chain{};
    const int n = ancestor_chain(model, owner_group_index(model, kind, index), &chain);
    // The list counts from 1, so the last entry, items[n], is the outermost group.
    const int g = n ? chain.items[n] : 0;
    list_int_free(&chain);
    return g;
}

// Stores the new owner group (id 0 = top level) and announces the move; an object that
// stays where it is is not announced.
int owner_group_store(ProjectModel* model, int kind, int index, int group_id)
{
    if (model_owner_group_get(model, kind, index) == group_id) return 0;
    // The change is announced only after it was stored.
    if (model_owner_group_set(model, kind, index, group_id) < 0) return -1;
    change_parent_notify(model, kind, index);
    return 0;
}

// Moves the object into group g (0 top level) unless a group would go into itself.
int owner_group_move(ProjectModel* model, int kind, int index, int g)
{
    // Here g is an index, not an id; callers translate first, and a failed lookup's -1 is refused.
    if (g < 0 || g > group_count(model)) return -1;
    const int id = g ? group_id_from_index(model, g) : 0;
    // Anything but a plain 1 refuses the move, error codes included. Top level needs no test,
    // since it cannot close a cycle.
    if (kind == 6 && id && group_not_in_chain(model, index, id) != 1) return -1;
    return owner_group_store(model, kind, index, id);
}

// Turns an id into a group index, with 0 for top level. An unknown id becomes -1, so that it is
// not taken for top level.
int group_of_id(ProjectModel* model, double number)
{
    if (number == 0.0) return 0;
    // The range is tested before the cast, as converting a double outside int is undefined; the
    // negated form also refuses NaN.
    if (!(number >= 1.0 && number <= 2147483647.0)) return -1;
    const int g = group_index_from_id(model, int(number));
    return g >= 1 ? g : -1;
}

}  // namespace

ATTR_CB_GET(attr_cb_owner_group_get)
{
    if (!owner_kind_ok(model, kind, index)) return -1;
    const int g = owner_group_index(model, kind, index);
    // The name travels with the group's id under ATTR_VAR_ID, so attr_cb_owner_group_set_variant
    // can take the value back by id even when several groups share a name.
    if (attr_cb_text_owned(out, g ? attr_group_name_get(model, g).text : u"", ATTR_VAR_ID) < 0) return -8001;
    out->number = g ? group_id_from_index(model, g) : 0;
    return 0;
}

ATTR_CB_GET(attr_cb_owner_group_no_get)
{
    if (!owner_kind_ok(model, kind, index)) return -1;
    const int g = owner_group_index(model, kind, index);
    attr_cb_number(out, g ? double(attr_object_number_base(model)) + g : 0.0, 0);
    return 0;
}

ATTR_CB_GET(attr_cb_owner_group_path_get)
{
    if (!owner_kind_ok(model, kind, index)) return -1;
    const int g = owner_group_index(model, kind, index);
    // The buffer doubles from 128 to 1048576 characters as long as group_path_get answers -2; any
    // other negative code ends the search.
    for (int size = 128; size <= 1048576; size *= 2) {
        auto* buffer = static_cast<char16_t*>(mem_heap_malloc(size_t(size) * sizeof(char16_t)));
        if (!buffer) return -8001;
        const int n = group_path_get(model, g, buffer, size);
        if (n >= 0) {
            // The buffer now belongs to out and is freed by its receiver.
            out->flags |= ATTR_VAR_TEXT | ATTR_VAR_ID | ATTR_VAR_OWNED;
            out->text = buffer;
            out->number = g ? group_id_from_index(model, g) : 0;
            return 0;
        }
        mem_heap_free(buffer);
        if (n != -2) return n;
    }
    return -2;
}

ATTR_CB_GET(attr_cb_topmost_group_name_get)
{
    if (!owner_kind_ok(model, kind, index)) return -1;
    const int g = outermost_group(model, kind, index);
    // At top level this gives an empty text, whereas the position number callbacks give no value.
    return attr_cb_text_owned(out, g ? attr_group_name_get(model, g).text : u"", 0);
}

ATTR_CB_GET(attr_cb_owner_group_position_no_get)
{
    if (!owner_kind_ok(model, kind, index)) return -1;
    const int g = owner_group_index(model, kind, index);
    if (g) attr_cb_text(out, attr_position_no_get(model, 6, g), 0);
    return 0;
}

ATTR_CB_GET(attr_cb_topmost_group_position_no_get)
{
    if (!owner_kind_ok(model, kind, index)) return -1;
    const int g = outermost_group(model, kind, index);
    if (g) attr_cb_text(out, attr_position_no_get(model, 6, g), 0);
    return 0;
}

ATTR_CB_GET(attr_cb_position_no_grouped_get)
{
    if (!owner_kind_ok(model, kind, index)) return -1;
    IntList chain{};
    const int n = ancestor_chain(model, owner_group_index(model, kind, index), &chain);
    char16_t* joined = nullptr;
    int rc = 0;
    // The dot is written only between texts that are not empty: "1", "" and "3" give "1.3". After
    // the first failure the remaining calls do nothing.
    auto add = [&](const char16_t* part) {
        if (rc < 0 || !part || !*part) return;
        if (joined && str_append(&joined, u".") < 0) rc = -8001;
        if (rc == 0 && str_append(&joined, part) < 0) rc = -8001;
    };
    // The chain starts at the owner, so it is read backwards to put the outermost group first; the
    // object's own number comes last.
    for (int k = n; k >= 1; --k) add(attr_position_no_get(model, 6, chain.items[k]));
    add(attr_position_no_get(model, kind, index));
    list_int_free(&chain);
    // A partly joined text is released on failure; when no number was found the answer is 0
    // without a value.
    if (rc < 0 || !joined) {
        mem_heap_free(joined);
        return rc;
    }
    out->flags |= ATTR_VAR_TEXT | ATTR_VAR_OWNED;
    out->text = joined;
    return 0;
}

ATTR_CB_SET_VARIANT(attr_cb_owner_group_set_variant)
{
    if (!owner_kind_ok(model, kind, index) || !in) return -1;
    int g = -1;
    if (in->flags & ATTR_VAR_ID) {
        g = group_of_id(model, in->number);
    } else if (in->flags & ATTR_VAR_TEXT) {
        g = !in->text || !*in->text ? 0 : group_find_by_name(model, in->text);
        // The lookup's 0 means not found, which must not pass as top level; only an empty text
        // moves the object there.
        if (g == 0 && in->text && *in->text) g = -1;
    }
    if (g < 0) return -1;
    return owner_group_move(model, kind, index, g);
}

ATTR_CB_SET_VARIANT(attr_cb_owner_group_path_set_variant)
{
    if (!owner_kind_ok(model, kind, index) || !in) return -1;
    int g = -1;
    // The number is a group id, not the number shown by attr_cb_owner_group_no_get.
    if (in->flags & ATTR_VAR_NUMBER) {
        g = group_of_id(model, in->number);
    } else if (in->flags & ATTR_VAR_TEXT) {
        g = in->text ? group_find_by_path(model, in->text) : -1;
        if (g == 0) g = -1;
    }
    if (g < 0) return -1;
    return owner_group_move(model, kind, index, g);
}

ATTR_CB_SET_VARIANT(attr_cb_owner_group_no_set_variant)
{
    if (!owner_kind_ok(model, kind, index) || !in) return -1;
    double number = 0.0;
    if (in->flags & ATTR_VAR_NUMBER) {
        number = in->number;
    } else if ((in->flags & ATTR_VAR_TEXT) && in->text && *in->text) {
        const char16_t* end = nullptr;
        number = wc_to_double(in->text, &end);
        // Only digits, signs and blanks may form the number, so "1e2" and "104.0" are refused
        // although they parse as whole values.
        for (const char16_t* c = in->text; c < end; ++c)
            if (!((*c >= u'0' && *c <= u'9') || *c == u'-' || *c == u'+' || wc_isspace(*c))) return -1;
        if (end == in->text || *end) return -1;
    } else {
        return -1;
    }
    // Whole and within the numbers groups can have, before it is taken as an integer.
    if (!(number >= 0 && number <= 4294967296.0) || number != std::floor(number)) return -1;
    if (number == 0) return owner_group_move(model, kind, index, 0);
    const int64_t base = attr_object_number_base(model);
    const int64_t v = int64_t(number);
    // With base 100 groups have 101 to 199: 104 gives group 4, while 7 is a part's number and 204
    // an object's. The base is that of the moment, so a number read before the counts passed a
    // power of ten no longer fits.
    if (v < base || v > 2 * base - 1) return -1;
    const int64_t g = v - base;
    if (g < 1 || g > group_count(model)) return -1;
    return owner_group_move(model, kind, index, int(g));
}
