// Display-test fixture of the drawing passes: the scene fixture with a 64 x 64
// framebuffer, a view looking at the model, the frame preparation and pixel read-back.
#pragma once
#include <memory>
#include <vector>

#include "geometry/oglrect.h"
#include "geometry/oglview.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/pentex.h"

#include "cachehome.h"
#include "pixdrawn.h"
#include "scenegl.h"
#include "testfbo.h"

namespace scenegl {

constexpr int kSize = 64;

// A pixel of a kSize-square read-back.
inline bool drawn(const std::vector<unsigned char>& px, int x, int y) { return drawn(px.data(), kSize * 4, x, y); }

struct PassScene : SceneGl {
    std::unique_ptr<TestCacheHome> cache;
    std::unique_ptr<TestFbo> target;
    ViewTransform vt{};
    ViewRecord record{};
    DisplayRecord display{};
    ViewRenderState state{};
    ViewRect rect{0, 0, kSize, kSize, 1.0};

    void SetUp() override
    {
        cache = std::make_unique<TestCacheHome>("ogl2_pass_test");
        SceneGl::SetUp();
        target = std::make_unique<TestFbo>(kSize, kSize);
        ASSERT_TRUE(target->complete());
        ogl2_view_record_init(&record);
        display.render_flags = RENDER_MODEL | RENDER_SHADED | RENDER_EDGES;
        display.pen_scale = 1;
        display.dpi = 96;
        display.dots_factor = 1;
    }
    void TearDown() override
    {
        target.reset();
        SceneGl::TearDown();
        cache.reset();
    }

    // Orthographic (or perspective) view from eye towards target, window +-half.
    void look(const double* eye, const double* target, double half, int kind = VT_ORTHO)
    {
        ogl2_view_transform_init(&vt);
        ogl2_view_modelview_look_at(&vt, eye, target, 0);
        if (kind == VT_ORTHO) ogl2_view_projection_set(&vt, VT_ORTHO, -half, half, -half, half, 1, 20000);
        else ogl2_view_projection_set(&vt, kind, -half, half, -half, half, 10, 20000);
        ogl2_view_combined_update(&vt);
    }

    // Frame preparation (of a sheet's view when given), pens, transform and clip block,
    // cleared target.
    void prepare(int sheet = 0, int entity = 0)
    {
        ogl2_render_proj(model(), &display, &record, &vt, sheet, entity, 0, &state);
        ogl2_pen_color_texture_update_model(model());
        ogl2_pen_width_texture_update_mode(model(), 0);
        ogl2_pen_textures_bind_all();
        ogl2_trafo_block_upload(&rect, &vt);
        ogl2_clip_block_update(&state.clip, &vt);
        glClearColor(0, 0, 0, 0);
        glClearDepth(1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    std::vector<unsigned char> pixels()
    {
        std::vector<unsigned char> px(kSize * kSize * 4);
        glReadPixels(0, 0, kSize, kSize, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        return px;
    }
    std::vector<float> depths()
    {
        std::vector<float> d(kSize * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_DEPTH_COMPONENT, GL_FLOAT, d.data());
        return d;
    }
    static int covered(const std::vector<unsigned char>& px)
    {
        int n = 0;
        for (int i = 0; i < kSize * kSize; ++i) n += drawn(px, i % kSize, i / kSize);
        return n;
    }
};

} // namespace scenegl
