// Sheet elements through a recording device: texts, pictures and their stand-in, the
// graphics of a symbol record (fills, lines, pointer, items) and plot dimensions.
#include <gtest/gtest.h>

#include <cairo.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "album/albumsheet.h"
#include "annotation/dimfix.h"
#include "support/sheetdimfix.h"
#include "album/sheetent.h"
#include "annotation/dimtab.h"
#include "album/sheetentget.h"
#include "album/sheetgfx.h"
#include "appearance/linetype.h"
#include "attributes/attrcol.h"
#include "attributes/attrreg.h"
#include "core/listpair.h"
#include "core/str.h"
#include "model/grouptab.h"
#include "model/options.h"
#include "plot/plotelem.h"
#include "support/plotrec.h"
#include "support/sheetfixture.h"
#include "support/texplaces.h"

namespace {

using plottest::PlotCall;
using plottest::PlotRecorder;

// The segments drawn: a move and the draws that follow it, as (x0, y0, x1, y1).
std::vector<std::vector<double>> strokes(const PlotRecorder& r, int move, int draw)
{
    std::vector<std::vector<double>> v;
    double x = 0, y = 0;
    for (const PlotCall& c : r.calls) {
        // The pen position lives in x and y between calls: a move resets it and a draw advances
        // it, so a polyline of one move and three draws gives three joined segments. A draw with
        // no move before it would start at (0, 0).
        if (c.pos == move) x = c.args[0], y = c.args[1];
        if (c.pos == draw) v.push_back({x, y, c.args[0], c.args[1]}), x = c.args[0], y = c.args[1];
    }
    return v;
}

void expect_point(const std::vector<double>& got, size_t at, double x, double y)
{
    // The check on the size guards the two reads below. A failed ASSERT only leaves this helper,
    // so the calling test carries on.
    ASSERT_GE(got.size(), at + 2);
    EXPECT_NEAR(got[at], x, 1e-9);
    EXPECT_NEAR(got[at + 1], y, 1e-9);
}

// The one text drawn at position pos: its text, face and arguments.
void expect_one_text(const PlotRecorder& r, int pos, const std::u16string& text, const std::u16string& face,
                     const std::vector<double>& args)
{
    const auto calls = r.at(pos);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].text, text);
    EXPECT_EQ(calls[0].face, face);
    // The arguments are compared exactly, without a tolerance, so expected values must be ones the
    // drawing code can reach without rounding error.
    EXPECT_EQ(calls[0].args, args);
}

struct Elements : plottest::SheetModel {
    // EXPECT is used because the ASSERT macros return from the function, which a constructor does
    // not allow. A failed setup is therefore reported but does not stop the test body.
    Elements()
    {
        EXPECT_EQ(attr_registry_setup(), 0);
        EXPECT_EQ(linetype_defaults_set(m), 0);
    }
    // Runs before the base class destructor, while the inherited model can still be used to clear
    // its line types.
    ~Elements() override
    {
        linetype_table_clear(m);
        attr_registry_free();
    }

