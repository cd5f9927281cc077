/*
 * Converts numbers to UTF-16 text and back, and normalises flag characters. Each formatter writes
 * into the next slot of its own thread-local ring, so several results can be used in one
 * expression without being freed. A result lasts through the next eight calls of the same
 * formatter on that thread; the ninth overwrites it.
 */
#include "core/strnum.h"

#include "core/memheap.h"
#include "core/strwc.h"

#include <cfloat>
#include <charconv>
#include <cmath>
#include <cstring>

namespace {

// One ring of nine slots; the index advances before use, so the first call
// writes slot 1.
template <size_t Size>
struct Ring {
    char16_t slot[9][Size];
    int index = 0;
    char16_t* next()
    {
        index = (index + 1) % 9;
        slot[index][0] = 0;
        return slot[index];
    }
};

// Each thread its own rings: a project read on a thread of its own formats numbers too.
thread_local Ring<128> int_ring, uint_ring, int64_ring;
// The largest double has 309 integer digits; with sign, point and 13 decimals that makes 324
// characters, which fits.
thread_local Ring<349> double_ring;

template <size_t Size, class T>
const char16_t* format_integer(Ring<Size>& ring, T v)
{
    char16_t* out = ring.next();
    char tmp[32];
    auto r = std::to_chars(tmp, tmp + sizeof tmp, v);
    size_t n = size_t(r.ptr - tmp);
    for (size_t i = 0; i < n; ++i) out[i] = char16_t(tmp[i]);
    out[n] = 0;
    return out;
}

} // namespace

const char16_t* str_from_int(int v) { return format_integer(int_ring, v); }
const char16_t* str_from_uint(unsigned v) { return format_integer(uint_ring, v); }
const char16_t* str_from_int64(long long v) { return format_integer(int64_ring, v); }

const char16_t* str_from_double(double x)
{
    char16_t* out = double_ring.next();
    char tmp[349];
    size_t n;
    if (std::isfinite(x)) {
        auto r = std::to_chars(tmp, tmp + sizeof tmp - 1, x, std::chars_format::fixed, 13);
        n = r.ec == std::errc() ? size_t(r.ptr - tmp) : 0;
    } else {
        n = (size_t)c_format(tmp, sizeof tmp, "%.13lf", x);
    }
    if (n >= sizeof tmp) n = sizeof tmp - 1;
    // Zeros are stripped only after a decimal point. 1.5 is first written as "1.5000000000000" and
    // ends as "1.5"; 100 loses its zeros and then the bare point, giving "100".
    if (std::memchr(tmp, '.', n)) {
        while (n > 0 && tmp[n - 1] == '0') --n;
        if (n > 0 && tmp[n - 1] == '.') --n;
    }
    for (size_t i = 0; i < n; ++i) out[i] = char16_t(tmp[i]);
    out[n] = 0;
    return out;
}

double str_to_double(const char16_t* s)
{
    if (!s) return 0;
    const char16_t* p = s;
    while (*p == u' ' || *p == u'\t') ++p;
    if (*p == u'+' || *p == u'-') ++p;
    while (*p >= u'0' && *p <= u'9') ++p;
    double v;
    // A comma counts as the decimal sign only directly after the leading digits: "3,14" reads as
    // 3.14, while in "1.5,2" the scan stops at the point and the text is parsed unchanged.
    if (*p == u',') {
        size_t n = wc_len(s);
        char16_t local[256];
        char16_t* copy = n + 1 <= 256 ? local : static_cast<char16_t*>(mem_heap_malloc((n + 1) * sizeof(char16_t)));
        // If no copy can be allocated, the original text is parsed with its comma.
        if (copy) {
            std::memcpy(copy, s, (n + 1) * sizeof(char16_t));
            copy[p - s] = u'.';
            v = wc_to_double(copy, nullptr);
            if (copy != local) mem_heap_free(copy);
        } else {
            v = wc_to_double(s, nullptr);
        }
    } else {
        v = wc_to_double(s, nullptr);
    }
    // Infinity is clamped to the largest finite value of the same sign; NaN passes through.
    if (std::isinf(v)) return v > 0 ? DBL_MAX : -DBL_MAX;
    return v;
}

// Only the low byte counts and it must be exactly 1: 257 gives '1', 2 gives '0'.
char16_t str_flag_char(int v) { return (v & 0xFF) == 1 ? u'1' : u'0'; }
int str_is_true_char(int ch) { return ((ch & 0xFF) == '1' || (ch & 0xFF) == 1) ? 1 : 0; }
// Tests the whole value, so anything but 0 and '0' becomes '1', including 2 and 256.
char16_t str_flag_char_normalize(int ch) { return (ch == 0 || ch == '0') ? u'0' : u'1'; }
