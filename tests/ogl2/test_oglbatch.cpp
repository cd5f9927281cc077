// Fixed-function batches read back from a small framebuffer: class filters and the
// stencil mark of line batches, pen override and skipped ranges, point groups that never
// read past their data, and the star sprite of overlay points.
#include "ogl2/oglbatch.h"

#include "appearance/pen.h"
#include "core/memheap.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/pentex.h"
#include "support/failalloc.h"

#include "scenegl.h"
#include "testfbo.h"

#include <cstring>
#include <vector>

namespace {

using scenegl::SceneGl;

constexpr int N = 16;

struct OglBatch : SceneGl {
    void SetUp() override
    {
        SceneGl::SetUp();
        pen_screen_color_set(model(), 5, 1, 0.5, 0);
        pen_screen_color_set(model(), 6, 0, 0, 1);
        scenegl::fixed_pens_setup(model());
    }
    void TearDown() override
    {
        scenegl::fixed_pens_free();
        SceneGl::TearDown();
    }
};

struct Target {
    TestFbo fbo{N, N};
    Target()
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glClearColor(0, 0, 0, 0);
        glClearStencil(0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    }
    std::vector<uint8_t> rgba(int x, int y)
    {
        std::vector<uint8_t> p(4);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    int stencil(int x, int y)
    {
        uint8_t s = 0;
        glReadPixels(x, y, 1, 1, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, &s);
        return s;
    }
};

// Two horizontal lines (rows 4 and 12 of 16) in client memory, one range each.
void two_lines(GeomBatch& b, int classes_low, int classes_high)
{
    ogl2_geom_batch_init(b);
    const int n = 4;
    auto* data = static_cast<char*>(mem_heap_calloc(n, 24));
    const float pos[n][3] = {{-1, -0.4375f, 0}, {1, -0.4375f, 0}, {-1, 0.5625f, 0}, {1, 0.5625f, 0}};
    std::memcpy(data, pos, sizeof pos);
    const float pens[n] = {5, 5, 6, 6};
    std::memcpy(data + n * 12, pens, sizeof pens);
    b.vertices.data = data;
    b.vertices.byte_count = n * 24;
    b.range_count = 2;
    b.ranges = static_cast<GeomBatchRange*>(mem_heap_calloc(2, sizeof(GeomBatchRange)));
    b.ranges[0] = {classes_low, 5, 0, 0, 0, 2};
    b.ranges[1] = {classes_high, 6, 0, 0, 2, 2};
    b.class_mask = classes_low | classes_high;
    b.built = 1;
}

}  // namespace

TEST_F(OglBatch, LineBatchesByClassAndByPen)
{
    Target t;
    GeomBatch b;
    two_lines(b, 0x1, 0x2 | 0x8);
    const double origin[3] = {0, 0, 0};
    EXPECT_EQ(ogl2_geom_batch_draw_classes(1, b, origin, 1, 0), 1) << "a filter of 0 draws nothing";
    EXPECT_EQ(ogl2_geom_batch_draw_classes(1, b, origin, 1, 0x4), 1) << "a filter outside the mask";
    EXPECT_EQ(t.rgba(8, 4)[3], 0);

    // Class 0x1 only: the lower line in pen 5's colour, marked in the stencil.
    EXPECT_EQ(ogl2_geom_batch_draw_classes(1, b, origin, 1, 0x1), 0);
    auto low = t.rgba(8, 4);
    EXPECT_GT(low[0], 200);
    EXPECT_LT(low[2], 30);
    EXPECT_EQ(t.stencil(8, 4), 0x20);
    EXPECT_EQ(t.rgba(8, 12)[3], 0) << "class 0x2 is outside the filter";
    EXPECT_EQ(t.stencil(8, 12), 0);

    // The pen drawing skips class 0x8 and colours with the given pen.
    glClear(GL_COLOR_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    EXPECT_EQ(ogl2_geom_batch_draw_pen(1, b, 6, 0), 0);
    EXPECT_EQ(t.rgba(8, 12)[3], 0);
    auto over = t.rgba(8, 4);
    EXPECT_LT(over[0], 30);
    EXPECT_GT(over[2], 200);
    EXPECT_EQ(t.stencil(8, 4), 0) << "no stencil mark from the pen drawing";

    // A range past the vertex data is left out, not read.
    b.ranges[0].vertex_count = 1000;
    glClear(GL_COLOR_BUFFER_BIT);
    EXPECT_EQ(ogl2_geom_batch_draw_classes(1, b, origin, 1, 0x1), 0);
    EXPECT_EQ(t.rgba(8, 4)[3], 0);
    ogl2_geom_batch_reset(b);
    EXPECT_EQ(b.range_count, 0);
    EXPECT_EQ(b.ranges, nullptr);
    EXPECT_EQ(b.matrix[15], 1.0);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(OglBatch, PointGroupsAndTheStarSprite)
{
    Target t;
    PointBatch b;
    ogl2_point_batch_init(b);
    // Group 1 at the left, group 2 at the right, in one array; group 3 claims more than there is.
    const float pts[2][4] = {{-0.5f, 0, 0, 5}, {0.5f, 0, 0, 5}};
    b.vertices.data = mem_heap_malloc(sizeof pts);
    std::memcpy(b.vertices.data, pts, sizeof pts);
    b.vertices.byte_count = sizeof pts;
    b.counts[0] = 1, b.counts[1] = 1, b.counts[2] = 1000;
    const double at[3] = {0, 0, 0};
    glPointSize(1);
    glColor4f(1, 1, 1, 1);
    EXPECT_EQ(ogl2_point_batch_draw(b, at, 0x2 | 0x4), 0);
    EXPECT_EQ(t.rgba(4, 8)[3], 0) << "group 1 not selected";
    EXPECT_EQ(t.rgba(12, 8)[3], 255);

    // The star: its centre inked, the corners of the point's square not.
    glClear(GL_COLOR_BUFFER_BIT);
    ogl2_point_sprites_begin(12);
    const double middle[3] = {0.5, 0, 0};  // the group 1 point lands on pixel (8, 8)
    ogl2_point_batch_draw(b, middle, 0x1);
    ogl2_point_sprites_end();
    EXPECT_EQ(t.rgba(8, 8)[3], 255);
    EXPECT_EQ(t.rgba(2, 2)[3], 0);
    EXPECT_EQ(t.rgba(13, 2)[3], 0);
    EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
    ogl2_point_batch_reset(b);
    EXPECT_EQ(b.vertices.data, nullptr);
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

namespace {

GeomBatchVertex end(float x, float y, int pen, int linetype, int flags = 0)
{
    GeomBatchVertex v{};
    v.flags = flags, v.position[0] = x, v.position[1] = y, v.pen_coord = v.pen = pen, v.linetype = linetype;
    return v;
}

std::vector<float> buffer_floats(const GeomBatch& b)
{
    std::vector<float> out(size_t(b.vertices.byte_count) / 4);
    glBindBuffer(GL_ARRAY_BUFFER, b.vertices.name);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, b.vertices.byte_count, out.data());
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return out;
}

} // namespace

// Segments of one style share a range whatever their order; a fanned segment adds the
// other end and a side point across it for each of its records.
TEST_F(OglBatch, BuildSortsIntoRangesAndFans)
{
    const GeomBatchVertex plain[6] = {end(0, 0, 5, 1), end(1, 0, 5, 1), end(0, 1, 6, 1),
                                      end(1, 1, 6, 1), end(0, 2, 5, 1), end(1, 2, 5, 1)};
    GeomBatch b;
    ogl2_geom_batch_init(b);
    ASSERT_EQ(ogl2_geom_batch_build(b, 6, plain), 0);
    EXPECT_EQ(b.built, 1);
    ASSERT_EQ(b.range_count, 2);
    EXPECT_EQ(b.ranges[0].pen, 5);
    EXPECT_EQ(b.ranges[0].vertex_count, 4);
    EXPECT_EQ(b.ranges[1].first_vertex, 4);
    EXPECT_EQ(b.class_mask, 1) << "no class given: class 1";
    GeomBatchVertex fan[2] = {end(0, 0, 5, 1, GEOM_VERTEX_FAN), end(2, 0, 5, 1, GEOM_VERTEX_FAN)};
    fan[0].offset[2] = fan[1].offset[2] = 1;
    ASSERT_EQ(ogl2_geom_batch_build(b, 2, fan), 0);
    ASSERT_EQ(b.range_count, 1);
    EXPECT_EQ(b.ranges[0].vertex_count, 6);
    const std::vector<float> f = buffer_floats(b);
    // Side points: z x (2, 0, 0) = (0, 2, 0) off the start, minus (0, -2, 0) off the end.
    EXPECT_FLOAT_EQ(f[2 * 3 + 1], 2);
    EXPECT_FLOAT_EQ(f[5 * 3 + 0], 2);
    EXPECT_FLOAT_EQ(f[5 * 3 + 1], 2);
    ogl2_geom_batch_reset(b);
}

TEST_F(OglBatch, BuildEmptyAndOutOfMemory)
{
    GeomBatch b;
    ogl2_geom_batch_init(b);
    ASSERT_EQ(ogl2_geom_batch_build(b, 0, nullptr), 0);
    EXPECT_EQ(b.built, 1);
    EXPECT_EQ(b.range_count, 0);
    const GeomBatchVertex two[2] = {end(0, 0, 5, 1), end(1, 0, 5, 1)};
    {
        FailAlloc fail(1, true);
        EXPECT_EQ(ogl2_geom_batch_build(b, 2, two), -1);
    }
    EXPECT_EQ(b.built, 0);
    EXPECT_EQ(b.range_count, 0);
    EXPECT_EQ(b.vertices.byte_count, 0);
}
