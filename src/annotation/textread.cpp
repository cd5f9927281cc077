// The text and leader blocks of a project file: the current layout (version 190) and
// the older one. Every column is checked against what its block holds; a column that
// fails leaves the values of a fresh record and fails its layout where the layout says.
#include "annotation/annblocks.h"
#include "annotation/texttab.h"
#include "core/str.h"

#include "annotation/anntables.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcolumns.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "model/gpuentry.h"
#include "model/model.h"

#include <cstring>
#include <initializer_list>

namespace {

AnnotationTables& tab(ProjectModel* model) { return model->annotation; }

using Ints = BlockRun<int32_t>;
using Doubles = BlockRun<double>;

// Hands the next n values of the open block to fn with their 1-based record numbers, so for n = 3
// fn sees 1, 2, 3. The columns of a block lie one after the other, so the order of the calls is
// the file layout. A run that cannot be had gives -1 before fn is called once.
template <class Fn>
int text_ints(BlockColumns* b, int n, Fn fn)
{
    Ints v(b, n);
    if (!v) return -1;
    for (int i = 0; i < n; ++i) fn(i + 1, v[i]);
    return 0;
}

// As text_ints, for a column of doubles.
template <class Fn>
int text_doubles(BlockColumns* b, int n, Fn fn)
{
    Doubles v(b, n);
    if (!v) return -1;
    for (int i = 0; i < n; ++i) fn(i + 1, v[i]);
    return 0;
}

// The face table of n texts (TEXT_TCHAR_UNI_LEN / _TXT, or 32-byte ANSI fields); a
// longer face is cut to its first 31 units. 0 or -1.
int text_fonts_read(ProjectModel* model, int n, FILE* stream, ProjFileReader* reader)
{
    // Zeroed before the open because projfile_strings_free below runs after a failed open too.
    BlockStrings s{};
    int rc = projfile_strings_open(&s, n, BLK_TEXT_TCHAR_UNI_LEN, BLK_TEXT_TCHAR_UNI_TXT, BLK_TEXT_TCHAR, 32, stream,
                                   reader);
    if (rc == 0)
        for (int i = 0; i < n; ++i) {
            const char16_t* face = nullptr;
            projfile_strings_peek(&s, i, &face);
            // text_font_set stores a face that does not fit as empty, so the cut to 31 units and a
            // terminator has to come first to keep the start of a long name.
            char16_t cut[TEXT_FACE_UNITS];
            str_copy_bounded(cut, face, TEXT_FACE_UNITS);
            text_font_set(model, i + 1, cut);
        }
    projfile_strings_free(&s);
    return rc == 0 ? 0 : -1;
}

// The strings, one after the other with the lengths given; -1 when the block is
// missing or holds fewer units.
int text_strings_read(ProjectModel* model, int n, const int32_t* lengths, FILE* stream, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_TEXT_UNICODE, PF_TYPE_UTF16, reader) != 0) return -1;
    // Summed in 64 bits so that many large lengths cannot wrap and slip past the check against the
    // block. Negative lengths count as 0: for 5, -2, 3 the sum is 8, the largest 5 and the buffer
    // 6 units.
    int64_t sum = 0, largest = 0;
    for (int i = 0; i < n; ++i)
        if (lengths[i] > 0) {
            sum += lengths[i];
            if (lengths[i] > largest) largest = lengths[i];
        }
    // Tested before the first string is stored, so a block that is too short changes no text.
    if (sum > b.left) return -1;
    // One buffer, sized for the longest string and its terminator, serves all texts;
    // text_string_set takes a copy each time.
    MemBuffer<char16_t> buffer(largest + 1);
    if (!buffer.p) return -1;
    for (int i = 0; i < n; ++i) {
        const int len = lengths[i] > 0 ? lengths[i] : 0;
        if (projfile_columns_read(&b, buffer.p, len) != 0) return -1;
        buffer.p[len] = 0;
        text_string_set(model, i + 1, buffer.p);
    }
    return 0;
}

