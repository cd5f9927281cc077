/*
 * Checks how strips and the edges' references to them are read from a project's named blocks,
 * either as a strip table or in the legacy per-edge form. Each test fills a writer, and read opens
 * it and hands the stream to banding_strip_blocks_read. The model already has three edges, so the
 * per-edge blocks normally carry three values per run.
 */
#include "model/bandstrip.h"

#include "model/edgetab.h"
#include "model/model.h"
#include "support/projwriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

struct BandReadTest : ::testing::Test {
    ProjectModel model{};
    BandReadTest()
    {
        for (int k = 0; k < 3; ++k) model_edge_append_empty(&model, 0, 0);
    }
    ~BandReadTest() override { model_free_all(&model); }

    int read(const ProjWriter& w)
    {
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(f.rc, 0);
        return banding_strip_blocks_read(&model, f.stream, f.r());
    }
};

} // namespace

TEST_F(BandReadTest, StripTableAndEdgeReferences)
{
    ProjWriter w;
    // The count of 2 limits the ids to 5 and 9; the zeros after them are ignored.
    w.int32s("UML_OWN_INT", {2});
    w.int32s("UML_PIDS", {5, 9, 0, 0});
    w.attr_family("UML_", {{pw_attr_double(3001000, 0.5), pw_attr_string(3001002, u"Oak")},
                           {pw_attr_double(3001001, 2.0)}});
    // References hold strip ids, not indexes: edge 2 names 9, the second strip with price 2.0, and
    // edge 3 names 5, the Oak strip.
    w.int32s("KT_UML_REF_PID", {0, 9, 5});
    w.int32s("KT_UML_REIH_INT", {0, 2, 3});
    ASSERT_EQ(read(w), 0);
    EXPECT_EQ(banding_strip_count(&model), 2);
    EXPECT_EQ(banding_edge_has_strip(&model, 1), 0);
    EXPECT_EQ(banding_edge_material_id(&model, 2), 9);
    EXPECT_EQ(banding_edge_strip_order(&model, 2), 2);
    EXPECT_EQ(std::u16string(banding_edge_material_name(&model, 3)), u"Oak");
    EXPECT_DOUBLE_EQ(banding_edge_thickness(&model, 3), 0.5);
    EXPECT_DOUBLE_EQ(banding_edge_price(&model, 2), 2.0);
}

TEST_F(BandReadTest, EmptyTableSkipsTheLegacyBlocksButReadsReferences)
{
    ProjWriter w;
    // A count of 0 still selects the table form, so the legacy block adds no strip, and edge 3
    // keeps reference 4 although no strip has that id.
    w.int32s("UML_OWN_INT", {0});
    w.int32s("KT_ATTRI1", {1, 1, 1, 0, 0, 0});
    w.int32s("KT_UML_REF_PID", {0, 0, 4});
    ASSERT_EQ(read(w), 0);
    EXPECT_EQ(banding_strip_count(&model), 0);
    EXPECT_EQ(banding_edge_material_id(&model, 3), 4);
}

TEST_F(BandReadTest, LegacyEdgesFoldIntoStrips)
{
    ProjWriter w;
    // The first three values mark the edges that have banding, the next three give their orders.
    w.int32s("KT_ATTRI1", {1, 1, 0, 1, 2, 0});
    w.doubles("KT_ATTRI2", {0.5, 0.5000001, 0});
    w.text_pair("KT_ATTRI3_UNI_LEN", "KT_ATTRI3_UNI_TXT", {u"Oak", u"OAK", u""});
    ASSERT_EQ(read(w), 0);
    EXPECT_EQ(banding_strip_count(&model), 1);
    EXPECT_EQ(banding_edge_material_id(&model, 1), 1);
    EXPECT_EQ(banding_edge_material_id(&model, 2), 1);
    EXPECT_EQ(banding_edge_strip_order(&model, 2), 2);
    EXPECT_EQ(banding_edge_has_strip(&model, 3), 0);
    EXPECT_EQ(banding_material_flag_get(&model), 1);
}

TEST_F(BandReadTest, DamagedCountsFailWithoutSizingByTheFile)
{
    {
        ProjWriter w;
        w.int32s("UML_OWN_INT", {100000000});
        w.int32s("UML_PIDS", {1, 0});
        EXPECT_EQ(read(w), -1);
    }
    {
        ProjWriter w;
        w.int32s("UML_OWN_INT", {-3});
        EXPECT_EQ(read(w), -1);
    }
    {
        ProjWriter w;  // neither form present
        EXPECT_EQ(read(w), -1);
    }
    {
        ProjWriter w;
        w.int32s("KT_ATTRI1", {1, 1});  // shorter than two runs of three
        EXPECT_EQ(read(w), -1);
    }
    // All four failed reads used the same model, and none left a strip in it.
    EXPECT_EQ(banding_strip_count(&model), 0);
}
