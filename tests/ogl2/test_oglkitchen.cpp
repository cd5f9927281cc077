// The bundled sample kitchen drawn through the stage sequence of a view's render, with
// the model passes registered as at start-up, into a window-sized framebuffer: its
// cabinets where the front view projects them, the background around them and in the
// gap between the rows; and the sample's own file drawn by a 3-D window with its hidden
// edges dashed, anti-aliased or not.
#include "scenegl.h"

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "appearance/linetype.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglprojdisp.h"
#include "geometry/oglmatrix.h"
#include "geometry/oglrect.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglstart.h"
#include "ogl2/ogltrafoblk.h"
#include "geometry/oglview.h"

#include "ogl2/oglframe.h"
#include "support/failalloc.h"
#include "testfbo.h"

namespace {

using scenegl::SceneGl;

constexpr int kWidth = 400, kHeight = 300;

struct OglKitchen : SceneGl {
    std::unique_ptr<TestFbo> target;

    void SetUp() override
    {
        SceneGl::SetUp();
        ASSERT_EQ(ogl2_create_hard_coded_textures(), 0);
        target = std::make_unique<TestFbo>(kWidth, kHeight, GL_SRGB8_ALPHA8);
        ASSERT_TRUE(target->complete());
    }
    void TearDown() override
    {
        target.reset();
        ogl2_destroy_hard_coded_textures();
        SceneGl::TearDown();
    }
};

// The frame timer's queries come with the start-up hook and go with the exit hook: a
// frame timed in between leaves no GL error and its time can be collected; after the
// exit hook nothing is timed.
TEST_F(OglKitchen, StartUpHookMakesTheFrameTimer)
{
    while (glGetError() != GL_NO_ERROR) {
    }
    // The ring exists whether or not the driver can time (a driver without timer queries
    // never starts one).
    EXPECT_EQ(ogl2_gpu_timer_made(), 1) << "the start-up hook makes the queries";
    ogl2_gpu_timer_begin();
    glClear(GL_COLOR_BUFFER_BIT);
    ogl2_gpu_timer_end();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    glFinish();
    ogl2_gpu_timer_collect();
    EXPECT_EQ(ogl2_gpu_timer_waiting(), 0) << "the frame's time was taken";
    ogl2_destroy_hard_coded_textures();
    EXPECT_EQ(ogl2_gpu_timer_made(), 0) << "the exit hook frees them";
    ogl2_gpu_timer_begin();
    EXPECT_EQ(ogl2_gpu_timer_running(), 0) << "no query after the exit hook";
    ogl2_gpu_timer_end();
    ASSERT_EQ(ogl2_create_hard_coded_textures(), 0);  // for the fixture's exit hook
}

// The start-up hook makes the quad indices first: quad q gets 4q + 2, 4q, 4q + 1, 4q,
// 4q + 2, 4q + 3. When they cannot be allocated the hook answers that status and makes
// nothing after them; the exit hook then releases what exists, without error.
TEST_F(OglKitchen, StartUpHookBeginsWithTheQuadIndices)
{
    ogl2_destroy_hard_coded_textures();
    while (glGetError() != GL_NO_ERROR) {
    }
    {
        FailAlloc first(1);
        EXPECT_EQ(ogl2_create_hard_coded_textures(), -8001);
    }
    EXPECT_EQ(ogl2_gpu_timer_made(), 0) << "nothing after the quad indices";
    ogl2_destroy_hard_coded_textures();
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));

    {
        FailAlloc counted;
        ASSERT_EQ(ogl2_create_hard_coded_textures(), 0);
        const long made = counted.allocations();
        ASSERT_NE(ogl2_quad_indices_buffer(), 0u);
        EXPECT_EQ(counted.allocations(), made) << "the hook made the buffer";
    }
    EXPECT_EQ(ogl2_gpu_timer_made(), 1);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, ogl2_quad_indices_buffer());
    GLint size = 0;
    glGetBufferParameteriv(GL_ELEMENT_ARRAY_BUFFER, GL_BUFFER_SIZE, &size);
    EXPECT_EQ(size, QUAD_INDEX_QUADS * 6 * 4);
    uint32_t first[12] = {};
    glGetBufferSubData(GL_ELEMENT_ARRAY_BUFFER, 0, sizeof first, first);
    const uint32_t want[12] = {2, 0, 1, 0, 2, 3, 6, 4, 5, 4, 6, 7};
    for (int i = 0; i < 12; ++i) EXPECT_EQ(first[i], want[i]) << i;
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
}