// Drops every text read so far.
int drop_texts(ProjectModel* model)
{
    AnnotationTables& t = tab(model);
    // The renderer gives its slots back first, while the texts are still counted.
    ogl2_texts_gpu_release_all(model);
    // Runs to texts_last, not text_count, so strings in spare records go as well. Clearing the
    // record also clears the freed pointer, which keeps text_tables_free from freeing it again.
    // The table itself stays allocated.
    for (int i = 1; i <= t.texts_last && t.texts; ++i) {
        mem_heap_free(t.texts[i].string);
        std::memset(&t.texts[i], 0, sizeof(TextItem));
    }
    text_count_set(model, 0);
    return 0;
}

// Reads the leader columns into the staging arrays and answers how many leaders are staged.
// columns is the number of integer columns the layout has, 4 or 6. A count the block cannot hold
// becomes 0 and is not cut down: 20 integers in 6 columns have room for 3 leaders, so a count of 4
// stages none.
int leaders_staged(FILE* stream, ProjectModel* model, int columns, ProjFileReader* reader)
{
    AnnotationTables& t = tab(model);
    int32_t m[2] = {0, 0};
    if (projfile_read_ints(stream, 1, m, BLK_LEADERS_1_INT, reader) != 0 || m[1] <= 0) {
        leader_count_set(model, 0);
        return 0;
    }
    // Each leader has its columns in LEADERS_INT.
    int count = m[1] <= projfile_block_count(BLK_LEADERS_INT, reader) / columns ? m[1] : 0;
    // Sets count to 0 when memory runs out, so the leader count is stored only afterwards.
    leader_staging_alloc(&count, &t.leader_staging);
    leader_count_set(model, count);
    if (count == 0) return 0;
    LeaderStaging& s = t.leader_staging;
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_LEADERS_INT, PF_TYPE_INT32, reader) == 0) {
        // This is the order of the columns in the file, not that of LeaderStaging. With 4 columns
        // point_no and part_id keep the zeros of the allocation.
        int32_t* cols[6] = {s.text_id, s.pen, s.line_type, s.side, s.point_no, s.part_id};
        // After a failed column the position of the next is unknown, so reading stops and the
        // remaining columns stay zero. Element 0 is unused, hence the + 1.
        for (int k = 0; k < columns; ++k)
            if (projfile_columns_read(&b, cols[k] + 1, count) != 0) break;
    }
    if (projfile_columns_open(&b, stream, BLK_LEADERS_DOUBLE, PF_TYPE_DOUBLE, reader) == 0) {
        double* cols[4] = {s.end_x, s.end_y, s.knee, s.arrow};
        for (double* col : cols)
            if (projfile_columns_read(&b, col + 1, count) != 0) break;
    }
    return count;
}

}  // namespace

// The number of texts the file declares, or 0 when the block cannot be read. The number is passed
// on unchecked, so callers must test for negative values and compare it with the size of the text
// block.
int text_count_block_read(FILE* stream, ProjFileReader* reader)
{
    int32_t n[2] = {0, 0};
    if (projfile_read_ints(stream, 1, n, BLK_TEXT_ANZAHL, reader) != 0) return 0;
    return n[1];
}

