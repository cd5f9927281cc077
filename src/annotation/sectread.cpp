// The section blocks of a project file (ASS_SCHNITT_*): one element per section in
// every column. Columns are checked against what their block holds.
#include "annotation/annblocks.h"
#include "annotation/secttab.h"

#include "annotation/annstr.h"
#include "appearance/pen.h"
#include "attributes/attrcol.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcolumns.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/enc.h"
#include "core/membuf.h"
#include "model/model.h"
#include "model/parttab.h"

#include <cstring>

namespace {

using Ints = BlockRun<int32_t>;
using Doubles = BlockRun<double>;

// What the column readers share. at() counts from 0 like the column values, while section records
// count from 1, so at(0) is section 1.
struct Sections {
    ProjectModel* model;
    int n;
    AssocSection* at(int i) const { return sect_get(model, i + 1); }
};

// Reads the next column, one value per section, and hands each value to fn. Columns have no names,
// so the order of the calls decides what a value means. If the column cannot be read, no section
// is changed.
template <class Fn>
int ints(BlockColumns* b, const Sections& s, Fn fn)
{
    Ints v(b, s.n);
    if (!v) return -1;
    for (int i = 0; i < s.n; ++i) fn(s.at(i), v[i]);
    return 0;
}

// The same for a column of doubles.
template <class Fn>
int doubles(BlockColumns* b, const Sections& s, Fn fn)
{
    Doubles v(b, s.n);
    if (!v) return -1;
    for (int i = 0; i < s.n; ++i) fn(s.at(i), v[i]);
    return 0;
}

// ASS_SCHNITT_INT: 17 columns; the body part index of older files goes to `index`.
int read_int(FILE* stream, const Sections& s, int32_t* index, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_ASS_SCHNITT_INT, PF_TYPE_INT32, reader) != 0) return -1;
    using Set = void (*)(AssocSection*, int);
    // One entry per column in file order. The empty functions still use up their column, so
    // removing one would shift all later values. A layer of 0 or less becomes 1, and a view kind
    // outside -3 to 3 becomes 1.
    static const Set columns[] = {
        [](AssocSection* a, int v) { a->line_type = v; },
        [](AssocSection* a, int v) { a->pen = v; },
        [](AssocSection* a, int v) { a->end_style = v; },
        [](AssocSection* a, int v) { a->split = v; },
        [](AssocSection*, int) {},
        [](AssocSection*, int) {},
        [](AssocSection* a, int v) { a->second_pen = v; },
        [](AssocSection* a, int v) { a->layer = v <= 0 ? 1 : v; },
        [](AssocSection* a, int v) { a->plane_kind = v; },
        [](AssocSection* a, int v) { a->view_kind = v >= -3 && v <= 3 ? v : 1; },
        nullptr,
        [](AssocSection*, int) {},
        [](AssocSection*, int) {},
        [](AssocSection*, int) {},
        [](AssocSection* a, int v) { a->with_dims = v ? 1 : 0; },
        [](AssocSection* a, int v) { a->title_style = v; },
        [](AssocSection*, int) {},
    };
    for (Set set : columns) {
        // The null entry marks the eleventh column, the body part index. It is kept aside because
        // parts are resolved only once the result shows that the file needs it.
        if (!set) {
            Ints v(&b, s.n);
            if (!v) return -1;
            // index must have room for one value per section.
            std::memcpy(index, v.v, sizeof(int32_t) * size_t(s.n));
            continue;
        }
        if (ints(&b, s, set) < 0) return -1;
    }
    return 0;
}