TEST_F(OglKitchen, CabinetsWhereTheFrontViewProjectsThem)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_kitchen()));
    DisplayRecord display{};
    display.render_flags = ogl2_render_flags_from_options() & ~RENDER_ANTI_ALIASING;
    display.render_mode = RENDER_MODE_VIEW;
    display.pen_scale = 1;
    display.dpi = 96;
    display.dots_factor = 1;
    ViewRecord record{};
    ogl2_view_record_init(&record);
    record.kind = 2;
    ViewAxes axes{};
    ogl2_view_axes_init(&axes);
    ViewRect rect{0, 0, kWidth, kHeight, double(kWidth) / kHeight};
    FrameBufferBinding binding{};
    binding.window_samples = 1;

    // Seen from the front: x to the right, z up; the window 3066 x 2300 about the kitchen.
    ViewTransform vt{};
    ogl2_view_transform_init(&vt);
    const double eye[3] = {825, -5000, 1150}, target[3] = {825, 0, 1150};
    ogl2_view_modelview_look_at(&vt, eye, target, 0);
    ogl2_view_projection_set(&vt, VT_ORTHO, -1533, 1533, -1150, 1150, 10, 20000);
    ogl2_view_combined_update(&vt);

    ViewRenderState state{};
    Ogl2PassCall prepare{PASS_FRAME_PREPARE, 0, model(), &display, &binding, nullptr, &record, &rect, &vt, &axes,
                         &state, 0, 0};
    Ogl2PassFn frame_prepare = ogl2_render_pass_set(PASS_FRAME_PREPARE, nullptr);
    ASSERT_NE(frame_prepare, nullptr) << "the start-up hook registers the model passes";
    frame_prepare(&prepare);
    glViewport(0, 0, kWidth, kHeight);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glClearColor(0.85f, 0.9f, 0.95f, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
    ogl2_trafo_block_upload(&rect, &vt);
    EXPECT_EQ(render_ogl2_proj_one_sample(model(), &display, &binding, nullptr, &record, &rect, &vt, &axes, &state,
                                          0, 0),
              0);
    glDisable(GL_FRAMEBUFFER_SRGB);
    ogl2_render_pass_set(PASS_FRAME_PREPARE, frame_prepare);
    glFinish();

    unsigned char background[4];
    glReadPixels(1, 1, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, background);
    auto drawn = [&](double x, double z) {
        double p[4] = {x, -100, z, 1};
        ogl2_vec4_transform(p, vt.combined);
        unsigned char b[4];
        glReadPixels(int((p[0] / p[3] + 1) * 0.5 * kWidth), int((p[1] / p[3] + 1) * 0.5 * kHeight), 1, 1, GL_RGBA,
                     GL_UNSIGNED_BYTE, b);
        return std::abs(b[0] - background[0]) + std::abs(b[1] - background[1]) + std::abs(b[2] - background[2]) > 12;
    };
    struct Spot {
        double x, z;
        bool cabinet;
        const char* what;
    };
    const Spot spots[] = {
        {300, 460, true, "Base 60 door"},       {825, 460, true, "Base 45 door"},
        {1350, 460, true, "Base 60 II door"},   {825, 839, true, "worktop"},
        {300, 1800, true, "Wall 60 door"},      {1125, 1800, true, "Wall 105 door"},
        {825, 1150, false, "between the rows"}, {-200, 460, false, "left of the base units"},
        {1850, 1800, false, "right of the wall units"}, {825, 2250, false, "above the wall units"},
        {825, 40, false, "below the plinth line"},
    };
    for (const Spot& s : spots) EXPECT_EQ(drawn(s.x, s.z), s.cabinet) << s.what;
}

} // namespace

