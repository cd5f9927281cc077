// Interned, reference-counted texts shared by attribute stores and columns.
// Users hold the pointer to a pooled text and pass it around as a plain
// NUL-terminated wide string; its count, length and hash sit in front of it.
#pragma once
#include <cstddef>
#include <cstdint>
#include <cstdio>

struct RbNode;
struct ProjFileReader;

// A zero-filled pool is empty.
struct StringPool {
    RbNode* root;
    int32_t count;  // distinct texts
    int32_t total;  // sum of their lengths in UTF-16 units
};

// 0 when the text was added (count 1), 1 when it was pooled already (one more
// reference), -8001 when it is too long, the pool is full or memory runs out, -8003
// for a bad argument. Length -1: NUL-terminated; a null text is the empty text. The
// pooled copy holds exactly length units (NULs included) and a terminator.
int strpool_intern(StringPool* pool, const char16_t** out, const char16_t* text, ptrdiff_t length);
// Drops one reference of a pooled text; a null text is ignored.
void strpool_release(StringPool* pool, const char16_t* text);
void strpool_addref(const char16_t* text);
// Frees every pooled text whatever its count.
void strpool_free(StringPool* pool);
uint32_t strpool_hash_of(const char16_t* text);
int32_t strpool_length_of(const char16_t* text);
int32_t strpool_refcount_of(const char16_t* text);

// Reads a LEN (int32 lengths) / TXT (UTF-16) block pair into a 1-based table of
// pooled texts (entry 0 unused), each holding one reference for the caller, who
// releases them and frees the table with mem_heap_free. 0 (with count 0 and no table
// when the LEN block is absent or empty), -1 when a block cannot be read, -8008 when
// the lengths do not fit the text, -8001 when memory runs out. A failed read leaves
// the pool as it was.
int strpool_read_blocks(FILE* stream, StringPool* pool, int* count, const char16_t*** table,
                        int len_id, int txt_id, ProjFileReader* reader);
