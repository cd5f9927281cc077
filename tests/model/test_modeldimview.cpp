// A model dimension of an album view: its view and its drawing record.
#include <gtest/gtest.h>

#include <vector>

#include "album/albumsheet.h"
#include "annotation/dimtab.h"
#include "appearance/layer.h"
#include "attributes/attrcol.h"
#include "geometry/oglview.h"
#include "geometry/sheetgeom.h"
#include "geometry/viewproj.h"
#include "model/header.h"
#include "model/modeldimview.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "support/albumfix.h"
#include "support/sheetdimfix.h"
#include "support/modelfix.h"

namespace {

// Sheet 1: a plan view (entity 1, id 11) and a plot dimension (entity 2) attached to it
// measuring two points of part 1.
struct SheetDim {
    HeapModel m;
    SheetDim()
    {
        model_unit_set(m, u"mm");
        model_scale_set(m, 1);
        layer_visible_set(m, 1, 1);
        model_point_table_grow(m, 4);
        model_point_count_set(m, 2);
        model_point_ids_ensure(m);
        model_point_set(m, 0, 1, 0, 0, 0);
        model_point_set(m, 0, 2, 100, 0, 0);
        model_point_id_set(m, 0, 1, 101);
        model_point_id_set(m, 0, 2, 102);
        model_part_append_with_data(m, 0, 0, 1, 1, 2, 1, 0, 1, 0);
        attr_part_pid_set(m, 1, 7);
        sheet_dim_fix(m);
    }
};

TEST(ModelDimView, BuildsAMissingDrawingRecordOnce)
{
    SheetDim s;
    DimDrawCache* c = dim_draw_cache_get(s.m, 1, 2);
    ASSERT_NE(c, nullptr);
    ASSERT_EQ(model_dim_geometry_update(s.m, 1, 2), 0);
    ASSERT_EQ(c->computed, 1);
    ASSERT_NE(c->linear, nullptr);
    EXPECT_NEAR(c->linear->value, 100, 1e-9);
    c->text_rotation = 33;
    EXPECT_EQ(model_dim_geometry_update(s.m, 1, 2), 0);
    EXPECT_EQ(c->text_rotation, 33);
    EXPECT_EQ(model_dim_geometry_update(s.m, 1, 9), -1);
}

// The dimension's view is its entity's, set up with the entity's explosion: the depth
// range spans the widened model box, the projection stays (the dimension's points move
// with their parts' offsets instead).
TEST(ModelDimView, ExtentsTakeTheEntitysExplosion)
{
    SheetDim s;
    ViewTransform plain{}, exploded{}, want{};
    for (ViewTransform* vt : {&plain, &exploded, &want}) ogl2_view_transform_init(vt);
    ASSERT_EQ(model_dim_extents(s.m, &plain, 1, 2), 1);
    double* e = sheet_entity(s.m, 1, 1)->explosion;
    e[0] = 5, e[1] = 2, e[2] = 3;
    ASSERT_EQ(model_dim_extents(s.m, &exploded, 1, 2), 1);
    const double factors[3] = {5, 2, 3};
    geom_sheet_element_extents(s.m, &want, 1, 1, 1, factors);
    EXPECT_EQ(exploded.near_dist, want.near_dist);
    EXPECT_EQ(exploded.far_dist, want.far_dist);
    EXPECT_GT(exploded.far_dist - exploded.near_dist, plain.far_dist - plain.near_dist);
    EXPECT_EQ(std::vector<double>(exploded.modelview, exploded.modelview + 16),
              std::vector<double>(plain.modelview, plain.modelview + 16));
    ViewTransform untouched{};
    EXPECT_EQ(model_dim_extents(s.m, &untouched, 0, 2), 0);
}

}  // namespace
