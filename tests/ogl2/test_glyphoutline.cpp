// Glyph outlines and their grid, without GL: cubic approximation, texel packing, and
// the windings a cell's list and base give against the face's own outline.
#include "ogl2/bezflat.h"
#include "ogl2/glyphgrid.h"
#include "ogl2/glyphoutline.h"

#include "platform/fontface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

namespace {

// Releases the cached font faces when the test's scope ends. A failed ASSERT returns from the test
// early, and the destructor still runs then.
struct FontsReleased {
    ~FontsReleased() { font_faces_release(); }
};

// Callback for the flattener. q holds three points as x, y pairs (start, control, end), and the
// six numbers are copied out.
void collect(void* user, const double* q)
{
    auto* out = static_cast<std::vector<std::vector<double>>*>(user);
    out->emplace_back(q, q + 6);
}

// Coordinate k (0 for x, 1 for y) of the cubic at t, from the Bernstein form. Point i has its
// coordinates at c[2 * i] and c[2 * i + 1].
double cubic_at(const double* c, int k, double t)
{
    double u = 1 - t;
    return u * u * u * c[k] + 3 * u * u * t * c[2 + k] + 3 * u * t * t * c[4 + k] + t * t * t * c[6 + k];
}

} // namespace

TEST(BezierFlatten, ElevatedQuadraticGivesItselfOtherCubicsUpToFour)
{
    // Quadratic (0,0) (3,6) (6,0) raised to a cubic.
    double q0[2] = {0, 0}, q1[2] = {3, 6}, q2[2] = {6, 0};
    double cubic[8];
    // Each inner control lies two thirds of the way from an end to the quadratic's control, which
    // gives (0,0) (2,4) (4,4) (6,0). The cubic term 6 - 3*4 + 3*2 - 0 is then zero, so one
    // quadratic can reproduce the curve.
    for (int k = 0; k < 2; ++k) {
        cubic[k] = q0[k];
        cubic[2 + k] = q0[k] + 2.0 / 3 * (q1[k] - q0[k]);
        cubic[4 + k] = q2[k] + 2.0 / 3 * (q1[k] - q2[k]);
        cubic[6 + k] = q2[k];
    }
    std::vector<std::vector<double>> quads;
    EXPECT_EQ(ogl2_bezier_flatten(cubic, 2, 1.0 / 256, 2, collect, &quads), 1);
    ASSERT_EQ(quads.size(), 1u);
    std::vector<double> self = {0, 0, 3, 6, 6, 0};
    for (int i = 0; i < 6; ++i) EXPECT_NEAR(quads[0][size_t(i)], self[size_t(i)], 1e-12);

    struct Row {
        const char* what;
        double c[8];
        double tolerance;
        int expect_min, expect_max;
    } rows[] = {
        {"s-curve", {0, 0, 1, 1, 0, 1, 1, 0}, 1.0 / 256, 2, 4},
        {"no tolerance", {0, 0, 1, 1, 0, 1, 1, 0}, 0, 4, 4},
        {"loose tolerance", {0, 0, 1, 1, 0, 1, 1, 0}, 10, 1, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        quads.clear();
        int n = ogl2_bezier_flatten(r.c, 2, r.tolerance, 2, collect, &quads);
        // The return value must equal the number of times the callback ran.
        EXPECT_EQ(n, int(quads.size()));
        EXPECT_GE(n, r.expect_min);
        EXPECT_LE(n, r.expect_max);
        // The pieces join up from the cubic's start to its end, through points on it.
        EXPECT_EQ(quads.front()[0], r.c[0]);
        EXPECT_EQ(quads.back()[5], r.c[7]);
        for (size_t i = 1; i < quads.size(); ++i) {
            EXPECT_EQ(quads[i][0], quads[i - 1][4]);
            // Pieces cover equal steps of the parameter, so join i of n lies at t = i / n. On the
            // s-curve cut in two, the join has x = 3/8 + 1/8 = 0.5.
            double t = double(i) / double(quads.size());
            EXPECT_NEAR(quads[i][0], cubic_at(r.c, 0, t), 1e-12);
        }
    }
}

TEST(GlyphOutline, LetterLIsOneContourOfFourLines)
{
    FontsReleased guard;
    FontFace* face = nullptr;
    ASSERT_GE(font_face_get(&face, "DejaVu Sans", 0, 0), 0);
    FontShapeResult s{};
    ASSERT_EQ(font_shape(&s, face, u"l", 1, 0, 1), 0);
    FontGlyphBox box;
    ASSERT_EQ(font_glyph_box(face, s.glyphs[0].glyph, &box), 0);
    GlyphOutline o;
    ASSERT_EQ(ogl2_glyph_outline_capture(&o, face, s.glyphs[0].glyph, box.left, box.bottom,
                                         std::max(box.width, box.height)),
              0);
    // Four lines take five texels: one for the start of the contour, then one for the end point of
    // each line.
    ASSERT_EQ(o.count, 5);
    EXPECT_EQ(o.texels[0], 0) << "contour start";
    for (int i = 1; i < 5; ++i) {
        const uint16_t* prev = o.texels + 4 * (i - 1);
        const uint16_t* t = o.texels + 4 * i;
        // Zero in the first component is kept for contour starts, so a texel that ends a line must
        // never have it.
        EXPECT_NE(t[0], 0);
        for (int k = 0; k < 2; ++k) {
            // A line is stored as a quadratic whose control is the midpoint of its ends. On-points
            // and controls have separate unpacking functions, and the tolerance leaves room for
            // the rounding to 16 bits.
            double mid = (ogl2_glyph_unpack_on(prev[2 + k]) + ogl2_glyph_unpack_on(t[2 + k])) / 2;
            EXPECT_NEAR(ogl2_glyph_unpack_control(t[k]), mid, 1e-4);
        }
    }
    // The box is exact: the stem spans it, its larger side is 1.
    EXPECT_EQ(o.texels[4 * 4 + 2], o.texels[2]);
    EXPECT_EQ(o.texels[4 * 4 + 3], o.texels[3]);
    ogl2_glyph_outline_free(&o);
    font_shape_result_free(&s);
}

namespace {

// Crossings of the quadratic p0 c p1 with the line y = yc at x < px, each counted
// with the sign of the curve's direction there; roots in [0, 1).
int crossings_left(const double* p0, const double* c, const double* p1, double yc, double px,
                   std::vector<double>* xs = nullptr)
{
    // y(t) - yc written as a*t*t + b*t + k. For the line (0.2, 0) to (0.2, 1) with yc = 0.5 this
    // gives a = 0, b = 1, k = -0.5. The root is t = 0.5 with dy = 1, so any px beyond 0.2 gets +1.
    double a = p0[1] - 2 * c[1] + p1[1], b = 2 * (c[1] - p0[1]), k = p0[1] - yc;
    double roots[2];
    int n = 0;
    // A midpoint control makes a zero up to rounding, and the quadratic formula would then divide
    // by almost nothing. With b zero too, the line is horizontal and has no crossing to count.
    if (std::fabs(a) < 1e-14) {
        if (b != 0) roots[n++] = -k / b;
    } else {
        double d = b * b - 4 * a * k;
        if (d >= 0) {
            roots[n++] = (-b - std::sqrt(d)) / (2 * a);
            roots[n++] = (-b + std::sqrt(d)) / (2 * a);
        }
    }
    int w = 0;
    for (int i = 0; i < n; ++i) {
        double t = roots[i];
        // The end t = 1 belongs to the next curve as its t = 0, so a crossing exactly at a shared
        // point is counted once.
        if (t < 0 || t >= 1) continue;
        double dy = 2 * a * t + b;
        // The curve only touches the row's line here and turns back, which leaves the winding as
        // it was.
        if (dy == 0) continue;
        double x = (1 - t) * (1 - t) * p0[0] + 2 * t * (1 - t) * c[0] + t * t * p1[0];
        // Every crossing is recorded, also those at or right of px, which do not count in the
        // result.
        if (xs) xs->push_back(x);
        if (x < px) w += dy > 0 ? 1 : -1;
    }
    return w;
}

// The face's own outline in box units, as quadratics (lines with midpoint controls).
struct RefOutline {
    std::vector<std::array<double, 6>> quads;
    double left, bottom, side;
    // End of the last segment, where the next one starts. The decomposition callbacks pass only
    // the new points, so it must be updated after each of them.
    double cur[2];
};

// Opens the font file again through FreeType and reads the outline in unscaled font units, so the
// reference never goes through the texel packing under test.
RefOutline ref_outline(const FontFace* face, uint32_t glyph, const FontGlyphBox& box)
{
    RefOutline ref{};
    ref.left = box.left, ref.bottom = box.bottom, ref.side = std::max(box.width, box.height);
    FT_Library lib;
    FT_Init_FreeType(&lib);
    FT_Face f;
    FontFaceId id = font_face_id(face);
    if (FT_New_Face(lib, id.path, id.index, &f) == 0 &&
        FT_Load_Glyph(f, glyph, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING) == 0) {
        // Both axes are divided by the larger side of the box, which keeps the proportions. With
        // left = 100 and side = 1000, x = 600 becomes 0.5.
        auto X = [&](const FT_Vector* v) { return (v->x - ref.left) / ref.side; };
        auto Y = [&](const FT_Vector* v) { return (v->y - ref.bottom) / ref.side; };
        // FreeType takes plain function pointers, so the lambdas below cannot capture anything and
        // get their state through the user pointer.
        struct Ctx {
            RefOutline* r;
            decltype(X)* x;
            decltype(Y)* y;
        } ctx{&ref, &X, &Y};
        // Zero initialisation also clears shift and delta, so the points arrive unchanged.
        FT_Outline_Funcs fn{};
        fn.move_to = [](const FT_Vector* p, void* u) {
            auto* c = static_cast<Ctx*>(u);
            c->r->cur[0] = (*c->x)(p), c->r->cur[1] = (*c->y)(p);
            return 0;
        };
        fn.line_to = [](const FT_Vector* p, void* u) {
            auto* c = static_cast<Ctx*>(u);
            double x = (*c->x)(p), y = (*c->y)(p);
            c->r->quads.push_back({c->r->cur[0], c->r->cur[1], (c->r->cur[0] + x) / 2, (c->r->cur[1] + y) / 2, x, y});
            c->r->cur[0] = x, c->r->cur[1] = y;
            return 0;
        };
        fn.conic_to = [](const FT_Vector* cp, const FT_Vector* p, void* u) {
            auto* c = static_cast<Ctx*>(u);
            double x = (*c->x)(p), y = (*c->y)(p);
            c->r->quads.push_back({c->r->cur[0], c->r->cur[1], (*c->x)(cp), (*c->y)(cp), x, y});
            c->r->cur[0] = x, c->r->cur[1] = y;
            return 0;
        };
        // A nonzero return stops the decomposition and becomes its result, so a cubic segment
        // fails the expectation below.
        fn.cubic_to = [](const FT_Vector*, const FT_Vector*, const FT_Vector*, void*) { return 1; };
        EXPECT_EQ(FT_Outline_Decompose(&f->glyph->outline, &fn, &ctx), 0) << "TrueType outlines only";
        FT_Done_Face(f);
    }
    FT_Done_FreeType(lib);
    return ref;
}

// Winding at a point as the glyph program finds it: the cell's base winding plus the
// crossings of the cell's curves left of the point.
int grid_winding(const GlyphGrid& g, const std::vector<uint16_t>& texels, double px, int row)
{
    // Cells are stored row by row. The clamp keeps a px at or beyond the edge of the box in the
    // outermost column.
    int cell = row * glyph_grid_size + std::clamp(int(px * glyph_grid_size), 0, glyph_grid_size - 1);
    uint32_t word = g.words[cell];
    int w = glyph_cell_winding(word);
    // The test follows the centre line of the row, so yc depends on the row alone.
    double yc = (row + 0.5) / glyph_grid_size;
    double cur[2] = {0, 0};
    for (uint32_t i = 0; i < glyph_cell_count(word); ++i) {
        const uint16_t* t = &texels[4 * size_t(glyph_cell_first(word) + i)];
        double on[2] = {ogl2_glyph_unpack_on(t[2]), ogl2_glyph_unpack_on(t[3])};
        // The first texel of a list only supplies the start of the next curve, and a zero control
        // starts another contour. A list of n texels therefore holds at most n - 1 curves.
        if (t[0] != 0 && i > 0) {
            double c[2] = {ogl2_glyph_unpack_control(t[0]), ogl2_glyph_unpack_control(t[1])};
            w += crossings_left(cur, c, on, yc, px);
        }
        cur[0] = on[0], cur[1] = on[1];
    }
    return w;
}

} // namespace

TEST(GlyphGrid, WindingOfCellsMatchesTheFaceOutline)
{
    FontsReleased guard;
    const char16_t* faces[] = {u"DejaVu Sans", u"DejaVu Serif"};
    for (const char16_t* name : faces) {
        FontFace* face = nullptr;
        // The wide names only tell the two rounds apart, by comparing pointers into the array. The
        // face is looked up by the narrow name.
        ASSERT_GE(font_face_get(&face, name == faces[0] ? "DejaVu Sans" : "DejaVu Serif", 0, 0), 0);
        FontShapeResult s{};
        ASSERT_EQ(font_shape(&s, face, u"o8&@\u00DF%", 6, 0, 6), 0);
        for (int gi = 0; gi < s.count; ++gi) {
            uint32_t glyph = s.glyphs[gi].glyph;
            SCOPED_TRACE(gi);
            FontGlyphBox box;
            ASSERT_EQ(font_glyph_box(face, glyph, &box), 0);
            GlyphOutline o;
            ASSERT_EQ(ogl2_glyph_outline_capture(&o, face, glyph, box.left, box.bottom,
                                                 std::max(box.width, box.height)),
                      0);
            const uint32_t base = 1000;  // the outline stored behind other glyphs' texels
            GlyphGrid g{};
            ASSERT_EQ(ogl2_glyph_grid_build(&g, o.texels, o.count, base), 0);
            // The page's buffer from `base` on: the outline, then the cells' own lists.
            std::vector<uint16_t> buffer(4 * base, 0xFFFF);
            // The order matters: the cells' indices count from the start of the buffer, with the
            // outline at base and the lists right behind it. The filler in front makes an index
            // that ignores base read wrong points.
            buffer.insert(buffer.end(), o.texels, o.texels + 4 * o.count);
            buffer.insert(buffer.end(), g.lists, g.lists + 4 * g.list_count);
            RefOutline ref = ref_outline(face, glyph, box);
            int checked = 0, inside = 0;
            for (int row = 0; row < glyph_grid_size; ++row) {
                double yc = (row + 0.5) / glyph_grid_size;
                std::vector<double> xs;
                // Run only to collect the x of every crossing in this row. The returned winding is
                // not used, so the value 2.0 has no effect on xs.
                for (auto& q : ref.quads) crossings_left(&q[0], &q[2], &q[4], yc, 2.0, &xs);
                for (int i = 0; i < 160; ++i) {
                    double px = (i + 0.5) / 160;
                    bool near_curve = false;
                    // Packing rounds the points, so a sample this close to a curve could fall on
                    // the other side of it in the grid. Such samples are skipped.
                    for (double x : xs) near_curve |= std::fabs(x - px) < 2e-3;
                    if (near_curve) continue;
                    int want = 0;
                    for (auto& q : ref.quads) want += crossings_left(&q[0], &q[2], &q[4], yc, px);
                    ASSERT_EQ(grid_winding(g, buffer, px, row), want) << "row " << row << " x " << px;
                    ++checked;
                    inside += want != 0;
                }
            }
            // These lower bounds keep the test from passing because nearly all samples were
            // skipped or lay outside the glyph.
            EXPECT_GT(checked, 3000);
            EXPECT_GT(inside, 100);
            // Every cell list lies in this glyph's texels.
            for (uint32_t word : g.words) {
                // A cell without a list is described by its winding alone, so its first index is
                // not checked.
                if (!glyph_cell_count(word)) continue;
                EXPECT_GE(glyph_cell_first(word), base);
                EXPECT_LE(glyph_cell_first(word) + glyph_cell_count(word), base + uint32_t(o.count + g.list_count));
            }
            ogl2_glyph_grid_free(&g);
            ogl2_glyph_outline_free(&o);
        }
        font_shape_result_free(&s);
    }
}

TEST(GlyphGrid, CrowdedCellIsSolidByItsWinding)
{
    // A square from 0.1 to 0.9 and, inside it, a 40-gon within the one cell (16, 16).
    std::vector<uint16_t> t;
    auto start = [&](double x, double y) {
        t.insert(t.end(), {0, 0, ogl2_glyph_pack_on(x), ogl2_glyph_pack_on(y)});
    };
    double cur[2];
    // Appends a line from cur to (x, y). start does not set cur, so the caller must do it before
    // the first line of each contour.
    auto line = [&](double x, double y) {
        t.insert(t.end(), {ogl2_glyph_pack_control((cur[0] + x) / 2), ogl2_glyph_pack_control((cur[1] + y) / 2),
                           ogl2_glyph_pack_on(x), ogl2_glyph_pack_on(y)});
        cur[0] = x, cur[1] = y;
    };
    double sq[5][2] = {{0.1, 0.1}, {0.9, 0.1}, {0.9, 0.9}, {0.1, 0.9}, {0.1, 0.1}};
    start(sq[0][0], sq[0][1]);
    cur[0] = sq[0][0], cur[1] = sq[0][1];
    for (int i = 1; i < 5; ++i) line(sq[i][0], sq[i][1]);
    // The centre of cell 16 is 16.5 / 32 = 0.515625 and half a cell is 0.015625, so a radius of
    // 0.012 stays inside the cell.
    const double cx = 16.5 / 32, cy = 16.5 / 32, rad = 0.012;
    start(cx + rad, cy);
    cur[0] = cx + rad, cur[1] = cy;
    for (int i = 1; i <= 40; ++i) line(cx + rad * std::cos(i * M_PI / 20), cy + rad * std::sin(i * M_PI / 20));
    GlyphGrid g{};
    ASSERT_EQ(ogl2_glyph_grid_build(&g, t.data(), int(t.size() / 4), 0), 0);
    uint32_t crowded = g.words[16 * glyph_grid_size + 16];
    // The cell gets no list although 40 lines run through it, so its winding has to stand for the
    // whole cell.
    EXPECT_EQ(glyph_cell_count(crowded), 0u);
    // Column 10 of the same row lies between the square's left edge and the 40-gon, so its winding
    // comes from the square alone.
    int square_winding = glyph_cell_winding(g.words[16 * glyph_grid_size + 10]);
    ASSERT_NE(square_winding, 0) << "inside the square";
    // Both contours run the same way round, so the winding inside the 40-gon is two in size. The
    // crowded cell is expected to give just one, with the square's sign.
    EXPECT_EQ(glyph_cell_winding(crowded), square_winding > 0 ? 1 : -1);
    EXPECT_EQ(glyph_cell_winding(g.words[16 * glyph_grid_size + 30]), 0) << "right of the square";
    // The edge at 0.1 falls in column 3, since 0.1 * 32 = 3.2.
    EXPECT_EQ(glyph_cell_count(g.words[16 * glyph_grid_size + 3]), 2u) << "the left edge and the point before it";
    ogl2_glyph_grid_free(&g);
}
