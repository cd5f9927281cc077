// Hatch blocks. Every count from the file is checked against the blocks that hold its
// values before anything is sized by it.
#include "appearance/hatchread.h"

#include <algorithm>
#include <vector>

#include "appearance/hatchdef.h"
#include "appearance/hatchface.h"
#include "appearance/hatchpat.h"
#include "appearance/pen.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "core/memheap.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/modelarr.h"

namespace {

// n values of one run (int32 or double by the buffer); nothing to read is no failure.
template <class T>
int run(FILE* s, T* out, int64_t skip, int64_t n, int id, ProjFileReader* r)
{
    // The element size picks the block type, so T must be a 4-byte integer or a double.
    const int type = sizeof(T) == 8 ? PF_TYPE_DOUBLE : PF_TYPE_INT32;
    // An empty run succeeds without looking for the block; files with no lines or vertices depend
    // on this.
    return n == 0 ? 0 : projfile_read_run(s, out, skip, n, type, id, r);
}

bool holds(int id, int64_t n, ProjFileReader* r) { return projfile_block_exists(id, r) && projfile_block_count(id, r) >= n; }

// The count of a count block; -1 when missing, negative or not held by the block of
// per rows of values.
int count_of(FILE* s, int count_id, int rows_id, int rows, ProjFileReader* r)
{
    // n stays 0 when the read delivers nothing. The product is formed in 64 bits: 8 rows of 3 need
    // 24 values, and a huge count can't wrap round to a small one.
    int32_t n = 0;
    if (run(s, &n, 0, 1, count_id, r) != 0 || n < 0 || !holds(rows_id, int64_t(rows) * n, r)) return -1;
    return n;
}

// Other type numbers are stored as 0 by the definition reader.
bool valid_type(int t) { return (t >= 0 && t <= 11) || (t >= 101 && t <= 106); }

// Gives each face its definition number from the newer per-face block. Records are 1-based and
// must have f + 1 slots; -1 means that the block is missing or unreadable, or that there are no
// faces.
int faces_current(FILE* s, int covering, int f, HatchFaceRecord* records, ProjFileReader* r)
{
    if (f == 0 || !projfile_block_exists(BLK_FSCHRAFFUR_INTS, r)) return -1;
    std::vector<int32_t> v(size_t(f) + 1, 0);
    if (run(s, v.data() + 1, 0, f, BLK_FSCHRAFFUR_INTS, r) != 0) return -1;
    for (int i = 1; i <= f; ++i) hatch_face_rec_def_set(&records[i], v[size_t(i)]);
    // The covering numbers are optional: if they can't be read, the field stays as it is and the
    // result is still 0.
    if (covering && run(s, v.data() + 1, 0, f, BLK_FBELAGID_INTS, r) == 0)
        for (int i = 1; i <= f; ++i) records[i].field[HATCH_FACE_COVERING] = v[size_t(i)];
    return 0;
}

// Calls store with a 1-based number for each text that is present; entries without one are skipped
// and keep what they had. A failed open stores nothing and is reported only through opened, for
// callers that require the block.
template <class Store>
void strings_each(FILE* s, int n, int len_id, int txt_id, int legacy_id, int width, Store store, ProjFileReader* r,
                  int* opened = nullptr)
{
    BlockStrings t{};
    const int rc = projfile_strings_open(&t, n, len_id, txt_id, legacy_id, width, s, r);
    if (opened) *opened = rc;
    if (rc >= 0)
        for (int i = 0; i < n; ++i) {
            const char16_t* text = nullptr;
            if (projfile_strings_peek(&t, i, &text) == 1) store(i + 1, text);
        }
    // Runs after a failed open too, so every path ends by releasing t.
    projfile_strings_free(&t);
}

// One face of the older per-face form.
struct FaceWork {
    // Type 5 fills the lists and uses the sign and size of k; the other types use the single
    // values i1, i2, d1 and d2.
    int32_t type, i1, i2, k;
    double d1, d2, e1, e2;
    std::vector<double> x1, y1, x2, y2;
    std::vector<int32_t> ints1, ints2;
};

// The places a face reserves in each row: the size of k, but at least 1, so -4 gives 4 and 0 gives
// 1. Widening before the negation keeps the smallest int32 from overflowing.
int64_t slots_of(int32_t k) { return std::max<int64_t>(k < 0 ? -int64_t(k) : k, 1); }

// The older per-face blocks into one work record per face; 0 or -1.
int hatch_face_blocks_read(FILE* s, int f, std::vector<FaceWork>& work, ProjFileReader* r)
{
    // The int block holds f types, f values of k, then two rows of total values. The double block
    // holds four rows of f, then four rows of total. For f = 3 and k = 0, -2, 0, total is 1 + 2 +
    // 1 = 4, the int rows start at 6 and 10, and the block needs 14 values.
    if (f == 0 || !projfile_block_exists(BLK_SCHRAFFUR_INT, r)) return -1;
    std::vector<int32_t> head(size_t(2) * f, 0);
    if (run(s, head.data(), 0, 2 * int64_t(f), BLK_SCHRAFFUR_INT, r) != 0) return -1;
    int64_t total = 0;
    for (int i = 0; i < f; ++i) total += slots_of(head[size_t(f + i)]);
    // Both int rows and the four double rows must be there before anything is sized.
    if (!holds(BLK_SCHRAFFUR_INT, 2 * (f + total), r) || !holds(BLK_SCHRAFFUR_DOUBLE, 4 * int64_t(f), r)) return -1;
    work.assign(size_t(f), FaceWork{});
    std::vector<int32_t> row(size_t(total), 0);
    // The first pass reads the row for ints1 and i1, the second the row for ints2 and i2; both
    // walk the faces in the same order.
    for (int pass = 0; pass < 2; ++pass) {
        if (run(s, row.data(), 2 * int64_t(f) + pass * total, total, BLK_SCHRAFFUR_INT, r) != 0) return -1;
        // A face that isn't type 5 takes one value here whatever its k. Since total counted at
        // least 1 for each face, at can't run past the row.
        int64_t at = 0;
        for (int i = 0; i < f; ++i) {
            FaceWork& w = work[size_t(i)];
            w.type = head[size_t(i)], w.k = head[size_t(f + i)];
            if (w.type == 5) {
                auto& list = pass == 0 ? w.ints1 : w.ints2;
                list.assign(row.begin() + at, row.begin() + at + slots_of(w.k));
                at += slots_of(w.k);
            } else {
                (pass == 0 ? w.i1 : w.i2) = row[size_t(at++)];
            }
        }
    }
    std::vector<double> d(size_t(4) * f, 0.0);
    if (run(s, d.data(), 0, 4 * int64_t(f), BLK_SCHRAFFUR_DOUBLE, r) != 0) return -1;
    for (int i = 0; i < f; ++i) {
        FaceWork& w = work[size_t(i)];
        w.d1 = d[size_t(i)], w.d2 = d[size_t(f + i)], w.e1 = d[size_t(2 * f + i)], w.e2 = d[size_t(3 * f + i)];
    }
    // The earlier test asked only for the first 4 * f doubles; the point rows must be there as
    // well before pts is sized.
    if (!holds(BLK_SCHRAFFUR_DOUBLE, 4 * (f + total), r)) return -1;
    std::vector<double> pts(size_t(4 * total), 0.0);
    if (run(s, pts.data(), 4 * int64_t(f), 4 * total, BLK_SCHRAFFUR_DOUBLE, r) != 0) return -1;
    int64_t at = 0;
    for (FaceWork& w : work) {
        // Unlike the int rows, the point rows hold nothing for other types, so at doesn't move for
        // them.
        if (w.type != 5) continue;
        // k = 0 reserved an int slot but has no points, so its lists stay empty and the next face
        // starts at the same place.
        const int64_t n = slots_of(w.k) - (w.k == 0 ? 1 : 0);
        // The four rows lie one after the other, each total long: a face at 2 with total 4 takes
        // its y1 from 4 + 2 = 6 onwards.
        for (auto [list, row_no] : {std::pair{&w.x1, 0}, {&w.y1, 1}, {&w.x2, 2}, {&w.y2, 3}})
            list->assign(pts.begin() + row_no * total + at, pts.begin() + row_no * total + at + n);
        at += n;
    }
    return 0;
}

// The pattern of an older symbol hatching: |k| lines of two vertices each.
int legacy_pattern(const FaceWork& w, HatchPattern* p)
{
    // The point lists set the number of lines. For k = 0 that is 0, although ints1 then holds one
    // value.
    const int lines = int(w.x1.size());
    if (int rc = hatch_pattern_arrays_alloc(2 * lines, lines, 0, 0, 1, 0, p); rc < 0) return rc;
    p->kind = 7;
    // The old data gives only width and height; the minima keep the 0 of the freshly initialised
    // record.
    p->bounds[1] = w.e1, p->bounds[3] = w.e2;
    for (int i = 1; i <= lines; ++i) {
        p->vx[2 * i - 1] = w.x1[size_t(i - 1)], p->vy[2 * i - 1] = w.y1[size_t(i - 1)];
        p->vx[2 * i] = w.x2[size_t(i - 1)], p->vy[2 * i] = w.y2[size_t(i - 1)];
        p->line_start[i] = 2 * i - 1, p->line_end[i] = 2 * i;
        p->line_type[i] = w.ints1[size_t(i - 1)];
        p->line_pen[i] = w.ints2[size_t(i - 1)];
    }
    return 0;
}

// Converts the work records into definitions (and patterns), matching equal ones.
int hatch_defs_from_legacy(ProjectModel* model, const std::vector<FaceWork>& work, HatchFaceRecord* records)
{
    for (size_t i = 0; i < work.size(); ++i) {
        const FaceWork& w = work[i];
        HatchDef d{};
        d.type = w.type + 1;
        // Types in the old data are one lower, and 100 more marks the units flag: 5 becomes 6,
        // while 102 becomes 103 and then 3 with the flag set.
        if (d.type > 99) d.type -= 100, d.units_flag = 1;
        // Type 0 is no hatching (-1 in the old data): the face record stays empty.
        if (d.type == 0) continue;
        HatchPattern pattern;
        hatch_pattern_init(&pattern);
        if (d.type == 5) {
            d.pen = w.i2, d.line_type = 1;
        } else if (d.type == 6) {
            if (legacy_pattern(w, &pattern) < 0) return -1;
            // The sign of k carries the orientation; its size was the line count.
            d.orientation_flag = w.k < 0;
        } else {
            d.angle = w.d1, d.size = w.d2, d.line_type = w.i1, d.pen = w.i2;
        }
        // Two answers come back: found is 0 when no equal pattern exists, and at is 0 when no
        // equal definition does. Each is added below only if missing, so faces with equal hatching
        // share one definition.
        int found = 0;
        int at = hatch_def_equal_find(&found, &d, d.type == 6 ? &pattern : nullptr, hatch_def_count(model),
                                      model->appearance.hatch_defs.items, hatch_pattern_count(model),
                                      model->appearance.patterns.items);
        int rc = 0;
        if (d.type == 6 && found == 0) {
            // The new id is one above the largest id in the table, taken from the records
            // themselves; last_id is raised to match afterwards.
            int largest = 0;
            for (int p = 1; p <= hatch_pattern_count(model); ++p) largest = std::max(largest, hatch_pattern_id_get(model, p));
            int p = 0;
            rc = hatch_pattern_add(model, &p, 0);
            if (rc == 0) {
                HatchPattern* dst = hatch_pattern_get(model, p);
                *dst = pattern;  // the arrays move into the table
                // Now the table owns the arrays. Without this, the free below would release them
                // under the new record.
                hatch_pattern_init(&pattern);
                dst->id = largest + 1;
                d.pattern_id = dst->id;
                model->appearance.patterns.last_id = std::max(model->appearance.patterns.last_id, dst->id);
            }
        }
        // Releases the arrays when an equal pattern was already there or the add failed; after a
        // move the record is empty.
        hatch_pattern_free(&pattern);
        // A definition made here gets its index as its id.
        if (rc == 0 && at == 0 && (rc = hatch_def_add(model, &at, 0)) == 0) {
            d.id = at;
            *hatch_def_get(model, at) = d;
            model->appearance.hatch_defs.last_id = std::max(model->appearance.hatch_defs.last_id, at);
        }
        if (rc < 0) return rc;
        // The face gets the id of the definition, not its index. Work records count from 0, face
        // records from 1.
        hatch_face_rec_def_set(&records[i + 1], hatch_def_id_get(model, at));
    }
    return 0;
}

}  // namespace

