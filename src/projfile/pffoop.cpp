// Fitting and drilling-pattern objects: columns of one value per object, texts, and the
// typed reference lists. The objects are taken completely or not at all.
#include "projfile/pffoop.h"

#include <cstdint>
#include <vector>

#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/listpair.h"
#include "model/foop.h"
#include "model/model.h"

namespace {

// Values without a named field keep their run order in the record's spare slots.
enum { kIntRuns = 36, kInt1Slot = 29, kPenRuns = 11, kPenSlot = 52, kDoubleRuns = 4 };

// What the column readers share. n must equal the table's object count, since objects 1..n are
// fetched by index. The two vectors are scratch space, overwritten by each run and kept between
// blocks to spare allocations.
struct Columns {
    FILE* s;
    ProjectModel* m;
    ProjFileReader* r;
    int n;
    std::vector<int32_t> ints;
    std::vector<double> dbls;
};

// Where run k (0-based) of the main int block goes.
void store_int(FoopObject* o, int k, int32_t v)
{
    // Runs 2 to 27 fill slots 0 to 25. Runs 28 to 32 have fields of their own, so the later runs
    // close the gap: run 33 goes to slot 26 and run 35 to slot 28, just below kInt1Slot.
    switch (k) {
    case 0: o->class_ = v; break;
    case 1: o->word0 = v; break;
    case 28: foop_part_id_set(o, 0, v); break;
    case 29: foop_part_id_set(o, 1, v); break;
    case 30: foop_main_part_set(o, v); break;
    case 31: foop_side_code_set(o, v); break;  // the state word
    case 32: foop_int_s_set(o, v); break;
    default: o->int_values[k < 28 ? k - 2 : k - 7] = v; break;
    }
}

// Reads the runs of a block one after the other and hands every value to store(object,
// run, value). 1 when all were read; 0 when the first run failed (the block counts as
// missing); -1 when a later one did.
template <typename T, typename Store>
int read_runs(Columns& c, std::vector<T>& values, int type, int id, int runs, Store store)
{
    // Run k starts at element k * n; with n = 4, run 2 is elements 8 to 11. Values are stored as
    // soon as their run is read, so a later failure leaves the earlier runs in the objects.
    for (int k = 0; k < runs; ++k) {
        values.assign(size_t(c.n), T{});
        if (projfile_read_run(c.s, values.data(), int64_t(k) * c.n, c.n, type, id, c.r) != 0) return k == 0 ? 0 : -1;
        for (int i = 1; i <= c.n; ++i) store(foop_get(c.m, i), k, values[size_t(i - 1)]);
    }
    return 1;
}

template <typename Store>
int read_ints(Columns& c, int id, int runs, Store store)
{
    return read_runs(c, c.ints, PF_TYPE_INT32, id, runs, store);
}

template <typename Store>
int read_doubles(Columns& c, int id, int runs, Store store)
{
    return read_runs(c, c.dbls, PF_TYPE_DOUBLE, id, runs, store);
}

// A text group of `runs` texts per object, run after run; missing texts stay empty.
template <typename Store>
void read_texts(Columns& c, int len_id, int txt_id, int legacy_id, int width, int runs, Store store)
{
    // Texts lie run after run, not object after object: with n = 10, the second text of object 3
    // is text 10 + 3 - 1 = 12. If the group cannot be opened, store is not called and the fields
    // stay as they were.
    BlockStrings t{};
    if (projfile_strings_open(&t, runs * c.n, len_id, txt_id, legacy_id, width, c.s, c.r) >= 0)
        for (int k = 0; k < runs; ++k)
            for (int i = 1; i <= c.n; ++i) store(foop_get(c.m, i), k, &t, k * c.n + i - 1);
    projfile_strings_free(&t);
}

// The order is that of the text runs in the file; k must be 0 to 4.
char16_t* name_field(FoopObject* o, int k)
{
    char16_t* fields[5] = {o->text_a, o->text_b, o->text_c, o->text_d, o->text_e};
    return fields[k];
}

// The main integer and double blocks are required. The subtype, pen and text blocks may be missing
// or break off without harm to the result, while the further value blocks may be missing but not
// break off after their first run.
int read_columns(Columns& c)
{
    if (read_ints(c, BLK_FOOP_DATEN_INT, kIntRuns, store_int) != 1) return -1;
    if (read_doubles(c, BLK_FOOP_DATEN_DOUB, kDoubleRuns,
                     [](FoopObject* o, int k, double v) { o->dbl_values[k] = v; }) != 1)
        return -1;
    read_ints(c, BLK_BOHRBILD_UNTERTYP, 1, [](FoopObject* o, int, int32_t v) { o->sub_type = v; });
    // The pens stop at the first run that fails: what was read stays.
    read_ints(c, BLK_STIFTFLEX_FOOPS, kPenRuns,
              [](FoopObject* o, int k, int32_t v) { o->int_values[kPenSlot + k] = pen_index_wrap(v, 128); });

    read_texts(c, BLK_FOOP_DATEN_UNI_LEN, BLK_FOOP_DATEN_UNI_TXT, BLK_FOOP_DATEN_TCHAR, 64, 5,
               [](FoopObject* o, int k, BlockStrings* t, int i) { projfile_strings_copy(t, i, name_field(o, k), 64); });
    read_texts(c, BLK_FOOP_DATEN1_UNI_LEN, BLK_FOOP_DATEN1_UNI_TXT, BLK_FOOP_DATEN_TCHAR1, 128, 1,
               [](FoopObject* o, int, BlockStrings* t, int i) {
                   // Passed on by pointer rather than copied into a field of fixed width; it stays
                   // null when the peek sets nothing.
                   const char16_t* s = nullptr;
                   projfile_strings_peek(t, i, &s);
                   foop_text_set(o, s);
               });
    read_texts(c, BLK_FOOP_DATEN3_UNI_LEN, BLK_FOOP_DATEN3_UNI_TXT, BLK_FOOP_DATEN_TCHAR3, 128, 2,
               [](FoopObject* o, int k, BlockStrings* t, int i) {
                   projfile_strings_copy(t, i, k == 0 ? o->text_f : o->text_g, 128);
               });
    read_texts(c, BLK_FOOP_TYPE_N_UNI_LEN, BLK_FOOP_TYPE_N_UNI_TXT, BLK_FOOP_TYPE_NAMEN, 260, 1,
               [](FoopObject* o, int, BlockStrings* t, int i) { projfile_strings_copy(t, i, o->type_name, 260); });
    // The second text block (FOOP_D_T2) is not kept by anything, so it is not read.

    const int further[] = {
        read_ints(c, BLK_FOOP_DATEN_INT_1, 2, [](FoopObject* o, int k, int32_t v) { o->int_values[kInt1Slot + k] = v; }),
        read_ints(c, BLK_FOOP_DATEN_INT_2, 4, [](FoopObject* o, int k, int32_t v) { o->int2_values[k] = v; }),
        read_ints(c, BLK_FOOP_DATEN_INT_3, 1, [](FoopObject* o, int, int32_t v) { foop_part_id_set(o, 2, v); }),
        read_ints(c, BLK_FOOP_DATEN_INT_4, 1, [](FoopObject* o, int, int32_t v) { foop_int_t_set(o, v); }),
        read_doubles(c, BLK_FOOP_DATEN_DOUB_1, 2,
                     [](FoopObject* o, int k, double v) { o->dbl_values[kDoubleRuns + k] = v; }),
        read_doubles(c, BLK_FOOP_DATEN_DOUB_2, 2,
                     [](FoopObject* o, int k, double v) { o->dbl_values[kDoubleRuns + 2 + k] = v; }),
        read_doubles(c, BLK_FOOP_DATEN_DOUB_3, 1, [](FoopObject* o, int, double v) { foop_double_set(o, v); }),
    };
    // The seven reads have already run, in the order listed, before this check. A 0 is a missing
    // block and passes. Blocks of a single run cannot give -1, as a failure of the first run
    // counts as missing.
    for (int rc : further)
        if (rc < 0) return -1;
    return 0;
}

}  // namespace

