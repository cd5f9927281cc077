// The primitive batcher on the software rasteriser: draw calls counted per run (block
// size, kind, width and line type end a run; pens do not), polylines connected across
// flushes, dash distances, and the bitmap texture cache telling pictures apart.
#include "ogl2/primbatch.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <vector>

#include "appearance/img.h"
#include "appearance/linetype.h"
#include "appearance/pen.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/oglaxes.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/penfixed.h"
#include "ogl2/pentex.h"
#include "ogl2/primline.h"
#include "support/failalloc.h"

#include "scenegl.h"
#include "testfbo.h"

namespace {

using scenegl::SceneGl;

constexpr int N = 16;

struct PrimBatch : SceneGl {
    ViewTransform vt{};
    ViewRect rect{0, 0, N, N, 1.0};
    std::unique_ptr<TestFbo> fbo;
    PrimBatcher b{};

    void SetUp() override
    {
        SceneGl::SetUp();
        pen_screen_color_set(model(), 5, 1, 0, 0);
        scenegl::fixed_pens_setup(model());
        fbo = std::make_unique<TestFbo>(N, N);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        // One unit a pixel.
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, VT_ORTHO, 0, N, 0, N, -1, 1);
        ogl2_view_combined_update(&vt);
        ASSERT_EQ(ogl2_batch_init(model(), &b, 1, rect, vt), 0);
    }
    void TearDown() override
    {
        ogl2_batch_free(&b);
        fbo.reset();
        scenegl::fixed_pens_free();
        SceneGl::TearDown();
    }
    std::vector<uint8_t> pixels()
    {
        std::vector<uint8_t> p(N * N * 4);
        glReadPixels(0, 0, N, N, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    const float* vertex(int k) const { return reinterpret_cast<const float*>(b.start + k * PRIM_VERTEX_BYTES); }
};

// 1,000 segments along row 8: four blocks, and not a pixel off the row (a polyline
// restarted from anywhere but its last point would leave one).
TEST_F(PrimBatch, PolylineConnectedAcrossFlushes)
{
    ogl2_batch_pen_set(&b, 5, 0);
    ogl2_batch_move_to_2d(&b, 0.5, 8.5);
    for (int i = 1; i <= 1000; ++i) ogl2_batch_line_to_2d(&b, 0.5 + 15.0 * i / 1000, 8.5);
    ogl2_batch_flush(&b);
    EXPECT_EQ(b.draw_calls, 4);
    const std::vector<uint8_t> px = pixels();
    for (int y = 0; y < N; ++y)
        for (int x = 1; x < N - 1; ++x) EXPECT_EQ(px[size_t(y * N + x) * 4], y == 8 ? 255 : 0) << x << "," << y;
}

// A flush streams the pending vertices into the batcher's buffer, draws from it and
// leaves no array buffer bound; the buffer starts with a store of the whole block.
TEST_F(PrimBatch, FlushStreamsTheBlockIntoItsBuffer)
{
    ASSERT_NE(b.stream.name, 0u);
    GLint size = 0;
    glBindBuffer(GL_ARRAY_BUFFER, b.stream.name);
    glGetBufferParameteriv(GL_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    EXPECT_EQ(size, PRIM_BLOCK_BYTES);
    ogl2_batch_pen_set(&b, 5, 0);
    ogl2_batch_segment(&b, 2.5, 4.5, 12.5, 4.5);
    ogl2_batch_segment(&b, 2.5, 10.5, 12.5, 10.5);
    ogl2_batch_flush(&b);
    EXPECT_EQ(b.draw_calls, 1);
    EXPECT_EQ(b.stream.data, nullptr);
    GLint bound = -1;
    glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &bound);
    EXPECT_EQ(bound, 0);
    float v[4][8];
    glBindBuffer(GL_ARRAY_BUFFER, b.stream.name);
    glGetBufferSubData(GL_ARRAY_BUFFER, 0, sizeof v, v);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const float want[4][2] = {{2.5f, 4.5f}, {12.5f, 4.5f}, {2.5f, 10.5f}, {12.5f, 10.5f}};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(v[k][0], want[k][0]) << k;
        EXPECT_EQ(v[k][1], want[k][1]) << k;
        EXPECT_EQ(v[k][3], 1.0f) << k;
        EXPECT_EQ(v[k][4], 5.0f) << "the pen travels with the vertex " << k;
    }
    const std::vector<uint8_t> px = pixels();
    for (int y : {4, 10}) EXPECT_EQ(px[size_t(y * N + 7) * 4], 255) << y;
    EXPECT_EQ(px[size_t(7 * N + 7) * 4], 0);
}

// A block of points is drawn as sprites in the batcher's point size: the two ends of
// what would be a line light up, the pixels between them stay dark.
TEST_F(PrimBatch, PointBlocksDrawSpritesAtTheirVertices)
{
    ogl2_batch_pen_set(&b, 5, 0);
    ogl2_batch_segment(&b, 3.5, 8.5, 12.5, 8.5);
    b.kind = PRIM_POINTS;
    b.point_size = 3;
    ogl2_batch_flush(&b);
    EXPECT_EQ(b.draw_calls, 1);
    const std::vector<uint8_t> px = pixels();
    auto red = [&](int x, int y) { return int(px[size_t(y * N + x) * 4]); };
    EXPECT_EQ(red(3, 8), 255) << "first point";
    EXPECT_EQ(red(12, 8), 255) << "second point";
    EXPECT_EQ(red(8, 8), 0) << "no line between them";
}

// Solid lines carry no dash distance; a dashed type sums the segment lengths, and
// setting the same type again restarts the pattern without ending the run.
TEST_F(PrimBatch, DashDistances)
{
    ogl2_batch_move_to_2d(&b, 0, 0);
    ogl2_batch_line_to_2d(&b, 3, 4);
    EXPECT_EQ(vertex(1)[5], 0);
    ogl2_batch_line_type_set(&b, 2);
    EXPECT_EQ(b.draw_calls, 1);
    ogl2_batch_line_to_2d(&b, 3, 8);
    ogl2_batch_line_to_2d(&b, 6, 12);
    ogl2_batch_line_type_set(&b, 2);
    ogl2_batch_line_to_2d(&b, 6, 13);
    EXPECT_EQ(b.draw_calls, 1);
    EXPECT_FLOAT_EQ(vertex(1)[5], 4);
    EXPECT_FLOAT_EQ(vertex(3)[5], 9);
    EXPECT_FLOAT_EQ(vertex(4)[5], 0) << "restarted";
    EXPECT_FLOAT_EQ(vertex(5)[5], 1);
}

// What ends a pending run of lines.
TEST_F(PrimBatch, WhatEndsARun)
{
    const TexturedTriangleDesc pen_only{5, nullptr, nullptr, nullptr, {}};
    const struct {
        const char* what;
        std::function<void(PrimBatcher*)> change;
        int flushes;
    } rows[] = {
        {"pen", [](PrimBatcher* p) { ogl2_batch_pen_set(p, 5, 0); }, 0},
        {"same width", [](PrimBatcher* p) { ogl2_batch_line_width_set(p, 0, 0); }, 0},
        {"width", [](PrimBatcher* p) { ogl2_batch_line_width_set(p, 0, 2); }, 1},
        {"line type", [](PrimBatcher* p) { ogl2_batch_line_type_set(p, 3); }, 1},
        {"kind, there and back", [&](PrimBatcher* p) { ogl2_batch_textured_triangle(p, 0, 0, 1, 0, 0, 1, pen_only); }, 2},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        PrimBatcher q{};
        ASSERT_EQ(ogl2_batch_init(model(), &q, 1, rect, vt), 0);
        ogl2_batch_segment(&q, 1, 1, 5, 5);
        r.change(&q);
        ogl2_batch_segment(&q, 5, 5, 9, 1);
        EXPECT_EQ(q.draw_calls, r.flushes);
        ogl2_batch_free(&q);
    }
    ogl2_batch_line_width_set(&b, 0, 2);
    ogl2_batch_line_width_set(&b, 0, 0);
    EXPECT_EQ(b.line_width, 1.0f) << "pen 0 has no width of its own";
}

// A bitmap becomes one texture for all its triangles; a new picture at the same
// address (same size) is a new texture, not the old picture again.
TEST_F(PrimBatch, BitmapTextureFollowsThePixels)
{
    std::vector<uint8_t> bgra(4 * 4 * 4);
    auto fill = [&](uint8_t bl, uint8_t g, uint8_t r) {
        for (size_t i = 0; i < bgra.size(); i += 4) bgra[i] = bl, bgra[i + 1] = g, bgra[i + 2] = r, bgra[i + 3] = 255;
    };
    ImageInfo info{};
    info.width = info.height = 4;
    TexturedTriangleDesc d{1, nullptr, &info, bgra.data(), {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}};
    auto quad = [&] {
        ogl2_batch_textured_triangle(&b, 0, 0, N, 0, N, N, d);
        d.corner[1] = {1, 1, 1}, d.corner[2] = {0, 1, 1};
        ogl2_batch_textured_triangle(&b, 0, 0, N, N, 0, N, d);
        d.corner[1] = {1, 0, 1}, d.corner[2] = {1, 1, 1};
        ogl2_batch_flush(&b);
    };
    fill(0, 0, 255);
    quad();
    EXPECT_EQ(b.draw_calls, 1) << "both triangles on one texture";
    EXPECT_GT(pixels()[size_t(8 * N + 8) * 4], 200);
    fill(0, 255, 0);
    quad();
    const std::vector<uint8_t> px = pixels();
    EXPECT_LT(px[size_t(8 * N + 8) * 4], 40);
    EXPECT_GT(px[size_t(8 * N + 8) * 4 + 1], 200);
}

// ---- the line state kept between the batcher's own runs ----

constexpr int M = 64;

// Lines on a 64-pixel target, one unit a pixel, and what a caller draws between them.
struct PrimLines : PrimBatch {
    std::unique_ptr<TestFbo> big;
    ViewTransform wide{};
    bool own_linetypes = false;
    void SetUp() override
    {
        PrimBatch::SetUp();
        // Dashed line types to draw: the batcher builds their textures.
        if (linetype_count() < 3) {
            linetype_table_clear(model());
            ASSERT_EQ(linetype_defaults_set(model()), 0);
            own_linetypes = true;
        }
        ASSERT_GE(linetype_count(), 3);
        big = std::make_unique<TestFbo>(M, M);
        ogl2_view_transform_init(&wide);
        ogl2_view_projection_set(&wide, VT_ORTHO, 0, M, 0, M, -1, 1);
        ogl2_view_combined_update(&wide);
        clear();
    }
    void TearDown() override
    {
        big.reset();
        // With the context still current: the names are its own.
        ogl2_batch_free(&b);
        ogl2_linetype_textures_free_all();
        if (own_linetypes) linetype_table_clear(model());
        PrimBatch::TearDown();
    }
    static void clear()
    {
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
    }
    static std::vector<uint8_t> read()
    {
        std::vector<uint8_t> p(M * M * 4);
        glReadPixels(0, 0, M, M, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }
    static int lit(const std::vector<uint8_t>& p, int y0 = 0, int y1 = M)
    {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = 0; x < M; ++x) {
                const uint8_t* c = &p[size_t(y * M + x) * 4];
                n += (c[0] | c[1] | c[2] | c[3]) != 0;  // colour shows whatever the alpha
            }
        return n;
    }
    // A textured quad over rows 0..15 through the fixed-function pipeline, as the
    // plot device's pictures are drawn.
    static void caller_quad(GLuint texture)
    {
        glMatrixMode(GL_PROJECTION);
        glLoadIdentity();
        glOrtho(0, M, 0, M, -1, 1);
        glMatrixMode(GL_MODELVIEW);
        glLoadIdentity();
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glColor4f(0.5f, 1, 1, 1);
        glBegin(GL_TRIANGLE_FAN);
        glTexCoord2f(0, 0), glVertex2f(0, 0);
        glTexCoord2f(1, 0), glVertex2f(M, 0);
        glTexCoord2f(1, 1), glVertex2f(M, 16);
        glTexCoord2f(0, 1), glVertex2f(0, 16);
        glEnd();
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
        glColor4f(1, 1, 1, 1);
    }
    // 300 segments (a flush of the block on the way) along row y.
    static void row(PrimBatcher* p, double y)
    {
        ogl2_batch_move_to_2d(p, 0, y);
        for (int i = 1; i <= 300; ++i) ogl2_batch_line_to_2d(p, M * i / 300.0, y);
    }
};

// The same vertices as the batcher makes, drawn the fixed-function way the batcher drew
// its lines before it had a program.
void fixed_lines(const ViewTransform& t, const std::vector<float>& v, int linetype, double scale, float width)
{
    glUseProgram(0);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(t.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(t.modelview);
    ogl2_pen_color_lookup_fixed();
    ogl2_linetype_begin_fixed();
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, 32, v.data());
    for (int unit = 0; unit < 2; ++unit) {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(1, GL_FLOAT, 32, v.data() + 4 + unit);
    }
    glClientActiveTexture(GL_TEXTURE0);
    glLineWidth(width);
    ogl2_linetype_texture_bind(linetype, scale, width);
    glDrawArrays(GL_LINES, 0, GLsizei(v.size() / 8));
    for (int unit = 1; unit >= 0; --unit) {
        glClientActiveTexture(GL_TEXTURE0 + unit);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    }
    glDisableClientState(GL_VERTEX_ARRAY);
    glLineWidth(1);
    ogl2_linetype_end();
    ogl2_linetype_end_fixed();
}

// Solid and dashed spirals of two pens, across three blocks: pixel for pixel what the
// fixed-function lines give.
TEST_F(PrimLines, SameLinesAsTheFixedFunctionPipeline)
{
    const struct {
        int linetype, addend;
    } rows[] = {{1, 0}, {2, 0}, {2, 2}, {3, 1}, {1, 3}};
    int solid = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(testing::Message() << "line type " << r.linetype << ", width + " << r.addend);
        PrimBatcher q{};
        ASSERT_EQ(ogl2_batch_init(model(), &q, 1.0 / 24, rect, wide), 0);
        ogl2_batch_line_type_set(&q, r.linetype);
        ogl2_batch_line_width_set(&q, 0, r.addend);
        std::vector<float> v;
        double x = 32 + 4, y = 32, dist = 0;
        for (int k = 1; k <= 600; ++k) {
            const int pen = k / 50 % 2 ? 5 : 1;
            const double a = k * 0.05, rr = 4 + k * 0.045;
            const double nx = 32 + rr * std::cos(a), ny = 32 + rr * std::sin(a);
            const double next = dist + std::hypot(nx - x, ny - y);
            ogl2_batch_pen_set(&q, pen, 0);
            ogl2_batch_move_to_2d_dist(&q, x, y, dist);
            ogl2_batch_line_to_2d_dist(&q, nx, ny, next);
            const float d = r.linetype > 1 ? float(dist) : 0, e = r.linetype > 1 ? float(next) : 0;
            for (const float f : {float(x), float(y), 0.f, 1.f, float(pen), d, 0.f, 0.f}) v.push_back(f);
            for (const float f : {float(nx), float(ny), 0.f, 1.f, float(pen), e, 0.f, 0.f}) v.push_back(f);
            x = nx, y = ny, dist = next;
        }
        const float width = q.line_width;
        const ViewTransform working = q.working;
        ogl2_batch_free(&q);
        const std::vector<uint8_t> ours = read();
        clear();
        fixed_lines(working, v, r.linetype, 1.0 / 24, width);
        const std::vector<uint8_t> theirs = read();
        clear();
        int differ = 0;
        for (size_t i = 0; i < ours.size(); ++i) differ += ours[i] != theirs[i];
        EXPECT_EQ(differ, 0);
        EXPECT_GT(lit(ours), 200);
        if (r.linetype == 1 && r.addend == 0) solid = lit(ours);
        if (r.linetype == 2 && r.addend == 0) {
            EXPECT_LT(lit(ours), solid * 9 / 10) << "no gaps";
        }
    }
}

