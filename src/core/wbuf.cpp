/*
 * Builds UTF-16 text in a struct whose signed capacity tells who owns the storage. Text starts in
 * a caller's array or with no storage, and the appending functions ask wbuf_reserve for room; it
 * moves borrowed text to the heap when it no longer fits, and leaves the growing and shrinking of
 * owned blocks to wbuf_capacity_set. Lengths exclude the terminator and capacities include it, so
 * room for n units means a capacity of n + 1. Functions that can move the storage make pointers
 * taken from it earlier stale. An owned block must be released with wbuf_free.
 */
#include "core/wbuf.h"

#include "core/enc.h"
#include "core/memheap.h"
#include "core/str.h"
#include "core/strwc.h"

#include <cstdarg>
#include <cstring>

namespace {

constexpr int kNoMemory = -8001;
constexpr int kBadIndex = -8002;
constexpr int kBadArgument = -8003;
// The largest capacity that the signed field can hold.
constexpr uint64_t kMaxUnits = uint64_t(INT64_MAX);

uint64_t abs_capacity(const WideBuffer* buf)
{
    // Adding 1 before negating keeps even INT64_MIN in range. For -16 this is -(-15) + 1 = 16.
    return buf->capacity < 0 ? uint64_t(-(buf->capacity + 1)) + 1 : uint64_t(buf->capacity);
}

char16_t* realloc_units(char16_t* p, uint64_t units)
{
    // Without this test the byte count could wrap around and a block far too small would be
    // requested.
    if (units > SIZE_MAX / sizeof(char16_t)) return nullptr;
    return static_cast<char16_t*>(mem_heap_realloc(p, size_t(units) * sizeof(char16_t)));
}

} // namespace

WideBuffer* wbuf_init_borrowed(WideBuffer* buf, char16_t* array, int64_t n, int64_t len)
{
    buf->data = array;
    // The negative sign marks the array as the caller's, so it is never freed or reallocated here.
    buf->capacity = n > 0 ? -n : 0;
    if (!array || n <= 0) {
        buf->data = nullptr;
        buf->capacity = 0;
        buf->length = 0;
        return buf;
    }
    // A negative len means that the array already holds text: its terminator is looked for, but no
    // further than the last slot. A given len is clipped the same way, so n = 8 and len = 8 leave
    // 7 units.
    if (len < 0) {
        uint64_t k = 0;
        while (k < uint64_t(n) - 1 && array[k]) ++k;
        buf->length = k;
    } else {
        buf->length = uint64_t(len) < uint64_t(n) ? uint64_t(len) : uint64_t(n) - 1;
    }
    array[buf->length] = 0;
    return buf;
}

void wbuf_free(WideBuffer* buf)
{
    // Only owned storage is freed. Afterwards the struct is empty and can be filled again.
    if (buf->capacity > 0) mem_heap_free(buf->data);
    buf->data = nullptr;
    buf->length = 0;
    buf->capacity = 0;
}

void wbuf_clear(WideBuffer* buf)
{
    buf->length = 0;
    if (buf->data) buf->data[0] = 0;
}

const char16_t* wbuf_cstr(const WideBuffer* buf) { return buf->data ? buf->data : u""; }
uint64_t wbuf_length(const WideBuffer* buf) { return buf->length; }

char16_t* wbuf_data_capacity(const WideBuffer* buf, uint64_t* capacity)
{
    if (capacity) *capacity = abs_capacity(buf);
    return buf->data;
}

char16_t* wbuf_at(WideBuffer* buf, uint64_t i)
{
    // Without storage any index gives the shared empty string, which must only be read. Otherwise
    // i may equal the length and then points at the terminator.
    if (!buf->data) return const_cast<char16_t*>(u"");
    return i > buf->length ? nullptr : buf->data + i;
}

// Returns 0 after a cut and 1 when the text already had that length. It cannot lengthen the text.
int wbuf_truncate(WideBuffer* buf, uint64_t i)
{
    if (i > buf->length) return kBadIndex;
    if (i == buf->length) return 1;
    buf->data[i] = 0;
    buf->length = i;
    return 0;
}