    SheetEntity* entity(int i, int kind, double x = 0, double y = 0, double rotation = 0)
    {
        SheetEntity* e = sheet_entity(m, 1, i);
        e->kind = kind, e->pos[0] = x, e->pos[1] = y, e->rotation = rotation;
        // Fills the layer bytes with the character '1', not the number 1, and writes no
        // terminator.
        std::memset(e->layers, '1', SHEET_LAYER_CHARS);
        return e;
    }
    // A record of the given vertices (millimetres).
    static void vertices(HatchPattern& g, const std::vector<std::array<double, 2>>& v)
    {
        ASSERT_EQ(sheet_graphics_vertices(&g, int(v.size())), 0);
        g.vertex_count = int(v.size());
        // Record arrays count from 1 and slot 0 stays unused, so the third pair in the list
        // becomes vertex 3, the number that lines and polygons refer to.
        for (size_t i = 0; i < v.size(); ++i) g.vx[i + 1] = v[i][0], g.vy[i + 1] = v[i][1];
    }
    // Lines (start, end, line type, pen).
    static void lines(HatchPattern& g, const std::vector<std::array<int, 4>>& l)
    {
        const int n = int(l.size());
        // The four arrays run in parallel and are sized together before line_count is set, so the
        // count does not promise slots that are not there.
        for (int32_t** slot : {&g.line_start, &g.line_end, &g.line_type, &g.line_pen})
            ASSERT_EQ(sheet_graphics_ints(slot, n), 0);
        g.line_count = n;
        for (int i = 1; i <= n; ++i) {
            const auto& a = l[size_t(i - 1)];
            g.line_start[i] = a[0], g.line_end[i] = a[1], g.line_type[i] = a[2], g.line_pen[i] = a[3];
        }
    }
    // Polygons as vertex lists, pen 5 + their number.
    static void polygons(HatchPattern& g, const std::vector<std::vector<int>>& p)
    {
        const int n = int(p.size());
        int corners = 0;
        // The corner lists of all polygons share one array, so it is sized by their sum: {1, 2, 3}
        // and {2, 4, 3} need 6 slots, while sizes and pens need 2.
        for (const auto& q : p) corners += int(q.size());
        ASSERT_EQ(sheet_graphics_ints(&g.group_sizes, n), 0);
        ASSERT_EQ(sheet_graphics_ints(&g.group_values, n), 0);
        ASSERT_EQ(sheet_graphics_ints(&g.group_indices, corners), 0);
        g.group_count = n;
        // k is not reset between polygons: the first triangle takes slots 1 to 3 and the second 4
        // to 6. A reader finds a polygon's start by adding up the sizes before it. The pens come
        // out as 6 and 7.
        int k = 1;
        for (int i = 1; i <= n; ++i) {
            g.group_sizes[i] = int(p[size_t(i - 1)].size()), g.group_values[i] = 5 + i;
            for (int v : p[size_t(i - 1)]) g.group_indices[k++] = v;
        }
    }
    // Text items (text, x, y, angle) with anchor 7, pen 3 and height 2.5.
    static void items(HatchPattern& g, const std::vector<std::pair<std::u16string, std::array<double, 3>>>& t)
    {
        ASSERT_EQ(sheet_graphics_items(&g, int(t.size())), 0);
        g.text_count = int(t.size());
        for (int k = 1; k <= g.text_count; ++k) {
            const auto& [text, at] = t[size_t(k - 1)];
            // The string is set on its own, while position, font and pen go through the edit
            // callback below.
            ASSERT_EQ(str_set_copy(&g.texts[k].text, text.c_str()), 0);
            sheet_text_edit(&g.texts[k], [&](SheetTextFields* f) {
                f->anchor = 7, f->pen = 3, f->height = 2.5, f->x = at[0], f->y = at[1], f->angle = at[2];
                str_copy_bounded(f->font, u"Serif", 32);
            });
        }
    }
};

}  // namespace

TEST_F(Elements, TextEntityGoesToTheBlockOrElseToARun)
{
    SheetEntity* e = entity(1, -10, 400, 800);
    // The text belongs to sheet 1, so $PAGE is expected to come out as 1 in both drawings.
    ASSERT_EQ(str_set_copy(&e->text, u"Plan $PAGE"), 0);
    str_copy_bounded(e->font, u"Mono", SHEET_FONT_UNITS);
    e->text_anchor = 5, e->text_pen = 2, e->text_height = 4, e->width_value = 0.8, e->text_angle = 30;
    e->text_block_width = 60, e->style = 1 | 4;
    PlotRecorder r(m);
    plotdev_text_element(r.context(), 1, 1);
    // The block's arguments are x, y, anchor, height, width value, pen, angle and block width, in
    // that order.
    expect_one_text(r, 27, u"Plan 1", u"Mono", {400, 800, 5, 4, 0.8, 2, 30, 60});
    // Without the block width bit the block is unbounded; without position 27 a run.
    e->style = 0;
    PlotRecorder runs(m);
    // The position has to be dropped before the element is drawn, as the choice between block and
    // run depends on what the device offers.
    runs.drop(27);
    plotdev_text_element(runs.context(), 1, 1);
    // The run carries only six arguments, ending with the pen: the angle of 30 and the block width
    // do not appear among them.
    expect_one_text(runs, 26, u"Plan 1", u"Mono", {400, 800, 5, 4, 0.8, 2});
}

