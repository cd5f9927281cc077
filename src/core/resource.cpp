/*
 * Finds a built-in resource by scanning the table from the start; the first entry with matching
 * language, type and name wins.
 */
#include "core/resource.h"

namespace {

bool same_ignoring_ascii_case(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        char16_t x = *a, y = *b;
        // Only ASCII letters are folded: 'a' (97) becomes 'A' (65), while other characters must
        // match exactly.
        if (x >= u'a' && x <= u'z') x = char16_t(x - 32);
        if (y >= u'a' && y <= u'z') y = char16_t(y - 32);
        if (x != y) return false;
        if (x == 0) return true;
    }
}

} // namespace

int resource_find(const char16_t* type, const char16_t* name, int lang, const unsigned char** data,
                  size_t* size)
{
    if (!type || !name) return -8010;
    for (int i = 0; i < resource_entry_count; ++i) {
        const ResourceEntry& e = resource_entries[i];
        if (e.lang == lang && same_ignoring_ascii_case(e.type, type) && same_ignoring_ascii_case(e.name, name)) {
            if (data) *data = e.data;
            if (size) *size = e.size;
            return 0;
        }
    }
    return -8010;
}
