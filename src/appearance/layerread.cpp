// Reader of the layer blocks of a project file: switch rows, pens, line types, names
// and the layer sets. Every read stays inside its block; a block that is missing or
// too short leaves what was there before.
#include "appearance/appblocks.h"

#include <cstring>

#include "appearance/layer.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"

namespace {

// The file has no entry 0, so a row is 256 bytes and a set 768, against 257 per row in memory. Row
// copies must therefore start at entry 1 and cannot take a whole LayerRows at once.
constexpr int kRowBytes = 3 * LAYER_COUNT;            // one set's three rows in a file
constexpr int kSetNameBytes = 2 * LAYER_NAME_UNITS;   // UTF-16 name of a legacy set
// This comes to 128 + 256 * 768 = 196736 bytes. The 64-bit type matters when it is multiplied by a
// set number, because the product passes the int range from set index 10916 on.
constexpr int64_t kLegacySetBytes = kSetNameBytes + int64_t{LAYER_COUNT} * kRowBytes;

// Character blocks are stored as ANSI or as bytes.
int read_chars(FILE* stream, char* buffer, int64_t skip, int64_t n, int id, ProjFileReader* reader)
{
    const int type = projfile_reader_directory(reader)[id].type;
    if (type != PF_TYPE_ANSI && type != PF_TYPE_BYTE) return -1;
    return projfile_read_run(stream, buffer, skip, n, type, id, reader);
}

// The first block holds the visible row and behind it the pickable one; the changeable row has a
// block of its own. Rows that are not read keep what the caller filled in.
void switch_rows_read(FILE* stream, LayerRows rows, ProjFileReader* reader)
{
    if (read_chars(stream, rows[LAYER_ROW_VISIBLE] + 1, 0, LAYER_COUNT, BLK_LAYER1, reader) == 0)
        read_chars(stream, rows[LAYER_ROW_PICKABLE] + 1, LAYER_COUNT, LAYER_COUNT, BLK_LAYER1, reader);
    read_chars(stream, rows[LAYER_ROW_CHANGEABLE] + 1, 0, LAYER_COUNT, BLK_LAYER3, reader);
}

void pens_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t pens[LAYER_COUNT + 1] = {}, types[LAYER_COUNT + 1] = {};
    if (projfile_read_ints(stream, LAYER_COUNT, pens, BLK_LAYER4, reader) == 0) {
        // The line types follow the 256 pens in the same block. Layer i belongs at index i, hence
        // types + 1.
        projfile_read_run(stream, types + 1, LAYER_COUNT, LAYER_COUNT, PF_TYPE_INT32, BLK_LAYER4, reader);
        for (int i = 1; i <= LAYER_COUNT; ++i) {
            layer_pen_set(model, i, pens[i]);
            layer_linetype_set(model, i, types[i]);
        }
    }
    // This block is read second so that its pens replace those stored above; the line types stay.
    if (projfile_read_ints(stream, LAYER_COUNT, pens, BLK_STIFTFLEX_LAYER, reader) == 0)
        for (int i = 1; i <= LAYER_COUNT; ++i) layer_pen_set(model, i, pen_index_wrap(pens[i], PEN_COUNT));
}

void names_read(FILE* stream, ProjectModel* model, int wide_names, ProjFileReader* reader)
{
    const int width = wide_names ? 64 : 32;
    BlockStrings t{};
    if (projfile_strings_open(&t, LAYER_COUNT, BLK_LAYNAME_UNI_LEN, BLK_LAYNAME_UNI_TXT, BLK_LAYNAME, width, stream,
                              reader) == 0) {
        for (int i = 0; i < LAYER_COUNT; ++i) {
            char16_t name[64];
            // Strings count from 0 and layers from 1, so string 0 names layer 1. A string that
            // cannot be copied leaves the layer's name as it was. Each name set also raises the
            // layers-changed flag.
            if (projfile_strings_copy(&t, i, name, width) == 1) layer_name_set(model, i + 1, name);
        }
    }
    projfile_strings_free(&t);
}

// The switches are collected in a local set of rows that starts all on, so without switch blocks
// the layers come out on, whatever the model held before.
void layer_state_blocks_read(FILE* stream, ProjectModel* model, int wide_names, ProjFileReader* reader)
{
    LayerRows rows;
    layer_flags_all_on(rows);
    switch_rows_read(stream, rows, reader);
    pens_read(stream, model, reader);
    names_read(stream, model, wide_names, reader);
    layer_flags_set(model, rows);
}

// A set's rows as files store them: pickable, visible, changeable.
void rows_from_file(LayerRows rows, const char* stored)
{
    static const int order[3] = {LAYER_ROW_PICKABLE, LAYER_ROW_VISIBLE, LAYER_ROW_CHANGEABLE};
    // In the stored bytes 0..255 are pickable, 256..511 visible and 512..767 changeable, so the
    // visible switch of layer 7 is byte 262. Entry 0 is not written; callers fill the rows
    // beforehand.
    for (int k = 0; k < 3; ++k) std::memcpy(rows[order[k]] + 1, stored + k * LAYER_COUNT, LAYER_COUNT);
}