TEST_F(Elements, TextEntityWithoutFilterExpandsForItsGroupReference)
{
    ASSERT_EQ(group_table_reserve(m, 3), 0);
    group_count_set(m, 1);
    // The group's id is 10 while its index is 1. The reference added below names the id, so the
    // two differ on purpose to tell a lookup by id from one by index.
    group_id_set_raw(m, 1, 10);
    attr_group_name_set(m, 1, u"Tall unit");
    SheetEntity* e = entity(1, -10);
    // The brackets show that only the token is replaced and the text around it is kept.
    ASSERT_EQ(str_set_copy(&e->text, u"[$ATTR(3)]"), 0);
    e->part_filter = 0;
    IntPairList refs{};
    ASSERT_GE(list_intpair_append(10, 6, &refs), 0);
    ASSERT_EQ(sheet_entity_set_refs(m, 1, 1, &refs), 0);
    list_intpair_free(&refs);
    PlotRecorder r(m);
    plotdev_text_element(r.context(), 1, 1);
    ASSERT_EQ(r.at(27).size(), 1u);
    EXPECT_EQ(r.at(27)[0].text, u"[Tall unit]");
    // Filtering (mode 3) reads the typed reference instead: no part there, no object.
    e->part_filter = 3;
    PlotRecorder filtered(m);
    plotdev_text_element(filtered.context(), 1, 1);
    ASSERT_EQ(filtered.at(27).size(), 1u);
    // With nothing to resolve it against, the token is drawn as written instead of being blanked.
    EXPECT_EQ(filtered.at(27)[0].text, u"[$ATTR(3)]");
}

TEST_F(Elements, MissingPictureIsCrossedAndNamed)
{
    SheetEntity* e = entity(1, -1, 1000, 2000);
    e->image_width = 4000, e->aspect = 2, e->rotation = 90;
    // The corners already include the turn: from (1000, 2000) the width of 4000 runs up to y =
    // 6000, and the height of 4000 / 2 = 2000 runs left to x = -1000.
    const double frame[4][2] = {{1000, 2000}, {1000, 6000}, {-1000, 6000}, {-1000, 2000}};
    std::memcpy(e->corners, frame, sizeof frame);
    e->corners_valid = 1;
    ASSERT_EQ(sheet_entity_set_file_path(m, 1, 1, u"/nowhere/oak.png"), 0);
    PlotRecorder r(m);
    r.image_answer = -1;
    plotdev_bitmap_element(r.context(), 1, 1);
    ASSERT_EQ(r.at(28).size(), 1u);
    EXPECT_EQ(r.at(28)[0].text, u"/nowhere/oak.png");
    EXPECT_EQ(r.at(28)[0].args, (std::vector<double>{1000, 2000, 4000, 2000, 90, 0}));
    ASSERT_EQ(r.at(12).size(), 1u);
    // The clip is given by its centre, not by a corner: x = (1000 - 1000) / 2 = 0 and y = (2000 +
    // 6000) / 2 = 4000, then width, height and angle.
    EXPECT_EQ(r.at(12)[0].args, (std::vector<double>{0, 0, 4000, 4000, 2000, 90}));
    const auto s = strokes(r, 19, 20);
    ASSERT_EQ(s.size(), 6u) << "two diagonals and four sides";
    // The diagonals join opposite corners of the frame, first to third and second to fourth. The
    // sides follow, and the last one closes the outline back at the first corner.
    EXPECT_EQ(s[0], (std::vector<double>{1000, 2000, -1000, 6000}));
    EXPECT_EQ(s[1], (std::vector<double>{1000, 6000, -1000, 2000}));
    EXPECT_EQ(s[5], (std::vector<double>{-1000, 2000, 1000, 2000}));
    // The path is centred on the frame and turned with it. Its block width is in millimetres: 4000
    // / 40 = 100, less 2, gives 98.
    expect_one_text(r, 27, u"/nowhere/oak.png", u"Arial", {0, 4000, 5, 3.0, 0, 1, 90, 4000.0 / 40 - 2});
    EXPECT_EQ(r.at(13).size(), 1u) << "the clip is popped";
    // A picture that loads draws nothing else.
    PlotRecorder ok(m);
    plotdev_bitmap_element(ok.context(), 1, 1);
    EXPECT_TRUE(ok.at(27).empty() && ok.at(20).empty());
}

