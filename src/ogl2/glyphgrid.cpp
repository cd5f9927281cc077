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

struct GridWork {
    CellCurve* pairs;
    int count, capacity;
    int status;
    int diff[G][G + 1];  // winding changes per row at a cell's left edge
};

void pair_add(GridWork* w, int cell, int curve)
{
    if (w->status < 0) return;
    if (w->count == w->capacity) {
        int cap = w->capacity ? w->capacity * 2 : 256;
        void* p = mem_heap_realloc(w->pairs, size_t(cap) * sizeof(CellCurve));
        if (!p) {
            w->status = -8001;
            return;
        }
        w->pairs = static_cast<CellCurve*>(p);
        w->capacity = cap;
    }
    w->pairs[w->count++] = CellCurve{cell, curve};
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
        if (ymax > ymin && ymin <= yc && yc < ymax && c1 + 1 < G) w->diff[r][c1 + 1] += dir;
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
