// The oldest dimension blocks (BEMASSUNG*): read only to decide whether the slots that
// the info block announced hold dimensions at all.
#include "annotation/dimread.h"

#include "annotation/dimtab.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcolumns.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "core/membuf.h"

#include <cmath>

namespace {

enum { LEGACY_VALUES = 25, LEGACY_PAIRS = 19, LEGACY_TEXT = 60 };
// Info elements of this layout, counted from 1: the value counts of BEMASSUNG2 and
// BEMASSUNG3, and the values per dimension of BEMASSUNG1.
enum { INFO_STYLE_INTS = 12, INFO_STYLE_DOUBLES = 13, INFO_VALUES_PER_DIM = 18 };

bool dimension_present(const double* values, const int32_t* pairs)
{
    for (int p = 0; p < LEGACY_PAIRS; ++p)
        if (pairs[2 * p] != 0) return true;
    // A damaged kind outside the int range (or not a number) names no kind.
    const double kind = values[3];
    if (!(kind > -2147483648.0 && kind < 2147483648.0)) return false;
    const int k = int(kind);
    if (k == 0 || k == 1 || k == 2 || k == 5) return (std::abs(k) == 5 ? values[7] : values[5]) != 0;
    return k == 3 || k == 4 || k == 33;
}

}  // namespace

void dim_records_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int n = dim_count_get(model);
    if (n <= 0) return;
    // The info record's elements counted from 1, as this layout names them: element k is
    // info[k - 1]. (The project reader counts from 0: its element 18, the part-name width,
    // is element 19 here.)
    int32_t info[19] = {};
    if (projfile_read_run(stream, info, 0, 19, PF_TYPE_INT32, BLK_INFO, reader) != 0) return;
    // The temporary tables for n + 2 dimensions: without them the slots cannot be
    // tested, and an untested slot counts as empty.
    MemBuffer<double> table((int64_t(n) + 2) * LEGACY_VALUES);
    if (!table.p) {
        dim_count_set(model, 0, 0);
        return;
    }
    const int v = info[INFO_VALUES_PER_DIM - 1];
    if (v < 0 || v > LEGACY_VALUES) return;

    // Each block must hold what n dimensions need; the style blocks are only checked.
    BlockColumns b1, b5, b6, b2, b3;
    if (projfile_columns_open(&b1, stream, BLK_BEMASSUNG1, PF_TYPE_DOUBLE, reader) != 0) return;
    BlockRun<double> stored(&b1, int64_t(n) * v);
    if (!stored) return;
    if (projfile_columns_open(&b5, stream, BLK_BEMASSUNG5, PF_TYPE_ANSI, reader) != 0 ||
        b5.left < int64_t(n) * LEGACY_TEXT)
        return;
    if (projfile_columns_open(&b6, stream, BLK_BEMASSUNG6, PF_TYPE_INT32, reader) != 0) return;
    BlockRun<int32_t> pairs(&b6, int64_t(n) * 2 * LEGACY_PAIRS);
    if (!pairs) return;
    if (projfile_columns_open(&b2, stream, BLK_BEMASSUNG2, PF_TYPE_INT32, reader) != 0 || b2.left < info[INFO_STYLE_INTS - 1]) return;
    if (projfile_columns_open(&b3, stream, BLK_BEMASSUNG3, PF_TYPE_DOUBLE, reader) != 0 || b3.left < info[INFO_STYLE_DOUBLES - 1]) return;

    for (int i = 0; i < n; ++i)
        for (int k = 0; k < v; ++k) table.p[int64_t(i) * LEGACY_VALUES + k] = stored[int64_t(i) * v + k];
    for (int i = n - 1; i >= 0; --i)
        if (dimension_present(&table.p[int64_t(i) * LEGACY_VALUES], &pairs[int64_t(i) * 2 * LEGACY_PAIRS])) return;
    dim_count_set(model, 0, 0);
}