// Ids per section after a count column: the sections with a positive count take the
// next that many ids. -1 when the block holds fewer.
template <class Fn>
int counted_ids(BlockColumns* b, const Sections& s, const int32_t* counts, Fn take)
{
    // Summed in 64 bits so that large counts cannot overflow, with negative counts taken as 0.
    // Counts 2, -1, 3 ask for 5 ids.
    int64_t sum = 0;
    for (int i = 0; i < s.n; ++i) sum += counts[i] > 0 ? counts[i] : 0;
    // The whole run is fetched before any section is served, so a block that is too short changes
    // no section.
    Ints ids(b, sum);
    if (!ids) return -1;
    int64_t at = 0;
    for (int i = 0; i < s.n; ++i) {
        IntList list{};
        // With counts 2, -1, 3 the sections get ids 0 to 1, none, and 2 to 4 of the run.
        for (int k = 0; k < counts[i]; ++k) list_int_append(ids[at + k], &list);
        if (counts[i] > 0) at += counts[i];
        // Called for sections without ids too, with an empty list. The list is freed right
        // afterwards, so take has to copy what it keeps.
        take(i, &list);
        list_int_free(&list);
    }
    return 0;
}

// ASS_SCHNITT_INT1: 17 columns into an error sum, then the cut part ids.
int read_int1(FILE* stream, const Sections& s, ProjFileReader* reader)
{
    BlockColumns b;
    // A block that cannot be opened gives 1, not -1, so read_rest can tell an older file from a
    // damaged one.
    if (projfile_columns_open(&b, stream, BLK_ASS_SCHNITT_INT1, PF_TYPE_INT32, reader) != 0) return 1;
    // Each failed column adds -1 and reading goes on, so one failure does not stop the columns
    // after it from being tried.
    int sum = 0;
    // The setter wants a section number, found here as the distance from the first record plus 1.
    // This needs the records to lie in one array.
    sum += ints(&b, s, [&](AssocSection* a, int v) { sect_body_id_set(s.model, int(a - sect_get(s.model, 1)) + 1, v); });
    sum += ints(&b, s, [](AssocSection* a, int v) { a->model_units = v ? 1 : 0; });
    sum += ints(&b, s, [](AssocSection* a, int v) { a->source = v; });
    sum += ints(&b, s, [](AssocSection* a, int v) { a->bold = v; });
    sum += ints(&b, s, [](AssocSection* a, int v) { a->italic = v; });
    using StyleSet = void (*)(DimStyle*, int);
    // Ten columns in file order. With the five before, the id and the counts they make up the 17.
    static const StyleSet style[] = {dim_style_decimals_set,     dim_style_text_pen_set,      dim_style_line_pen_set,
                                     dim_style_ext_pen_set,      dim_style_term_pen_set,      dim_style_ext_type_set,
                                     dim_style_term_type_set,    dim_style_text_position_set, dim_style_ext_dist_type_set,
                                     dim_style_arch_notation_set};
    for (StyleSet set : style) sum += ints(&b, s, [set](AssocSection* a, int v) { set(&a->style, v); });
    // Replaces the running number that sect_blocks_read gave as a default id.
    sum += ints(&b, s, [](AssocSection* a, int v) { a->id = v; });
    Ints counts(&b, s.n);
    // Without the counts the ids that follow cannot be divided among the sections, so this failure
    // ends the block.
    if (!counts) return -1;
    // Stored as read, including -1, which cut_parts takes as all parts.
    for (int i = 0; i < s.n; ++i) s.at(i)->cut_count = counts[i];
    sum += counted_ids(&b, s, counts.v, [&](int i, const IntList* ids) {
        // Cleared first, so a section without a positive count ends up with an empty list.
        list_clear(&s.at(i)->cut_ids);
        if (counts[i] > 0) list_int_copy(&s.at(i)->cut_ids, ids);
    });
    return sum < 0 ? -1 : 0;
}