TEST_F(Elements, ImageFileLoadsThroughPixelsOrFails)
{
    const std::string path = std::string(::testing::TempDir()) + "plotelem.png";
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    // Widens byte by byte, which gives the right path as long as it is plain ASCII.
    const std::u16string wide(path.begin(), path.end());
    PlotRecorder r(m);
    EXPECT_EQ(plotdev_image_file(r.context(), 1, 2, 30, 20, 45, wide.c_str(), 1), 0);
    ASSERT_EQ(r.at(29).size(), 1u);
    EXPECT_EQ(r.at(29)[0].args, (std::vector<double>{1, 2, 30, 20, 45, 1}));
    EXPECT_EQ(plotdev_image_file(r.context(), 1, 2, 30, 20, 45, u"/nowhere/x.png", 0), -1);
    EXPECT_EQ(plotdev_image_file(r.context(), 1, 2, 30, 20, 45, nullptr, 0), -1);
    // The missing file and the null path both return -1 before reaching the device, so the count
    // stays at the one call from the good file.
    EXPECT_EQ(r.at(29).size(), 1u);
}

TEST_F(Elements, ImageFileFromAnotherMachineIsFoundInTheTextureFolder)
{
    TexPlaces places("plotelem-moved");
    const std::string path = (places.root / "tex" / "kitchen" / "oak.png").string();
    // Cairo does not create folders when writing, so the subfolder has to exist first.
    std::filesystem::create_directories(places.root / "tex" / "kitchen");
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 3, 2);
    cairo_surface_write_to_png(s, path.c_str());
    cairo_surface_destroy(s);
    PlotRecorder r(m);
    // Only the file name oak.png agrees with the stored file. The folders in the request do not
    // exist here, and the subfolder "kitchen" is not mentioned, so the search has to go below the
    // texture folder itself.
    EXPECT_EQ(plotdev_image_file(r.context(), 1, 2, 30, 20, 0, u"/media/other-machine/project/oak.png", 0), 0);
    ASSERT_EQ(r.at(29).size(), 1u);
    EXPECT_EQ(r.at(29)[0].args, (std::vector<double>{1, 2, 30, 20, 0, 0}));
}