// Except in mode 1, the stored class moves to sub_type and the class is folded: 30 becomes class 6
// with subtype 30, 24 becomes 7, 38 becomes 3, and 33 stays. This replaces a subtype read from the
// file, so it must follow the columns. It must run once only, as a second pass would overwrite
// sub_type with the folded class.
void projfile_map_foop_types(ProjectModel* model)
{
    if (foop_type_mode(model) == 1) return;
    for (int i = foop_count(model); i >= 1; --i) {
        FoopObject* o = foop_get(model, i);
        const int c = o->class_;
        o->sub_type = c;
        if ((c >= 21 && c <= 23) || (c >= 29 && c <= 32))
            o->class_ = 6;
        else if (c == 24 || c == 25)
            o->class_ = 7;
        else if ((c >= 26 && c <= 28) || (c >= 37 && c <= 40))
            o->class_ = 3;
        else if (c == 35 || c == 36)
            o->class_ = 8;
    }
}

// The shape block holds its length T, then for each object the number of its lists followed by
// their lengths. For two objects, the values 2, 3, 1, 0 give the first object lists of 3 and 1
// references and the second none, using 4 ids in all.
int projfile_read_foop_refs(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t total = 0;
    if (projfile_read_run(stream, &total, 0, 1, PF_TYPE_INT32, BLK_FOOP_REF_TO_PIDS, reader) != 0 || total == 0)
        return 0;
    if (total < 0) return -1;
    std::vector<int32_t> shape(size_t(total), 0);
    if (projfile_read_run(stream, shape.data(), 1, total, PF_TYPE_INT32, BLK_FOOP_REF_TO_PIDS, reader) != 0)
        return -1;

    // The walk stays inside the T values; every length is >= 0 and their sum fits the ids.
    const int n = foop_count(model);
    // This first walk only checks and adds up, so that the second one can index without tests.
    int64_t pos = 0, sum = 0;
    for (int i = 1; i <= n; ++i) {
        // An object without lists still needs its 0 here; a shape that ends before the last object
        // is refused.
        if (pos >= total) return -1;
        const int32_t k = shape[size_t(pos++)];
        for (int32_t j = 0; j < k; ++j) {
            if (pos >= total || shape[size_t(pos)] < 0) return -1;
            sum += shape[size_t(pos++)];
        }
    }
    // Compared before the ids are allocated, so lengths that the block cannot hold do not size the
    // vectors.
    if (sum > projfile_block_count(BLK_FOOP_RES_PIDS, reader)) return -1;
    const int m = int(sum);
    // The extra element keeps the vectors from being empty when m is 0. Kind 4 is the default for
    // files whose types cannot be read.
    std::vector<int32_t> ids(size_t(m) + 1, 0), kinds(size_t(m) + 1, 4);
    if (m > 0 && projfile_read_run(stream, ids.data(), 0, m, PF_TYPE_INT32, BLK_FOOP_RES_PIDS, reader) != 0)
        return -1;
    // A failed read may have changed some of the kinds, so the default is put back in all of them.
    if (m > 0 && projfile_read_run(stream, kinds.data(), 0, m, PF_TYPE_INT32, BLK_FOOP_RES_TYPES, reader) != 0)
        kinds.assign(size_t(m) + 1, 4);

    pos = 0;
    // Runs on across lists and objects, as the ids are stored without gaps in the order of the
    // walk.
    int64_t at = 0;
    for (int i = 1; i <= n; ++i) {
        const int32_t k = shape[size_t(pos++)];
        IntPairListList lists{};
        IntPairList one{};
        int rc = 0;
        for (int32_t j = 0; j < k && rc >= 0; ++j) {
            // One list serves for all lengths: it is emptied here and refilled, while lists
            // receives a copy.
            one.count = 0;
            const int32_t len = shape[size_t(pos++)];
            for (int32_t e = 0; e < len && rc >= 0; ++e, ++at)
                rc = list_intpair_append(ids[size_t(at)], kinds[size_t(at)], &one);
            if (rc >= 0) rc = list_intpairlists_append_copy(&one, &lists);
        }
        // Objects without lists get an empty set too. The temporaries are freed before the result
        // is tested, so a failure does not leak them.
        if (rc >= 0) rc = foop_refs_set(foop_get(model, i), &lists);
        list_intpair_free(&one);
        list_intpairlists_free(&lists);
        if (rc < 0) return -1;
    }
    return 0;
}

