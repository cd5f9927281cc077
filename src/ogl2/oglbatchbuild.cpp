// The line-batch builder: segments sorted into ranges of one style, vertices in four
// arrays (positions, pen coordinates, dash coordinates, edge flags) in one block.
#include <GL/glew.h>

#include "ogl2/oglbatch.h"

#include <algorithm>
#include <climits>
#include <cstring>
#include <tuple>

#include "core/membuf.h"

namespace {

// Tuples compare from the left, so the fan flag splits records first and classes 4 and 2 last.
// Class 1 is left out: records differing only there share a range.
auto style(const GeomBatchVertex& v)
{
    return std::make_tuple(v.flags & 8, v.linetype, v.pen, v.width_extra, v.flags & 4, v.flags & 2);
}

struct Arrays {
    float* pos;
    float* pen;
    float* dash;
    uint8_t* edge;
    int n;
    // Writes one vertex to the four arrays at the same index n, which keeps them in step. Of the
    // four edge-flag bytes only the first is set; the others keep the zeros of the block.
    void put(const double* p, float pen_coord, float dash_coord, uint8_t flag)
    {
        for (int i = 0; i < 3; ++i) pos[3 * n + i] = float(p[i]);
        pen[n] = pen_coord, dash[n] = dash_coord, edge[4 * n] = flag;
        ++n;
    }
};

// A plain record gives one vertex; a fanned one three: itself, the other end of its
// segment, and a side point off itself across the segment.
void emit(Arrays& a, const GeomBatchVertex* v, int count, int i)
{
    const GeomBatchVertex& r = v[i];
    const double p[3] = {r.position[0], r.position[1], r.position[2]};
    a.put(p, float(r.pen_coord), r.dash, 255);
    if (!(r.flags & GEOM_VERTEX_FAN)) return;
    // With an odd count the last record has no partner and pairs with itself; d is then zero and
    // the triangle collapses to a point.
    const int j = (i ^ 1) < count ? (i ^ 1) : i;
    const GeomBatchVertex& o = v[j];
    const double q[3] = {o.position[0], o.position[1], o.position[2]};
    a.put(q, float(o.pen_coord), o.dash, 0);
    const double d[3] = {q[0] - p[0], q[1] - p[1], q[2] - p[2]}, n[3] = {r.offset[0], r.offset[1], r.offset[2]};
    const double c[3] = {n[1] * d[2] - n[2] * d[1], n[2] * d[0] - n[0] * d[2], n[0] * d[1] - n[1] * d[0]};
    // Seen from the end record d is reversed, and the sign brings its side point back to the
    // start's side. Start (0,0,0), end (2,0,0), both offsets (0,0,0.5): side points (0,1,0) and
    // (2,1,0).
    const double sign = (i & 1) ? -1 : 1;
    const double side[3] = {p[0] + sign * c[0], p[1] + sign * c[1], p[2] + sign * c[2]};
    a.put(side, float(r.pen_coord), 0, 0);
}

} // namespace

int ogl2_geom_batch_build(GeomBatch& b, int count, const GeomBatchVertex* v)
{
    ogl2_geom_batch_reset(b);
    if (count <= 0) {
        b.built = 1;
        return 0;
    }
    const int pairs = (count + 1) / 2;
    int64_t vertices = count;
    for (int i = 0; i < count; ++i) vertices += (v[i].flags & GEOM_VERTEX_FAN) ? 2 : 0;
    // The block's size must fit the 32-bit byte_count, which allows 89478485 vertices.
    if (vertices * 24 > INT32_MAX) return -1;
    MemBuffer<int> order(pairs);
    auto* ranges = static_cast<GeomBatchRange*>(mem_heap_calloc(size_t(count), sizeof(GeomBatchRange)));
    auto* block = static_cast<char*>(mem_heap_calloc(size_t(vertices), 24));
    if (!order.p || !ranges || !block) {
        mem_heap_free(ranges);
        mem_heap_free(block);
        return -1;
    }
    for (int k = 0; k < pairs; ++k) order.p[k] = k;
    // Whole pairs are sorted by their start record, so a segment's ends stay adjacent; equal
    // styles keep their input order.
    std::stable_sort(order.p, order.p + pairs, [&](int a, int c) { return style(v[2 * a]) < style(v[2 * c]); });
    Arrays a{reinterpret_cast<float*>(block), reinterpret_cast<float*>(block + vertices * 12),
             reinterpret_cast<float*>(block + vertices * 16), reinterpret_cast<uint8_t*>(block + vertices * 20), 0};
    int n = 0;
    const GeomBatchVertex* prev = nullptr;
    for (int k = 0; k < pairs; ++k)
        for (int i = 2 * order.p[k]; i <= 2 * order.p[k] + 1 && i < count; ++i) {
            // An end record may differ in style from its start, so each record is checked and a
            // range can begin inside a segment.
            if (!prev || style(*prev) != style(v[i])) {
                // A record without a class counts as class 1: flags 8 give classes 9, and the mask
                // gains 1.
                const int classes = (v[i].flags & 7) ? v[i].flags : v[i].flags | 1;
                ranges[n++] = GeomBatchRange{classes, v[i].pen, v[i].width_extra, v[i].linetype, a.n, 0};
                b.class_mask |= classes & 7;
            }
            const int before = a.n;
            emit(a, v, count, i);
            ranges[n - 1].vertex_count += a.n - before;
            prev = &v[i];
        }
    b.ranges = ranges;
    b.range_count = n;
    b.vertices.data = block;
    b.vertices.byte_count = int32_t(vertices * 24);
    // Without a buffer object the block stays and the batch draws from client memory.
    ogl2_array_buffer_upload(&b.vertices, GL_STATIC_DRAW, GL_UPLOAD_UNBIND | GL_UPLOAD_FREE_DATA);
    b.built = 1;
    return 0;
}