// ASS_SCHNITT_DOUB; -1 when a column fails (the dx column fails quietly).
int read_doub(FILE* stream, const Sections& s, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_ASS_SCHNITT_DOUB, PF_TYPE_DOUBLE, reader) != 0) return -1;
    using Set = void (*)(AssocSection*, double);
    // The first column is read and dropped; the other five fill the extensions, the end piece and
    // the label text sizes.
    static const Set first[] = {
        [](AssocSection*, double) {},
        [](AssocSection* a, double v) { a->ext_start = v; },
        [](AssocSection* a, double v) { a->ext_end = v; },
        [](AssocSection* a, double v) { a->end_piece = v; },
        [](AssocSection* a, double v) { a->text_height = v; },
        [](AssocSection* a, double v) { a->width_factor = v; },
    };
    for (Set set : first)
        if (doubles(&b, s, set) < 0) return -1;
    // Skipped columns still have to be stepped over, or the plane offset would be taken from the
    // wrong place.
    if (projfile_columns_skip(&b, 9 * int64_t(s.n)) < 0) return -1;
    if (doubles(&b, s, [](AssocSection* a, double v) { a->plane_offset = v; }) < 0) return -1;
    if (projfile_columns_skip(&b, 5 * int64_t(s.n)) < 0) return -1;
    Doubles dx(&b, s.n);
    // A missing dx column leaves both title offsets as they were and still counts as success.
    if (!dx) return 0;
    // dx is held until dy has been read too, so the offsets change only as a pair.
    return doubles(&b, s, [&](AssocSection* a, double v) {
        a->title_offset[0] = dx[a - s.at(0)];
        a->title_offset[1] = v;
    });
}

int read_positions(FILE* stream, const Sections& s, int* positions, ProjFileReader* reader)
{
    BlockColumns b;
    // A missing block is no error. The cleared flag makes sect_blocks_read ask for default title
    // positions instead.
    if (projfile_columns_open(&b, stream, BLK_MODL_ASS_POSITION, PF_TYPE_DOUBLE, reader) != 0) {
        *positions = 0;
        return 0;
    }
    if (doubles(&b, s, [](AssocSection* a, double v) { a->title_pos[0] = v; }) < 0) return -1;
    return doubles(&b, s, [](AssocSection* a, double v) { a->title_pos[1] = v; });
}

// Labels, faces and titles: 3n UTF-16 strings, or fixed ANSI fields of 16, 32 and 32.
int read_texts(FILE* stream, const Sections& s, ProjFileReader* reader)
{
    BlockStrings t{};
    int rc = projfile_strings_open_padded(&t, BLK_ASS_SCHNITT_UNI_LEN, BLK_ASS_SCHNITT_UNI_TXT, BLK_ASS_SCHNITT_TCHAR, 1,
                                          stream, reader);
    if (rc == 0 && t.unicode_form) {
        // The strings come as all labels, then all faces, then all titles. With n = 3, section
        // index 1 uses strings 1, 4 and 7.
        for (int i = 0; i < s.n; ++i) {
            const char16_t* text = nullptr;
            projfile_strings_peek(&t, i, &text);
            ann_copy_cut(s.at(i)->label, SECT_LABEL_UNITS, text);
            projfile_strings_peek(&t, s.n + i, &text);
            ann_copy_cut(s.at(i)->face, SECT_FACE_UNITS, text);
            projfile_strings_peek(&t, 2 * s.n + i, &text);
            ann_copy_cut(s.at(i)->title, SECT_TITLE_UNITS, text);
        }
    } else if (rc == 0) {
        // The ANSI fields must all lie inside the block.
        if (int64_t(t.count) < int64_t(s.n) * 80) rc = -1;
        // Labels start at 0, faces at 16n and titles at 48n, together 80 units per section. With n
        // = 10, index 2 reads at 32, 224 and 544.
        for (int i = 0; rc == 0 && i < s.n; ++i) {
            char16_t wide[SECT_FACE_UNITS + 1];
            ann_ansi_field(t.legacy + 16 * i, 16, wide, SECT_FACE_UNITS + 1);
            ann_copy_cut(s.at(i)->label, SECT_LABEL_UNITS, wide);
            ann_ansi_field(t.legacy + 16 * int64_t(s.n) + 32 * i, 32, wide, SECT_FACE_UNITS + 1);
            ann_copy_cut(s.at(i)->face, SECT_FACE_UNITS, wide);
            ann_ansi_field(t.legacy + 48 * int64_t(s.n) + 32 * i, 32, wide, SECT_FACE_UNITS + 1);
            ann_copy_cut(s.at(i)->title, SECT_TITLE_UNITS, wide);
        }
    }
    // Reached on every path, including a failed open, and so after the last use of the peeked
    // text.
    projfile_strings_free(&t);
    return rc;
}

