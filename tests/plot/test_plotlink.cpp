// View frames and detail links through a recording device: which connectors are drawn,
// the outside test's margin, and the frame's pen fallback.
#include "album/albumsheet.h"
#include "album/sheetentget.h"
#include "model/model.h"
#include "plot/plotelem.h"
#include "plot/plotlink.h"
#include "support/albumfix.h"
#include "support/plotrec.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using plottest::PlotCall;
using plottest::PlotRecorder;

// A square of side 100 with its lower left corner at (x, y), as four corners.
std::vector<double> square(double x, double y, double side = 100)
{
    // Corners run anticlockwise from the lower left: square(50, 50) gives corner 0 at (50, 50), 1
    // at (150, 50), 2 at (150, 150) and 3 at (50, 150). The corner numbers in the tests count this
    // way.
    return {x, y, x + side, y, x + side, y + side, x, y + side};
}

// The segments drawn: a position 17 and the first 18 after it, as (x0, y0, x1, y1).
std::vector<std::vector<double>> segments(const PlotRecorder& r)
{
    // Clearing the start after its first 18 means a longer polyline yields only its first segment,
    // and an 18 with no 17 before it is skipped. The pointer into the calls stays valid because
    // the recorder is not changed here.
    std::vector<std::vector<double>> v;
    const PlotCall* start = nullptr;
    for (const PlotCall& c : r.calls) {
        if (c.pos == 17) start = &c;
        if (c.pos == 18 && start) v.push_back({start->args[0], start->args[1], c.args[0], c.args[1]}), start = nullptr;
    }
    return v;
}

// The destructor releases whatever model m holds at the end, so a test may release it and create
// another in its place.
struct Links : ::testing::Test {
    ProjectModel* m = nullptr;
    Links() { model_create(&m, 0); }
    ~Links() override { model_release(m); }
};

// Shape 0 means no frame: the outside test then returns 0 even for a point at 1e9, so no link is
// left out because of it.
const PlotViewFrame kNoFrame = {0, {}};

}  // namespace

TEST_F(Links, ARectangleShiftedBothWaysConnectsAtCorners1And3)
{
    PlotRecorder r(m);
    const std::vector<double> a = square(0, 0), b = square(50, 50);
    plot_draw_link_rect(r.context(), 2, 1, a.data(), b.data(), &kNoFrame);
    const auto s = segments(r);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], (std::vector<double>{100, 0, 150, 50}));
    EXPECT_EQ(s[1], (std::vector<double>{0, 100, 50, 150}));
    EXPECT_EQ(r.at(14).at(0).args.at(0), 2) << "the link pen";
    // Shifted along the first axis only: the bottom and top edges join, corners 0 and 2.
    PlotRecorder right(m);
    const std::vector<double> c = square(300, 0);
    plot_draw_link_rect(right.context(), 2, 1, a.data(), c.data(), &kNoFrame);
    const auto t = segments(right);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0], (std::vector<double>{0, 0, 300, 0}));
    EXPECT_EQ(t[1], (std::vector<double>{100, 100, 400, 100}));
}

TEST_F(Links, EllipticLinksAreTheOuterTangentsOrNone)
{
    // The ellipses fill their squares. The area is a circle of radius 50 about the origin, and
    // "apart" puts an equal one about (300, 0). The other three share the origin as centre with
    // radii 100, 20 and 50, so the centre distance is zero and there is no outer tangent to draw.
    struct Case {
        const char* what;
        std::vector<double> b;
        size_t count;
    } const cases[] = {
        {"apart", square(250, -50), 2},
        {"detail contains the area", square(-100, -100, 200), 0},
        {"area contains the detail", square(-20, -20, 40), 0},
        {"concentric, equal", square(-50, -50), 0},
    };
    const std::vector<double> a = square(-50, -50);
    for (const Case& c : cases) {
        PlotRecorder r(m);
        plot_draw_link_ellipse(r.context(), 1, 1, a.data(), c.b.data(), &kNoFrame);
        const auto s = segments(r);
        ASSERT_EQ(s.size(), c.count) << c.what;
        for (const auto& seg : s)
            for (double v : seg) EXPECT_TRUE(std::isfinite(v)) << c.what;
        // Only the pair that lies apart has tangents to measure; for the others the count of zero
        // is the whole check.
        if (c.count != 2) continue;
        // Equal circles 300 apart: the tangents run along y = +-50.
        for (const auto& seg : s) {
            EXPECT_NEAR(std::fabs(seg[1]), 50, 1e-9);
            EXPECT_NEAR(seg[1], seg[3], 1e-9);
            EXPECT_NEAR(seg[2] - seg[0], 300, 1e-9);
        }
    }
}