// Dashed lines repeat at their line type's pattern length: a base length of 0.5 mm, line
// type 2 "8.5, 4" a 4.25 mm dash and a 2 mm gap (6.25 mm), line type 4 "5, 2.5" 2.5 mm and
// 1.25 mm (3.75 mm). Half a millimetre a pixel, through the batcher's program and the
// fixed-function set-up alike; inked pixels are the pen's red, opaque, the gaps empty.
TEST_F(PrimLines, DashesRepeatAtTheLineTypesPatternLength)
{
    ASSERT_EQ(linetype_pattern_length(model(), 2), 6.25);
    ASSERT_EQ(linetype_pattern_length(model(), 4), 3.75);
    constexpr int W = 256;
    constexpr double mm_per_pixel = 0.5;
    TestFbo row_fbo(W, 4);
    ViewTransform t{};
    ogl2_view_transform_init(&t);
    ogl2_view_projection_set(&t, VT_ORTHO, 0, W, 0, 4, -1, 1);
    ogl2_view_combined_update(&t);
    const ViewRect r{0, 0, W, 4, 1.0};
    const struct {
        int linetype;
        double dash, gap;  // mm
    } rows[] = {{2, 4.25, 2}, {4, 2.5, 1.25}};
    for (const auto& k : rows) {
        for (const bool program : {true, false}) {
            SCOPED_TRACE(testing::Message() << "line type " << k.linetype << (program ? ", program" : ", fixed"));
            glClearColor(0, 0, 0, 0);
            glClear(GL_COLOR_BUFFER_BIT);
            PrimBatcher q{};
            ASSERT_EQ(ogl2_batch_init(model(), &q, mm_per_pixel, r, t), 0);
            if (program) {
                ogl2_batch_line_type_set(&q, k.linetype);
                ogl2_batch_pen_set(&q, 5, 0);
                ogl2_batch_move_to_2d(&q, 0, 1.5);
                ogl2_batch_line_to_2d(&q, W, 1.5);
                ogl2_batch_free(&q);
            } else {
                const ViewTransform working = q.working;
                ogl2_batch_free(&q);
                const std::vector<float> v = {0, 1.5f, 0, 1, 5, 0, 0, 0, float(W), 1.5f, 0, 1, 5, float(W), 0, 0};
                fixed_lines(working, v, k.linetype, mm_per_pixel, 1);
            }
            std::vector<uint8_t> p(size_t(W) * 4 * 4);
            glReadPixels(0, 0, W, 4, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
            // The line runs along the centres of row 1; the rows beside it stay empty.
            const int y = 1;
            for (int x = 0; x < W; ++x)
                for (const int other : {0, 2, 3})
                    for (int ch = 0; ch < 4; ++ch) ASSERT_EQ(p[size_t(other * W + x) * 4 + ch], 0) << x << " " << other;
            std::vector<int> starts, ends;  // dash runs
            bool on = false;
            int foreign = 0;
            for (int x = 0; x < W; ++x) {
                const uint8_t* c = &p[size_t(y * W + x) * 4];
                const bool ink = c[3] != 0 || c[0] != 0 || c[1] != 0 || c[2] != 0;
                foreign += ink && !(c[0] == 255 && c[1] == 0 && c[2] == 0 && c[3] == 255);
                if (ink && !on) starts.push_back(x);
                if (!ink && on) ends.push_back(x);
                on = ink;
            }
            EXPECT_EQ(foreign, 0) << "every inked pixel the pen's opaque red";
            const double period = (k.dash + k.gap) / mm_per_pixel;
            ASSERT_GE(starts.size(), size_t(W / period) - 1);
            EXPECT_EQ(starts[0], 0) << "the pattern starts with its dash";
            EXPECT_NEAR(double(starts.back() - starts[0]) / double(starts.size() - 1), period, 0.25);
            for (size_t i = 0; i < ends.size(); ++i)
                EXPECT_NEAR(ends[i] - starts[i], k.dash / mm_per_pixel, 1.5) << "dash " << i;
        }
    }
}

// A caller drawing between two batches (after the flush the batcher asks for) draws as
// if no batcher had been there; two batchers taking turns keep their own transforms.
TEST_F(PrimLines, CallersAndOtherBatchersBetweenRuns)
{
    GLuint texture = 0;
    const uint8_t texels[16] = {255, 0, 0, 255, 0, 255, 0, 255, 0, 0, 255, 255, 255, 255, 255, 128};
    glGenTextures(1, &texture);
    glBindTexture(GL_TEXTURE_2D, texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 2, 2, 0, GL_RGBA, GL_UNSIGNED_BYTE, texels);
    glBindTexture(GL_TEXTURE_2D, 0);
    caller_quad(texture);
    const std::vector<uint8_t> alone = read();
    clear();

    PrimBatcher q{};
    ASSERT_EQ(ogl2_batch_init(model(), &q, 1, rect, wide), 0);
    ogl2_batch_pen_set(&q, 5, 0);
    ogl2_batch_line_type_set(&q, 2);
    row(&q, 40.5);
    ASSERT_TRUE(ogl2_prim_line_state_is_set()) << "kept after the block's flush";
    ogl2_batch_flush(&q);
    EXPECT_FALSE(ogl2_prim_line_state_is_set());
    caller_quad(texture);
    row(&q, 50.5);
    ogl2_batch_free(&q);
    const std::vector<uint8_t> px = read();
    EXPECT_TRUE(std::equal(alone.begin(), alone.begin() + 16 * M * 4, px.begin())) << "the quad as drawn alone";
    EXPECT_GT(lit(px, 40, 41), 0);
    EXPECT_GT(lit(px, 50, 51), 0);
    glDeleteTextures(1, &texture);
    clear();

    // One batcher in window units, one shifted 10 units up by its axes: each run of
    // either lands where its own transform puts it.
    ViewAxes axes{};
    for (int k = 0; k < 3; ++k) axes.axes[k][k] = 1;
    axes.origin[1] = 10;
    DisplayRecord display{};
    display.pen_scale = 1;
    PrimBatcher a{}, s{};
    ASSERT_EQ(ogl2_batch_init(model(), &a, 1, rect, wide), 0);
    ASSERT_EQ(ogl2_batch_init_user_axes(model(), &s, rect, wide, axes, display), 0);
    ogl2_batch_pen_set(&a, 5, 0);
    ogl2_batch_pen_set(&s, 5, 0);
    row(&a, 20.5);
    row(&s, 20.5);
    row(&a, 25.5);
    row(&s, 25.5);
    ogl2_batch_free(&a);
    ogl2_batch_free(&s);
    const std::vector<uint8_t> two = read();
    for (int y = 0; y < M; ++y) {
        const bool line = y == 20 || y == 25 || y == 30 || y == 35;
        EXPECT_EQ(lit(two, y, y + 1) > 0, line) << "row " << y;
    }
}

// What the batcher's lines leave once it ends: the caller's texture bindings, texture
// matrices and environments, alpha test and line width, program 0 and its own matrices.
TEST_F(PrimLines, StateAfterTheBatcherAsBefore)
{
    GLuint ones[2] = {0, 0};
    glGenTextures(2, ones);
    const double texture_matrix[16] = {2, 0, 0, 0, 0, 3, 0, 0, 0, 0, 1, 0, 0.25, 0, 0, 1};
    for (int unit = 0; unit < 2; ++unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_1D, ones[unit]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, unit ? GL_ADD : GL_MODULATE);
        glMatrixMode(GL_TEXTURE);
        glLoadMatrixd(texture_matrix);
    }
    glActiveTexture(GL_TEXTURE0);
    glMatrixMode(GL_MODELVIEW);
    glEnable(GL_ALPHA_TEST);
    glAlphaFunc(GL_GREATER, 0.25f);
    glLineWidth(2);

    PrimBatcher q{};
    ASSERT_EQ(ogl2_batch_init(model(), &q, 1, rect, wide), 0);
    ogl2_batch_line_type_set(&q, 2);
    row(&q, 10.5);
    ogl2_batch_line_width_set(&q, 0, 2);
    row(&q, 20.5);
    ogl2_batch_free(&q);
    EXPECT_GT(lit(read()), 0);

    for (int unit = 0; unit < 2; ++unit) {
        SCOPED_TRACE(unit);
        glActiveTexture(GL_TEXTURE0 + unit);
        GLint bound = -1, env = 0, depth = 0;
        glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
        EXPECT_EQ(GLuint(bound), ones[unit]);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &env);
        EXPECT_EQ(env, unit ? GL_ADD : GL_MODULATE);
        double m[16];
        glGetDoublev(GL_TEXTURE_MATRIX, m);
        EXPECT_TRUE(std::equal(m, m + 16, texture_matrix));
        glGetIntegerv(GL_TEXTURE_STACK_DEPTH, &depth);
        EXPECT_EQ(depth, 1);
        EXPECT_FALSE(glIsEnabled(GL_TEXTURE_1D));
    }
    glActiveTexture(GL_TEXTURE0);
    GLint active = 0, program = -1, alpha_func = 0;
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    EXPECT_EQ(active, GL_TEXTURE0);
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    EXPECT_EQ(program, 0);
    EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
    glGetIntegerv(GL_ALPHA_TEST_FUNC, &alpha_func);
    EXPECT_EQ(alpha_func, GL_GREATER);
    GLfloat width = 0;
    glGetFloatv(GL_LINE_WIDTH, &width);
    EXPECT_EQ(width, 2.0f);
    double projection[16];
    glGetDoublev(GL_PROJECTION_MATRIX, projection);
    for (int i = 0; i < 16; ++i) EXPECT_NEAR(projection[i], wide.projection[i], 1e-12) << i;

    glDisable(GL_ALPHA_TEST);
    glLineWidth(1);
    for (int unit = 1; unit >= 0; --unit) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_1D, 0);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
        glMatrixMode(GL_TEXTURE);
        glLoadIdentity();
    }
    glMatrixMode(GL_MODELVIEW);
    glDeleteTextures(2, ones);
}