namespace {

// The bundled sample project as the program opens it, drawn by a 3-D window in front
// view with hidden edges on. Behind the first base unit's door the top of its bottom
// board (z 119, x 19 to 581) is hidden: along it the picture must show dashes, with
// anti-aliasing off and on alike, at the same places.
struct SampleHiddenEdges : SceneGl {
    int saved_hidden = 0, saved_aa = 0;
    bool own_linetypes = false;
    void SetUp() override
    {
        SceneGl::SetUp();
        saved_hidden = opt_view_hidden_edges(-1);
        saved_aa = opt_view_anti_aliasing(-1);
        // The program's start gives the line-type table its defaults when it has none.
        own_linetypes = linetype_count() == 0;
        if (own_linetypes) {
            ASSERT_EQ(linetype_defaults_set(model()), 0);
        }
    }
    void TearDown() override
    {
        opt_view_hidden_edges(saved_hidden);
        opt_view_anti_aliasing(saved_aa);
        if (own_linetypes) linetype_table_clear(model());
        SceneGl::TearDown();
    }
};

TEST_F(SampleHiddenEdges, DashedBehindTheDoorWithAndWithoutAntiAliasing)
{
    const std::string file = ORMIX_SAMPLE_PROJECT;
    const std::u16string path(file.begin(), file.end());
    int shown = 0;
    ASSERT_EQ(projfile_load(model(), path.c_str(), 1, 1, 1, 1, 0, &shown), 0) << file;

    constexpr int w = 400, h = 480;
    auto* frame = new wxFrame(nullptr, wxID_ANY, "sample", wxDefaultPosition, wxSize(w, h));
    const std::unique_ptr<wxFrame, void (*)(wxFrame*)> owner(frame, [](wxFrame* f) {
        f->Destroy();
        WxSession::pump();
    });
    auto* view = new Ogl2ProjDisplay(frame);
    frame->SetClientSize(w, h);
    view->SetSize(0, 0, w, h);
    frame->Show();
    WxSession::pump();
    ASSERT_TRUE(view->binding.flags & FBB_MULTISAMPLED) << "anti-aliasing needs a multisampled window here";

    // The front view about the first base unit: x -50 to 650, z 50 to 890.
    ViewRecord record{};
    ogl2_view_record_init(&record);
    record.kind = 2;
    record.x0 = -50, record.x1 = 650, record.y0 = 50, record.y1 = 890;
    std::vector<bool> along[2];
    for (int aa : {0, 1}) {
        SCOPED_TRACE(aa ? "anti-aliased" : "aliased");
        opt_view_hidden_edges(1);
        opt_view_anti_aliasing(aa);
        view->display_record()->render_flags = ogl2_render_flags_from_options();
        ASSERT_EQ(view->record_set(0, &record), 1);
        view->redraw_request(1);
        ASSERT_EQ(view->frame_draw(), 0);
        const ViewRect* rect = view->view_info(0);
        const ViewTransform* vt = view->view_transform(0);
        ASSERT_NE(rect, nullptr);
        ASSERT_NE(vt, nullptr);
        std::vector<unsigned char> px(size_t(w) * h * 4);
        glReadBuffer(GL_BACK);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(0, 0, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        auto pixel_of = [&](double x, double z, int* ix, int* iy) {
            double p[4] = {x, -100, z, 1};
            ogl2_vec4_transform(p, vt->combined);
            *ix = int(std::floor(rect->x + (p[0] / p[3] + 1) * 0.5 * rect->width));
            *iy = int(std::floor(rect->y + (p[1] / p[3] + 1) * 0.5 * rect->height));
        };
        auto at = [&](int x, int y) { return &px[(size_t(y) * w + size_t(x)) * 4]; };
        // The door's own colour, in its middle where no edge passes.
        int dx, dy;
        pixel_of(300, 460, &dx, &dy);
        const unsigned char* door = at(dx, dy);
        auto inked = [&](int x, int y) {
            const unsigned char* p = at(x, y);
            return std::abs(p[0] - door[0]) + std::abs(p[1] - door[1]) + std::abs(p[2] - door[2]) > 24;
        };
        int x0, x1, y, ignored;
        pixel_of(60, 119, &x0, &y);
        pixel_of(540, 119, &x1, &ignored);
        ASSERT_GT(x1 - x0, 200) << "the edge crosses the window";
        int inked_count = 0;
        for (int x = x0; x <= x1; ++x) {
            along[aa].push_back(inked(x, y - 1) || inked(x, y) || inked(x, y + 1));
            inked_count += along[aa].back();
        }
        // A solid line or none at all both fail here.
        std::vector<int> gap_starts;
        for (size_t i = 1; i < along[aa].size(); ++i)
            if (along[aa][i - 1] && !along[aa][i]) gap_starts.push_back(int(i));
        ASSERT_GE(gap_starts.size(), 4u) << "dashed along " << along[aa].size() << " pixels";
        EXPECT_GT(inked_count, int(along[aa].size()) / 2) << "dashes twice as long as the gaps";
        EXPECT_LT(inked_count, int(along[aa].size()) * 9 / 10) << "with gaps between them";
        // Line type 4 repeats every 5 + 2.5 base lengths of 0.5 mm on paper: in the model,
        // divided by the pen scale (1 / the drawing scale).
        const double pen_scale = view->display_record()->pen_scale;
        ASSERT_GT(pen_scale, 0);
        const double period_mm = 7.5 * 0.5 / pen_scale;
        const double mm_per_px = 480.0 / (x1 - x0);
        const double measured = (gap_starts.back() - gap_starts.front()) * mm_per_px / double(gap_starts.size() - 1);
        EXPECT_NEAR(measured, period_mm, period_mm * 0.1) << "pen scale " << pen_scale;
    }
    ASSERT_EQ(along[0].size(), along[1].size());
    int same = 0;
    for (size_t i = 0; i < along[0].size(); ++i) same += along[0][i] == along[1][i];
    EXPECT_GE(same, int(along[0].size()) * 9 / 10) << "the dashes lie alike";
}

}  // namespace
