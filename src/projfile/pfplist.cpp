// Parts-list definitions and their object sets. The blocks are columnar: one value per
// list or per column (lists after each other), texts as lengths plus one text block.
// Counts from the file are checked against the blocks that hold their values before
// anything is made from them.
#include <string>
#include <vector>

#include "album/plistdef.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "projfile/pfown.h"

namespace {

// Ties the stream and reader together for a batch of block reads. ok only ever goes from true to
// false, so a caller can issue many required reads in a row and test ok once, as long as it does
// so before indexing the vectors, which may be empty or hold unread values after a failure.
struct Blocks {
    FILE* s;
    ProjFileReader* r;
    bool ok = true;  // every required block so far was read

    // Compares a count taken from the file with the number of values its block really has, so that
    // the count can be checked before memory is sized by it.
    bool holds(int id, int64_t n) const
    {
        return projfile_block_exists(id, r) && int64_t(projfile_block_count(id, r)) >= n;
    }
    // n values of a block; a failure of a required one clears ok, an optional one that
    // is missing or short gives false.
    template <class T>
    bool run(int id, int type, int64_t n, std::vector<T>& out, bool required)
    {
        out.clear();
        // Zero values succeed even when the block does not exist. Lists without columns (C of 0)
        // therefore pass the required column reads.
        if (n == 0) return true;
        bool read = holds(id, n);
        if (read) {
            // The vector is sized only after the block is known to hold n values. If the read
            // itself fails, it keeps its n elements, so its size does not tell whether the data
            // arrived.
            out.assign(static_cast<size_t>(n), T{});
            read = projfile_read_run(s, out.data(), 0, n, type, id, r) == 0;
        }
        if (!read && required) ok = false;
        return read;
    }
    bool ints(int id, int64_t n, std::vector<int32_t>& out, bool required)
    {
        return run(id, PF_TYPE_INT32, n, out, required);
    }
    bool doubles(int id, int64_t n, std::vector<double>& out, bool required)
    {
        return run(id, PF_TYPE_DOUBLE, n, out, required);
    }
    // Texts of the given lengths from one text block; lengths of 0 or below are absent.
    // Empty texts when the lengths do not fit the block.
    std::vector<std::u16string> texts(int txt_id, const std::vector<int32_t>& lengths)
    {
        // One entry per length is returned whatever happens, so callers may index the result
        // without checking whether the text block was there.
        std::vector<std::u16string> out(lengths.size());
        int64_t total = 0;
        for (int32_t n : lengths) total += n > 0 ? n : 0;
        std::vector<char16_t> all;
        if (total == 0 || !run(txt_id, PF_TYPE_UTF16, total, all, false)) return out;
        // The texts lie end to end without separators. Lengths 3, 0, 2 need 5 units: the first
        // text takes units 0 to 2, the second stays empty and the third takes units 3 and 4.
        int64_t at = 0;
        for (size_t i = 0; i < lengths.size(); ++i)
            if (lengths[i] > 0) {
                out[i].assign(all.data() + at, size_t(lengths[i]));
                at += lengths[i];
            }
        return out;
    }
};

// Removes the lists this call added, last first.
int lists_drop(ProjectModel* model, int first, int last)
{
    for (int i = last; i >= first; --i) plist_delete(model, i);
    // The fixed -1 lets a failing caller clean up and return in one statement.
    return -1;
}

}  // namespace

