/*
 * Collects 8-bit text in a heap block that grows by doubling, and formats text straight into a
 * write callback. Appending and printing both reserve space through str_buf_grow before they write
 * at the current length. A StrBuf must start zeroed, and str_buf_free returns it to that state for
 * reuse.
 */
#include "core/strbuf.h"

#include "core/memheap.h"
#include "core/strwc.h"

#include <cstdarg>
#include <cstring>

int str_buf_grow(StrBuf* buf, uint64_t n)
{
    // Enough room already gives 1, not 0, so callers must test for a negative result.
    if (buf->capacity >= n) return 1;
    // With n at most 2^63, a value still below n can be doubled without wrapping. A capacity of
    // 600 asked for 700 becomes 1200; an empty buffer asked for 300 gets 512.
    if (n > (uint64_t(1) << 63)) return -1;
    uint64_t v = buf->capacity > 256 ? buf->capacity : 256;
    while (v < n) v *= 2;
    if (v > SIZE_MAX) return -1;
    char* p = static_cast<char*>(mem_heap_realloc(buf->data, size_t(v)));
    if (!p) return -1;
    buf->data = p;
    buf->capacity = v;
    return 0;
}

int str_buf_append(StrBuf* buf, const char* bytes, int64_t n)
{
    if (n < 0) n = bytes ? int64_t(std::strlen(bytes)) : 0;
    if (n == 0) return 0;
    if (!bytes || uint64_t(n) > (uint64_t(1) << 63) - buf->length) return -1;
    if (str_buf_grow(buf, buf->length + uint64_t(n)) < 0) return -1;
    std::memcpy(buf->data + buf->length, bytes, size_t(n));
    buf->length += uint64_t(n);
    return 0;
}

int64_t str_buf_printf(StrBuf* buf, const char* format, ...)
{
    va_list ap;
    va_start(ap, format);
    int n = c_vformat(nullptr, 0, format, ap);
    va_end(ap);
    if (n < 0) return -1;
    // The extra byte holds the terminator. It is left out of length, so the next append overwrites
    // it.
    if (str_buf_grow(buf, buf->length + uint64_t(n) + 1) < 0) return -1;
    va_start(ap, format);
    c_vformat(buf->data + buf->length, size_t(n) + 1, format, ap);
    va_end(ap);
    buf->length += uint64_t(n);
    return n;
}

void str_buf_free(StrBuf* buf)
{
    mem_heap_free(buf->data);
    buf->data = nullptr;
    buf->length = 0;
    buf->capacity = 0;
}

int str_sink_printf(StrSink* sink, const char* format, ...)
{
    char local[256];
    va_list ap;
    va_start(ap, format);
    int n = c_vformat(local, sizeof local, format, ap);
    va_end(ap);
    if (n < 0) return -1;
    char* text = local;
    // n excludes the terminator: 255 characters still fit in local, 256 need the heap.
    if (n >= (int)sizeof local) {
        text = static_cast<char*>(mem_heap_malloc(size_t(n) + 1));
        if (!text) return -1;
        va_start(ap, format);
        c_vformat(text, size_t(n) + 1, format, ap);
        va_end(ap);
    }
    size_t written = sink->write(text, 1, size_t(n), sink->user);
    // A short write still counts the bytes that were accepted, then returns -1.
    sink->total += written;
    if (text != local) mem_heap_free(text);
    return written < size_t(n) ? -1 : 0;
}