// The blocks of files that carry ASS_SCHNITT_INT1: the style sizes and fonts, spare
// flags, body part lists and the free section lines. Adds failures to *sum; -1 when
// ASS_SCHNITT_INT3 is missing.
int read_newer(FILE* stream, const Sections& s, int* result, int* sum, ProjFileReader* reader)
{
    BlockColumns b;
    if (projfile_columns_open(&b, stream, BLK_ASS_SCHNITT_DOUBLE1, PF_TYPE_DOUBLE, reader) != 0) {
        *sum -= 1;
    } else {
        using Set = void (*)(DimStyle*, double);
        // Columns in file order; a null entry is skipped but still has to be stepped over.
        static const Set columns[] = {dim_style_text_height_set, dim_style_width_ratio_set, dim_style_text_distance_set,
                                      nullptr, nullptr, dim_style_term_size_set, dim_style_ext_dist_set};
        for (Set set : columns)
            *sum += set ? doubles(&b, s, [set](AssocSection* a, double v) { set(&a->style, v); })
                        : projfile_columns_skip(&b, s.n);
    }
    BlockStrings f{};
    // Fonts are optional: if the strings do not open, the styles keep their faces and nothing is
    // added to the sum.
    if (projfile_strings_open(&f, s.n, BLK_ASS_SCHN_1_UNI_LEN, BLK_ASS_SCHN_1_UNI_TXT, BLK_ASS_SCHNITT_TCHAR1, 32, stream,
                              reader) == 0)
        for (int i = 0; i < s.n; ++i) {
            const char16_t* face = nullptr;
            char16_t cut[33];
            // Only a string that can be peeked replaces the style's font.
            if (projfile_strings_peek(&f, i, &face)) {
                ann_copy_cut(cut, 33, face);
                dim_style_font_set(&s.at(i)->style, cut);
            }
        }
    projfile_strings_free(&f);
    // Without this block the lists and free lines after it are not read either. read_rest does not
    // use the return value, so the result reached so far stands.
    if (projfile_columns_open(&b, stream, BLK_ASS_SCHNITT_INT3, PF_TYPE_INT32, reader) != 0) return -1;
    *sum += ints(&b, s, [](AssocSection*, int) {});
    // The presence of this block alone raises the result to 3.
    if (projfile_columns_open(&b, stream, BLK_ASS_SCHNITT_INT4, PF_TYPE_INT32, reader) == 0) {
        *result = 3;
        Ints counts(&b, s.n);
        *sum += counts ? counted_ids(&b, s, counts.v,
                                     [&](int i, const IntList* ids) {
                                         // An empty list is not applied, so the single body id
                                         // from ASS_SCHNITT_INT1 stays in force.
                                         if (ids->count > 0) sect_body_ids_set(s.model, i + 1, ids);
                                     })
                       : -1;
    }
    if (projfile_columns_open(&b, stream, BLK_ASS_SCHNITT_DOUBLE2, PF_TYPE_DOUBLE, reader) != 0) {
        *sum -= 1;
        // The missing block is already in the sum, which makes the overall result -1.
        return 0;
    }
    *sum += projfile_columns_skip(&b, 12 * int64_t(s.n));
    *sum += doubles(&b, s, [](AssocSection* a, double v) { a->line_angle = v; });
    // Coordinates are stored by column: x for all sections, then y, then z. The view normal
    // follows in the same way.
    for (int k = 0; k < 3; ++k) *sum += doubles(&b, s, [k](AssocSection* a, double v) { a->line_point[k] = v; });
    for (int k = 0; k < 3; ++k) *sum += doubles(&b, s, [k](AssocSection* a, double v) { a->view_normal[k] = v; });
    return 0;
}