TEST_F(PrimBatch, NoBlockNoBatcher)
{
    PrimBatcher q{};
    {
        FailAlloc fail(1);
        EXPECT_EQ(ogl2_batch_init(model(), &q, 1, rect, vt), -1);
    }
    EXPECT_EQ(q.start, nullptr);
    ogl2_batch_free(&q);
}

} // namespace

// A context made again (a test after a test, a restart of the views) gives GL names out
// again: the line program kept from the ended context must not be taken for whatever
// program of the new one now has its name. The old context ends here without freeing
// the program, as a context does that is lost rather than closed.
TEST(PrimLineContext, ANewContextBuildsItsOwnLineProgram)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ASSERT_EQ(CreateDumvaZevuroz(), 0);
    ViewTransform vt{};
    ogl2_view_transform_init(&vt);
    ogl2_view_projection_set(&vt, VT_ORTHO, 0, 16, 0, 16, -1, 1);
    ogl2_view_combined_update(&vt);
    const PrimLineDraw d{0, 0, 0, 1, 0, &vt, &vt};
    ASSERT_EQ(ogl2_prim_lines_draw(d, 0), 1);
    GLint old = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &old);
    ASSERT_GT(old, 0);
    ogl2_prim_line_state_end();
    ogl2_dummy_context_destroy();

    ASSERT_EQ(CreateDumvaZevuroz(), 0);
    std::vector<GLuint> others;
    while (others.size() < size_t(old) + 8 && (others.empty() || others.back() != GLuint(old)))
        others.push_back(glCreateProgram());
    ASSERT_EQ(glIsProgram(GLuint(old)), GL_TRUE) << "the old name belongs to another program now";
    EXPECT_EQ(ogl2_prim_lines_draw(d, 0), 1);
    GLint now = 0, linked = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &now);
    EXPECT_NE(now, old);
    if (now > 0) glGetProgramiv(GLuint(now), GL_LINK_STATUS, &linked);
    EXPECT_EQ(linked, GL_TRUE);
    ogl2_prim_line_state_end();
    for (GLuint p : others) glDeleteProgram(p);
    while (glGetError() != GL_NO_ERROR) {
    }
    gl_test_context_end();
    WxSession::pump();
}