// Answers 1 once the texts are taken over and 0 when this layout does not apply or memory is
// short. Unlike text_blocks_read it tolerates a failed column and keeps what was read before it.
// The leaders are only staged here; text_leader_blocks_read makes records of them.
int text_blocks_read_current(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = text_count_block_read(stream, reader);
    if (n == 0) return 0;
    // Preset to 190 and the result of the read is not tested, so a read that leaves the value
    // alone counts as the current layout.
    int32_t version[2] = {0, 190};
    projfile_read_ints(stream, 1, version, BLK_TEXT_VERSION, reader);
    if (version[1] != 190) return 0;
    // text_tables_reserve adds its argument to the present count, so the count must be 0 before it
    // is called.
    text_count_set(model, 0);
    // Each text has 7 integers in this block, so 3 texts need 21. The product is formed in 64 bits
    // because a corrupt count times 7 can exceed an int.
    if (n < 0 || int64_t(n) * 7 > projfile_block_count(BLK_TEXT_INT, reader)) return 0;
    if (text_tables_reserve(model, n + 1) < 0) return 0;
    // The setters ignore indices above the count, so it has to be raised before any column is
    // read.
    text_count_set(model, n);

    MemBuffer<int32_t> lengths(n);
    if (!lengths.p) return drop_texts(model);
    BlockColumns b;
    // The chain follows the column order of the block and ends at the first failure, since a later
    // column could no longer be located.
    if (projfile_columns_open(&b, stream, BLK_TEXT_INT, PF_TYPE_INT32, reader) == 0 &&
        text_ints(&b, n, [model](int i, int v) { text_id_set(model, i, v); }) == 0 &&
        text_ints(&b, n, [model](int i, int v) { text_anchor_set(model, i, v); }) == 0 &&
        text_ints(&b, n, [model](int i, int v) { text_view_kind_set(model, i, v); }) == 0 &&
        text_ints(&b, n, [model](int i, int v) { text_layer_set(model, i, v); }) == 0 &&
        text_ints(&b, n, [model](int i, int v) { text_pen_set(model, i, v); }) == 0 &&
        text_ints(&b, n, [model](int i, int v) { text_flag_set(model, i, TEXT_FLAG_MODEL_UNITS, v != 0); }) == 0)
        text_ints(&b, n, [&lengths](int i, int v) { lengths.p[i - 1] = v; });
    // Bold is set by positive values only, italic by any value but 0: -1 leaves bold off but turns
    // italic on.
    if (projfile_columns_open(&b, stream, BLK_TEXT_INT3, PF_TYPE_INT32, reader) == 0 &&
        text_ints(&b, n, [model](int i, int v) { text_flag_set(model, i, TEXT_FLAG_BOLD, v > 0); }) == 0)
        text_ints(&b, n, [model](int i, int v) { text_flag_set(model, i, TEXT_FLAG_ITALIC, v != 0); });
    if (projfile_columns_open(&b, stream, BLK_TEXT_DOUBLE, PF_TYPE_DOUBLE, reader) == 0) {
        // Declarators are initialised from left to right, so x takes the first column and y the
        // second.
        Doubles x(&b, n), y(&b, n);
        if (x && y)
            for (int i = 0; i < n; ++i) text_pos_set(model, i + 1, x[i], y[i]);
        // Two columns between the positions and the angles are not used; they are skipped so that
        // the angles start at the right place.
        if (x && y && projfile_columns_skip(&b, 2 * int64_t(n)) == 0 &&
            text_doubles(&b, n, [model](int i, double v) { text_angle_set(model, i, v); }) == 0 &&
            text_doubles(&b, n, [model](int i, double v) { text_height_set(model, i, v); }) == 0)
            text_doubles(&b, n, [model](int i, double v) { text_width_factor_set(model, i, v); });
    }
    text_fonts_read(model, n, stream, reader);
    // The block width is measured here, not read, and needs string, face, height and width factor,
    // so it comes after all of them.
    if (text_strings_read(model, n, lengths.p, stream, reader) == 0)
        for (int i = 1; i <= n; ++i)
            text_block_width_set(model, i, text_block_width_max(text_string_get(model, i), text_font_get(model, i),
                                                                text_height_get(model, i), text_width_factor_get(model, i)));
    leaders_staged(stream, model, 4, reader);
    return 1;
}