// Steps after ASS_SCHNITT_INT: the result reached (0, 2, 3 or -1 from the error sum).
int read_rest(FILE* stream, const Sections& s, int* positions, ProjFileReader* reader)
{
    int result = 0, sum = 0;
    // 0 means read, -1 damaged and 1 not present. Only 1 keeps the result at 0, the older form.
    const int newer = read_int1(stream, s, reader);
    if (newer < 0) sum -= 1;
    if (newer != 1) result = 2;
    BlockColumns b;
    // This block is required: a failed open counts in the sum and turns the result into -1.
    if (projfile_columns_open(&b, stream, BLK_ASS_SCHNITT_INT2, PF_TYPE_INT32, reader) != 0) sum -= 1;
    else sum += ints(&b, s, [](AssocSection* a, int v) { a->format_code = v; });
    // Optional pens that override those from ASS_SCHNITT_INT, so this must come after read_int.
    // Failures here are not summed.
    if (projfile_columns_open(&b, stream, BLK_STIFTFLEX_ASSSCHNI, PF_TYPE_INT32, reader) == 0)
        ints(&b, s, [](AssocSection* a, int v) { a->pen = pen_index_wrap(v, pen_count()); });
    // The second pen wraps at a fixed 128, not at the pen count.
    if (projfile_columns_open(&b, stream, BLK_STIFTFLEX_ASSLIN, PF_TYPE_INT32, reader) == 0)
        ints(&b, s, [](AssocSection* a, int v) { a->second_pen = pen_index_wrap(v, 128); });
    // Each step runs only if the one before it succeeded. A failure in these three stops the chain
    // but does not enter the sum.
    if (read_doub(stream, s, reader) == 0 && read_positions(stream, s, positions, reader) == 0 &&
        read_texts(stream, s, reader) == 0 && newer != 1)
        read_newer(stream, s, &result, &sum, reader);
    // Failures only ever subtract, so they cannot cancel out and any nonzero sum means at least
    // one.
    return sum != 0 ? -1 : result;
}

}  // namespace

int sect_blocks_read(FILE* stream, ProjectModel* model, int* positions, ProjFileReader* reader)
{
    // Old sections go first, so a file without usable section blocks leaves the model with none.
    sect_clear(model);
    sect_count_set(model, 0);
    *positions = 1;
    int32_t head[3] = {0, 0, 0};
    if (projfile_read_ints(stream, 2, head, BLK_ASS_SCHNITT_ANZ, reader) != 0) return -1;
    const int n = head[1];
    // Every section has its 17 columns in ASS_SCHNITT_INT.
    if (n < 1 || int64_t(n) * 17 > projfile_block_count(BLK_ASS_SCHNITT_INT, reader)) return -1;
    // Runs only after the count was checked against the size of the block, so a wild count cannot
    // cause a huge reservation. Sections are numbered from 1, hence n + 1.
    if (model_section_tables_reserve(model, n + 1) < 0) return -1;
    sect_count_set(model, n);
    const Sections s{model, n};
    MemBuffer<int32_t> index(n);
    if (!index.p || read_int(stream, s, index.p, reader) < 0) return -1;
    for (int i = 1; i <= n; ++i) {
        // Default ids 1 to n for files whose blocks carry none; the body lists start empty for the
        // same reason.
        sect_get(model, i)->id = i;
        list_clear(&sect_get(model, i)->body_ids);
    }
    const int result = read_rest(stream, s, positions, reader);
    // Result 0 is the older form: the body is known only by part index and no cut list exists.
    if (result == 0) {
        const int parts = model_part_count(model);
        for (int i = 1; i <= n; ++i) {
            const int p = index.p[i - 1];
            // Turns the index into the part's id, or 0 when it is outside 1 to the part count. The
            // cut count of -1 then selects all parts.
            sect_body_id_set(model, i, p >= 1 && p <= parts ? attr_part_pid_get(model, p) : 0);
            sect_get(model, i)->cut_count = -1;
        }
    }
    // Defaults are wanted only when reading succeeded and the file had no position block.
    if (result >= 0 && *positions == 0) sect_title_pos_defaults(model, n);
    return result;
}
