// A dimensioned box drawn by the 3-D view window: the value text and both arrow heads
// land where the dimension's drawing record projects them, background around them.
#include "scenegl.h"

#include <cmath>
#include <algorithm>
#include <cstdlib>

#include "annotation/dimdraw.h"
#include "geometry/oglmatrix.h"
#include "geometry/oglview.h"
#include "geometry/planeframe.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglcamera.h"
#include "ogl2/oglprojdisp.h"

namespace {

using scenegl::SceneGl;

constexpr int kWidth = 320, kHeight = 240;

struct Pixels {
    std::vector<unsigned char> rgba;
    const ViewRect* rect;
    const ViewTransform* vt;
    unsigned char bg[3];

    // A world point to its window pixel (bottom row first), as the view's matrices take it.
    void pixel_of(const Point3& w, double* px, double* py) const
    {
        double p[4] = {w.x, w.y, w.z, 1};
        ogl2_vec4_transform(p, vt->combined);
        *px = rect->x + (p[0] / p[3] + 1) * 0.5 * rect->width;
        *py = rect->y + (p[1] / p[3] + 1) * 0.5 * rect->height;
    }
    bool drawn_at(int px, int py) const
    {
        if (px < 0 || py < 0 || px >= kWidth || py >= kHeight) return false;
        const unsigned char* p = &rgba[(size_t(py) * kWidth + size_t(px)) * 4];
        return std::abs(p[0] - bg[0]) + std::abs(p[1] - bg[1]) + std::abs(p[2] - bg[2]) > 24;
    }
    // Drawn pixels inside the pixel box (x0, y0)..(x1, y1).
    int drawn_in(double x0, double y0, double x1, double y1) const
    {
        int n = 0;
        for (int y = int(std::floor(std::min(y0, y1))); y <= int(std::floor(std::max(y0, y1))); ++y)
            for (int x = int(std::floor(std::min(x0, x1))); x <= int(std::floor(std::max(x0, x1))); ++x)
                n += drawn_at(x, y);
        return n;
    }
    // The pixel of a drawing-plane point of the record.
    void plane_pixel(const DimDrawCache* c, double x, double z, double* px, double* py) const
    {
        const Point3 q{x, 0, z};
        Point3 w{};
        geom_plane_point_to_world_pt(&q, &w, &c->plane);
        pixel_of(w, px, py);
    }
};

struct OglDimPixels : SceneGl {};

TEST_F(OglDimPixels, TextAndArrowsWhereTheRecordProjectsThem)
{
    // A plan of a box 1000 wide, its front edge dimensioned 150 in front of it; the box
    // stands away from the origin, where the axis marks pass, and is the second part,
    // after a box 600 wide of its own on its left.
    ProjScene s;
    s.add_box({-1400, 600, 0}, {600, 400, 600}, u"Left");
    s.add_box({400, 600, 0}, {1000, 400, 600}, u"Box");
    SceneDim d;
    d.id = 1, d.kind = 6, d.view = 1, d.offset = -150, d.height = 3, d.term = 3, d.distance = 1;
    d.refs[0] = sref_point(9, 2), d.refs[1] = sref_point(10, 2);  // points count in the whole model
    s.dimensions = {d};
    ASSERT_NO_FATAL_FAILURE(load(s));
    ASSERT_EQ(dim_count_get(model()), 1);
    opt_show_dims_set(model(), 1);

    auto* frame = new wxFrame(nullptr, wxID_ANY, "dimensions", wxDefaultPosition, wxSize(kWidth, kHeight));
    auto* view = new Ogl2ProjDisplay(frame);
    frame->SetClientSize(kWidth, kHeight);
    view->SetSize(0, 0, kWidth, kHeight);
    frame->Show();
    WxSession::pump();
    view->display_record()->render_flags = RENDER_MODEL | RENDER_SHADED | RENDER_EDGES;
    ViewRecord record{};
    ogl2_view_record_init(&record);
    record.kind = 1;
    ogl2_view_record_fit(model(), &record, 1);
    ASSERT_EQ(view->record_set(0, &record), 1);
    view->redraw_request(1);
    ASSERT_EQ(view->frame_draw(), 0);

    Pixels px{std::vector<unsigned char>(size_t(kWidth) * kHeight * 4), view->view_info(0), view->view_transform(0),
              {}};
    ASSERT_NE(px.rect, nullptr);
    ASSERT_NE(px.vt, nullptr);
    glReadBuffer(GL_BACK);
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, px.rgba.data());
    for (int k = 0; k < 3; ++k) px.bg[k] = px.rgba[size_t(k)];

    const DimDrawCache* c = dim_draw_cache_get(model(), 0, 1);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(c->computed, 1) << "the view built the record while drawing";

    // The arrow heads: the middle of each filled triangle, at the ends of the second box's
    // front edge.
    double head_x[2] = {};
    for (int head : {0, 3}) {
        ASSERT_EQ(c->terms[head].type, 4) << head;
        double x = 0, z = 0;
        for (int k = 0; k < 3; ++k) x += c->terms[head + k].start.x / 3, z += c->terms[head + k].start.z / 3;
        head_x[head / 3] = x;
        double hx, hy;
        px.plane_pixel(c, x, z, &hx, &hy);
        EXPECT_GT(px.drawn_in(hx - 1, hy - 1, hx + 1, hy + 1), 0) << "arrow head " << head << " at " << hx << "," << hy;
    }
    EXPECT_NEAR(std::fabs(head_x[1] - head_x[0]), 1000, 100) << "the 1000 edge, not the first box's 600";

    // The value text: drawn pixels inside its box, none in a box as large beyond it on the
    // side away from the dimension line, nor across the line.
    double bx[4], by[4];
    for (int i = 0; i < 4; ++i) px.plane_pixel(c, c->text_box[2 * i], c->text_box[2 * i + 1], &bx[i], &by[i]);
    const double x0 = *std::min_element(bx, bx + 4), x1 = *std::max_element(bx, bx + 4);
    const double y0 = *std::min_element(by, by + 4), y1 = *std::max_element(by, by + 4);
    EXPECT_GT(px.drawn_in(x0, y0, x1, y1), 4) << "text box " << x0 << "," << y0 << " " << x1 << "," << y1;
    double lx, line_y;
    px.pixel_of(c->linear->pts[2].world, &lx, &line_y);
    const double away = (y0 + y1) / 2 > line_y ? 1 : -1, h = y1 - y0;
    EXPECT_EQ(px.drawn_in(x0, away > 0 ? y1 + 2 : y0 - 2, x1, away > 0 ? y1 + 2 + h : y0 - 2 - h), 0) << "beyond the text";
    EXPECT_EQ(px.drawn_in(x0, line_y - away * 3, x1, line_y - away * (3 + h)), 0) << "across the line";

    frame->Destroy();
    WxSession::pump();
}

}  // namespace