int projfile_read_parts_lists(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    Blocks b{stream, reader};
    std::vector<int32_t> head;
    if (!b.ints(BLK_SL_ANZAHL_INT, 1, head, true)) return -1;
    const int32_t L = head[0];
    if (L < 1) return 0;
    // Every list has its id: a count beyond that block makes no lists.
    if (!b.holds(BLK_SL_LISTE_PID, L)) return -1;
    // Lists already in the model are kept, and the new ones go behind them. With 2 lists present
    // and L of 3, first is 3 and last is 5, the range that a later failure drops.
    const int first = plist_count(model) + 1;
    // When an add fails midway, plist_count gives the last list that was made, so only the lists
    // added so far are dropped.
    for (int i = 0; i < L; ++i)
        if (plist_add(model) < 0) return lists_drop(model, first, plist_count(model));
    const int last = first + L - 1;

    std::vector<int32_t> ids, flags, columns, text_len, text_flags, pens, font_len, lay_exists;
    std::vector<double> ascent, pad;
    b.ints(BLK_SL_LISTE_PID, L, ids, true);
    b.ints(BLK_SL_LISTE_FLAGS, L, flags, true);
    b.ints(BLK_SL_LISTE_SPALTENZAHL, L, columns, true);
    // Blocks with several values per list are stored as runs of L: first the value for text 1 of
    // every list, then that for text 2. With L of 3, the second text of list index 1 is at 3 + 1 =
    // 4. The four pens follow the same scheme.
    b.ints(BLK_SL_LISTE_TEXTLANG, 2 * int64_t(L), text_len, true);
    b.ints(BLK_SL_LISTE_TEXTFLAGS, 2 * int64_t(L), text_flags, true);
    b.ints(BLK_SL_LISTE_STIFTE, 4 * int64_t(L), pens, true);
    b.ints(BLK_SL_LISTE_FONT_LANG, L, font_len, true);
    b.doubles(BLK_SL_LISTE_FONT_ASCENT, L, ascent, true);
    b.doubles(BLK_SL_LISTE_CELL_PAD, L, pad, true);
    if (!b.ok) return lists_drop(model, first, last);

    int64_t C = 0;
    for (int32_t n : columns) {
        // A negative count would cancel columns of other lists in the sum, and C could then pass
        // the check below while more columns than ids get made.
        if (n < 0) return lists_drop(model, first, last);
        C += n;
    }
    // The columns must have their ids before any is made.
    if (!b.holds(BLK_SL_SPALTE_PID, C)) return lists_drop(model, first, last);

    std::vector<int32_t> name_len, wide_pens;
    std::vector<std::u16string> names(static_cast<size_t>(L));
    // Without a complete length block the names stay as L empty strings, which the loop below can
    // still index.
    if (b.ints(BLK_SL_LISTE_NAME_LANG, L, name_len, false)) names = b.texts(BLK_SL_LISTE_NAME, name_len);
    const std::vector<std::u16string> heads = b.texts(BLK_SL_LISTE_TEXT, text_len);
    const std::vector<std::u16string> fonts = b.texts(BLK_SL_LISTE_FONT, font_len);
    // The pens in the full numbering replace the list pens run by run, up to the first
    // run the block does not give.
    int wide_runs = 0;
    if (L > 0 && b.holds(BLK_STIFTFLEX_SLTEXT, 1)) {
        wide_pens.assign(4 * size_t(L), 0);
        // A run is read only if the block holds all of it. With L of 3 and 7 values in the block,
        // runs 0 and 1 are read, the third would need 9 values, and wide_runs ends at 2: pens 1
        // and 2 come from here, pens 3 and 4 from the list pens.
        while (wide_runs < 4 && b.holds(BLK_STIFTFLEX_SLTEXT, int64_t(wide_runs + 1) * L) &&
               projfile_read_run(b.s, wide_pens.data() + size_t(wide_runs) * size_t(L), int64_t(wide_runs) * L, L,
                                 PF_TYPE_INT32, BLK_STIFTFLEX_SLTEXT, b.r) == 0)
            ++wide_runs;
    }
    // Missing flags count as no layers for any list, so the layer block is not asked for.
    if (!b.ints(BLK_SL_LISTE_LAY_EXISTS, L, lay_exists, false)) lay_exists.assign(size_t(L), 0);
    int64_t with_layers = 0;
    for (int32_t e : lay_exists) with_layers += e != 0;
    std::vector<char> layers;
    // Only lists with a nonzero flag have a 257-byte record, and the records are packed. Flags 1,
    // 0, 1 need 514 bytes, and the third list's record starts at byte 257, which is why layer_at
    // moves only inside the flagged branch below.
    if (with_layers > 0 && !b.run(BLK_SL_LISTE_LAYER, PF_TYPE_ANSI, 257 * with_layers, layers, true))
        return lists_drop(model, first, last);

    int64_t layer_at = 0;
    for (int i = 0; i < L; ++i) {
        const int list = first + i;
        plist_set_id(model, list, ids[size_t(i)]);
        // The counter never stays below an id given out, or the id would dangle.
        if (ids[size_t(i)] > plist_next_id(model)) plist_set_next_id(model, ids[size_t(i)]);
        plist_set_name(model, list, names[size_t(i)].c_str());
        plist_set_flags(model, list, flags[size_t(i)]);
        plist_set_text1(model, list, heads[size_t(i)].c_str());
        plist_set_text2(model, list, heads[size_t(L + i)].c_str());
        plist_set_text1_flags(model, list, text_flags[size_t(i)]);
        plist_set_text2_flags(model, list, text_flags[size_t(L + i)]);
        int32_t pen[4];
        for (int k = 0; k < 4; ++k)
            pen[k] = k < wide_runs ? pen_index_wrap(wide_pens[size_t(k * L + i)], 128) : pens[size_t(k * L + i)];
        plist_set_pen1(model, list, pen[0]);
        plist_set_pen2(model, list, pen[1]);
        plist_set_pen3(model, list, pen[2]);
        plist_set_pen4(model, list, pen[3]);
        plist_set_font(model, list, fonts[size_t(i)].c_str());
        plist_set_font_ascent(model, list, ascent[size_t(i)]);
        plist_set_cell_pad(model, list, pad[size_t(i)]);
        if (lay_exists[size_t(i)] != 0) {
            plist_set_layers(model, list, reinterpret_cast<const unsigned char*>(layers.data() + layer_at));
            layer_at += 257;
        }
        // The columns are made empty here and filled in a second pass, once their blocks have been
        // read. Their total is C, already checked against the id block.
        for (int k = 0; k < columns[size_t(i)]; ++k)
            if (plist_column_add(model, list) < 0) return lists_drop(model, first, last);
    }

    std::vector<int32_t> cid, cflags, cattr, ctype, csort, cfilter, ftext_len, title_len, tflags;
    std::vector<double> limits;
    b.ints(BLK_SL_SPALTE_PID, C, cid, true);
    b.ints(BLK_SL_SPALTE_FLAGS, C, cflags, true);
    b.ints(BLK_SL_SPALTE_ATTR_ID, C, cattr, true);
    // Three runs of C values: value type, decimals and aggregation, picked up below at k, C + k
    // and 2 * C + k.
    b.ints(BLK_SL_SPALTE_TYP, 3 * C, ctype, true);
    b.ints(BLK_SL_SPALTE_SORT_ORDER, C, csort, true);
    b.ints(BLK_SL_SPALTE_FIL_FLAG, C, cfilter, true);
    b.doubles(BLK_SL_SPALTE_FIL_LIM, 2 * C, limits, true);
    b.ints(BLK_SL_SPALTE_FIL_TLANG, C, ftext_len, true);
    b.ints(BLK_SL_SPALTE_TITEL_LANG, 2 * C, title_len, true);
    b.ints(BLK_SL_SPALTE_TFLAGS, 4 * C, tflags, true);
    // This is the last point where the lists are dropped. The texts read next are optional, and a
    // bad text block only leaves them empty.
    if (!b.ok) return lists_drop(model, first, last);
    const std::vector<std::u16string> ftexts = b.texts(BLK_SL_SPALTE_FIL_TTEXT, ftext_len);
    const std::vector<std::u16string> titles = b.texts(BLK_SL_SPALTE_TITEL, title_len);

    // From here on the read counts as done: widths, factors and formulas are extras.
    std::vector<int32_t> formula_len;
    std::vector<double> widths, factors;
    const bool have_widths = b.doubles(BLK_SL_SPALTE_BREITE, C, widths, false);
    const bool have_factors = b.doubles(BLK_SL_SPALTE_FAKTOR, C, factors, false);
    std::vector<std::u16string> formulas(static_cast<size_t>(C));
    if (b.ints(BLK_SL_SPALTE_FORMEL_LEN, C, formula_len, false)) formulas = b.texts(BLK_SL_SPALTE_FORMEL_TXT, formula_len);

    // k runs on across the lists and is not reset, because the column blocks hold the lists one
    // after the other. With 2 and 3 columns, C is 5 and the first column of the second list has k
    // of 2; its second title is at 5 + 2 = 7.
    size_t k = 0;
    for (int i = 0; i < L; ++i)
        for (int c = 1; c <= columns[size_t(i)]; ++c, ++k) {
            const int list = first + i;
            plist_column_set_id(model, list, c, cid[k]);
            plist_column_set_flags(model, list, c, cflags[k]);
            plist_column_set_attr(model, list, c, cattr[k], 0);
            plist_column_set_value_type(model, list, c, ctype[k]);
            plist_column_set_decimals(model, list, c, ctype[size_t(C) + k]);
            plist_column_set_aggregation(model, list, c, ctype[size_t(2 * C) + k]);
            plist_column_set_sort_order(model, list, c, csort[k]);
            plist_column_set_filter_flag(model, list, c, cfilter[k]);
            plist_column_set_filter_limit1(model, list, c, limits[k]);
            plist_column_set_filter_limit2(model, list, c, limits[size_t(C) + k]);
            plist_column_set_filter_text(model, list, c, ftexts[k].c_str());
            plist_column_set_title1(model, list, c, titles[k].c_str());
            plist_column_set_title2(model, list, c, titles[size_t(C) + k].c_str());
            plist_column_set_title_flags1(model, list, c, tflags[k]);
            plist_column_set_title_flags2(model, list, c, tflags[size_t(C) + k]);
            plist_column_set_title_flags3(model, list, c, tflags[size_t(2 * C) + k]);
            plist_column_set_title_flags4(model, list, c, tflags[size_t(3 * C) + k]);
            if (have_widths) plist_column_set_width(model, list, c, widths[k]);
            // A missing factor block gives the neutral 1.0, whereas a missing width block leaves
            // the width as the column was created.
            plist_column_set_factor(model, list, c, have_factors ? factors[k] : 1.0);
            if (!formulas[k].empty()) plist_column_set_formula(model, list, c, formulas[k].c_str());
        }
    return 0;
}