// Measures against the capacity, not the length, so i may lie past the present text and units
// already in the storage then become part of it. Returns the capacity, or the capacity less one
// when i had to be clamped.
int64_t wbuf_truncate_clamped(WideBuffer* buf, uint64_t i)
{
    uint64_t cap = abs_capacity(buf);
    if (!buf->data || cap == 0) return int64_t(cap);
    if (i < cap) {
        buf->data[i] = 0;
        buf->length = i;
        return int64_t(cap);
    }
    buf->data[cap - 1] = 0;
    buf->length = cap - 1;
    return int64_t(cap - 1);
}

int wbuf_capacity_set(WideBuffer* buf, int64_t* capacity, uint64_t n)
{
    if (n == 0) {
        if (*capacity > 0) mem_heap_free(buf->data);
        buf->data = nullptr;
        buf->length = 0;
        *capacity = 0;
        return 0;
    }
    if (n > kMaxUnits) return kBadIndex;
    // Borrowed storage counts as 0 units and a null block, so the caller's array is never handed
    // to the heap functions.
    uint64_t b = (buf->data && *capacity > 0) ? uint64_t(*capacity) : 0;
    char16_t* owned = b ? buf->data : nullptr;
    if (n > b) {
        // Doubles from at least 32 units, which keeps repeated appends cheap: b = 32 and n = 100
        // give 128. Near the limit it jumps to kMaxUnits instead of overflowing.
        uint64_t v = b > 32 ? b : 32;
        while (v < n) v = v >= (uint64_t(1) << 62) - 1 ? kMaxUnits : v * 2;
        char16_t* p = realloc_units(owned, v);
        if (!p) {
            // When the doubled size is refused, the exact size may still be available.
            v = n;
            p = realloc_units(owned, v);
        }
        if (!p) return kNoMemory;
        std::memset(p + b, 0, size_t(v - b) * sizeof(char16_t));
        buf->data = p;
        *capacity = int64_t(v);
        return 0;
    }
    // Shrinks only when a quarter or less is needed, so that a size moving around a boundary does
    // not reallocate each time. With b = 256 and n = 20 it halves to 128 and then to 64, where 20
    // is more than a quarter.
    if (n <= b / 4 && b >= 64) {
        do {
            b /= 2;
        } while (n <= b / 4 && b >= 64);
        char16_t* p = realloc_units(owned, b);
        // A failed shrink is no error; the larger block stays in use.
        if (!p) return 0;
        buf->data = p;
        *capacity = int64_t(b);
        // Someone calling this directly may shrink below the text: keep it terminated.
        if (buf->length >= b) {
            buf->length = b - 1;
            p[b - 1] = 0;
        }
    }
    return 0;
}

// Makes room for n units plus the terminator. The text is cut to n when it is longer, so callers
// that want to keep it pass at least the present length.
int wbuf_reserve(WideBuffer* buf, uint64_t n)
{
    if (n >= kMaxUnits) return kBadIndex;
    if (buf->capacity < 0) {
        if (abs_capacity(buf) < n + 1) {
            // Borrowed text moves to a new owned block. The array is left to its owner, and on
            // failure the buffer still uses it unchanged.
            WideBuffer fresh = {nullptr, 0, 0};
            int r = wbuf_capacity_set(&fresh, &fresh.capacity, n + 1);
            if (r) return r;
            uint64_t keep = buf->length < n ? buf->length : n;
            std::memcpy(fresh.data, buf->data, size_t(keep) * sizeof(char16_t));
            fresh.data[keep] = 0;
            buf->data = fresh.data;
            buf->capacity = fresh.capacity;
            buf->length = keep;
        }
    } else {
        int r = wbuf_capacity_set(buf, &buf->capacity, n + 1);
        if (r) return r;
        if (buf->data && buf->length == 0) buf->data[0] = 0;
    }
    if (n < buf->length) wbuf_truncate(buf, n);
    return 0;
}