TEST_F(Elements, SymbolFillsWithoutLinesAndSharedVerticesLandOnce)
{
    // Two triangles sharing vertex 2 and a line, turned by 90 degrees.
    SheetEntity* e = entity(1, -5, 100, 200, 90);
    vertices(e->graphics, {{0, 0}, {1, 0}, {1, 1}, {2, 0}});
    polygons(e->graphics, {{1, 2, 3}, {2, 4, 3}});
    lines(e->graphics, {{{1, 4, 1, 1}}});
    e->graphics.spare = 1 | 2;
    PlotRecorder r(m);
    plotdev_graphics_element(r.context(), 1, 1);
    const auto fills = r.at(25);
    ASSERT_EQ(fills.size(), 2u);
    // (x, y) mm turned by 90 degrees: (-y, x) times 40 plus (100, 200).
    expect_point(fills[0].args, 1, 100, 200);
    // Vertex 2 is (1, 0) mm: turned it is (0, 1), times 40 gives (0, 40), and the entity's
    // position makes it (100, 240). Vertex 3, (1, 1), lands on (60, 240) in the same way.
    expect_point(fills[0].args, 3, 100, 240);
    expect_point(fills[0].args, 5, 60, 240);
    // The second triangle starts at vertex 2 again and must find it at the same point. If shared
    // vertices were transformed in place once per polygon, it would be turned and scaled twice and
    // land far away.
    expect_point(fills[1].args, 1, 100, 240);
    expect_point(fills[1].args, 3, 100, 280);
    EXPECT_TRUE(r.at(17).empty() && r.at(18).empty()) << "flag 2: no lines";
    // Without position 25 the same polygons come as triangles; flag 1 alone adds the line.
    e->graphics.spare = 1;
    PlotRecorder tri(m);
    tri.drop(25);
    plotdev_graphics_element(tri.context(), 1, 1);
    ASSERT_EQ(tri.at(24).size(), 2u);
    EXPECT_EQ(tri.at(24)[0].args.back(), 6) << "the polygon's pen";
    const auto line = strokes(tri, 17, 18);
    ASSERT_EQ(line.size(), 1u);
    EXPECT_NEAR(line[0][2], 100, 1e-9);
    // The line ends at vertex 4: (2, 0) mm becomes (0, 80) from the entity's position, so (100,
    // 280).
    EXPECT_NEAR(line[0][3], 280, 1e-9);
}

TEST_F(Elements, SymbolLinesRunOnTheirDashesAcrossShallowTurns)
{
    opt_rounding_angle_set(m, 30);
    SheetEntity* e = entity(1, -5);
    // 1-2 straight on to 2-3 (10 degrees), then a right angle to 3-4, then a line of
    // another pen, a bad vertex, and a line that starts elsewhere.
    vertices(e->graphics, {{0, 0}, {10, 0}, {20, std::tan(10 * M_PI / 180) * 10}, {20, 20}, {30, 20}, {40, 20}});
    lines(e->graphics, {{{1, 2, 2, 1}}, {{2, 3, 2, 1}}, {{3, 4, 2, 1}}, {{4, 5, 2, 7}}, {{5, 9, 2, 7}}, {{5, 6, 2, 7}},
                        {{5, 6, 0, 7}}, {{5, 6, 2, 180}}});
    // The results count from 1 like the lines: s holds the distance along the dash chain at a
    // line's start, t the one at its end. Eight lines need nine slots.
    std::vector<double> s(10), t(10);
    ASSERT_EQ(symbol_line_dash_distances(m, &e->graphics, s.data(), t.data()), 0);
    const double l2 = std::hypot(10, std::tan(10 * M_PI / 180) * 10);
    EXPECT_NEAR(s[2], 10, 1e-9);
    EXPECT_NEAR(t[2], 10 + l2, 1e-9);
    EXPECT_EQ(s[3], 0) << "a right angle starts again";
    EXPECT_EQ(s[4], 0) << "another pen starts again";
    EXPECT_EQ(s[6], 0) << "a bad vertex breaks the chain";
    opt_rounding_angle_set(m, 5);
    ASSERT_EQ(symbol_line_dash_distances(m, &e->graphics, s.data(), t.data()), 0);
    EXPECT_EQ(s[2], 0) << "10 degrees is beyond a 5 degree rounding angle";
    // Drawn: dashes in plot units; bad line type, pen and vertex lines are skipped.
    opt_rounding_angle_set(m, 30);
    PlotRecorder r(m);
    plotdev_graphics_element(r.context(), 1, 1);
    ASSERT_EQ(r.at(17).size(), 5u);
    EXPECT_NEAR(r.at(17)[1].args[2], 400, 1e-9);
    EXPECT_NEAR(r.at(18)[1].args[2], (10 + l2) * 40, 1e-9);
}

