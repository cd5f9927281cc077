// Moving one cabinet of the sample kitchen rebuilds exactly the dimensions on it at the
// next paint.
#include "anntest.h"

#include <vector>

#include "annotation/dimdraw.h"
#include "annotation/dimdrawer.h"
#include "annotation/drawsink.h"
#include "core/list.h"
#include "geometry/oglview.h"
#include "model/change.h"
#include "model/options.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "support/planview.h"

namespace {

TEST(KitchenDims, MovingACabinetRebuildsItsDimensionsOnly)
{
    // The kitchen's width dimension spans the first base unit (parts 1 to 6); its
    // height dimension stands on the first wall unit, measured here along model Z.
    ProjScene scene = projscene_kitchen();
    scene.dimensions[1].kind = 10;
    AnnModel m;
    ASSERT_EQ(ann_load(m, scene.writer()), 0);
    ASSERT_EQ(dim_count_get(m), 2);
    const int plot_entity = int(scene.sheets[0].entities.size());

    opt_show_dims_set(m, 1);
    ViewRecord view{};
    ogl2_view_record_init(&view);
    view.kind = 1;
    ViewTransform vt = geomtest::plan_view();
    DrawCounter sink;
    auto paint = [&] { dim_draw_all(m, &sink.base, &view, &vt, 0, 0); };
    paint();
    ASSERT_NE(dim_draw_cache_ensure(m, 1, plot_entity), nullptr);
    // A sentinel in each record tells a rebuilt one from one left alone.
    std::vector<DimDrawCache*> caches = {dim_draw_cache_get(m, 0, 1), dim_draw_cache_get(m, 0, 2),
                                         dim_draw_cache_get(m, 1, plot_entity)};
    for (DimDrawCache* c : caches) {
        ASSERT_EQ(c->computed, 1);
        c->text_angle = 777;
    }
    const double before = caches[0]->linear->pts[2].world.x;

    // Move the first base unit 100 along X and tell the change tracking.
    IntList parts{};
    for (int p = 1; p <= 6; ++p) {
        list_int_append(p, &parts);
        int first = 0, last = 0;
        model_part_point_range(m, p, &first, &last);
        for (int i = first; i <= last; ++i) {
            double x, y, z;
            model_point_coords(m, 0, i, &x, &y, &z);
            model_point_set(m, 0, i, x + 100, y, z);
        }
    }
    change_parts_notify(m, &parts, CHANGE_GEOMETRY, 1);
    list_int_free(&parts);
    EXPECT_EQ(caches[0]->computed, 0);
    EXPECT_EQ(caches[1]->computed, 1);
    EXPECT_EQ(caches[2]->computed, 0);  // the plan sheet's dimension of the same unit

    paint();
    int rebuilt = 0;
    for (DimDrawCache* c : caches) rebuilt += c->computed && c->text_angle != 777;
    EXPECT_EQ(rebuilt, 1);
    EXPECT_EQ(caches[0]->computed, 1);
    EXPECT_NE(caches[0]->text_angle, 777);
    EXPECT_NEAR(caches[0]->linear->pts[2].world.x, before + 100, 1e-9);
    EXPECT_EQ(caches[1]->text_angle, 777);
    EXPECT_GT(sink.lines, 0);
}

}  // namespace
