// Grid of per-cell curve lists and base windings over a glyph outline.
#include "ogl2/glyphgrid.h"

#include "ogl2/bezflat.h"
#include "ogl2/glyphoutline.h"

#include "core/memheap.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

constexpr int G = glyph_grid_size;

struct CellCurve {
    int32_t cell;
    int32_t curve;  // texel index
};

struct CentreCrossing {
    int32_t row, curve, dir;
};

struct GridWork {
    CellCurve* pairs;
    int count, capacity;
    CentreCrossing* crossings;
    int crossing_count, crossing_capacity;
    int status;
    int diff[G][G + 1];  // winding changes per row at a cell's left edge
};

// Grows an array of the work record by doubling; false (status set) when memory runs out.
template <class T>
bool grow(GridWork* w, T** items, int count, int* capacity)
{
    if (w->status < 0) return false;
    if (count < *capacity) return true;
    int cap = *capacity ? *capacity * 2 : 256;
    void* p = mem_heap_realloc(*items, size_t(cap) * sizeof(T));
    if (!p) {
        w->status = -8001;
        return false;
    }
    *items = static_cast<T*>(p);
    *capacity = cap;
    return true;
}

void pair_add(GridWork* w, int cell, int curve)
{
    if (grow(w, &w->pairs, w->count, &w->capacity)) w->pairs[w->count++] = CellCurve{cell, curve};
}

int cell_of(double v)
{
    int c = int(std::floor(v * G));
    return c < 0 ? 0 : c >= G ? G - 1 : c;
}

// x at height y of a quadratic that is monotone in y (q: x0 y0 x1 y1 x2 y2).
double x_at_y(const double* q, double y)
{
    double a = q[1] - 2 * q[3] + q[5], b = 2 * (q[3] - q[1]), c = q[1] - y;
    double t;
    if (std::fabs(a) < 1e-12) {
        t = b != 0 ? -c / b : 0;
    } else {
        double d = std::sqrt(std::max(0.0, b * b - 4 * a * c));
        // The numerically stable pair of roots; the one inside [0, 1] is the crossing.
        double qq = -0.5 * (b + (b < 0 ? -d : d));
        double t1 = qq / a, t2 = qq != 0 ? c / qq : t1;
        t = (t1 >= -1e-9 && t1 <= 1 + 1e-9) ? t1 : t2;
    }
    t = std::clamp(t, 0.0, 1.0);
    double p[2];
    ogl2_quad_eval(q, 2, t, p);
    return p[0];
}

// A piece monotone in x and y: the cells of every row it passes, and its crossing of
// each row's centre line.
void piece_add(GridWork* w, const double* q, int curve)
{
    double ymin = std::min(q[1], q[5]), ymax = std::max(q[1], q[5]);
    double xmin_all = std::min(q[0], q[4]), xmax_all = std::max(q[0], q[4]);
    int r0 = cell_of(ymin);
    int r1 = ymax > ymin ? std::max(r0, std::min(G - 1, int(std::ceil(ymax * G)) - 1)) : r0;
    int dir = q[5] > q[1] ? 1 : -1;
    for (int r = r0; r <= r1; ++r) {
        double xmin = xmin_all, xmax = xmax_all;
        if (ymax > ymin) {
            double lo = std::max(double(r) / G, ymin), hi = std::min(double(r + 1) / G, ymax);
            if (lo > hi) continue;
            double xa = x_at_y(q, lo), xb = x_at_y(q, hi);
            xmin = std::min(xa, xb), xmax = std::max(xa, xb);
        }
        int c0 = cell_of(xmin), c1 = cell_of(xmax);
        for (int c = c0; c <= c1; ++c) pair_add(w, r * G + c, curve);
        double yc = (r + 0.5) / G;
        if (ymax > ymin && ymin <= yc && yc < ymax && grow(w, &w->crossings, w->crossing_count, &w->crossing_capacity))
            w->crossings[w->crossing_count++] = CentreCrossing{r, curve, dir};
    }
}

// Splits a curve at its extremum in one coordinate (0 x, 1 y) into monotone parts.
int split_monotone(const double* q, int axis, double* parts)
{
    double d = q[axis] - 2 * q[2 + axis] + q[4 + axis];
    double t = d != 0 ? (q[axis] - q[2 + axis]) / d : -1;
    if (t > 0 && t < 1) {
        ogl2_quad_split(q, 2, t, parts, parts + 6);
        return 2;
    }
    std::memcpy(parts, q, 6 * sizeof(double));
    return 1;
}

void curve_add(GridWork* w, const double* q, int curve)
{
    double by_y[12];
    int ny = split_monotone(q, 1, by_y);
    for (int i = 0; i < ny; ++i) {
        double by_x[12];
        int nx = split_monotone(by_y + 6 * i, 0, by_x);
        for (int k = 0; k < nx; ++k) piece_add(w, by_x + 6 * k, curve);
    }
}