// The old table goes first, so a failure at any step leaves the model without objects rather than
// with a mixture of old and new ones.
int projfile_read_foops(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    foop_model_table_free(model);
    int32_t n = 0;
    if (projfile_read_run(stream, &n, 0, 1, PF_TYPE_INT32, BLK_FOOP_DATEN_ANZ, reader) != 0) return -1;
    if (n == 0) return 0;
    // Optional; without this block the version is not touched here.
    int32_t mode = 0;
    if (projfile_read_run(stream, &mode, 0, 1, PF_TYPE_INT32, BLK_BOHRBILD_VERSION, reader) == 0)
        model->foops.version = mode;
    // A count the required columns cannot hold sizes nothing.
    if (n < 0 || int64_t(n) * kIntRuns > projfile_block_count(BLK_FOOP_DATEN_INT, reader)) {
        foop_model_table_free(model);
        return -1;
    }
    if (foop_table_reserve(&model->foops, n) < 0) {
        foop_model_table_free(model);
        return -1;
    }
    // Set before the columns are read, because the type mapping and the reference reader take
    // their number of objects from the table.
    foop_count_set(model, n);

    Columns c{stream, model, reader, n, {}, {}};
    int rc = read_columns(c);
    if (rc == 0) {
        projfile_map_foop_types(model);
        rc = projfile_read_foop_refs(stream, model, reader);
    }
    if (rc != 0) {
        foop_model_table_free(model);
        return -1;
    }
    // Has to come last: columns and reference lists are matched to objects by position, and
    // removing one earlier would shift those behind it.
    foop_prune_classless(model);
    return 0;
}
