#include "blockfile/bfstrings.h"

#include <climits>
#include <cstring>

#include "core/enc.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "core/str.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfreader_internal.h"

namespace {

// The padded variant gives every string room for the longest one; a damaged file could
// ask for count x longest units, so the whole set is capped.
constexpr int64_t kPaddedUnitsMax = int64_t{1} << 24;

void reset(BlockStrings* t, int len_id, int txt_id, int legacy_id, int width, FILE* stream,
           ProjFileReader* reader)
{
    memset(t, 0, sizeof *t);
    t->len_id = len_id;
    t->txt_id = txt_id;
    t->legacy_id = legacy_id;
    t->legacy_width = width;
    t->stream = stream;
    t->reader = reader;
}

// Lengths read from the file must fit the TXT block: a negative length is an empty
// string, and the positive ones together may not need more units than the block holds.
// Returns the longest length (at least 1), or -1 when they do not fit.
int64_t check_lengths(int32_t* lengths, int count, int txt_id, ProjFileReader* reader)
{
    int64_t units = projfile_block_count(txt_id, reader);
    int64_t sum = 0, largest = 1;
    for (int i = 0; i < count; ++i) {
        if (lengths[i] < 0) lengths[i] = 0;
        sum += lengths[i];
        if (lengths[i] > largest) largest = lengths[i];
    }
    return sum <= units ? largest : -1;
}

// Reads every text at once into one block (one allocation and one read for the set,
// not one of each per text): the units go to the block's end, then each text moves
// down to its place and gets its terminator. A text's place never lies past where its
// units were read, so moving in order overwrites only units already moved.
int read_texts_packed(BlockStrings* t)
{
    int64_t units = 0;
    for (int i = 0; i < t->count; ++i) units += t->lengths[i];
    const int64_t total = units + t->count + 1;  // the read terminates its run too
    t->packed = static_cast<char16_t*>(mem_heap_malloc(size_t(total) * sizeof(char16_t)));
    if (!t->packed) return -1;
    char16_t* text = t->packed + t->count;
    if (units > 0 && projfile_block_read_wtext(t->stream, text, int(units), PF_TYPE_UTF16, t->txt_id, t->reader) != 0)
        return -1;
    char16_t* at = t->packed;
    for (int i = 0; i < t->count; ++i) {
        const size_t length = size_t(t->lengths[i]);
        std::memmove(at, text, length * sizeof(char16_t));
        at[length] = 0;
        t->strings[i] = at;
        at += length + 1;
        text += length;
    }
    return 0;
}

// Reads the texts at the current position of the TXT block into buffers of room units
// (0: each its own length + 1).
int read_texts(BlockStrings* t, int64_t room)
{
    t->strings = mem_heap_zeroed_array<char16_t*>(t->count);
    if (!t->strings) return -1;
    if (room == 0) return read_texts_packed(t);
    for (int i = 0; i < t->count; ++i) {
        t->strings[i] = mem_heap_zeroed_array<char16_t>(room ? room : int64_t{t->lengths[i]} + 1);
        if (!t->strings[i]) return -1;
        if (t->lengths[i] > 0 &&
            projfile_block_read_wtext(t->stream, t->strings[i], t->lengths[i], PF_TYPE_UTF16,
                                      t->txt_id, t->reader) != 0)
            return -1;
    }
    return 0;
}

int open_legacy(BlockStrings* t)
{
    const int width = t->legacy_width;
    if (t->legacy_id == 0 || width < 1) return -1;
    // The fields must lie in the block: reading on would take the next block's bytes.
    if (int64_t{projfile_block_count(t->legacy_id, t->reader)} < int64_t{width} * t->count) return -1;
    if (projfile_block_seek(t->stream, t->legacy_id, t->reader) != 0) return -1;
    t->strings = mem_heap_zeroed_array<char16_t*>(t->count);
    char* field = mem_heap_zeroed_array<char>(int64_t{width} + 1);
    int rc = t->strings && field ? 0 : -1;
    for (int i = 0; i < t->count && rc == 0; ++i) {
        t->lengths[i] = width;
        if (projfile_block_read_text(t->stream, field, width, PF_TYPE_ANSI, t->legacy_id, t->reader) != 0) {
            rc = -1;
            break;
        }
        t->strings[i] = str_ansi_to_wide_buf(field, -1, nullptr, 0, -1);
        if (!t->strings[i]) rc = -1;
        else t->lengths[i] = static_cast<int32_t>(str_len(t->strings[i]));
    }
    mem_heap_free(field);
    return rc;
}

const char16_t* entry(const BlockStrings* t, int i)
{
    if (!t || !t->strings || i < 0 || i >= t->count) return nullptr;
    const char16_t* s = t->strings[i];
    return s && s[0] ? s : nullptr;
}

}  // namespace

