// Readers of the project's own attribute columns and header fields, and of the
// attribute-only objects.
#include "projfile/pfown.h"

#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "model/header.h"
#include "model/model.h"
#include "model/worldtab.h"

#include <cmath>
#include <vector>

namespace {

// One text column of an object kind: its block pair, legacy block and width, and the
// column it fills (-1: the name).
struct TextColumnBlocks {
    // width is the limit handed to both the opening and the copying of the column's strings.
    int len_id, txt_id, legacy_id, width;
    int field;
};

constexpr int kNameField = -1;

// Each row pairs the blocks of one column with its attribute field, and read_text_columns works
// through the rows in order. A new row may not have a width above 256 unless the shared buffer
// there grows too.
const TextColumnBlocks kProjectColumns[] = {
    {BLK_PROJ_OBJNAME_UNI_LEN, BLK_PROJ_OBJNAME_UNI_TXT, BLK_PROJ_OBJEKTNAME, 256, kNameField},
    {BLK_PROJ_ART_NR_UNI_LEN, BLK_PROJ_ART_NR_UNI_TXT, BLK_PROJ_ART_NR, 100, ATTR_ARTICLE_NO},
    {BLK_PROJ_BEZ_UNI_LEN, BLK_PROJ_BEZ_UNI_TXT, BLK_PROJ_BEZEICHNUNG, 100, ATTR_DESCRIPTION},
    {BLK_PROJ_PREIS_UNI_LEN, BLK_PROJ_PREIS_UNI_TXT, BLK_PROJ_PREIS, 40, ATTR_PRICE},
    {BLK_PROJ_ABM_UNI_LEN, BLK_PROJ_ABM_UNI_TXT, BLK_PROJ_ABMESSUNG, 60, ATTR_DIMENSION_TEXT},
    {BLK_PROJ_ATTRI1_UNI_LEN, BLK_PROJ_ATTRI1_UNI_TXT, BLK_PROJ_ATTRI1, 64, ATTR_USER_ATTRI1},
    {BLK_PROJ_ATTRI2_UNI_LEN, BLK_PROJ_ATTRI2_UNI_TXT, BLK_PROJ_ATTRI2, 64, ATTR_USER_ATTRI2},
    {BLK_PROJ_ATTRI3_UNI_LEN, BLK_PROJ_ATTRI3_UNI_TXT, BLK_PROJ_ATTRI3, 64, ATTR_USER_ATTRI3},
    {BLK_PROJ_ATTRI4_UNI_LEN, BLK_PROJ_ATTRI4_UNI_TXT, BLK_PROJ_ATTRI4, 64, ATTR_USER_ATTRI4},
    {BLK_PROJ_ATTRI5_UNI_LEN, BLK_PROJ_ATTRI5_UNI_TXT, BLK_PROJ_ATTRI5, 64, ATTR_USER_ATTRI5},
    {BLK_PROJ_ATTRI6_UNI_LEN, BLK_PROJ_ATTRI6_UNI_TXT, BLK_PROJ_ATTRI6, 64, ATTR_USER_ATTRI6},
    {BLK_PROJ_POSNUM_UNI_LEN, BLK_PROJ_POSNUM_UNI_TXT, BLK_PROJ_POSITIONSNUMMER, 256, ATTR_POSITION_NO},
    {BLK_PROJ_KONSTRT_UNI_LEN, BLK_PROJ_KONSTRT_UNI_TXT, BLK_PROJ_KONSTRUTYP, 100, ATTR_CONSTRUCTION_TYPE},
    {BLK_PROJ_ACT_STR_UNI_LEN, BLK_PROJ_ACT_STR_UNI_TXT, BLK_PROJ_ACTION_STRING, 256, ATTR_ACTION_STRING},
    {BLK_PROJ_ANY_T_UNI_LEN, BLK_PROJ_ANY_T_UNI_TXT, BLK_PROJ_ANY_TAGS, 256, ATTR_TAGS},
};

// The same fields and widths in the same order as kProjectColumns, read from the blocks of the
// attribute-only objects.
const TextColumnBlocks kNgoColumns[] = {
    {BLK_NGO_OBJNAME_UNI_LEN, BLK_NGO_OBJNAME_UNI_TXT, BLK_NGO_OBJEKTNAME, 256, kNameField},
    {BLK_NGO_ART_NR_UNI_LEN, BLK_NGO_ART_NR_UNI_TXT, BLK_NGO_ART_NR, 100, ATTR_ARTICLE_NO},
    {BLK_NGO_BEZ_UNI_LEN, BLK_NGO_BEZ_UNI_TXT, BLK_NGO_BEZEICHNUNG, 100, ATTR_DESCRIPTION},
    {BLK_NGO_PREIS_UNI_LEN, BLK_NGO_PREIS_UNI_TXT, BLK_NGO_PREIS, 40, ATTR_PRICE},
    {BLK_NGO_ABM_UNI_LEN, BLK_NGO_ABM_UNI_TXT, BLK_NGO_ABMESSUNG, 60, ATTR_DIMENSION_TEXT},
    {BLK_NGO_ATTRI1_UNI_LEN, BLK_NGO_ATTRI1_UNI_TXT, BLK_NGO_ATTRI1, 64, ATTR_USER_ATTRI1},
    {BLK_NGO_ATTRI2_UNI_LEN, BLK_NGO_ATTRI2_UNI_TXT, BLK_NGO_ATTRI2, 64, ATTR_USER_ATTRI2},
    {BLK_NGO_ATTRI3_UNI_LEN, BLK_NGO_ATTRI3_UNI_TXT, BLK_NGO_ATTRI3, 64, ATTR_USER_ATTRI3},
    {BLK_NGO_ATTRI4_UNI_LEN, BLK_NGO_ATTRI4_UNI_TXT, BLK_NGO_ATTRI4, 64, ATTR_USER_ATTRI4},
    {BLK_NGO_ATTRI5_UNI_LEN, BLK_NGO_ATTRI5_UNI_TXT, BLK_NGO_ATTRI5, 64, ATTR_USER_ATTRI5},
    {BLK_NGO_ATTRI6_UNI_LEN, BLK_NGO_ATTRI6_UNI_TXT, BLK_NGO_ATTRI6, 64, ATTR_USER_ATTRI6},
    {BLK_NGO_POSNUM_UNI_LEN, BLK_NGO_POSNUM_UNI_TXT, BLK_NGO_POSITIONSNUMMER, 256, ATTR_POSITION_NO},
    {BLK_NGO_KONSTRT_UNI_LEN, BLK_NGO_KONSTRT_UNI_TXT, BLK_NGO_KONSTRUTYP, 100, ATTR_CONSTRUCTION_TYPE},
    {BLK_NGO_ACT_STR_UNI_LEN, BLK_NGO_ACT_STR_UNI_TXT, BLK_NGO_ACTION_STRING, 256, ATTR_ACTION_STRING},
    {BLK_NGO_ANY_T_UNI_LEN, BLK_NGO_ANY_T_UNI_TXT, BLK_NGO_ANY_TAGS, 256, ATTR_TAGS},
};

// Each column opened with n strings, stored for objects 1..count (those beyond n get
// empty texts).
void read_text_columns(FILE* stream, AttrColumns* columns, int capacity, int n, int count,
                       const TextColumnBlocks* table, int rows, ProjFileReader* reader)
{
    // One buffer serves all columns; it is sized for the widest, 256 units, plus one.
    std::vector<char16_t> buffer(257);
    for (int c = 0; c < rows; ++c) {
        const TextColumnBlocks& t = table[c];
        BlockStrings texts{};
        // Each column's strings are opened, stored and freed before the next column, so no more
        // than one column is held at a time.
        projfile_strings_open(&texts, n, t.len_id, t.txt_id, t.legacy_id, t.width, stream, reader);
        for (int i = 1; i <= count; ++i) {
            // Strings count from 0 in the file and objects from 1. With n = 3 and count = 5,
            // objects 4 and 5 get an empty text, which also clears what their slots held before.
            if (i <= n) projfile_strings_copy(&texts, i - 1, buffer.data(), t.width);
            else buffer[0] = 0;
            if (t.field == kNameField) attr_columns_name_set(columns, capacity, i, buffer.data(), 0);
            else attr_columns_text_set(columns, AttrTextField(t.field), capacity, i, buffer.data(), 0);
        }
        projfile_strings_free(&texts);
    }
}

// n doubles of a block; true when read and one exceeds the tolerance in magnitude.
bool read_any_doubles(FILE* stream, std::vector<double>& values, int n, int id, ProjFileReader* reader)
{
    // Values sit at 1..n like the objects, with index 0 unused. A block that is missing,
    // unreadable or all zero gives false, and the callers then treat it as absent. One value above
    // the tolerance makes the whole block count: for 0, 0, 2 the zeros are stored as well.
    values.assign(size_t(n) + 1, 0.0);
    if (n < 1 || projfile_read_run(stream, values.data() + 1, 0, n, PF_TYPE_DOUBLE, id, reader) != 0) return false;
    for (int i = 1; i <= n; ++i)
        if (std::fabs(values[size_t(i)]) > math_tolerance) return true;
    return false;
}

// An object count read from the file is believed up to what its per-object blocks hold,
// or, for files without them, one object per 64 bytes of the file: a damaged count
// cannot make the tables grow beyond the file's own size.
bool count_fits_file(int64_t count, int64_t supported, ProjFileReader* reader)
{
    const int64_t size = reader ? reader->file_size : -1;
    // Without a reader or a known file size, any count that is not negative passes. In a file of
    // 6400 bytes whose blocks support no objects, 100 passes and 101 does not.
    return count >= 0 && (size < 0 || count <= supported || count <= size / 64);
}

int64_t ngo_blocks_support(ProjFileReader* reader)
{
    // The halved blocks hold two values per object. The largest result counts, so an object kind
    // that lacks some of these blocks is still supported by the others; starting from 0 drops
    // negative answers.
    const int64_t counts[] = {projfile_block_count(BLK_NGO_OWGN_PG_PIDS, reader) / 2,
                              projfile_block_count(BLK_NGO_MULTIPLIER, reader),
                              projfile_block_count(BLK_NGO_GEW_NUMERISCH, reader),
                              projfile_block_count(BLK_NGO_INT_ATTRIS, reader) / 2,
                              projfile_block_count(BLK_NGO_MANY_WLD_PID, reader),
                              projfile_block_count(BLK_NGO_OBJNAME_UNI_LEN, reader),
                              projfile_block_count(BLK_NGO_ATTR2_REF, reader)};
    int64_t largest = 0;
    for (int64_t c : counts)
        if (c > largest) largest = c;
    return largest;
}

void read_header_fields(FILE* stream, DocHeader* header, std::vector<int32_t>& flags, ProjFileReader* reader)
{
    const int h = model_header_field_count();
    BlockStrings texts{}, captions{};
    projfile_strings_open(&texts, h, BLK_PK_STRINGS_UNI_LEN, BLK_PK_STRINGS_UNI_TXT, BLK_PK_STRINGS, 64, stream, reader);
    projfile_strings_open(&captions, h, BLK_PK_BEZ_STR_UNI_LEN, BLK_PK_BEZ_STR_UNI_TXT, BLK_PK_BEZ_STRINGS, 32, stream,
                          reader);
    // The sizes match the widths given to the opening and copying calls; change them together.
    char16_t text[64], caption[32];
    for (int i = 0; i < h; ++i) {
        projfile_strings_copy(&texts, i, text, 64);
        projfile_strings_copy(&captions, i, caption, 32);
        // The integers were read from index 1 on, while header fields count from 0. Only the first
        // h of the 3 * h values are used here.
        model_header_field_flag_set(header, i, flags[size_t(i) + 1]);
        model_header_rec_value_set(header, i, text);
        model_header_rec_caption_set(header, i, caption);
    }
    projfile_strings_free(&texts);
    projfile_strings_free(&captions);
}

// Both values, or neither when the block cannot be read whole.
void read_time_log(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int64_t log[2] = {0, 0};
    // Leaves the model's present values alone when the block is missing or short.
    if (projfile_read_run(stream, log, 0, 2, PF_TYPE_INT64, BLK_TIME_LOG_COUNT_LL, reader) != 0) return;
    model_info_int_set(model, int(log[0]));
    model_info_ptr_set(model, log[1]);
}

}  // namespace