TEST_F(Elements, PointerTriangleTurnsWithTheEntity)
{
    SheetEntity* e = entity(1, -18, 1000, 1000, 90);
    e->graphics.kind = 12;
    vertices(e->graphics, {{0, 5}, {0, 0}, {0, 0.5}, {0, 0}, {1, 0}, {0, 0}, {0, 0}, {2, 0}, {2, 1}});
    lines(e->graphics, {{{1, 2, 1, 4}}});
    PlotRecorder r(m);
    plotdev_graphics_element(r.context(), 1, 1);
    ASSERT_EQ(r.at(24).size(), 1u);
    const std::vector<double> a = r.at(24)[0].args;
    // (x, y) turned by 90: (-y, x) times 40 about (1000, 1000).
    expect_point(a, 0, 1000, 1040);
    expect_point(a, 2, 1000, 1080);
    expect_point(a, 4, 960, 1080);
    EXPECT_EQ(a[6], 4) << "the pen of line 1";
    // Vertex 1 on the axis: no pointer.
    e->graphics.vy[1] = 0;
    PlotRecorder none(m);
    plotdev_graphics_element(none.context(), 1, 1);
    EXPECT_TRUE(none.at(24).empty());
}

TEST_F(Elements, SymbolItemsTurnWithTheEntityAndAQuestionMarkIsNotDrawn)
{
    SheetEntity* e = entity(1, -5, 100, 100, 90);
    items(e->graphics, {{u"?", {0, 0, 0}}, {u"Page $PAGE", {1, 2, 15}}, {u"", {0, 0, 0}}});
    PlotRecorder r(m);
    plotdev_graphics_element(r.context(), 1, 1);
    // Item 2 at (1, 2) mm turns to (-2, 1), times 40 is (-80, 40), and from (100, 100) that is
    // (20, 140). Its angle adds up to 15 + 90 = 105, while the height stays in millimetres. The
    // empty item is left out as well, since exactly one text is expected.
    expect_one_text(r, 27, u"Page 1", u"Serif", {20, 140, 7, 2.5, 0, 3, 105, 0});
}

TEST_F(Elements, PictureOfASymbolIsPlacedAndReplacedWhenMissing)
{
    SheetEntity* e = entity(1, -5, 100, 100, 90);
    HatchPattern& g = e->graphics;
    ASSERT_EQ(sheet_graphics_ints(&g.files, 2), 0);
    ASSERT_EQ(sheet_graphics_corners(&g, 2), 0);
    g.file_count = 2;
    g.files[1] = 5, g.files[2] = 0;  // the second has no picture
    const double frame[8] = {1, 1, 4, 1, 4, 3, 1, 3};
    // Fills the four corners of picture 1 in one copy, which relies on its eight doubles lying
    // next to each other.
    std::memcpy(sheet_graphics_corner(&g, 1, 0), frame, sizeof frame);
    PlotRecorder r(m);
    r.image_answer = -1;
    plotdev_graphics_element(r.context(), 1, 1);
    ASSERT_EQ(r.at(28).size(), 1u);
    // The first corner (1, 1) mm turns to (-1, 1) and lands on (60, 140). The frame is 3 by 2 mm,
    // so 120 by 80 units, and the turn is passed on as an angle.
    EXPECT_EQ(r.at(28)[0].args, (std::vector<double>{60, 140, 120, 80, 90, 0}));
    const auto s = strokes(r, 19, 20);
    ASSERT_EQ(s.size(), 6u);
    // Without the turn the diagonal runs from (1, 1) to (4, 3) mm, times 40 plus 100: (140, 140)
    // to (260, 220).
    EXPECT_EQ(s[0], (std::vector<double>{140, 140, 260, 220})) << "the stand-in is not turned";
}