// Replaces the table's contents, whereas patterns are appended. Ints and doubles are required; the
// two blocks read between them are optional. After a late -1 the table already has its new count
// and the fields read so far.
int hatch_def_blocks_read(FILE* s, ProjectModel* model, ProjFileReader* r)
{
    const int n = count_of(s, BLK_SCHRAFFUR_DEF_INTS0, BLK_SCHRAFFUR_DEF_INTS1, 8, r);
    if (n < 0) return -1;
    HatchDefTable& t = model->appearance.hatch_defs;
    void* items = t.items;
    if (model_array_resize_elem(&items, &t.capacity, n, sizeof(HatchDef), false) < 0) return -1;
    t.items = static_cast<HatchDef*>(items);
    t.count = n;
    std::vector<int32_t> v(size_t(n) + 1, 0);
    for (int row = 0; row < 8; ++row) {
        // Values are stored field by field: row 0 holds all ids, row 1 all types, and so on. With
        // n = 3, the type of definition 2 is value 1 * 3 + 1 = 4, counted from 0.
        if (run(s, v.data() + 1, int64_t(row) * n, n, BLK_SCHRAFFUR_DEF_INTS1, r) != 0) return -1;
        for (int i = 1; i <= n; ++i) {
            HatchDef& d = t.items[i];
            const int32_t x = v[size_t(i)];
            switch (row) {
            // last_id only rises, so ids handed out later lie above those in the file.
            case 0: d.id = x, t.last_id = std::max(t.last_id, x); break;
            case 1: d.type = valid_type(x) ? x : 0; break;
            case 2: d.pattern_id = x; break;
            case 3: d.units_flag = x != 0; break;
            case 4: d.orientation_flag = x != 0; break;
            case 5: hatch_def_rec_linetype_set(&d, x); break;
            case 6: hatch_def_rec_pen_set(&d, x); break;
            default: d.sizing = x; break;
            }
        }
    }
    // Where this block can be read, its pens replace those from row 6.
    if (run(s, v.data() + 1, 0, n, BLK_STIFTFLEX_SCHRA, r) == 0)
        for (int i = 1; i <= n; ++i) t.items[i].pen = pen_index_wrap(v[size_t(i)], 128);
    if (run(s, v.data() + 1, 0, n, BLK_SCHRAFFUR_DEF_PIDS, r) == 0)
        for (int i = 1; i <= n; ++i) t.items[i].image = v[size_t(i)];
    std::vector<double> d(size_t(2) * n + 1, 0.0);
    if (run(s, d.data() + 1, 0, 2 * int64_t(n), BLK_SCHRAFFUR_DEF_DOUBS1, r) != 0) return -1;
    // All angles come first, then all sizes.
    for (int i = 1; i <= n; ++i) t.items[i].angle = d[size_t(i)], t.items[i].size = d[size_t(n + i)];
    return 0;
}

