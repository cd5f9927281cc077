// Model views on the GL plot device: the sample kitchen's front view rendered onto a
// sheet where the plot transform places it, cut to its frame, and turned with a turned frame.
#include <GL/glew.h>

#include "album/albumsheet.h"
#include "geometry/oglview.h"
#include "geometry/plotxform.h"
#include "geometry/sheetgeom.h"
#include "geometry/viewproj.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglcanvas.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglplotdisp.h"
#include "ogl2/oglstart.h"
#include "plotgl/plotgl.h"
#include "support/albumfix.h"

#include "ogl2/scenegl.h"

#include <vector>

namespace {

constexpr int kSize = 200;

// Sheet 1: 8000 x 8000 units, the window 0..8000 over 200 x 200 pixels (40 units a
// pixel). Entity 1 is the kitchen's front view at 1:20 (2 sheet units a millimetre).
struct PlotGlView : scenegl::SceneGl {
    FrameBuffer fb = {};
    RenderTarget scene = {}, samples[2] = {};
    OverlayCanvas canvas = {};
    FrameBufferBinding binding = {};
    ViewTransform vt = {};
    PlotGlContext c = {};
    SheetEntity* e = nullptr;

    void SetUp() override
    {
        SceneGl::SetUp();
        ASSERT_EQ(ogl2_create_hard_coded_textures(), 0);
        ogl2_builtin_textures_create();
        ASSERT_NO_FATAL_FAILURE(load(projscene_kitchen()));
        e = album_fix_entity(model(), 1, 1, 2);
        ASSERT_NE(e, nullptr);
        AlbumSheet* s = sheet_get(model(), 1);
        s->paper[0] = s->paper[1] = 8000;
        e->scale = 20;
        e->pos[0] = 4000, e->pos[1] = 2500;
        e->display_flags = ogl2_render_flags_from_options() & ~RENDER_ANTI_ALIASING;
        ogl2_framebuffer_create(&fb);
        ogl2_fbo_resize(&fb, kSize, kSize);
        ogl2_target_create(&scene);
        ASSERT_EQ(ogl2_target_resize(&scene, kSize, kSize, &fb), 0);
        for (RenderTarget& t : samples) {
            ogl2_target_create(&t);
            ASSERT_EQ(ogl2_target_resize(&t, kSize, kSize, &fb), 0);
        }
        ogl2_canvas_create(&canvas, kSize, kSize);
        ogl2_view_transform_init(&vt);
        ogl2_view_projection_set(&vt, VT_ORTHO, 0, 8000, 0, 8000, -1, 1);
    }
    void TearDown() override
    {
        ogl2_canvas_free(&canvas);
        for (RenderTarget& t : samples) ogl2_target_free(&t);
        ogl2_target_free(&scene);
        ogl2_fbo_free(&fb);
        ogl2_builtin_textures_free();
        ogl2_destroy_hard_coded_textures();
        SceneGl::TearDown();
    }
    // The sheet drawn on paper (device kind 1) with the pass flags; the target's pixels.
    std::vector<uint32_t> draw(int pass)
    {
        geom_sheet_corners_invalidate(model(), 1);
        plotdev_gl_init(&c, model());
        c.viewport = ViewRect{0, 0, kSize, kSize, 1.0};
        c.sheet_transform = &vt;
        c.binding = &binding;
        c.fb = &fb;
        c.scene = &scene;
        c.samples[0] = &samples[0];
        c.samples[1] = &samples[1];
        c.canvas = &canvas;
        c.pass_flags = pass;
        c.base.sheet = 1;
        const PlotDevice* d = c.base.device;
        d->begin_page(&c.base, 1);
        d->view_element(&c.base, 1, 1);
        d->end_page(&c.base, 1);
        plotdev_gl_clear(&c);
        std::vector<uint32_t> all((size_t)scene.texture_width * scene.texture_height);
        glBindTexture(GL_TEXTURE_2D, scene.texture);
        glGetTexImage(GL_TEXTURE_2D, 0, GL_RGBA, GL_UNSIGNED_BYTE, all.data());
        glBindTexture(GL_TEXTURE_2D, 0);
        for (size_t y = 0; y < kSize; ++y)
            std::copy_n(all.begin() + y * scene.texture_width, kSize, all.begin() + y * kSize);
        all.resize(kSize * kSize);
        return all;
    }
    // Where the plot transform puts the model point (x, z) of the front view: sheet units.
    void sheet_of(double x, double z, double* sx, double* sy)
    {
        ViewTransform view;
        ogl2_view_transform_init(&view);
        geom_sheet_element_extents(model(), &view, 0, 1, 1, nullptr);
        plot_model_point_to_sheet(model(), &view, x, -100, z, sx, sy, 1, 1);
    }
    // The view coordinates of the model point (x, z).
    void view_of(double x, double z, double* vx, double* vy)
    {
        ViewTransform view;
        ogl2_view_transform_init(&view);
        geom_sheet_element_extents(model(), &view, 0, 1, 1, nullptr);
        geom_project_to_screen(&view, x, -100, z, vx, vy);
    }
    // 1 when the pixel at the model point differs from the white paper.
    bool drawn(const std::vector<uint32_t>& px, double x, double z)
    {
        double sx, sy;
        sheet_of(x, z, &sx, &sy);
        const int i = int(sx / 40), j = int(sy / 40);
        EXPECT_TRUE(i >= 0 && i < kSize && j >= 0 && j < kSize) << x << ", " << z << " off the sheet";
        if (!(i >= 0 && i < kSize && j >= 0 && j < kSize)) return false;
        const uint32_t p = px[(size_t)j * kSize + i];
        int diff = 0;
        for (int k = 0; k < 3; ++k) diff += 255 - int((p >> (8 * k)) & 0xff);
        return diff > 12;
    }
};

struct Spot {
    double x, z;
    const char* what;
};
const Spot kDoor = {300, 460, "Base 60 door"}, kWall = {1125, 1800, "Wall 105 door"},
           kGap = {825, 1150, "between the rows"}, kBeside = {1850, 1800, "right of the wall units"};

}  // namespace