TEST_F(Elements, DimensionWhoseFirstEntityIsGoneDrawsNothing)
{
    entity(1, -23);
    ASSERT_EQ(sheet_entity_dim_records_alloc_at(m, 1, 1), 0);
    // A computed drawing record, so that only the missing entity stops it.
    sheet_entity_dim_record2(m, 1, 1)->computed = 1;
    // Ties the first end of the dimension to id 999, which this test gives to no entity.
    sheet_dimension_set_attached(m, 1, 1, 999, 0);
    PlotRecorder r(m);
    plotdev_dimension_element(r.context(), 1, 1);
    EXPECT_TRUE(r.calls.empty());
}

namespace {

// The plot dimension of sheetdimfix.h on part 1's two points, 100 apart along x; its view
// stands at (2000, 3000).
struct PlotDimension : DimFix {
    PlotDimension() : DimFix({{0, 0, 0}, {100, 0, 0}})
    {
        model_unit_set(m, u"mm");
        sheet_dim_fix(m);
        // The view is entity 1 of the sheet, while the dimension drawn below is entity 2. Moving
        // the view alone must move the drawn dimension.
        sheet_entity(m, 1, 1)->pos[0] = 2000, sheet_entity(m, 1, 1)->pos[1] = 3000;
    }
};

}  // namespace

TEST(PlotDimensionElement, DrawsLinesThenValueWhereItsViewPlacesThePoints)
{
    // The view puts the model origin at (2000, 3000); 40 units a millimetre over its scale.
    struct Case {
        const char* what;
        double scale, unit;
    } const cases[] = {{"1:1", 1, 40}, {"1:2", 2, 20}};
    for (const Case& c : cases) {
        // A new fixture for each scale keeps anything computed for one case out of the next.
        PlotDimension f;
        sheet_entity(f.m, 1, 1)->scale = c.scale;
        PlotRecorder r(f.m);
        plotdev_dimension_element(r.context(), 1, 2);
        // At 1:2 a millimetre is 20 units, so x1 = 2000 + 100 * 20 = 4000 and y1 = 3000 + 10 * 20
        // = 3200. At 1:1 they are 6000 and 3400.
        const double x0 = 2000, x1 = 2000 + 100 * c.unit, y0 = 3000, y1 = 3000 + 10 * c.unit;
        // The dimension line 10 off the points, then the two extension lines up to it.
        const std::vector<std::vector<double>> expected = {{x1, y1, x0, y1}, {x1, y0, x1, y1}, {x0, y0, x0, y1}};
        const auto got = strokes(r, 17, 18);
        ASSERT_EQ(got.size(), expected.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i)
            for (size_t k = 0; k < 4; ++k) EXPECT_NEAR(got[i][k], expected[i][k], 1e-6) << c.what << " line " << i;
        const auto texts = r.at(26);
        ASSERT_EQ(texts.size(), 1u) << c.what;
        // The drawn length halves from 4000 to 2000 units at 1:2, but the value must still read
        // 100.
        EXPECT_EQ(texts[0].text, u"100") << c.what << ": the value in model millimetres";
        EXPECT_NEAR(texts[0].args[0], (x0 + x1) / 2, 1e-6) << c.what << ": halfway along";
        EXPECT_GE(texts[0].args[1], y1 - 1e-6) << c.what << ": on the line";
        // Compares the first draw with the first text. Both are known to exist by now, so neither
        // search runs to the end.
        const auto pos = r.positions();
        EXPECT_LT(std::find(pos.begin(), pos.end(), 18) - pos.begin(), std::find(pos.begin(), pos.end(), 26) - pos.begin())
            << c.what << ": lines before the value";
    }
}
