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
    const int type = sizeof(T) == 8 ? PF_TYPE_DOUBLE : PF_TYPE_INT32;
    return n == 0 ? 0 : projfile_read_run(s, out, skip, n, type, id, r);
}

bool holds(int id, int64_t n, ProjFileReader* r) { return projfile_block_exists(id, r) && projfile_block_count(id, r) >= n; }

// The count of a count block; -1 when missing, negative or not held by the block of
// per rows of values.
int count_of(FILE* s, int count_id, int rows_id, int rows, ProjFileReader* r)
{
    int32_t n = 0;
    if (run(s, &n, 0, 1, count_id, r) != 0 || n < 0 || !holds(rows_id, int64_t(rows) * n, r)) return -1;
    return n;
}

bool valid_type(int t) { return (t >= 0 && t <= 11) || (t >= 101 && t <= 106); }

int faces_current(FILE* s, int covering, int f, FaceHatchRecord* records, ProjFileReader* r)
{
    std::vector<int32_t> v(size_t(f) + 1, 0);
    if (f == 0 || run(s, v.data() + 1, 0, f, BLK_FSCHRAFFUR_INTS, r) != 0) return -1;
    for (int i = 1; i <= f; ++i) hatch_face_rec_def_set(&records[i], v[size_t(i)]);
    if (covering && run(s, v.data() + 1, 0, f, BLK_FBELAGID_INTS, r) == 0)
        for (int i = 1; i <= f; ++i) records[i].field[HATCH_FACE_COVERING] = v[size_t(i)];
    return 0;
}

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
    projfile_strings_free(&t);
}

}  // namespace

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
        if (run(s, v.data() + 1, int64_t(row) * n, n, BLK_SCHRAFFUR_DEF_INTS1, r) != 0) return -1;
        for (int i = 1; i <= n; ++i) {
            HatchDef& d = t.items[i];
            const int32_t x = v[size_t(i)];
            switch (row) {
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
    if (run(s, v.data() + 1, 0, n, BLK_STIFTFLEX_SCHRA, r) == 0)
        for (int i = 1; i <= n; ++i) t.items[i].pen = pen_index_wrap(v[size_t(i)], 128);
    if (run(s, v.data() + 1, 0, n, BLK_SCHRAFFUR_DEF_PIDS, r) == 0)
        for (int i = 1; i <= n; ++i) t.items[i].image = v[size_t(i)];
    std::vector<double> d(size_t(2) * n + 1, 0.0);
    if (run(s, d.data() + 1, 0, 2 * int64_t(n), BLK_SCHRAFFUR_DEF_DOUBS1, r) != 0) return -1;
    for (int i = 1; i <= n; ++i) t.items[i].angle = d[size_t(i)], t.items[i].size = d[size_t(n + i)];
    return 0;
}

int hatch_pattern_blocks_read(FILE* s, ProjectModel* model, ProjFileReader* r)
{
    const int n = count_of(s, BLK_SYMBOL_SCHRA_INTS0, BLK_SYMBOL_SCHRA_INTS1, 5, r);
    if (n <= 0) return -1;
    std::vector<int32_t> head(size_t(5) * n, 0);
    if (run(s, head.data(), 0, 5 * int64_t(n), BLK_SYMBOL_SCHRA_INTS1, r) != 0) return -1;
    // Vertex and line counts must be >= 0 and their sums held by their blocks.
    int64_t vsum = 0, lsum = 0;
    for (int i = 0; i < n; ++i) {
        const int32_t vc = head[size_t(2 * n + i)], lc = head[size_t(3 * n + i)];
        if (vc < 0 || lc < 0) return -1;
        vsum += vc, lsum += lc;
    }
    if (!holds(BLK_SYMBOL_SCHRA_DOUBS2, 2 * vsum, r) || !holds(BLK_SYMBOL_SCHRA_INTS2, 4 * lsum, r) ||
        !holds(BLK_SYMBOL_SCHRA_DOUBS1, 4 * int64_t(n), r))
        return -1;
    const int first = hatch_pattern_count(model) + 1;
    HatchPatternTable& t = model->appearance.patterns;
    for (int i = 0; i < n; ++i) {
        int at = 0;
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
    for (int i = 1; i <= n; ++i)
        for (int k = 0; k < 4; ++k) hatch_pattern_rec_bound_set(pat(i), k, b[size_t(k * n + i - 1)]);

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
    const bool wrap = run(s, pens.data(), 0, lsum, BLK_STIFTFLEX_PAT_I, r) == 0;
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
        for (int k = 1; k <= p->vertex_count; ++k, ++at) p->vx[k] = xy[size_t(at)], p->vy[k] = xy[size_t(vsum + at)];
    }
    return 0;
}

int hatch_blocks_read(FILE* s, ProjectModel* model, int part_count, int covering_flag, int face_count,
                      FaceHatchRecord** records, int* capacity, int* def_count, HatchDef** defs,
                      int* pattern_count, HatchPattern** patterns, ProjFileReader* r)
{
    const int f = face_count < 0 ? 0 : face_count;
    void* grown = mem_heap_realloc(*records, (size_t(f) + 1) * sizeof(FaceHatchRecord));
    if (!grown) return 0;
    *records = static_cast<FaceHatchRecord*>(grown);
    for (int i = 0; i <= f; ++i) (*records)[i] = FaceHatchRecord{};
    *capacity = f;

    std::vector<double> pairs(size_t(2) * f, 0.0);
    if (f > 0 && run(s, pairs.data(), 0, 2 * int64_t(f), BLK_SCHRAFFUR, r) == 0) {
        hatch_defs_from_legacy_ints(model, pairs.data(), f, *records);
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
