// A fixture for picking and snapping: box scenes loaded into the static model, a fake
// main view whose view 0 is fitted to the scene, and contexts with the cursor on a
// model point.
#pragma once
#include <gtest/gtest.h>

#include <string>

#include "geometry/camsetup.h"
#include "geometry/viewproj.h"
#include "interaction/fakeview.h"
#include "interaction/pickctx.h"
#include "interaction/snap.h"
#include "model/model.h"
#include "model/options.h"
#include "ogl2/ogldisprec.h"
#include "projfile/pfload.h"
#include "support/projscene.h"
#include "support/projwriter.h"
#include "support/viewfit.h"

struct SnapScene : ::testing::Test {
    FakeView view;
    ProjectModel* model = model_static();
    double box[6] = {0, 0, 0, 0, 0, 0};

    void SetUp() override
    {
        main_view_window_override(&view);
        view.display.render_flags = RENDER_MODEL | RENDER_REFPOINTS | RENDER_ALL_AXES;
        opt_pick_radius_set(model, 0.02);
    }
    void TearDown() override
    {
        main_view_window_override(nullptr);
        model_free_all(model);
    }
    void load(const ProjScene& s)
    {
        const std::string path = pw_write_bytes("", s.writer().build(PwOrder::Little));
        const std::u16string wide(path.begin(), path.end());
        int shown = 0;
        ASSERT_EQ(projfile_load(model, wide.c_str(), 1, 1, 1, 1, 0, &shown), 0);
        for (int a = 0; a < 3; ++a) box[a] = 1e300, box[a + 3] = -1e300;
        for (const SceneBox& b : s.boxes)
            for (int a = 0; a < 3; ++a) {
                box[a] = std::min(box[a], b.origin[a]);
                box[a + 3] = std::max(box[a + 3], b.origin[a] + b.size[a]);
            }
        view.display.render_flags = RENDER_MODEL | RENDER_REFPOINTS | RENDER_ALL_AXES;
    }
    // View v of the given kind, its window fitted about the scene's box (10% margin).
    void set_view(int kind, int v = 0)
    {
        view_fit_box(model, view.records[v], view.transforms[v], kind, box, 0.1);
    }
    void display(int flags) { view.display.render_flags = RENDER_MODEL | RENDER_REFPOINTS | RENDER_ALL_AXES | flags; }
    // The context with the cursor on the image of p, moved by (dx, dy) view-window units.
    PickContext at(const Point3& p, double dx = 0, double dy = 0, uint32_t modifiers = 0)
    {
        const ViewTransform& vt = view.transforms[0];
        const double in[3] = {p.x, p.y, p.z};
        double v[3], u, w;
        ogl2_view_transform_point(&vt, v, in);
        ogl2_view_window_to_normalized(&vt, v[0] + dx, v[1] + dy, &u, &w);
        PickContext ctx{};
        sel_pick_context_build(model, view.ref(0), 0, u, w, &ctx, nullptr);
        ctx.ctrl = (modifiers & 1) != 0;
        ctx.alt = (modifiers & 4) != 0;
        return ctx;
    }
    int snap(PickContext* ctx, PickResult* r, uint64_t flags, int grid_order = 1)
    {
        SnapMode sm{};
        sm.flags = flags;
        sm.grid_order = grid_order;
        const int found = snap_point_resolve(model, ctx, r, nullptr, &sm);
        snap_mode_free(&sm);
        return found;
    }
};