int list_reserve(GlyphGrid* g, int n)
{
    if (n <= g->list_capacity) return 0;
    int cap = g->list_capacity ? g->list_capacity : 64;
    while (cap < n) cap *= 2;
    void* p = mem_heap_realloc(g->lists, size_t(cap) * 4 * sizeof(uint16_t));
    if (!p) return -8001;
    g->lists = static_cast<uint16_t*>(p);
    g->list_capacity = cap;
    return 0;
}

// Writes a cell's own list: each run of consecutive curves after a contour-start
// texel at the point where the run begins.
int own_list_write(GlyphGrid* g, const uint16_t* texels, const CellCurve* p, int n)
{
    for (int i = 0; i < n;) {
        int j = i + 1;
        while (j < n && p[j].curve == p[j - 1].curve + 1) ++j;
        int len = j - i;
        if (list_reserve(g, g->list_count + len + 1) < 0) return -8001;
        uint16_t* out = g->lists + 4 * size_t(g->list_count);
        const uint16_t* before = texels + 4 * size_t(p[i].curve - 1);
        out[0] = 0, out[1] = 0, out[2] = before[2], out[3] = before[3];
        std::memcpy(out + 4, texels + 4 * size_t(p[i].curve), size_t(len) * 4 * sizeof(uint16_t));
        g->list_count += len + 1;
        i = j;
    }
    return 0;
}

// Signed crossings of curve i (texel i, from the on-curve point of texel i - 1) with the
// line at height y left of x.
int crossings_left(const uint16_t* texels, int i, double y, double x)
{
    const uint16_t* a = texels + 4 * size_t(i - 1);
    const uint16_t* t = texels + 4 * size_t(i);
    const double q[6] = {ogl2_glyph_unpack_on(a[2]),      ogl2_glyph_unpack_on(a[3]),
                         ogl2_glyph_unpack_control(t[0]), ogl2_glyph_unpack_control(t[1]),
                         ogl2_glyph_unpack_on(t[2]),      ogl2_glyph_unpack_on(t[3])};
    double parts[12];
    const int np = split_monotone(q, 1, parts);
    int w = 0;
    for (int k = 0; k < np; ++k) {
        const double* p = parts + 6 * k;
        const double lo = std::min(p[1], p[5]), hi = std::max(p[1], p[5]);
        if (hi > lo && lo <= y && y < hi && x_at_y(p, y) < x) w += p[5] > p[1] ? 1 : -1;
    }
    return w;
}

int find_root(int* parent, int i)
{
    while (parent[i] != i) i = parent[i] = parent[parent[i]];
    return i;
}

// Slot of a curve in a sorted run of curves; -1 when absent.
int slot_of(const int32_t* curves, int count, int curve)
{
    const int32_t* p = std::lower_bound(curves, curves + count, curve);
    return p != curves + count && *p == curve ? int(p - curves) : -1;
}

// Within a row, curves joined at an end inside the row form one chain: either every curve
// of a chain is listed in a cell or none is, and the cells from the chain's first to its
// last hold it all. A chain that is not listed then stays wholly left or right of the
// cell and crosses every height of the row alike, so the base winding at the row's centre
// line holds for the whole cell; the program follows the listed curves themselves.
void chains_widen(GridWork* w, const uint16_t* texels, int n)
{
    const int pairs = w->count;
    std::sort(w->pairs, w->pairs + pairs, [](const CellCurve& a, const CellCurve& b) {
        const int ra = a.cell / G, rb = b.cell / G;
        return ra != rb ? ra < rb : a.curve != b.curve ? a.curve < b.curve : a.cell < b.cell;
    });
    std::sort(w->crossings, w->crossings + w->crossing_count, [](const CentreCrossing& a, const CentreCrossing& b) {
        return a.row != b.row ? a.row < b.row : a.curve < b.curve;
    });
    auto* next = static_cast<int32_t*>(mem_heap_calloc(size_t(n) + 1, sizeof(int32_t)));
    auto* scratch = static_cast<int32_t*>(mem_heap_calloc(size_t(pairs) * 4 + 1, sizeof(int32_t)));
    if (!next || !scratch) {
        w->status = -8001;
        mem_heap_free(next);
        mem_heap_free(scratch);
        return;
    }
    // The curve after each curve along its contour; the last one closes onto the first.
    for (int i = 0, first = 0; i < n; ++i) {
        const bool curve = i > 0 && texels[4 * size_t(i)] != 0;
        if (!curve) first = i + 1;
        const bool last = i + 1 >= n || texels[4 * size_t(i + 1)] == 0;
        next[i] = curve ? (last ? first : i + 1) : -1;
    }
    int k = 0, c = 0;
    while (k < pairs && w->status >= 0) {
        const int row = w->pairs[k].cell / G;
        int32_t* curves = scratch;
        int32_t* lo = scratch + pairs;
        int32_t* hi = lo + pairs;
        int32_t* parent = hi + pairs;
        int m = 0;
        for (; k < pairs && w->pairs[k].cell / G == row; ++k) {
            const int col = w->pairs[k].cell % G;
            if (m == 0 || curves[m - 1] != w->pairs[k].curve) {
                curves[m] = w->pairs[k].curve, lo[m] = hi[m] = col, parent[m] = m;
                ++m;
            } else {
                lo[m - 1] = std::min(lo[m - 1], col), hi[m - 1] = std::max(hi[m - 1], col);
            }
        }
        const double row_lo = double(row) / G, row_hi = double(row + 1) / G;
        for (int i = 0; i < m; ++i) {
            const int j = next[curves[i]] >= 0 ? slot_of(curves, m, next[curves[i]]) : -1;
            const double y = ogl2_glyph_unpack_on(texels[4 * size_t(curves[i]) + 3]);
            if (j >= 0 && y >= row_lo && y <= row_hi) parent[find_root(parent, i)] = find_root(parent, j);
        }
        for (int i = 0; i < m; ++i) {
            const int r = find_root(parent, i);
            lo[r] = std::min(lo[r], lo[i]), hi[r] = std::max(hi[r], hi[i]);
        }
        // Every member in every cell of its chain; the cell lists drop the doubles.
        for (int i = 0; i < m; ++i) {
            const int r = find_root(parent, i);
            for (int col = lo[r]; col <= hi[r]; ++col) pair_add(w, row * G + col, curves[i]);
        }
        for (; c < w->crossing_count && w->crossings[c].row < row; ++c) {}
        for (; c < w->crossing_count && w->crossings[c].row == row; ++c) {
            const int i = slot_of(curves, m, w->crossings[c].curve);
            const int after = i >= 0 ? hi[find_root(parent, i)] + 1 : G;
            if (after < G) w->diff[row][after] += w->crossings[c].dir;
        }
    }
    mem_heap_free(next);
    mem_heap_free(scratch);
}

} // namespace