TEST_F(Links, OutsideTestKeepsATenthMarginAroundRectangles)
{
    // The side is 100, so the margin is 10: x = -9 still counts as inside, x = -11 and y = 111 do
    // not. The ellipse has radius 50 about (50, 50), and (5, 5) lies about 63.6 from that centre,
    // hence outside.
    PlotViewFrame rect = {1, {0, 0, 100, 0, 100, 100, 0, 100}};
    PlotViewFrame oval = rect;
    oval.shape = 2;
    // A frame without height counts every tested point as outside, even (50, 0), which lies on its
    // line.
    PlotViewFrame flat = {1, {0, 0, 100, 0, 100, 0, 0, 0}};
    struct Case {
        const char* what;
        const PlotViewFrame* frame;
        double x, y;
        int outside;
    } const cases[] = {
        {"inside", &rect, 50, 50, 0},
        {"within the margin", &rect, -9, 50, 0},
        {"beyond the margin", &rect, -11, 50, 1},
        {"beyond the top margin", &rect, 50, 111, 1},
        {"ellipse corner", &oval, 5, 5, 1},
        {"ellipse centre", &oval, 50, 50, 0},
        {"unframed", &kNoFrame, 1e9, 1e9, 0},
        {"degenerate", &flat, 50, 0, 1},
    };
    for (const Case& c : cases) EXPECT_EQ(plot_point_outside_frame(c.x, c.y, c.frame), c.outside) << c.what;
    // A link starting beyond the view frame's margin is left out.
    PlotRecorder r(m);
    // The shift is (50, 50), so corners 1 and 3 would connect. Corner 1 of the area is (60, 0),
    // inside the frame; corner 3 is (-40, 100), past the limit of x = -10, so only one link
    // remains.
    const std::vector<double> a = square(-40, 0), b = square(10, 50);
    plot_draw_link_rect(r.context(), 1, 1, a.data(), b.data(), &rect);
    const auto s = segments(r);
    ASSERT_EQ(s.size(), 1u);
    EXPECT_EQ(s[0][0], 60) << "corner 1 starts inside; corner 3 at x = -40 does not";
}

TEST_F(Links, EntityFrameFallsBackToPen1LineType4OnlyWhenAsked)
{
    SheetEntity* e = album_fix_entity(m, 1, 1, -32);
    ASSERT_NE(e, nullptr);
    sheet_entity_set_extents(m, 1, 1, 0, 0, 10, 10);
    // Frame pen 0 leaves the entity without a pen of its own, so the fallback argument alone
    // decides whether anything is drawn.
    sheet_entity_set_frame_pen(m, 1, 1, 0);
    for (int fallback : {0, 1}) {
        PlotRecorder r(m);
        plot_draw_entity_frame(r.context(), 1, 1, fallback);
        if (!fallback) {
            EXPECT_TRUE(r.calls.empty());
            // With nothing recorded there is no first call to index, so the checks below are for
            // the fallback case only.
            continue;
        }
        ASSERT_FALSE(r.at(14).empty());
        EXPECT_EQ(r.at(14)[0].args[0], 1);
        EXPECT_EQ(r.at(15)[0].args[0], 4);
        EXPECT_EQ(r.at(18).size(), 4u) << "a closed rectangle";
    }
}