int projfile_read_parts_list_sets(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    // Sets are matched to the model's lists by position from list 1, so the definitions have to be
    // read first and the count block must cover all lists in the model.
    const int L = plist_count(model);
    if (L == 0) return -1;
    Blocks b{stream, reader};
    std::vector<int32_t> counts, ids, kinds;
    if (!b.ints(BLK_SL_MENGEN_ANZ, L, counts, true)) return -1;
    int64_t n = 0;
    for (int32_t c : counts) {
        // A negative count would make n too small for the ids and kinds that the other lists take
        // below.
        if (c < 0) return -1;
        n += c;
    }
    // n of 0 is tested separately because a read of zero values would succeed.
    if (n == 0 || !b.ints(BLK_SL_MENGEN_PIDS, n, ids, true) || !b.ints(BLK_SL_MENGEN_TYPES, n, kinds, true))
        return -1;
    size_t k = 0;
    for (int i = 1; i <= L; ++i) {
        IntPairList set{};
        for (int j = 0; j < counts[size_t(i - 1)]; ++j, ++k)
            if (list_intpair_append(ids[k], kinds[k], &set) < 0) break;
        plist_set_object_set(model, i, &set);
        list_intpair_free(&set);
    }
    return 0;
}

int projfile_read_parts_list_all(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    if (projfile_read_parts_lists(stream, model, reader) < 0) return -1;
    // The result is ignored on purpose: definitions without object sets are still a successful
    // read.
    projfile_read_parts_list_sets(stream, model, reader);
    return 0;
}