// Reads the older layout, all or nothing: a failure in a required block drops every text. The
// result is 0 either way, so success shows only in the text count. The flag and flexible pen
// blocks are optional.
int text_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = text_count_block_read(stream, reader);
    text_count_set(model, 0);
    // Here a text has 11 integers, so 2 texts need 22.
    if (n <= 0 || int64_t(n) * 11 > projfile_block_count(BLK_TEXT_INT, reader)) return 0;
    if (text_tables_reserve(model, n) < 0) return 0;
    text_count_set(model, n);
    MemBuffer<int32_t> lengths(n);
    if (!lengths.p) return drop_texts(model);

    BlockColumns f;
    // When this block opens, it supplies the whole flag word of each text and the single flag
    // columns of BLK_TEXT_INT no longer count.
    const bool with_flags = projfile_columns_open(&f, stream, BLK_TEXT_FLAGS, PF_TYPE_INT32, reader) == 0;
    if (with_flags) {
        Ints v(&f, n);
        for (int i = 0; v && i < n; ++i) text_get(model, i + 1)->flags = v[i];
    }
    // Builds the reader of one flag column. With a flags block the values are ignored, but the
    // column is still read so that the next one is found.
    auto flag = [&](int bit) {
        return [model, bit, with_flags](int i, int v) {
            if (!with_flags) text_flag_set(model, i, bit, v != 0);
        };
    };
    BlockColumns b;
    // Layer and pen are stored as they stand, without the limits of their setters. A layer of 0
    // therefore becomes the current layer in text_layer_get, where text_layer_set would have made
    // it 1.
    if (projfile_columns_open(&b, stream, BLK_TEXT_INT, PF_TYPE_INT32, reader) != 0 ||
        text_ints(&b, n, [model](int i, int v) { text_id_set(model, i, v); }) != 0 ||
        text_ints(&b, n, [model](int i, int v) { text_anchor_set(model, i, v); }) != 0 ||
        text_ints(&b, n, [model](int i, int v) { text_view_kind_set(model, i, v); }) != 0 ||
        text_ints(&b, n, [model](int i, int v) { text_get(model, i)->layer = v; }) != 0 ||
        text_ints(&b, n, [model](int i, int v) { text_get(model, i)->pen = v; }) != 0 ||
        text_ints(&b, n, flag(TEXT_FLAG_MODEL_UNITS)) != 0 ||
        text_ints(&b, n, [&lengths](int i, int v) { lengths.p[i - 1] = v; }) != 0 ||
        text_ints(&b, n, flag(TEXT_FLAG_BOLD)) != 0 || text_ints(&b, n, flag(TEXT_FLAG_ITALIC)) != 0 ||
        text_ints(&b, n, [model](int i, int v) { text_point_no_set(model, i, v); }) != 0 ||
        text_ints(&b, n, [model](int i, int v) { text_part_id_set(model, i, v); }) != 0)
        return drop_texts(model);
    // Comes after BLK_TEXT_INT because it replaces the pens read there.
    if (projfile_columns_open(&b, stream, BLK_STIFTFLEX_TEXT, PF_TYPE_INT32, reader) == 0)
        text_ints(&b, n, [model](int i, int v) { text_get(model, i)->pen = pen_index_wrap(v, 128); });
    if (projfile_columns_open(&b, stream, BLK_TEXT_DOUBLE, PF_TYPE_DOUBLE, reader) != 0) return drop_texts(model);
    Doubles x(&b, n), y(&b, n);
    if (!x || !y) return drop_texts(model);
    for (int i = 0; i < n; ++i) text_pos_set(model, i + 1, x[i], y[i]);
    // This layout stores the block width, so nothing is measured. The angle goes in unnormalised;
    // text_angle_get brings it into range.
    if (text_doubles(&b, n, [model](int i, double v) { text_block_width_set(model, i, v); }) != 0 ||
        text_doubles(&b, n, [model](int i, double v) { text_get(model, i)->angle = v; }) != 0 ||
        text_doubles(&b, n, [model](int i, double v) { text_height_set(model, i, v); }) != 0 ||
        text_doubles(&b, n, [model](int i, double v) { text_width_factor_set(model, i, v); }) != 0)
        return drop_texts(model);
    if (text_fonts_read(model, n, stream, reader) != 0) return drop_texts(model);
    if (text_strings_read(model, n, lengths.p, stream, reader) != 0) return drop_texts(model);
    return 0;
}