TEST_F(Links, EllipsesAre360ChordsWithTheDistanceRunningOn)
{
    PlotRecorder r(m);
    const std::vector<double> q = square(-100, -100, 200);
    plot_draw_ellipse(r.context(), 1, 2, q.data());
    const auto draws = r.at(18);
    ASSERT_EQ(draws.size(), 360u);
    EXPECT_NEAR(draws.back().args[0], 100, 1e-9);
    EXPECT_NEAR(draws.back().args[1], 0, 1e-9);
    // The third argument is the distance run so far. With radius 100, 360 chords add up to about
    // 628.311 against a circumference of 628.319, well within the tolerance of 0.1.
    EXPECT_NEAR(draws.back().args[2], 2 * M_PI * 100, 0.1) << "the whole circumference";
    PlotRecorder p(m);
    plot_draw_polygon(p.context(), 1, 1, 1, q.data(), 1);
    EXPECT_TRUE(p.calls.empty()) << "one point is no polygon";
}

TEST_F(Links, ViewElementsFrameTheirViewSectionsOnlyWithASection)
{
    ASSERT_NE(album_fix_entity(m, 1, 1, -4), nullptr);
    sheet_entity_set_extents(m, 1, 1, 0, 0, 10, 10);
    // The pen and line type are set so that the view element has a frame to draw, and the empty
    // result for the section element cannot come from a missing pen.
    sheet_entity_set_frame_pen(m, 1, 1, 3);
    sheet_entity_set_frame_line_type(m, 1, 1, 1);
    PlotRecorder r(m);
    plotdev_view_element(r.context(), 1, 1);
    ASSERT_FALSE(r.at(14).empty());
    EXPECT_EQ(r.at(14)[0].args[0], 3);
    PlotRecorder s(m);
    plotdev_section_element(s.context(), 1, 1);
    EXPECT_TRUE(s.calls.empty()) << "no section, no frame";
}

// A detail of a model view or a section view shows its area in the source and links to
// it; a part-set or partial view named as a source shows neither.
TEST_F(Links, OnlyModelAndSectionViewsShowDetailAreasAndLinks)
{
    const struct {
        int kind;
        bool drawn;
    } cases[] = {{1, true}, {-4, true}, {-31, false}, {-7, false}, {-33, false}};
    for (const auto& c : cases) {
        // Each case starts from a new model, so entities and ids of the previous kind do not carry
        // over.
        model_release(m);
        model_create(&m, 0);
        // Entity 1 a plain element, entity 2 the source, entity 3 its detail.
        ASSERT_NE(album_fix_entity(m, 1, 1, -10), nullptr);
        SheetEntity* source = album_fix_entity(m, 1, 2, c.kind);
        ASSERT_NE(source, nullptr);
        source->id = 50;
        SheetEntity* detail = album_fix_entity(m, 1, 3, c.kind);
        ASSERT_NE(detail, nullptr);
        detail->id = 51;
        detail->frame_flags = 1;
        detail->link_on = 1, detail->link_pen = 2, detail->link_line_type = 1;
        sheet_entity_set_extents(m, 1, 3, 0, 0, 10, 10);
        sheet_entity_set_frame_pen(m, 1, 3, 3);
        sheet_entity_set_frame_line_type(m, 1, 3, 1);
        PlotRecorder r(m);
        // The link is entered for entity 3 under id 50, the id given to the source above, while
        // both draw calls below name the source by its entity number 2.
        ASSERT_EQ(plot_links_push(&r.context()->links, 1, 3, 50), 0);
        plot_draw_detail_areas(m, r.context(), 1, 2);
        // The call count after the areas is the baseline for the links: a count above zero here
        // means an area was drawn, and any growth past it comes from the links alone.
        const size_t area = r.calls.size();
        plot_draw_detail_links(m, r.context(), 1, 2);
        EXPECT_EQ(area > 0, c.drawn) << c.kind;
        EXPECT_EQ(r.calls.size() > area, c.drawn) << c.kind;
    }
}
