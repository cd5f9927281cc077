// Edge banding: the banding table of current files, the per-edge entry references, and
// the entries that older files describe edge by edge.
#include <vector>

#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/strnum.h"
#include "model/bandentry.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "projfile/pfown.h"

namespace {

// Layer slots per entry, stored in full whatever the entry's layer count. The block strides below
// build on it: 12 integers are 2 + 5 + 5, 10 doubles are 5 + 5, and 25 reserve values are 5 per
// layer.
enum { kLayers = 5 };

// Reads n values from element skip on. A length of zero succeeds without touching the file; a
// result other than 0 is a failure.
int ints(FILE* s, int32_t* out, int64_t skip, int64_t n, int id, ProjFileReader* r)
{
    return n == 0 ? 0 : projfile_read_run(s, out, skip, n, PF_TYPE_INT32, id, r);
}

int doubles(FILE* s, double* out, int64_t skip, int64_t n, int id, ProjFileReader* r)
{
    return n == 0 ? 0 : projfile_read_run(s, out, skip, n, PF_TYPE_DOUBLE, id, r);
}

// A missing block fails the test even for n = 0.
bool holds(int id, int64_t n, ProjFileReader* r)
{
    return projfile_block_exists(id, r) && int64_t(projfile_block_count(id, r)) >= n;
}

// A layer without a name is named by its default number, when it has one.
void name_from_number(char16_t* name, int number)
{
    // A name that is already there wins, and number 0 stands for no number. The loop stops at 127
    // digits so that the terminator still fits a 128 character buffer.
    if (name[0] || number == 0) return;
    const char16_t* digits = str_from_int(number);
    int k = 0;
    for (; digits[k] && k < 127; ++k) name[k] = digits[k];
    name[k] = 0;
}

// Texts are numbered layer by layer within each entry, entries from 1 and layers from 0: entry 2,
// layer 3 is text 5 * 1 + 3 = 8. When the strings cannot be opened, the layers still get their
// numbers as names.
void layer_names_read(FILE* s, ProjectModel* model, int c, const std::vector<int32_t>& numbers, ProjFileReader* r)
{
    BlockStrings names{};
    const bool open = projfile_strings_open(&names, kLayers * c, BLK_FBL_CHAR_UNI_LEN, BLK_FBL_CHAR_UNI_TXT,
                                            BLK_FBL_CHAR, 128, s, r) == 0;
    for (int a = 1; a <= c; ++a)
        for (int b = 0; b < kLayers; ++b) {
            char16_t name[128] = {};
            if (open) projfile_strings_copy(&names, kLayers * (a - 1) + b, name, 128);
            name_from_number(name, numbers[size_t(kLayers * (a - 1) + b)]);
            banding_entry_layer_name_set(model, a, b, name);
        }
    projfile_strings_free(&names);
}

// The older entry type of a banding kind.
int legacy_type(int d)
{
    // Folds the finer kinds into their base type: 8 and 9 become 4, 6 and 7 become 2. The legacy
    // reader keeps part of the difference in switch_flag, so kind 9 ends as type 4 with the switch
    // on and kind 8 as type 4 with it off.
    switch (d) {
    case 4: case 8: case 9: return 4;
    case 2: case 6: case 7: return 2;
    case 5: case 10: case 11: return 5;
    case 12: case 13: case 14: return 12;
    default: return d;
    }
}

}  // namespace