int ogl2_glyph_grid_build(GlyphGrid* g, const uint16_t* texels, int n, uint32_t base_offset)
{
    g->list_count = 0;
    auto* w = static_cast<GridWork*>(mem_heap_calloc(1, sizeof(GridWork)));
    if (!w) return -8001;
    double cur[2] = {0, 0};
    for (int i = 0; i < n; ++i) {
        const uint16_t* t = texels + 4 * size_t(i);
        double on[2] = {ogl2_glyph_unpack_on(t[2]), ogl2_glyph_unpack_on(t[3])};
        if (t[0] != 0 && i > 0) {
            double q[6] = {cur[0], cur[1], ogl2_glyph_unpack_control(t[0]), ogl2_glyph_unpack_control(t[1]),
                           on[0], on[1]};
            curve_add(w, q, i);
        }
        cur[0] = on[0], cur[1] = on[1];
    }
    if (w->status >= 0) chains_widen(w, texels, n);
    if (w->status >= 0)
        std::sort(w->pairs, w->pairs + w->count, [](const CellCurve& a, const CellCurve& b) {
            return a.cell != b.cell ? a.cell < b.cell : a.curve < b.curve;
        });

    int k = 0;
    for (int cell = 0; cell < G * G && w->status >= 0; ++cell) {
        int first = k;
        while (k < w->count && w->pairs[k].cell == cell) ++k;
        // Pieces of one curve can reach a cell more than once: keep each curve once.
        int m = 0;
        for (int i = first; i < k; ++i)
            if (i == first || w->pairs[i].curve != w->pairs[first + m - 1].curve) w->pairs[first + m++] = w->pairs[i];
        int runs = 0;
        for (int i = 0; i < m; ++i)
            if (i == 0 || w->pairs[first + i].curve != w->pairs[first + i - 1].curve + 1) ++runs;
        int count = m + runs;
        int winding = 0;
        for (int c = 0; c <= cell % G; ++c) winding += w->diff[cell / G][c];
        uint32_t start = 0;
        bool solid = count > glyph_cell_count_max || winding < -16 || winding > 15;
        // A solid cell stands for its centre: its own curves' crossings join the base.
        if (solid)
            for (int i = 0; i < m; ++i)
                winding += crossings_left(texels, w->pairs[first + i].curve, (cell / G + 0.5) / G, (cell % G + 0.5) / G);
        if (m == 0) {
            count = 0;
        } else if (!solid && runs == 1) {
            start = uint32_t(w->pairs[first].curve - 1);
        } else if (!solid) {
            start = uint32_t(n + g->list_count);
            if (own_list_write(g, texels, w->pairs + first, m) < 0) w->status = -8001;
        }
        if (solid) {
            count = 0;
            winding = winding > 0 ? 1 : winding < 0 ? -1 : 0;
        }
        g->words[cell] = uint32_t(count) | uint32_t(winding + 16) << 5 | (base_offset + start) << 10;
    }
    int rc = w->status;
    mem_heap_free(w->pairs);
    mem_heap_free(w->crossings);
    mem_heap_free(w);
    if (rc < 0) {
        std::memset(g->words, 0, sizeof g->words);
        g->list_count = 0;
    }
    return rc;
}

void ogl2_glyph_grid_free(GlyphGrid* g)
{
    mem_heap_free(g->lists);
    g->lists = nullptr;
    g->list_count = g->list_capacity = 0;
}