int wbuf_append(WideBuffer* buf, const char16_t* text, int64_t n)
{
    // wc_len gives 0 for null, so a null text with a negative n is an empty append, while a null
    // text with a positive n is an error.
    if (n < 0) n = int64_t(wc_len(text));
    if (n == 0) return 0;
    if (!text) return kBadArgument;
    uint64_t cap = abs_capacity(buf);
    uint64_t room = cap - (cap < buf->length ? cap : buf->length);
    // The text may lie inside this buffer, which a reserve can move.
    bool inside = buf->data && text >= buf->data && text < buf->data + cap;
    uint64_t offset = inside ? uint64_t(text - buf->data) : 0;
    // The terminator needs one unit of the room: with capacity 8 and length 5 two units fit, and
    // three call for a reserve.
    if (uint64_t(n) >= room) {
        if (uint64_t(n) > kMaxUnits - buf->length) return kBadIndex;
        int r = wbuf_reserve(buf, buf->length + uint64_t(n));
        if (r) return r;
        if (inside) text = buf->data + offset;
    }
    // memmove, because the source can be part of this same buffer.
    std::memmove(buf->data + buf->length, text, size_t(n) * sizeof(char16_t));
    buf->length += uint64_t(n);
    buf->data[buf->length] = 0;
    return 0;
}

int wbuf_append_printf(WideBuffer* buf, const char16_t* format, ...)
{
    va_list ap;
    va_start(ap, format);
    // The first pass only measures. The list is used up by it, so it is started again for the pass
    // that writes.
    int n = wc_vformat(nullptr, 0, format, ap);
    va_end(ap);
    if (n < 0) return kBadArgument;
    if (n == 0) return 0;
    uint64_t cap = abs_capacity(buf);
    if (buf->length + uint64_t(n) + 1 > cap) {
        // This can move the storage between the two passes, so no argument may point into the
        // buffer's own text.
        int r = wbuf_reserve(buf, buf->length + uint64_t(n));
        if (r) return r;
    }
    va_start(ap, format);
    wc_vformat(buf->data + buf->length, size_t(n) + 1, format, ap);
    va_end(ap);
    buf->length += uint64_t(n);
    return 0;
}

namespace {

using Counter = size_t (*)(const char*, ptrdiff_t);
using Converter = int (*)(const char*, ptrdiff_t, char16_t*, size_t);

// Shared body of the two 8-bit appends: count_fn gives the number of UTF-16 units, and convert
// then writes them behind the text with room for a terminator.
int append_8bit(WideBuffer* buf, const char* bytes, int64_t len, Counter count_fn, Converter convert)
{
    if (!bytes) return 0;
    uint64_t count = count_fn(bytes, len);
    if (count == 0) return 0;
    if (buf->length + count + 1 > abs_capacity(buf)) {
        int r = wbuf_reserve(buf, buf->length + count);
        if (r) return r;
    }
    int r = convert(bytes, len, buf->data + buf->length, size_t(count) + 1);
    // The converter may have written part of its output; the terminator put back at the old length
    // hides it.
    if (r) {
        buf->data[buf->length] = 0;
        return r;
    }
    buf->length += count;
    return 0;
}

} // namespace

int wbuf_append_ansi(WideBuffer* buf, const char* bytes, int64_t len)
{
    return append_8bit(buf, bytes, len, str_ansi_wide_length, str_ansi_to_wide_into);
}

int wbuf_append_utf8(WideBuffer* buf, const char* bytes, int64_t len)
{
    return append_8bit(buf, bytes, len, str_utf8_wide_length, str_utf8_to_wide_into);
}