// Returns -1 when the file is refused. A result of 0 with *complete still 0 means that there is no
// table or that its reserve blocks cannot be read; the caller then goes on to the edge by edge
// form, which can build on the entries stored so far.
int projfile_read_banding_table(FILE* s, ProjectModel* model, int* complete, ProjFileReader* r)
{
    *complete = 0;
    int32_t c = 0;
    // A missing block leaves c at 0 and so counts as an empty table, while a block that exists but
    // cannot be read is an error.
    if (projfile_block_exists(BLK_FBL_INT, r) && ints(s, &c, 0, 1, BLK_FBL_INT, r) != 0) return -1;
    if (c == 0) return 0;
    // The entries must lie in their blocks before the table is sized by them.
    if (c < 0 || !holds(BLK_FBL_INT, 1 + 12 * int64_t(c), r) || !holds(BLK_FBL_DOUBLE, 10 * int64_t(c), r))
        return -1;
    if (banding_table_reserve(model, c) < 0) return -1;
    banding_table_count_set(model, c);
    std::vector<int32_t> head(size_t(12) * size_t(c));
    std::vector<double> values(size_t(10) * size_t(c));
    // Element 0 of the integer block is the count, so the records start at element 1. With c = 3
    // that makes 1 + 36 integers and 30 doubles.
    if (ints(s, head.data(), 1, 12 * int64_t(c), BLK_FBL_INT, r) != 0 ||
        doubles(s, values.data(), 0, 10 * int64_t(c), BLK_FBL_DOUBLE, r) != 0)
        return -1;
    std::vector<int32_t> numbers(size_t(kLayers) * size_t(c));
    for (int a = 1; a <= c; ++a) {
        // Integer record: layer count, switch, five default numbers for the names, five layer
        // numbers. Double record: five a values, then five b values.
        const int32_t* h = head.data() + 12 * (a - 1);
        const double* v = values.data() + 10 * (a - 1);
        banding_entry_layer_count_set(model, a, h[0]);
        banding_entry_switch_set(model, a, h[1]);
        for (int b = 0; b < kLayers; ++b) {
            // Kept aside for the name pass, which needs them only for layers whose text is empty.
            numbers[size_t(kLayers * (a - 1) + b)] = h[2 + b];
            banding_entry_layer_number_set(model, a, b, h[7 + b]);
            banding_entry_layer_value_a_set(model, a, b, v[b]);
            banding_entry_layer_value_b_set(model, a, b, v[kLayers + b]);
        }
    }
    layer_names_read(s, model, c, numbers, r);

    std::vector<int32_t> res_i(size_t(25) * size_t(c));
    std::vector<double> res_d(size_t(25) * size_t(c));
    if (ints(s, res_i.data(), 0, 25 * int64_t(c), BLK_FBD_RES_INT, r) != 0 ||
        doubles(s, res_d.data(), 0, 25 * int64_t(c), BLK_FBD_RES_DOUB, r) != 0)
        return 0;
    for (int a = 1; a <= c; ++a)
        for (int b = 0; b < kLayers; ++b)
            for (int j = 0; j < 5; ++j) {
                // Entry by entry, then layer by layer: entry 2, layer 3, j = 4 is element 25 + 15
                // + 4 = 44.
                const size_t k = size_t(25 * (a - 1) + 5 * b + j);
                banding_entry_layer_int5_set(model, a, b, j, res_i[k]);
                banding_entry_layer_double5_set(model, a, b, j, res_d[k]);
            }

    // Unlike the blocks above, these two are stored column by column: first the ids of all
    // entries, then the types, then the states. With c = 3, entry 2 takes runs[1], runs[4] and
    // runs[7], and its tails are saws[1] and saws[4]. Failing here refuses the file instead of
    // falling back.
    std::vector<int32_t> runs(size_t(3) * size_t(c));
    std::vector<double> saws(size_t(2) * size_t(c));
    if (ints(s, runs.data(), 0, 3 * int64_t(c), BLK_FSBD_FRAES_INT, r) != 0 ||
        doubles(s, saws.data(), 0, 2 * int64_t(c), BLK_FSBD_SAEGE_DOUB, r) != 0)
        return -1;
    for (int a = 1; a <= c; ++a) {
        banding_entry_id_set(model, a, runs[size_t(a - 1)]);
        banding_entry_type_set(model, a, runs[size_t(c + a - 1)]);
        banding_entry_state_set(model, a, runs[size_t(2 * c + a - 1)]);
        banding_entry_tail_a_set(model, a, saws[size_t(a - 1)]);
        banding_entry_tail_b_set(model, a, saws[size_t(c + a - 1)]);
    }
    *complete = 1;
    return 0;
}

// The table has to be read first, because its completeness picks the form of the edge data and its
// count bounds the entry indexes. In the current form both edge blocks are optional: one that
// cannot be read leaves its edge column alone.
int projfile_read_edge_banding(FILE* s, ProjectModel* model, ProjFileReader* r)
{
    int complete = 0;
    if (projfile_read_banding_table(s, model, &complete, r) < 0) return -1;
    if (!complete) return projfile_read_legacy_edge_banding(s, model, r);
    if (banding_entry_map_create(model) < 0) return -1;
    const int edges = model_edge_count(model);
    if (edges <= 0) return 0;
    std::vector<int32_t> v(static_cast<size_t>(edges));
    if (ints(s, v.data(), 0, edges, BLK_KT_ATTRI9, r) == 0)
        for (int e = 1; e <= edges; ++e) banding_edge_value_set(model, e, v[size_t(e - 1)]);
    if (ints(s, v.data(), 0, edges, BLK_KT_ATTRI11, r) == 0) {
        const int c = banding_table_count(model);
        // Indexes outside 0..c are skipped, so an edge is not pointed past the end of the table.
        for (int e = 1; e <= edges; ++e)
            if (v[size_t(e - 1)] >= 0 && v[size_t(e - 1)] <= c) {
                banding_edge_entry_index_set(model, e, v[size_t(e - 1)]);
                banding_entry_flag_set(model, 1);
            }
    }
    return 0;
}