// Reads in stages: heads, then empty records with arrays of the right size, then names, bounds,
// lines and vertices into them. The result is -1 without patterns or when a required block fails;
// patterns added before the failure remain in the table.
int hatch_pattern_blocks_read(FILE* s, ProjectModel* model, ProjFileReader* r)
{
    const int n = count_of(s, BLK_SYMBOL_SCHRA_INTS0, BLK_SYMBOL_SCHRA_INTS1, 5, r);
    if (n <= 0) return -1;
    std::vector<int32_t> head(size_t(5) * n, 0);
    if (run(s, head.data(), 0, 5 * int64_t(n), BLK_SYMBOL_SCHRA_INTS1, r) != 0) return -1;
    // Vertex and line counts must be >= 0 and their sums held by their blocks.
    int64_t vsum = 0, lsum = 0;
    // The five rows are kind, id, vertex count, line count and file count. The sums are 64-bit, as
    // many valid counts together can exceed an int32.
    for (int i = 0; i < n; ++i) {
        const int32_t vc = head[size_t(2 * n + i)], lc = head[size_t(3 * n + i)];
        if (vc < 0 || lc < 0) return -1;
        vsum += vc, lsum += lc;
    }
    if (!holds(BLK_SYMBOL_SCHRA_DOUBS2, 2 * vsum, r) || !holds(BLK_SYMBOL_SCHRA_INTS2, 4 * lsum, r) ||
        !holds(BLK_SYMBOL_SCHRA_DOUBS1, 4 * int64_t(n), r))
        return -1;
    // Patterns already in the table stay in front; number i of the file ends up at first + i - 1.
    const int first = hatch_pattern_count(model) + 1;
    HatchPatternTable& t = model->appearance.patterns;
    for (int i = 0; i < n; ++i) {
        int at = 0;
        // Adding may move the table, so the record is fetched after it, and pat below looks it up
        // anew each time.
        if (hatch_pattern_add(model, &at, 0) < 0) return -1;
        HatchPattern* p = hatch_pattern_get(model, at);
        // The file stores one reference per pattern: a larger count names none more.
        const int files = std::clamp(head[size_t(4 * n + i)], 0, 1);
        if (hatch_pattern_arrays_alloc(head[size_t(2 * n + i)], head[size_t(3 * n + i)], 0, 0, files, 0, p) < 0)
            return -1;
        p->kind = head[size_t(i)];
        p->id = head[size_t(n + i)];
        t.last_id = std::max(t.last_id, p->id);
    }
    auto pat = [&](int i) { return hatch_pattern_get(model, first + i - 1); };

    std::vector<int32_t> v(size_t(n) + 1, 0);
    const bool pids = run(s, v.data() + 1, 0, n, BLK_SYMB_SCHRA_PIDS, r) == 0;
    if (pids)
        for (int i = 1; i <= n; ++i) hatch_pattern_rec_first_file_set(pat(i), v[size_t(i)]);
    auto set_name = [&](int i, const char16_t* text) { hatch_pattern_name_set(pat(i), text); };
    if (projfile_block_exists(BLK_SYMBOL_BELAG_UNI_LEN, r))
        strings_each(s, n, BLK_SYMBOL_BELAG_UNI_LEN, BLK_SYMBOL_BELAG_UNI_TXT, 0, 0, set_name, r);

    std::vector<double> b(size_t(4) * n, 0.0);
    if (run(s, b.data(), 0, 4 * int64_t(n), BLK_SYMBOL_SCHRA_DOUBS1, r) != 0) return -1;
    // Again one row per bound: bound k of pattern i is at k * n + i - 1.
    for (int i = 1; i <= n; ++i)
        for (int k = 0; k < 4; ++k) hatch_pattern_rec_bound_set(pat(i), k, b[size_t(k * n + i - 1)]);

    // Without the reference block the names come from these older blocks, and here they are
    // required: a failed open ends the reading.
    if (!pids) {
        int opened = 0;
        strings_each(s, n, BLK_SYMB_SCHRA_UNI_LEN, BLK_SYMB_SCHRA_UNI_TXT, BLK_SYMBOL_SCHRA_TCHAR, 260, set_name, r,
                     &opened);
        if (opened < 0) return -1;
    }
    if (projfile_block_exists(BLK_SYMB_PATTERN_TXT_LEN, r))
        strings_each(s, n, BLK_SYMB_PATTERN_TXT_LEN, BLK_SYMB_PATTERN_TXT, 0, 0,
                     [&](int i, const char16_t* text) { hatch_pattern_source_set(model, first + i - 1, text); }, r);

    std::vector<int32_t> lines(size_t(4 * lsum) + 1, 0);
    if (run(s, lines.data(), 0, 4 * lsum, BLK_SYMBOL_SCHRA_INTS2, r) != 0) return -1;
    std::vector<int32_t> pens(size_t(lsum) + 1, 0);
    // If this block can be read, its pens take the place of the fourth row of the line block.
    const bool wrap = run(s, pens.data(), 0, lsum, BLK_STIFTFLEX_PAT_I, r) == 0;
    // at runs on across the patterns, because each row holds the lines of all of them. With 2 and
    // 3 lines, lsum is 5, and the second pattern's first line has its start at 2, end at 7, type
    // at 12 and pen at 17.
    int64_t at = 0;
    for (int i = 1; i <= n; ++i) {
        HatchPattern* p = pat(i);
        for (int l = 1; l <= p->line_count; ++l, ++at) {
            p->line_start[l] = lines[size_t(at)];
            p->line_end[l] = lines[size_t(lsum + at)];
            p->line_type[l] = lines[size_t(2 * lsum + at)];
            p->line_pen[l] = wrap ? pen_index_wrap(pens[size_t(at)], 128) : lines[size_t(3 * lsum + at)];
        }
    }
    std::vector<double> xy(size_t(2 * vsum) + 1, 0.0);
    if (run(s, xy.data(), 0, 2 * vsum, BLK_SYMBOL_SCHRA_DOUBS2, r) != 0) return -1;
    at = 0;
    for (int i = 1; i <= n; ++i) {
        HatchPattern* p = pat(i);
        // The x of all vertices come first, the y follow vsum places later.
        for (int k = 1; k <= p->vertex_count; ++k, ++at) p->vx[k] = xy[size_t(at)], p->vy[k] = xy[size_t(vsum + at)];
    }
    return 0;
}