int projfile_strings_open(BlockStrings* t, int count, int len_id, int txt_id, int legacy_id,
                          int legacy_width, FILE* stream, ProjFileReader* reader)
{
    reset(t, len_id, txt_id, legacy_id, legacy_width, stream, reader);
    if (count < 0) return -1;
    t->count = count;
    t->lengths = mem_heap_zeroed_array<int32_t>(count);
    if (!t->lengths) return -1;
    // Lengths that the TXT block cannot hold mean it cannot be read: the legacy form is tried.
    if (projfile_block_read(stream, t->lengths, count, PF_TYPE_INT32, len_id, reader) == 0 &&
        check_lengths(t->lengths, count, txt_id, reader) >= 0 && projfile_block_seek(stream, txt_id, reader) == 0)
        return read_texts(t, 0);
    memset(t->lengths, 0, sizeof(int32_t) * static_cast<size_t>(count));
    return open_legacy(t);
}

int projfile_strings_open_padded(BlockStrings* t, int len_id, int txt_id, int legacy_id,
                                 int legacy_width, FILE* stream, ProjFileReader* reader)
{
    reset(t, len_id, txt_id, legacy_id, legacy_width, stream, reader);
    if (projfile_block_seek(stream, len_id, reader) == 0 && projfile_block_seek(stream, txt_id, reader) == 0) {
        t->unicode_form = 1;
        t->count = projfile_block_count(len_id, reader);
        t->lengths = mem_heap_zeroed_array<int32_t>(t->count);
        if (!t->lengths) return -1;
        if (projfile_block_read(stream, t->lengths, t->count, PF_TYPE_INT32, len_id, reader) != 0) return -1;
        int64_t largest = check_lengths(t->lengths, t->count, txt_id, reader);
        if (largest < 0 || (largest + 2) * t->count > kPaddedUnitsMax) return -1;
        if (projfile_block_seek(stream, txt_id, reader) != 0) return -1;
        return read_texts(t, largest + 2);
    }
    if (legacy_id == 0 || legacy_width < 1 || projfile_block_seek(stream, legacy_id, reader) != 0) return -1;
    int64_t total = int64_t{legacy_width} * projfile_block_count(legacy_id, reader);
    // The fields are read from the file: more characters than it holds cannot be there.
    int64_t file_size = projfile_context(reader)->file_size;
    if (total > INT_MAX - 1 || (file_size >= 0 && total > file_size)) return -1;
    t->count = static_cast<int>(total);
    t->legacy = mem_heap_zeroed_array<char>(total + 1);
    if (!t->legacy) return -1;
    if (total > 0 &&
        projfile_block_read_text(stream, t->legacy, t->count, PF_TYPE_ANSI, legacy_id, reader) != 0)
        return -1;
    return 0;
}

int projfile_strings_copy(const BlockStrings* t, int i, char16_t* buffer, int n)
{
    const char16_t* s = entry(t, i);
    if (!buffer || n < 1) return 0;
    if (!s) {
        buffer[0] = 0;
        return 0;
    }
    str_copy_bounded(buffer, s, static_cast<size_t>(n));
    return 1;
}

int projfile_strings_take(BlockStrings* t, int i, char16_t** owned)
{
    if (!owned) return 0;
    mem_heap_free(*owned);
    *owned = nullptr;
    const char16_t* s = entry(t, i);
    if (!s) return 0;
    if (t->packed) {
        // Texts in the shared block are copied out: only the copy is the caller's.
        const size_t length = size_t(t->lengths[i]) + 1;
        *owned = static_cast<char16_t*>(mem_heap_malloc(length * sizeof(char16_t)));
        if (!*owned) return 0;
        std::memcpy(*owned, s, length * sizeof(char16_t));
    } else {
        *owned = t->strings[i];
    }
    t->strings[i] = nullptr;
    return 1;
}

int projfile_strings_peek(const BlockStrings* t, int i, const char16_t** text)
{
    if (!text) return 0;
    *text = entry(t, i);
    return *text ? 1 : 0;
}

void projfile_strings_free(BlockStrings* t)
{
    if (!t) return;
    if (t->strings && !t->packed)
        for (int i = 0; i < t->count; ++i) mem_heap_free(t->strings[i]);
    mem_heap_free(t->packed);
    mem_heap_free(t->strings);
    mem_heap_free(t->lengths);
    mem_heap_free(t->legacy);
    t->strings = nullptr;
    t->lengths = nullptr;
    t->legacy = nullptr;
    t->packed = nullptr;
    t->count = 0;
}

int projfile_strings_read_all(FILE* stream, char16_t** strings, int count, int len_id, int txt_id,
                              ProjFileReader* reader)
{
    BlockStrings t{};
    if (strings && projfile_strings_open(&t, count, len_id, txt_id, 0, 0, stream, reader) == 0) {
        for (int i = 0; i < count; ++i) str_set_dup(&strings[i + 1], t.strings[i]);
    }
    projfile_strings_free(&t);
    return 0;
}