int projfile_read_project_attrs(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int h = model_header_field_count();
    std::vector<int32_t> flags(size_t(3 * h) + 1, 0);
    // The only failure this function reports. It comes before the first change to the model, so
    // the header is then still as it was.
    if (projfile_read_ints(stream, 3 * h, flags.data(), BLK_PK_INTS, reader) != 0) return -1;
    read_header_fields(stream, &model->header, flags, reader);

    read_time_log(stream, model, reader);
    int32_t info[3] = {0, 0, 0};
    // A project without attribute columns is no error: the header fields and time log are already
    // stored, and the columns stay untouched.
    if (projfile_read_ints(stream, 2, info, BLK_PROJ_INT, reader) != 0 || info[2] <= 0) return 0;
    // The project is one object: its columns hold index 1 (capacity 2 as the setters are
    // given), so further objects of a damaged count are not read at all.
    const int n = info[2] < 2 ? info[2] : 2;
    AttrColumns* columns = &model->header.attrs;
    read_text_columns(stream, columns, 2, n, n, kProjectColumns, int(std::size(kProjectColumns)), reader);
    std::vector<double> values;
    const bool multipliers = read_any_doubles(stream, values, n, BLK_PROJ_MULTIPLIER, reader);
    // Multipliers are written in any case, with 1.0 when the block gives nothing, since a 0 would
    // wipe out what it multiplies. Weights below are set only when the block holds a value other
    // than zero.
    for (int i = 1; i <= n; ++i) attr_columns_multiplier_set(columns, 1, i, multipliers ? values[size_t(i)] : 1.0, 0);
    if (read_any_doubles(stream, values, n, BLK_PROJ_GEW_NUMERISCH, reader))
        for (int i = 1; i <= n; ++i) attr_columns_weight_set(columns, 1, i, values[size_t(i)], 0);
    return 0;
}

