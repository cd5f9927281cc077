// Least-area rectangles of faces, the measuring markers' box of a view, album explode
// factors and the dash phase carried along sink polylines.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "album/albumsheet.h"
#include "annotation/drawsink.h"
#include "geometry/geombox.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "model/measmark.h"
#include "partfixture.h"

using geomtest::PartModel;

namespace {

struct Rects : PartModel {
    // Runs before the base destructor, so the markers are cleared while the model still exists,
    // also after a failed ASSERT.
    ~Rects() override { measure_markers_clear(&model); }
};

TEST_F(Rects, FaceRectangleOfATurnedRectangleWithAHole)
{
    // A 4 x 2 rectangle turned by 30 degrees at height 5, with a small hole that
    // must not widen it.
    const double c = std::cos(M_PI / 6), s = std::sin(M_PI / 6);
    auto at = [&](double u, double v) { return geomtest::P3{u * c - v * s, u * s + v * c, 5}; };
    // The outer loop 1 2 3 4 returns to its start with -1. The hole 5 6 7 follows and is closed by
    // -5 in the same way.
    const int p = add_part({at(0, 0), at(4, 0), at(4, 2), at(0, 2), at(1, 0.5), at(1.5, 0.5), at(1.5, 1)},
                           {{1, 2, 3, 4, -1, 5, 6, 7, -5}});
    Point3 corner{}, u{}, v{};
    double size[2] = {};
    ASSERT_EQ(0, geom_face_min_rect(&model, &corner, &u, &v, size, p, model.faces.count));
    // The function may report the sides in either order, so they are sorted before being compared
    // with 4 and 2.
    const double w = std::fmax(size[0], size[1]), h = std::fmin(size[0], size[1]);
    EXPECT_NEAR(4, w, 1e-9);
    EXPECT_NEAR(2, h, 1e-9);
    EXPECT_NEAR(5, corner.z, 1e-9);
    EXPECT_NEAR(0, u.x * v.x + u.y * v.y + u.z * v.z, 1e-12);
    // The far corner lies on the rectangle too.
    const Point3 far{corner.x + size[0] * u.x + size[1] * v.x, corner.y + size[0] * u.y + size[1] * v.y, 0};
    const geomtest::P3 want[4] = {at(0, 0), at(4, 0), at(4, 2), at(0, 2)};
    // The rectangle may start at any of the four corners, so a match with one of them is enough.
    // Just x and y are compared, which is why the z of 0 in the far corner does no harm.
    auto on_corner = [&](double x, double y) {
        for (const auto& q : want)
            if (std::hypot(q[0] - x, q[1] - y) < 1e-9) return true;
        return false;
    };
    EXPECT_TRUE(on_corner(corner.x, corner.y));
    EXPECT_TRUE(on_corner(far.x, far.y));

    // A face outside the part: the normal's code, nothing written.
    Point3 untouched{7, 7, 7};
    EXPECT_LT(geom_face_min_rect(&model, &untouched, &u, &v, size, p, 99), 0);
    EXPECT_EQ(7.0, untouched.x);
}

TEST_F(Rects, ExplodeFactorsComeFromTheAlbumView)
{
    ASSERT_EQ(1, album_sheet_add(&model));
    AlbumSheet* s = sheet_get(&model, 1);
    ASSERT_EQ(0, sheet_entities_reserve(s, 2));
    // Entities are numbered from 1, so a count of 2 covers the entries 1 and 2 filled below.
    s->entity_count = 2;
    const double tiny[3] = {0, 0, 1e-7}, half[3] = {0, 0, 0.5};
    for (int k = 0; k < 3; ++k) s->entities[1].explosion[k] = tiny[k], s->entities[2].explosion[k] = half[k];
    // Starting from 9 shows that a result of 0 was really written.
    Point3 f{9, 9, 9};
    EXPECT_EQ(0, geom_explode_factors_get(&model, 1, 1, &f));
    EXPECT_EQ(0.0, f.z);
    EXPECT_EQ(1, geom_explode_factors_get(&model, 1, 2, &f));
    EXPECT_EQ(0.0, f.x);
    EXPECT_EQ(0.5, f.z);
    // The call before left 0.5 in z, so this also checks that the factors are reset when there is
    // no sheet.
    EXPECT_EQ(0, geom_explode_factors_get(&model, 0, 2, &f));  // the 3-D view
    EXPECT_EQ(0.0, f.z);
    // Entity 3 lies beyond the count of 2, and in the next line sheet 2 does not exist. Both give
    // 0.
    EXPECT_EQ(0, geom_explode_factors_get(&model, 1, 3, &f));
    EXPECT_EQ(0, geom_explode_factors_get(&model, 2, 1, &f));
}

TEST_F(Rects, ContentBoxScalesScreenSizedMarkers)
{
    ViewTransform vt{};
    vt.x0 = 0, vt.x1 = 3, vt.y0 = 0, vt.y1 = 4;  // window diagonal 5
    ViewRect rect{0, 0, 300, 400, 0.75};          // pixel diagonal 500
    Point3 lo, hi;
    EXPECT_EQ(0, geom_view_content_box(&model, &lo, &hi, &rect, &vt));  // no markers

    MeasureMarkerSeg fixed{}, sized{};
    fixed.end = {1, 1, 1};
    sized.end = {-1, 0, 0};
    // Such a marker keeps its direction, but its length is 70 pixels converted to model units, so
    // its end at -1 is not used as it stands.
    sized.screen_sized = 1;
    measure_marker_add(&model, &fixed);
    measure_marker_add(&model, &sized);
    // Without a pixel rectangle there is no scale to convert with, and the result is 0 although
    // markers now exist.
    EXPECT_EQ(0, geom_view_content_box(&model, &lo, &hi, nullptr, &vt));
    ASSERT_EQ(1, geom_view_content_box(&model, &lo, &hi, &rect, &vt));
    EXPECT_NEAR(-0.7, lo.x, 1e-12);  // 5 x 70 / 500
    // The fixed marker keeps its end at (1, 1, 1) whatever the zoom.
    EXPECT_EQ(1.0, hi.z);
    vt.x1 = 6, vt.y1 = 8;  // doubled window
    ASSERT_EQ(1, geom_view_content_box(&model, &lo, &hi, &rect, &vt));
    // The window diagonal is now 10 for the same 500 pixels, so 10 x 70 / 500 = 1.4.
    EXPECT_NEAR(-1.4, lo.x, 1e-12);

    // A collapsed viewport: the sized segment shrinks to its start instead of dividing by 0.
    ViewRect none{0, 0, 0, 0, 1};
    ASSERT_EQ(1, geom_view_content_box(&model, &lo, &hi, &none, &vt));
    EXPECT_EQ(0.0, lo.x);
    EXPECT_TRUE(std::isfinite(hi.x));
}

struct PhaseSink {
    // Must stay the first member: the callbacks receive a pointer to it and cast that back to the
    // whole PhaseSink.
    DrawSink base;
    std::vector<std::array<double, 4>> calls;  // kind 0 move, 1 line; x, y, length
};

TEST(SinkPolyline, PathLengthIsTheDashPhase)
{
    DrawSinkTable table{};
    table.move_phase = [](DrawSink* s, double x, double y, double len) {
        reinterpret_cast<PhaseSink*>(s)->calls.push_back({0, x, y, len});
    };
    table.line_phase = [](DrawSink* s, double x, double y, double len) {
        reinterpret_cast<PhaseSink*>(s)->calls.push_back({1, x, y, len});
    };
    PhaseSink sink{{&table, 0, 0, 0}, {}};
    geom_polyline_start(&sink.base, 1, 1);
    // From (1, 1) to (4, 5) is 3 across and 4 up, length 5. The next step adds 2, so it reports 7,
    // the length from the start and not of the step.
    geom_polyline_step(&sink.base, 4, 5);
    geom_polyline_step(&sink.base, 4, 7);
    geom_polyline_start(&sink.base, 0, 0);
    ASSERT_EQ(4u, sink.calls.size());
    EXPECT_EQ(0.0, sink.calls[0][3]);
    EXPECT_EQ(5.0, sink.calls[1][3]);
    EXPECT_EQ(7.0, sink.calls[2][3]);
    // A new start is a move, and it sets the running length back to 0 so that dashes do not carry
    // over from the previous line.
    EXPECT_EQ(0.0, sink.calls[3][0]);
    EXPECT_EQ(0.0, sink.base.length);
}

}  // namespace