// Names from OMO_LAYER_SETS_LEN/_TXT, rows from LAYER_SETS_CHARS.
void layer_sets_blocks_read(FILE* stream, ProjectModel* model, int n, const int32_t* status, ProjFileReader* reader)
{
    // Only sets whose rows are in the file are kept: that bounds the work arrays.
    const int64_t with_rows = projfile_block_count(BLK_LAYER_SETS_CHARS, reader) / kRowBytes;
    if (n > with_rows) n = int(with_rows);
    int32_t* lengths = mem_heap_zeroed_array<int32_t>(n);
    LayerSet* read = mem_heap_zeroed_array<LayerSet>(n);
    if (!lengths || !read || projfile_read_run(stream, lengths, 0, n, PF_TYPE_INT32, BLK_OMO_LAYER_SETS_LEN, reader) != 0)
        n = 0;
    int64_t at = 0;
    for (int k = 0; k < n; ++k) {
        read[k].status = status[k];
        // The names lie end to end without an index, so each start is the sum of the lengths
        // before it: with lengths 5 and 3 the second name starts at 5. A negative length counts as
        // 0 and cannot move the position back.
        const int64_t len = lengths[k] < 0 ? 0 : lengths[k];
        char16_t* text = mem_heap_zeroed_array<char16_t>(len + 1);
        if (text && projfile_read_run(stream, text, at, len, PF_TYPE_UTF16, BLK_OMO_LAYER_SETS_TXT, reader) == 0)
            str_copy_bounded(read[k].name, text, LAYER_NAME_UNITS);
        mem_heap_free(text);
        // The position advances even if this name could not be read, which keeps the following
        // names aligned. Such a set is kept with an empty name.
        at += len;
    }
    layer_set_table_free(model);
    char stored[kRowBytes];
    for (int k = 0; k < n; ++k) {
        // Stopping at the first failure, rather than skipping a set, keeps the sets already added
        // at their file positions, to which the current index refers.
        if (read_chars(stream, stored, int64_t(k) * kRowBytes, kRowBytes, BLK_LAYER_SETS_CHARS, reader) != 0) break;
        std::memset(read[k].rows, '1', sizeof(LayerRows));
        rows_from_file(read[k].rows, stored);
        if (layer_set_add(model, &read[k]) < 0) break;
    }
    mem_heap_free(lengths);
    // The table holds copies of the sets, so the work array can go.
    mem_heap_free(read);
}

// The older form: per set its UTF-16 name, then 256 copies of its rows (the last counts).
void layer_sets_char1_read(FILE* stream, ProjectModel* model, int n, const int32_t* status, ProjFileReader* reader)
{
    char stored[kRowBytes];
    uint8_t name_bytes[kSetNameBytes];
    for (int k = 0; k < n; ++k) {
        const int64_t start = int64_t(k) * kLegacySetBytes;
        if (read_chars(stream, reinterpret_cast<char*>(name_bytes), start, kSetNameBytes, BLK_LAYER_SETS_CHAR1,
                       reader) != 0 ||
            read_chars(stream, stored, start + kLegacySetBytes - kRowBytes, kRowBytes, BLK_LAYER_SETS_CHAR1,
                       reader) != 0)
            break;
        LayerSet set{};
        set.status = status[k];
        // Each unit is stored low byte first. Stopping at 63 leaves the last unit zero from the
        // initialization, so the name is terminated even if the file fills all 64.
        for (int u = 0; u < LAYER_NAME_UNITS - 1; ++u)
            set.name[u] = char16_t(name_bytes[2 * u] | (name_bytes[2 * u + 1] << 8));
        std::memset(set.rows, '1', sizeof(LayerRows));
        rows_from_file(set.rows, stored);
        if (layer_set_add(model, &set) < 0) break;
    }
}

void layer_sets_old_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t head[5];
    if (projfile_read_run(stream, head, 0, 5, PF_TYPE_INT32, BLK_LAYER_SETS_INT1, reader) != 0) return;
    const int version = head[0], current = head[1], n = head[2], layers = head[3];
    // Returning here leaves the table empty, and layer_sets_ensure then supplies the default set.
    if (version != 2 || layers != LAYER_COUNT || n <= 0) return;
    // The statuses must be in the block, which bounds n by the file's size.
    int32_t* status = mem_heap_zeroed_array<int32_t>(n);
    if (!status || projfile_read_run(stream, status, 5, n, PF_TYPE_INT32, BLK_LAYER_SETS_INT1, reader) != 0) {
        mem_heap_free(status);
        return;
    }
    // The index is stored before the sets are known; layer_sets_ensure later brings it back to 1
    // if it exceeds the number actually read.
    layer_set_current_set(model, current);
    for (int k = 0; k < n; ++k)
        if (status[k] < -1 || status[k] > 1) status[k] = 0;
    // The block of name lengths exists only with the newer form, so its presence decides which
    // reader gets the statuses.
    if (projfile_block_exists(BLK_OMO_LAYER_SETS_LEN, reader))
        layer_sets_blocks_read(stream, model, n, status, reader);
    else
        layer_sets_char1_read(stream, model, n, status, reader);
    mem_heap_free(status);
}

}  // namespace

// The old sets go first, because the set readers append. The layer state is read before
// layer_sets_ensure so that a default set copies the switches from the file. Missing blocks are
// not reported: the result is 0 in any case.
int layer_blocks_read(FILE* stream, ProjectModel* model, int wide_part_texts, ProjFileReader* reader)
{
    layer_set_table_free(model);
    layer_state_blocks_read(stream, model, wide_part_texts, reader);
    layer_sets_old_blocks_read(stream, model, reader);
    layer_sets_ensure(model);
    return 0;
}
