// The registry's built-in rows and the choice of callbacks for each attribute and kind.
#pragma once
#include <cstdint>

#include "attributes/attrreg.h"

struct AttrRegRow {
    int32_t id;
    int32_t caption;
    int32_t value_type;
    int32_t decimals;
    int32_t aggregation;
    int32_t computed;
    int32_t flags;
    const char16_t* key;
    const char* get_kinds;  // letters P, G, O, J, M
    const char* set_kinds;
};

extern const AttrRegRow kAttrRegRows[];
extern const int kAttrRegRowCount;

// The callbacks of attribute id for a callback slot; has_get and has_set say which the
// row lists. A listed callback that has no function here stays null.
AttrCallbacks attr_cb_select(int id, AttrCallbackKind slot, bool has_get, bool has_set);