// Chooses among the stored forms and loads face records, definitions and patterns. It returns 0
// only when the face records can't be allocated; failures of the block readers are not passed on.
// The definition and pattern pointers handed back are the model's own tables, not copies, so a
// later add can make them stale.
int hatch_blocks_read(FILE* s, ProjectModel* model, int part_count, int covering_flag, int face_count,
                      HatchFaceRecord** records, int* capacity, int* def_count, HatchDef** defs,
                      int* pattern_count, HatchPattern** patterns, ProjFileReader* r)
{
    const int f = face_count < 0 ? 0 : face_count;
    // Without a per-face block every face record stays empty: the records are not built
    // (a large project without hatches would hold one empty record per face).
    const bool per_face = projfile_block_exists(BLK_SCHRAFFUR, r) || projfile_block_exists(BLK_SCHRAFFUR_INT, r) ||
                          projfile_block_exists(BLK_FSCHRAFFUR_INTS, r);
    if (per_face) {
        // One record more than faces, as they count from 1.
        void* grown = mem_heap_realloc(*records, (size_t(f) + 1) * sizeof(HatchFaceRecord));
        if (!grown) return 0;
        *records = static_cast<HatchFaceRecord*>(grown);
        // The old contents mean nothing for this file, so every record is emptied, slot 0
        // included.
        for (int i = 0; i <= f; ++i) (*records)[i] = HatchFaceRecord{};
        *capacity = f;
    } else {
        mem_heap_free(*records);
        *records = nullptr;
        *capacity = 0;
    }

    // The oldest form's pairs, sized only when its block is there.
    std::vector<double> pairs(projfile_block_exists(BLK_SCHRAFFUR, r) ? size_t(2) * f : 0, 0.0);
    // Definitions and patterns can exist with no face using them, so they are read even without
    // face records. Otherwise the forms are tried from oldest to newest, and the first one that
    // can be read wins; the two older ones build their definitions from the faces and don't read
    // the definition blocks.
    if (!per_face) {
        hatch_def_blocks_read(s, model, r);
        hatch_pattern_blocks_read(s, model, r);
    } else if (f > 0 && !pairs.empty() && run(s, pairs.data(), 0, 2 * int64_t(f), BLK_SCHRAFFUR, r) == 0) {
        hatch_defs_from_legacy_ints(model, pairs.data(), f, *records);
    } else if (std::vector<FaceWork> work; hatch_face_blocks_read(s, f, work, r) == 0) {
        hatch_defs_from_legacy(model, work, *records);
    } else {
        faces_current(s, covering_flag, f, *records, r);
        hatch_def_blocks_read(s, model, r);
        hatch_pattern_blocks_read(s, model, r);
    }
    *def_count = hatch_def_count(model);
    *defs = model->appearance.hatch_defs.items;
    *pattern_count = hatch_pattern_count(model);
    *patterns = model->appearance.patterns.items;
    return 1;
}