// Unframed: the cabinets where the plot transform places their points, paper around them;
// with vectors off the rendered view stays.
TEST_F(PlotGlView, TheFrontViewLandsWhereThePlotTransformPutsIt)
{
    for (int pass : {0, int(PLOTGL_NO_VECTORS | PLOTGL_NO_TEXTS)}) {
        SCOPED_TRACE(pass);
        const std::vector<uint32_t> px = draw(pass);
        EXPECT_TRUE(drawn(px, kDoor.x, kDoor.z)) << kDoor.what;
        EXPECT_TRUE(drawn(px, kWall.x, kWall.z)) << kWall.what;
        EXPECT_FALSE(drawn(px, kGap.x, kGap.z)) << kGap.what;
        EXPECT_FALSE(drawn(px, kBeside.x, kBeside.z)) << kBeside.what;
    }
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

// A rectangular frame around the lower cabinets only: the wall units outside it are cut.
TEST_F(PlotGlView, AFramedViewIsCutToItsFrame)
{
    double lo[2], hi[2];
    view_of(-100, -100, &lo[0], &lo[1]);
    view_of(1750, 1000, &hi[0], &hi[1]);
    e->frame_flags = 1;
    e->extents[0] = lo[0], e->extents[1] = lo[1], e->extents[2] = hi[0], e->extents[3] = hi[1];
    e->extents_valid = 1;
    e->frame_pen = 1;
    const std::vector<uint32_t> px = draw(PLOTGL_NO_VECTORS);
    EXPECT_TRUE(drawn(px, kDoor.x, kDoor.z)) << kDoor.what;
    EXPECT_FALSE(drawn(px, kWall.x, kWall.z)) << "outside the frame";
}

// Turned by 90 degrees: the picture turns with the entity (the door lands where the turned
// transform puts it), and an elliptic frame about the lower cabinets cuts the wall units.
TEST_F(PlotGlView, ATurnedFrameTurnsThePictureAndCutsThroughTheEllipse)
{
    e->rotation = 90;
    double lo[2], hi[2];
    view_of(-100, -100, &lo[0], &lo[1]);
    view_of(1750, 1000, &hi[0], &hi[1]);
    for (int shape : {1, 3}) {
        SCOPED_TRACE(shape);
        e->frame_flags = shape;
        e->extents[0] = lo[0], e->extents[1] = lo[1], e->extents[2] = hi[0], e->extents[3] = hi[1];
        e->extents_valid = 1;
        const std::vector<uint32_t> px = draw(PLOTGL_NO_VECTORS);
        EXPECT_TRUE(drawn(px, 825, 460)) << "Base 45 door, in the middle of the frame";
        EXPECT_FALSE(drawn(px, kWall.x, kWall.z)) << "outside the frame";
    }
}

// The plot view's pixel geometry is the display value of its context, and every view it
// renders gets it in its display record; the raster pass (value 0) renders them flat.
TEST_F(PlotGlView, EveryViewTakesTheDisplayValue)
{
    const Ogl2PlotFrame frame{&binding, &fb,     &scene, {&samples[0], &samples[1]}, &canvas,
                              ViewRect{0, 0, kSize, kSize, 1.0}, &vt, 2, 0, nullptr};
    plotdev_gl_init(&c, model());
    EXPECT_EQ(c.display_value, 0);
    plotdev_gl_from_frame(&c, model(), &frame);
    EXPECT_EQ(c.display_value, 2);
    c.base.sheet = 1;
    c.base.device->begin_page(&c.base, 1);
    for (int value : {2, 0}) {
        c.display_value = value;
        DisplayRecord display{};
        display.pixel_geometry = 7;
        ViewRecord record{};
        geom_sheet_element_record(model(), 0, 1, 1, &record);
        const int counter = c.view_counter;
        plotdev_gl_view_setup(&c, &display, &record, 1, 1);
        EXPECT_EQ(c.view_counter, counter + 1) << "the view was rendered";
        EXPECT_EQ(display.pixel_geometry, value);
    }
    c.base.device->end_page(&c.base, 1);
    plotdev_gl_clear(&c);
}
