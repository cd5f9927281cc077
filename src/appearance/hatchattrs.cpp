// Hatch definitions filled from the hatching attributes of a material library.
#include "appearance/hatchdef.h"

#include <climits>
#include <cmath>

#include "attributes/attrstore.h"

namespace {

enum : int32_t {
    KEY_PEN = 62,
    KEY_LINETYPE = 63,
    KEY_UNITS_OU = 4000000,
    KEY_HATCH_PATTERN = 4000001,
    KEY_PATTERN_SYMBOL = 4000002,
    KEY_PATTERN_SIZE = 4000003,
    KEY_HATCH_ANGLE = 4000004,
    KEY_HATCH_ORIENTATION = 4000005,
    KEY_HATCH_FILL = 4000006,
    KEY_FILL_PEN = 4000007,
    KEY_FILL_IMAGE = 4000008,
    KEY_FILL_SIZING = 4000009,
    KEY_FILL_SIZE = 4000010,
};

// Clamps instead of wrapping: 3000000000 becomes 2147483647.
int to_int(int64_t v) { return v > INT_MAX ? INT_MAX : (v < INT_MIN ? INT_MIN : int(v)); }

// The integer value of the key, 0 when absent.
int int_of(AttrStore* store, int i, int32_t key)
{
    int64_t v = 0;
    return attrstore_get_int64(store, i, key, &v) == 0 ? to_int(v) : 0;
}

// A false result can still leave a non-finite value in *out, so callers must not use it then.
bool double_of(AttrStore* store, int i, int32_t key, double* out)
{
    return attrstore_get_double(store, i, key, out) == 0 && std::isfinite(*out);
}

// The id of a reference attribute (element 1 the kind, element 2 the id) of that kind.
int ref_of(AttrStore* store, int i, int32_t key, int kind)
{
    int64_t k = 0, id = 0;
    // The kind is checked first, so a reference to another kind reads as 0 and its id is never
    // taken for one of ours.
    if (attrstore_get_int64_at(store, i, key, 1, &k) != 0 || k != kind) return 0;
    return attrstore_get_int64_at(store, i, key, 2, &id) == 0 ? to_int(id) : 0;
}

}  // namespace

int hatch_defs_from_attrs(ProjectModel* model, AttrStore* store, int first)
{
    const int n = hatch_def_count(model);
    // Definitions must already exist, since the loop fills records and adds none. Their ids are
    // left alone.
    for (int i = first < 1 ? 1 : first; i <= n; ++i) {
        HatchDef* d = hatch_def_get(model, i);
        int type = int_of(store, i, KEY_HATCH_PATTERN);
        // The fill type counts only when the pattern type is absent or 0.
        if (type == 0) type = int_of(store, i, KEY_HATCH_FILL);
        d->type = type;
        const int pen = int_of(store, i, KEY_PEN);
        // A negative pen is not 0, so it hides the fill pen, and the setter then stores 0.
        hatch_def_rec_pen_set(d, pen != 0 ? pen : int_of(store, i, KEY_FILL_PEN));
        // An absent line type reads 0, which the setter turns into 1.
        hatch_def_rec_linetype_set(d, int_of(store, i, KEY_LINETYPE));
        d->pattern_id = ref_of(store, i, KEY_PATTERN_SYMBOL, 43);
        // The cached index belonged to the previous pattern id, so it goes back to unresolved.
        d->pattern_index = 0;
        d->image = ref_of(store, i, KEY_FILL_IMAGE, 33);
        double size = 0.0;
        // The reset is needed because a rejected read may have left an infinite or NaN value in
        // size.
        if (!double_of(store, i, KEY_PATTERN_SIZE, &size) && !double_of(store, i, KEY_FILL_SIZE, &size)) size = 0.0;
        d->size = size;
        d->sizing = int_of(store, i, KEY_FILL_SIZING);
        d->orientation_flag = int_of(store, i, KEY_HATCH_ORIENTATION) != 0;
        double angle = 0.0;
        d->angle = double_of(store, i, KEY_HATCH_ANGLE, &angle) ? angle : 0.0;
        d->units_flag = int_of(store, i, KEY_UNITS_OU) != 0;
    }
    return 0;
}