int wbuf_replace_line_breaks(WideBuffer* buf, const char16_t* replacement)
{
    if (!buf->data || buf->length == 0) return 0;
    uint64_t rlen = wc_len(replacement);
    char16_t* d = buf->data;
    uint64_t old = buf->length;

    uint64_t breaks = 0, break_units = 0;
    for (uint64_t i = 0; i < old; ++i) {
        // CR LF counts as one break of two units; a lone CR or LF is a break of one.
        if (d[i] == u'\r' && i + 1 < old && d[i + 1] == u'\n') {
            ++breaks;
            break_units += 2;
            ++i;
        } else if (d[i] == u'\r' || d[i] == u'\n') {
            ++breaks;
            break_units += 1;
        }
    }
    if (breaks == 0) return 0;
    // Dividing first keeps the product in the next line from overflowing.
    if (rlen != 0 && breaks > (kMaxUnits - old) / rlen) return kBadIndex;
    // "a\r\nb\n" has 5 units and 2 breaks of 3 units together; with a replacement of 4 units the
    // result has 5 - 3 + 8 = 10.
    uint64_t fresh = old - break_units + breaks * rlen;

    if (fresh > old) {
        int r = wbuf_reserve(buf, fresh);
        if (r) return r;
        d = buf->data;
        // From the end backwards: every write lands behind the text still to be read.
        uint64_t src_end = old, dst_end = fresh;
        for (;;) {
            int bl = 0;
            // p is the start of the segment that follows the last break before src_end, and bl the
            // length of that break. When bl is 0 the first segment has been reached.
            const char16_t* p = str_line_break_before(d, d + src_end, &bl);
            uint64_t seg_start = p ? uint64_t(p - d) : 0;
            uint64_t seg = src_end - seg_start;
            std::memmove(d + dst_end - seg, d + seg_start, size_t(seg) * sizeof(char16_t));
            dst_end -= seg;
            if (bl == 0) break;
            std::memcpy(d + dst_end - rlen, replacement, size_t(rlen) * sizeof(char16_t));
            dst_end -= rlen;
            src_end = seg_start - uint64_t(bl);
        }
    } else {
        // From the front forwards: the text never grows ahead of the reading point.
        uint64_t w = 0;
        // The result is no longer than the text, so the replacement has at most two units, and two
        // only when every break is CR LF. That keeps w from passing i.
        for (uint64_t i = 0; i < old; ++i) {
            if (d[i] == u'\r' || d[i] == u'\n') {
                if (d[i] == u'\r' && i + 1 < old && d[i + 1] == u'\n') ++i;
                std::memmove(d + w, replacement, size_t(rlen) * sizeof(char16_t));
                w += rlen;
            } else {
                d[w++] = d[i];
            }
        }
    }
    buf->length = fresh;
    d[fresh] = 0;
    return 0;
}

int wbuf_read_line(WideBuffer* buf, TextStream* stream)
{
    wbuf_clear(buf);
    if (file_text_eof(stream)) return 1;
    if (!buf->data) {
        int r = wbuf_reserve(buf, 32);
        if (r) return r;
    }
    for (;;) {
        uint64_t room = abs_capacity(buf) - buf->length;
        // With room for the terminator only, nothing is read and the code below grows the buffer
        // first.
        ptrdiff_t got = room > 1 ? file_text_read(stream, buf->data + buf->length, size_t(room)) : 0;
        if (got <= 0 && room > 1) {
            // An end of file after some text still delivers that text as a line; 1 is returned
            // only when nothing was read.
            if (got == 0 && file_text_eof(stream)) return buf->length == 0 ? 1 : 0;
            buf->data[buf->length] = 0;
            return -1;
        }
        buf->length += uint64_t(got);
        if (file_text_eof(stream)) return 0;
        if (buf->length > 0 && buf->data[buf->length - 1] == u'\n') {
            buf->data[--buf->length] = 0;
            return 0;
        }
        // The line did not fit: grow by half (and by at least a few units, so
        // that a tiny caller array cannot stall the loop).
        uint64_t want = buf->length * 3 / 2;
        // At length 31 half as much again is 46, so the minimum of 63 wins; at 100 it is 150.
        if (want < buf->length + 32) want = buf->length + 32;
        int r = wbuf_reserve(buf, want);
        if (r) return r;
    }
}