// A block that cannot be read counts as no objects; the return value is 0 either way, so callers
// must look at the count.
int projfile_read_ngo_count(FILE* stream, int* count, ProjFileReader* reader)
{
    int32_t c[2] = {0, 0};
    *count = projfile_read_ints(stream, 1, c, BLK_NGO_ANZAHL, reader) == 0 ? c[1] : 0;
    return 0;
}

// Returns 0 when objects were read, 1 when there are none, or a negative code. The counts are
// checked before the table grows, and the table grows before anything is stored in it.
int projfile_read_ngos(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int c = 0;
    projfile_read_ngo_count(stream, &c, reader);
    if (c <= 0) return 1;
    int32_t info[3] = {0, 0, 0};
    // The column blocks carry their own object count, which may differ from c. A missing block or
    // a zero there means the file has no text columns or attribute store to read.
    const bool with_columns = projfile_read_ints(stream, 2, info, BLK_NGO_INT, reader) == 0 && info[2] != 0;
    const int n = with_columns ? info[2] : 0;
    const int64_t supported = ngo_blocks_support(reader);
    // -8008 refuses either count before the model is touched.
    if (!count_fits_file(c, supported, reader) || !count_fits_file(n, supported, reader)) return -8008;
    // Values are stored for c objects and columns read for n: the tables hold both.
    const int slots = (c > n ? c : n) + 1;
    // One slot more than the larger count, as objects start at index 1: with c = 5 and n = 8 the
    // tables get 9 slots.
    if (int rc = model_ngo_capacity_grow(model, slots); rc < 0) return rc;
    NgoTable& t = model->ngos;
    t.count = c;
    if (with_columns) {
        // Read into a local store first, so the table's own store is freed only once the new one
        // is complete. The plain assignment then hands over ownership, and read must not be freed
        // after it. On failure the partly filled local store is freed instead.
        AttrStore read{};
        int rc = attrstore_read_blocks(stream, &read, c, BLK_NGO_ATTR2_REF, BLK_NGO_ATTR2_CONTROL, BLK_NGO_ATTR2_DOUBLE,
                                       BLK_NGO_ATTR2_INTEGER, BLK_NGO_ATTR2_STR_IDX, BLK_NGO_ATTR2_STR_LEN,
                                       BLK_NGO_ATTR2_STR_TXT, reader);
        if (rc >= 0) {
            attrstore_free(&t.store);
            t.store = read;
        } else {
            attrstore_free(&read);
            return rc;
        }
        // Reads n strings per column but stores for all c objects, so objects past n end up with
        // empty texts.
        read_text_columns(stream, &t.attrs, c + 1, n, c, kNgoColumns, int(std::size(kNgoColumns)), reader);
    }
    // Scratch space for two values per object, with index 0 unused. No path between here and the
    // free at the end returns once the allocation has succeeded; a new early return would have to
    // free it.
    auto* ids = static_cast<int32_t*>(mem_heap_calloc(2 * size_t(c) + 1, sizeof(int32_t)));
    if (!ids) return -8001;
    // A failed read may have filled part of the array, so all of it is zeroed and no object gets a
    // half-read id.
    if (projfile_read_ints(stream, 2 * c, ids, BLK_NGO_OWGN_PG_PIDS, reader) != 0)
        for (int k = 0; k <= 2 * c; ++k) ids[k] = 0;
    for (int i = 1; i <= c; ++i) {
        // The block holds all part ids first and then all groups: with c = 3, ids are at 1..3 and
        // groups at 4..6.
        attr_columns_pid_set(&t.attrs, t.slots, i, ids[i]);
        attr_columns_group_set(&t.attrs, t.slots, i, ids[c + i]);
    }
    std::vector<double> values;
    const bool multipliers = read_any_doubles(stream, values, c, BLK_NGO_MULTIPLIER, reader);
    // The default of 1.0 is written to every object, so no slot keeps an earlier multiplier;
    // weights are left alone when their block gives nothing.
    for (int i = 1; i <= c; ++i) attr_ngo_multiplier_set(model, i, multipliers ? values[size_t(i)] : 1.0);
    if (read_any_doubles(stream, values, c, BLK_NGO_GEW_NUMERISCH, reader))
        for (int i = 1; i <= c; ++i) attr_ngo_weight_set(model, i, values[size_t(i)]);
    // Starts c values into the block, so only its second half is read, into places 1..c of the
    // scratch array: with c = 3, the fourth to sixth values go to objects 1 to 3. If it cannot be
    // read, the objects' values stay as they are.
    if (projfile_read_run(stream, ids + 1, c, c, PF_TYPE_INT32, BLK_NGO_INT_ATTRIS, reader) == 0)
        for (int i = 1; i <= c; ++i) model_ngo_value_set(model, i, ids[i]);
    // The scratch array is used again for the world ids, which is possible because its earlier
    // contents are already stored. Without this block no world id is set here.
    if (projfile_read_ints(stream, c, ids, BLK_NGO_MANY_WLD_PID, reader) == 0)
        for (int i = 1; i <= c; ++i) attr_columns_world_set(&t.attrs, t.slots, i, ids[i]);
    mem_heap_free(ids);
    return 0;
}
