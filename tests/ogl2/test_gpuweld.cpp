// The welded streams: every corner's index names a welded vertex equal to what the
// depth-only passes and the one-pixel edges read of its full vertex, the corners of one
// part weld and those of different parts never do, and more than 65,536 corners take
// 32-bit indices.
#include "ogl2/gpuweld.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "ogl2/oglbuild.h"

namespace {

constexpr int kFace = 24;  // a face vertex: texel, position, packed normal, pens
constexpr int kEdge = 24;  // an edge vertex: position, dash, pens, texel

// Box corner k of a box of size 600 x 560 x 720 at the part's centre: bit 0 for x.
void corner(int k, float* p)
{
    p[0] = (k & 1) ? 300.0f : -300.0f;
    p[1] = (k & 2) ? 280.0f : -280.0f;
    p[2] = (k & 4) ? 360.0f : -360.0f;
}

// The twelve triangles of a box whose part sits at texel (tx, 0); the normal bytes differ
// from face to face, as the full stream has them.
void box_faces(std::vector<unsigned char>& out, int16_t tx)
{
    static const int quads[6][4] = {{0, 2, 3, 1}, {4, 5, 7, 6}, {0, 1, 5, 4}, {2, 6, 7, 3}, {0, 4, 6, 2}, {1, 3, 7, 5}};
    for (int q = 0; q < 6; ++q)
        for (int t = 0; t < 2; ++t)
            for (int k : {quads[q][0], quads[q][1 + t], quads[q][2 + t]}) {
                unsigned char v[kFace] = {};
                const int16_t texel[2] = {tx, 0};
                float p[3];
                corner(k, p);
                std::memcpy(v, texel, 4);
                std::memcpy(v + 4, p, 12);
                const uint32_t normal = ogl2_normal_pack(q == 0, q == 1, q == 2);
                std::memcpy(v + 16, &normal, 4);
                v[20] = 7;  // pen
                out.insert(out.end(), v, v + kFace);
            }
}

struct Weld {
    std::vector<unsigned char> vertices;
    std::vector<uint32_t> indices;
    int distinct = -1;
};

Weld weld(const WeldLayout& l, const std::vector<unsigned char>& data, int stride)
{
    Weld w;
    const int elements = int(data.size() / size_t(stride));
    const int size = ogl2_weld_index_size(l, elements);
    std::vector<unsigned char> room(size_t(elements) * size_t(l.per_element) * size_t(size > 0 ? size : 4));
    w.distinct = ogl2_weld_indices(l, data.data(), elements, stride, size, room.data());
    if (w.distinct <= 0) return w;
    w.vertices.resize(size_t(w.distinct) * size_t(l.size));
    ogl2_weld_vertices(l, data.data(), elements, stride, size, room.data(), w.vertices.data());
    for (size_t v = 0; v < size_t(elements) * size_t(l.per_element); ++v)
        w.indices.push_back(size == 2 ? reinterpret_cast<const uint16_t*>(room.data())[v]
                                      : reinterpret_cast<const uint32_t*>(room.data())[v]);
    return w;
}

// Every corner's welded vertex holds the pieces of its full vertex.
void expect_corners_kept(const WeldLayout& l, const std::vector<unsigned char>& data, const Weld& w)
{
    const int vertex_size = kFace;
    for (size_t v = 0; v < w.indices.size(); ++v) {
        ASSERT_LT(w.indices[v], uint32_t(w.distinct));
        const unsigned char* welded = w.vertices.data() + size_t(w.indices[v]) * size_t(l.size);
        int at = 0;
        for (int k = 0; k < l.pieces; ++k) {
            EXPECT_EQ(std::memcmp(welded + at, data.data() + v * vertex_size + l.piece[k].from, size_t(l.piece[k].bytes)), 0)
                << "corner " << v;
            at += l.piece[k].bytes;
        }
    }
}

}  // namespace

