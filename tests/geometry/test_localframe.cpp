/*
 * Exercises the conversion between world and local coordinates and the reading of worlds from a
 * project file. A frame holds an origin, a matrix for each direction and an active flag, and
 * conversions through an inactive frame copy their input. The model-level functions use the frame
 * stored in the model, while the file tests write blocks with a project writer, open them as a
 * stream and read them into a local model. World numbers start at 1, so entry k of a written array
 * belongs to world k + 1.
 */
#include <gtest/gtest.h>

#include <cstring>

#include "geometry/localframe.h"
#include "model/model.h"
#include "model/modelframe.h"
#include "attributes/attrstore.h"
#include "blockfile/bfcontainer.h"
#include "model/worldtab.h"
#include "support/projwriter.h"

#include <vector>

namespace {

// Origin (100, 0, 0), turned 90 degrees about z.
LocalFrame turned_frame()
{
    LocalFrame f{};
    f.active = 1;
    f.origin = {100, 0, 0};
    // Stored row by row: local (1, 0, 0) gives (0, 1, 0), and adding the origin makes (100, 1, 0).
    // The second matrix is the transpose, which is the inverse for a pure rotation.
    const double l2w[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const double w2l[9] = {0, 1, 0, -1, 0, 0, 0, 0, 1};
    std::memcpy(f.local_to_world, l2w, sizeof l2w);
    std::memcpy(f.world_to_local, w2l, sizeof w2l);
    return f;
}

TEST(GeomLocalFrame, ConvertsPointsAndDirections)
{
    const LocalFrame f = turned_frame();
    const double local[3] = {1, 0, 0};
    double w[3], back[3];
    scene_frame_local_to_world(&f, w, local, 1);
    EXPECT_EQ(w[0], 100.0);
    EXPECT_EQ(w[1], 1.0);
    EXPECT_EQ(w[2], 0.0);
    scene_frame_local_to_world(&f, w, local, 0);  // a direction: no origin
    EXPECT_EQ(w[0], 0.0);
    EXPECT_EQ(w[1], 1.0);
    scene_frame_local_to_world(&f, w, local, 1);
    scene_frame_world_to_local(&f, back, w, 1);
    EXPECT_EQ(back[0], 1.0);
    EXPECT_EQ(back[1], 0.0);
    EXPECT_EQ(back[2], 0.0);
    // Input and output are the same array, so the result must not be written before all inputs are
    // used.
    double inplace[3] = {100, 1, 0};
    scene_frame_world_to_local(&f, inplace, inplace, 1);
    EXPECT_EQ(inplace[0], 1.0);
    EXPECT_EQ(inplace[1], 0.0);
}

TEST(GeomLocalFrame, InactiveFrameReturnsInputsExactly)
{
    LocalFrame f = turned_frame();
    f.active = 0;
    // Compared byte by byte, because adding and subtracting the origin would alter the last bits
    // of 0.1 and lose the tiny 5e-324 altogether.
    const double in[3] = {0.1, -1e300, 5e-324};
    double out[3];
    scene_frame_local_to_world(&f, out, in, 1);
    EXPECT_EQ(std::memcmp(out, in, sizeof in), 0);
    scene_frame_world_to_local(&f, out, in, 1);
    EXPECT_EQ(std::memcmp(out, in, sizeof in), 0);
}

TEST(GeomLocalFrame, ModelStateSwitchAndGetters)
{
    ProjectModel* model = model_static();
    LocalFrame* frame = model_local_frame(model);
    // model_static hands out a model that outlives this test, so its frame is saved here and put
    // back at the end.
    const LocalFrame saved = *frame;
    *frame = turned_frame();
    EXPECT_EQ(scene_local_coords_active(model), 1);
    // The switch returns the previous state: 1 here, then 0 in the next call.
    EXPECT_EQ(scene_local_coords_enable(model, 0), 1);
    EXPECT_EQ(scene_local_coords_active(model), 0);
    EXPECT_EQ(scene_local_coords_enable(model, 0x101), 0);
    EXPECT_EQ(scene_local_coords_active(model), 1);  // only the low byte is kept
    Point3 origin;
    double m[9];
    scene_local_frame_get(model, &origin, m);
    EXPECT_EQ(origin.x, 100.0);
    // The getter's element 1 is 1, as in world_to_local, and the inverse getter's is -1, as in
    // local_to_world.
    EXPECT_EQ(m[1], 1.0);
    scene_local_frame_inverse_get(model, &origin, m);
    EXPECT_EQ(m[1], -1.0);
    // The model's conversions use its frame, and pass points through while it is off.
    double p[3] = {1, 0, 0};
    scene_local_to_world(model, p, p, 1);
    EXPECT_EQ(p[0], 100.0);
    EXPECT_EQ(p[1], 1.0);
    scene_world_to_local(model, p, p, 1);
    EXPECT_EQ(p[0], 1.0);
    EXPECT_EQ(p[1], 0.0);
    scene_local_coords_enable(model, 0);
    scene_local_to_world(model, p, p, 1);
    EXPECT_EQ(p[0], 1.0);
    *frame = saved;
}

// A file without the worlds' id block leaves the worlds and their attributes as they
// were, even when it holds world attribute blocks.
TEST(GeomLocalFrame, ProjectWithoutWorldsReadsNothing)
{
    ProjectModel m{};
    for (int id : {40, 41}) {
        const int index = model_world_add(&m);
        ASSERT_GT(index, 0);
        model_world_set_id(&m, index, id);
    }
    ASSERT_EQ(attrstore_set_double(model_world_attrs(&m), 2, 7, 2.5, 0), 0);
    std::vector<std::vector<PwAttr>> attrs(2);
    // The file carries -4.0 for the same world and key that hold 2.5 in memory, so reading the
    // block by mistake would show in the final check.
    attrs[1] = {pw_attr_double(7, -4.0)};
    ProjWriter w;
    w.attr_family("MWLD_", attrs);
    w.int32s("OTHER", {1, 2, 3});
    PwOpened f(w, PwOrder::Little);
    EXPECT_EQ(scene_local_coords_blocks_read(&m, f.stream, f.r()), 0);
    ASSERT_EQ(model_world_count(&m), 2);
    EXPECT_EQ(model_world_id(&m, 1), 40);
    EXPECT_EQ(model_world_id(&m, 2), 41);
    double v = 0;
    EXPECT_EQ(attrstore_get_double(model_world_attrs(&m), 2, 7, &v), 0);
    EXPECT_EQ(v, 2.5);
    model_free_all(&m);
}

}  // namespace

// 300 worlds: the ids come in slices, every world in the file's order, and the attribute
// store is read for all of them.
TEST(GeomLocalFrame, WorldsTakeTheirIdsAndAttributes)
{
    std::vector<int32_t> ids(300);
    // World n gets id 1000 + 3 (n - 1), so world 257 has 1768 and world 300 has 1897.
    for (int k = 0; k < 300; ++k) ids[size_t(k)] = 1000 + 3 * k;
    std::vector<std::vector<PwAttr>> attrs(300);
    attrs[1] = {pw_attr_double(7, 2.5)};
    attrs[299] = {pw_attr_double(7, -4.0)};
    ProjWriter w;
    w.int32s("MANY_WLD_OWN_PID", ids);
    w.attr_family("MWLD_", attrs);
    PwOpened f(w, PwOrder::Big);
    ProjectModel m{};
    ASSERT_EQ(scene_local_coords_blocks_read(&m, f.stream, f.r()), 0);
    ASSERT_EQ(model_world_count(&m), 300);
    EXPECT_EQ(model_world_id(&m, 1), 1000);
    EXPECT_EQ(model_world_id(&m, 257), 1768);  // the first of the second slice
    EXPECT_EQ(model_world_id(&m, 300), 1897);
    double v = 0;
    EXPECT_EQ(attrstore_get_double(model_world_attrs(&m), 2, 7, &v), 0);
    EXPECT_EQ(v, 2.5);
    EXPECT_EQ(attrstore_get_double(model_world_attrs(&m), 300, 7, &v), 0);
    EXPECT_EQ(v, -4.0);
    // World 1 has no attribute in the file, so the lookup must fail and not return a neighbour's
    // value.
    EXPECT_NE(attrstore_get_double(model_world_attrs(&m), 1, 7, &v), 0);
    model_free_all(&m);
}