// Stages the leaders with all 6 integer columns, then replaces their pens if the optional pen
// block is there. Must run before text_leader_blocks_read, which uses up the staging.
int leader_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int count = leaders_staged(stream, model, 6, reader);
    if (count > 0) {
        BlockColumns b;
        int32_t* pens = tab(model).leader_staging.pen;
        if (projfile_columns_open(&b, stream, BLK_STIFTFLEX_LEAD, PF_TYPE_INT32, reader) == 0)
            text_ints(&b, count, [pens](int i, int v) { pens[i] = pen_index_wrap(v, 128); });
    }
    return 0;
}

// The closing step after either layout: prepares the per-text side tables, raises the last text id
// and turns the staged leaders into records. The + 1 is for the unused slot 0.
int text_leader_blocks_read(FILE*, ProjectModel* model, ProjFileReader*)
{
    if (text_count_get(model) != 0) {
        AnnotationTables& t = tab(model);
        list_reserve(&t.text_extents, &t.text_extents_last, int64_t(text_count_get(model)) + 1);
        list_reserve(&t.text_gpu_slots, &t.text_gpu_slots_last, int64_t(text_count_get(model)) + 1);
        text_last_id_update(model);
    }
    leaders_build(model);
    return 0;
}

void leader_staging_alloc(int* count, LeaderStaging* s)
{
    if (*count <= 0) return;
    // Releases earlier columns first, so *s must be zeroed or hold valid columns on entry.
    leader_staging_free(s);
    const int64_t n = int64_t(*count) + 1;
    int32_t** ints[6] = {&s->text_id, &s->part_id, &s->point_no, &s->pen, &s->line_type, &s->side};
    double** doubles[4] = {&s->end_x, &s->end_y, &s->knee, &s->arrow};
    bool ok = true;
    // ok stands to the right of && so that each allocation is still tried after a failure; the
    // free below then releases those that succeeded.
    for (int32_t** p : ints) ok = (*p = mem_heap_zeroed_array<int32_t>(n)) && ok;
    for (double** p : doubles) ok = (*p = mem_heap_zeroed_array<double>(n)) && ok;
    if (!ok) {
        leader_staging_free(s);
        *count = 0;
    }
}

void leader_staging_free(LeaderStaging* s)
{
    for (void* p : {static_cast<void*>(s->text_id), static_cast<void*>(s->part_id), static_cast<void*>(s->point_no),
                    static_cast<void*>(s->end_x), static_cast<void*>(s->end_y), static_cast<void*>(s->pen),
                    static_cast<void*>(s->line_type), static_cast<void*>(s->knee), static_cast<void*>(s->side),
                    static_cast<void*>(s->arrow)})
        mem_heap_free(p);
    // Without the zeroing a second call would free the same columns again, and leaders_build would
    // take text_id for staged data.
    std::memset(s, 0, sizeof *s);
}

void leaders_build(ProjectModel* model)
{
    AnnotationTables& t = tab(model);
    const LeaderStaging& s = t.leader_staging;
    // Until now leader_count held the number of staged leaders. It is saved here because the count
    // restarts at 0 and leader_append raises it by one per record: with 5 staged and one failed
    // growth it ends at 4.
    const int m = s.text_id ? t.leader_count : 0;
    leader_count_set(model, 0);
    for (int i = 1; i <= m; ++i) {
        if (leader_append(model) < 0) continue;
        Leader* l = leader_get(model, leader_count_get(model));
        *l = Leader{s.text_id[i], s.part_id[i], s.point_no[i], {s.end_x[i], s.end_y[i]}, s.pen[i], s.line_type[i],
                    s.knee[i], s.side[i], s.arrow[i], 0};
    }
    // Has to come last, as s refers to these very columns.
    leader_staging_free(&t.leader_staging);
}