TEST(GpuWeld, ABoxsCornersWeldToEightAndTwoBoxesNeverWeldTogether)
{
    // Three parts whose boxes have the same corners about their centres: only the texels
    // tell them apart.
    std::vector<unsigned char> data;
    for (int16_t tx : {3, 1, 2}) box_faces(data, tx);
    const WeldLayout l = ogl2_weld_layout_faces(kFace);
    ASSERT_EQ(l.per_element, 3);
    EXPECT_EQ(l.size, 16) << "texel and position";
    const Weld w = weld(l, data, 3 * kFace);
    EXPECT_EQ(w.distinct, 24) << "8 corners a box, each box its own";
    ASSERT_EQ(w.indices.size(), size_t(3 * 36));
    expect_corners_kept(l, data, w);
    // The second box's corners name only vertices of its own.
    for (size_t v = 36; v < 72; ++v) {
        EXPECT_GE(w.indices[v], 8u);
        EXPECT_LT(w.indices[v], 16u);
    }
}

TEST(GpuWeld, EdgeEndsWeldWithoutTheirDashCoordinateButKeepTheirPens)
{
    // Four edges from one corner of a part: dash coordinates differ, the pens of the last
    // edge differ; another part's edge at the same place.
    struct End {
        float x, u;
        int pen;
        int16_t tx;
    };
    const End ends[] = {{0, 0.0f, 1, 5}, {10, 1.0f, 1, 5}, {0, 0.5f, 1, 5}, {20, 2.0f, 1, 5},
                        {0, 0.0f, 2, 5}, {30, 3.0f, 2, 5}, {0, 0.0f, 1, 6}, {10, 1.0f, 1, 6}};
    std::vector<unsigned char> data;
    for (const End& e : ends) {
        unsigned char v[kEdge] = {};
        const float p[3] = {e.x, 0, 0};
        std::memcpy(v, p, 12);
        std::memcpy(v + 12, &e.u, 4);
        v[16] = uint8_t(e.pen), v[17] = 1, v[18] = uint8_t(e.pen);
        const int16_t texel[2] = {e.tx, 0};
        std::memcpy(v + 20, texel, 4);
        data.insert(data.end(), v, v + kEdge);
    }
    const WeldLayout l = ogl2_weld_layout_edges(kEdge);
    ASSERT_EQ(l.per_element, 2);
    EXPECT_EQ(l.size, 20) << "position, pens, texel";
    const Weld w = weld(l, data, 2 * kEdge);
    const std::vector<uint32_t> expected = {0, 1, 0, 2, 3, 4, 5, 6};
    EXPECT_EQ(w.indices, expected);
    EXPECT_EQ(w.distinct, 7);
}

TEST(GpuWeld, MoreThan65536CornersTakeWideIndices)
{
    // 22,000 triangles of distinct corners: 66,000 vertices, past what 16 bits name.
    std::vector<unsigned char> data;
    for (int t = 0; t < 22000; ++t)
        for (int c = 0; c < 3; ++c) {
            unsigned char v[kFace] = {};
            const float p[3] = {float(t), float(c), 1.0f};
            std::memcpy(v + 4, p, 12);
            data.insert(data.end(), v, v + kFace);
        }
    const WeldLayout l = ogl2_weld_layout_faces(kFace);
    EXPECT_EQ(ogl2_weld_index_size(l, 21845), 2);
    EXPECT_EQ(ogl2_weld_index_size(l, 21846), 4);
    const Weld w = weld(l, data, 3 * kFace);
    EXPECT_EQ(w.distinct, 66000);
    EXPECT_EQ(w.indices.back(), 65999u);
    expect_corners_kept(l, data, w);
}

TEST(GpuWeld, StridesTheLayoutDoesNotFitWeldNothing)
{
    std::vector<unsigned char> data(3 * kFace * 2, 0);
    const WeldLayout l = ogl2_weld_layout_faces(kFace);
    uint16_t indices[6];
    EXPECT_EQ(ogl2_weld_indices(l, data.data(), 2, 3 * kFace + 1, 2, indices), -1) << "not whole vertices";
    EXPECT_EQ(ogl2_weld_indices(l, data.data(), 2, 3 * 12, 2, indices), -1) << "vertices too small";
    EXPECT_EQ(ogl2_weld_indices(l, data.data(), 2, 3 * kFace, 4, indices), -1) << "the wrong index size";
    EXPECT_EQ(ogl2_weld_layout_faces(12).per_element, 0);
    EXPECT_EQ(ogl2_weld_layout_edges(20).per_element, 0);
}
