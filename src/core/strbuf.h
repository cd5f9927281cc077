// Growable byte buffer for 8-bit text, and printf into a write callback.
// Results: 0 success, 1 nothing to do, -1 failure.
#pragma once
#include <cstddef>
#include <cstdint>

struct StrBuf {
    uint64_t length;    // bytes in use
    uint64_t capacity;  // size of the block
    char* data;         // not terminated by the buffer itself
};

int str_buf_grow(StrBuf* buf, uint64_t n);
int str_buf_append(StrBuf* buf, const char* bytes, int64_t n);
// The number of bytes added (a terminator follows them, not counted), or -1.
int64_t str_buf_printf(StrBuf* buf, const char* format, ...) __attribute__((format(printf, 2, 3)));
void str_buf_free(StrBuf* buf);

struct StrSink {
    size_t (*write)(const void* bytes, size_t size, size_t count, void* user);
    void* user;
    uint64_t total;  // bytes written so far
};

int str_sink_printf(StrSink* sink, const char* format, ...) __attribute__((format(printf, 2, 3)));