int projfile_read_legacy_edge_banding(FILE* s, ProjectModel* model, ProjFileReader* r)
{
    const int edges = model_edge_count(model);
    if (edges <= 0 || !projfile_block_exists(BLK_KT_ATTRI4, r)) return 0;
    const size_t n = size_t(edges);
    std::vector<double> thick(n), second(n);
    // A layer_int of -1 means not given; the entry then keeps its own layer number.
    std::vector<int32_t> kind(n), number(n), layer_int(n, -1), entry(n), value(n);
    if (doubles(s, thick.data(), 0, edges, BLK_KT_ATTRI4, r) != 0) return 0;
    if (ints(s, kind.data(), 0, edges, BLK_KT_ATTRI5, r) != 0) return -1;
    // ATTRI5 holds two runs, the kinds and then the numbers. The second run decides whether the
    // further columns are read at all; without it, entry and second stay zero and the index column
    // is not written here.
    if (ints(s, number.data(), edges, edges, BLK_KT_ATTRI5, r) == 0) {
        bool any = false;
        for (int32_t d : kind) any = any || d != 0;
        if (any) {
            if (banding_entry_map_create(model) < 0) return -1;
            banding_entry_flag_set(model, 1);
        }
        // A failed read may have filled part of the array, so the whole of it goes back to not
        // given.
        if (projfile_block_exists(BLK_KT_ATTRI6, r) && ints(s, layer_int.data(), 0, edges, BLK_KT_ATTRI6, r) != 0)
            std::fill(layer_int.begin(), layer_int.end(), -1);
        if (ints(s, value.data(), 0, edges, BLK_KT_ATTRI9, r) != 0) return -1;
        for (int e = 1; e <= edges; ++e) banding_edge_value_set(model, e, value[size_t(e - 1)]);
        if (doubles(s, second.data(), 0, edges, BLK_KT_ATTRI10, r) != 0 ||
            ints(s, entry.data(), 0, edges, BLK_KT_ATTRI11, r) != 0)
            return -1;
        const int c = banding_table_count(model);
        for (int e = 1; e <= edges; ++e)
            if (entry[size_t(e - 1)] >= 0 && entry[size_t(e - 1)] <= c)
                banding_edge_entry_index_set(model, e, entry[size_t(e - 1)]);
    }
    // Each edge with a kind starts from a copy of its table entry, or from a zeroed record, takes
    // its own values on top, and is pointed to the entry that the lookup finds or adds.
    for (int e = 1; e <= edges; ++e) {
        const int d = kind[size_t(e - 1)];
        if (d == 0) continue;
        BandingEntry rec{};
        if (int a = banding_edge_entry_index(model, e); a > 0) banding_entry_copy_out(model, a, &rec);
        rec.type = legacy_type(d);
        rec.switch_flag = d == 7 || d == 9 || d == 11 ? 1 : 0;
        // The count bounds a walk over a fixed array, so it is clamped: 7 gives 5 layers and -2
        // gives none. A record that started zeroed has no layers to fill.
        const int layers = rec.layer_count < 0 ? 0 : (rec.layer_count > kLayers ? kLayers : rec.layer_count);
        for (int b = 0; b < layers; ++b) {
            // The older form has one layer number and one name number per edge, so they go to
            // every layer in use.
            if (layer_int[size_t(e - 1)] != -1) rec.layers[b].number = layer_int[size_t(e - 1)];
            name_from_number(rec.layers[b].name, number[size_t(e - 1)]);
        }
        rec.tail_a = thick[size_t(e - 1)];
        rec.tail_b = second[size_t(e - 1)];
        const int a = banding_entry_find_or_add(model, &rec, 1);
        if (a > 0) banding_edge_entry_index_set(model, e, a);
    }
    return 0;
}
