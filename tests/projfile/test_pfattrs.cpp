// Readers of the project header fields and project columns, of the attribute-only
// objects, and the copy of merged header lines to parts.
#include <gtest/gtest.h>

#include "attributes/attrcol.h"
#include "attributes/attrpart.h"
#include "attributes/attrstore.h"
#include "model/header.h"
#include "model/mergesteps.h"
#include "model/model.h"
#include "model/modelmerge.h"
#include "model/worldtab.h"
#include "model/parttab.h"
#include "projfile/pfown.h"
#include "support/projwriter.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// The model is zeroed at the start and freed in the destructor, so its contents are released even
// when an ASSERT leaves a test early.
struct ProjAttrs : ::testing::Test {
    ProjectModel m{};
    ~ProjAttrs() override { model_free_all(&m); }
};

// Makes a null pointer visible as "<null>", so that a missing text is not taken for an empty one.
std::u16string s(const char16_t* t) { return t ? t : u"<null>"; }

// Twelve header texts and captions with only field 2 filled. PK_INTS is left out, so each test
// decides whether and how that required block is present.
ProjWriter header_blocks()
{
    ProjWriter w;
    std::vector<std::u16string> texts(12), captions(12);
    texts[2] = u"Kitchen";
    captions[2] = u"Room";
    w.text_pair("PK_STRINGS_UNI_LEN", "PK_STRINGS_UNI_TXT", texts);
    w.text_pair("PK_BEZ_STR_UNI_LEN", "PK_BEZ_STR_UNI_TXT", captions);
    return w;
}

TEST_F(ProjAttrs, HeaderAndProjectColumns)
{
    ProjWriter w = header_blocks();
    std::vector<int32_t> ints(36, 0);
    // The integer at index 2 becomes the flag of header field 2, the same field that has the text
    // and caption.
    ints[2] = 1;
    w.int32s("PK_INTS", ints);
    // The second value is the number of project objects.
    w.int32s("PROJ_INT", {0, 1});
    w.text_pair("PROJ_ART_NR_UNI_LEN", "PROJ_ART_NR_UNI_TXT", {u"P-1"});
    w.doubles("PROJ_MULTIPLIER", {0.0});
    PwOpened f(w, PwOrder::Big);
    ASSERT_EQ(projfile_read_project_attrs(f.stream, &m, f.r()), 0);
    EXPECT_EQ(s(model_header_field_value(&m, 2)), u"Kitchen");
    EXPECT_EQ(s(model_header_field_caption(&m, 2)), u"Room");
    EXPECT_EQ(model_header_rec_field(&m.header, 2)->flag, 1);
    EXPECT_EQ(s(attr_proj_article_no_get(&m, 1)), u"P-1");
    EXPECT_EQ(attr_columns_multiplier_at(&m.header.attrs, 1), 1.0);  // all zeros: 1
    // No weight block was written, and the columns must report that instead of a weight of zero.
    EXPECT_EQ(attr_columns_has_weight(&m.header.attrs), 0);
}

// The time log is kept in both byte orders, also in a project without objects; a block
// shorter than its two values is left.
TEST_F(ProjAttrs, TimeLogCountAndValue)
{
    const struct {
        const char* what;
        // 1 << 40 does not fit in 32 bits, so it comes back right only if the full 64-bit value is
        // read in either byte order.
        std::vector<int64_t> stored;
        int count;
        int64_t value;
    } cases[] = {
        {"both values", {17, int64_t(1) << 40}, 17, int64_t(1) << 40},
        {"one value only", {17}, 0, 0},
    };
    for (const auto& c : cases)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(c.what);
            // Each round has its own model, so a count left by an earlier round cannot hide a
            // failure. It is freed by hand, and the checks are EXPECTs so that the free is
            // reached.
            ProjectModel model{};
            ProjWriter w = header_blocks();
            w.int32s("PK_INTS", std::vector<int32_t>(36, 0));
            w.int64s("TIME_LOG_COUNT_LL", c.stored);
            PwOpened f(w, order);
            EXPECT_EQ(projfile_read_project_attrs(f.stream, &model, f.r()), 0);
            // Whatever their names suggest, these two getters return the time log's count and its
            // value.
            EXPECT_EQ(model_info_int(&model), c.count);
            EXPECT_EQ(model_info_ptr(&model), c.value);
            model_free_all(&model);
        }
}

TEST_F(ProjAttrs, MissingIntsStoreNothingAndCountsAreBounded)
{
    ProjWriter w = header_blocks();
    PwOpened f(w, PwOrder::Little);
    // Without PK_INTS the reader gives -1 and stores nothing, not even the texts that were
    // present: field 2 stays empty instead of holding "Kitchen".
    EXPECT_EQ(projfile_read_project_attrs(f.stream, &m, f.r()), -1);
    EXPECT_EQ(s(model_header_field_value(&m, 2)), u"");

    // A damaged object count reads one project object, not millions.
    ProjWriter d = header_blocks();
    d.int32s("PK_INTS", std::vector<int32_t>(36, 0));
    d.int32s("PROJ_INT", {0, 2000000000});
    d.doubles("PROJ_MULTIPLIER", {3.0});
    PwOpened g(d, PwOrder::Little);
    EXPECT_EQ(projfile_read_project_attrs(g.stream, &m, g.r()), 0);
}

TEST_F(ProjAttrs, MergedHeaderLinesGoToTheMergedParts)
{
    for (int k = 0; k < 3; ++k) ASSERT_GT(model_part_append(&m, 1, 0, 1, 0), 0);
    auto other = std::make_unique<ProjectModel>();
    // The captions of field 3 differ only in case and count as equal, so the other project's value
    // is passed on to the merged parts.
    model_header_field_caption_set(&m, 3, u"room");
    model_header_field_caption_set(other.get(), 3, u"ROOM");
    model_header_field_value_set(other.get(), 3, u"Bath");
    // Field 4 has different captions, so its value must not be passed on, and the text already on
    // a merged part is removed.
    model_header_field_caption_set(&m, 4, u"a");
    model_header_field_caption_set(other.get(), 4, u"b");
    model_header_field_value_set(other.get(), 4, u"x");
    // Field 3 belongs to part attribute 4105 and field 4 to 5105, a step of 1000 per field.
    attr_part_attr_set_string(&m, 3, 5105, u"old");
    // The 2 is the first merged part, so parts 2 and 3 are affected and part 1 is left alone.
    ASSERT_EQ(projfile_merge_header_lines(&m, other.get(), 2), 0);
    const char16_t* text = nullptr;
    EXPECT_EQ(attr_part_attr_get_string(&m, 2, 4105, &text), 0);
    EXPECT_EQ(s(text), u"Bath");
    EXPECT_NE(attr_part_attr_get_string(&m, 1, 4105, &text), 0);  // not a merged part
    EXPECT_NE(attr_part_attr_get_string(&m, 3, 5105, &text), 0);  // captions differ: removed
    // The fixture frees only its own model. The smart pointer deletes the object, so its contents
    // are released here first.
    model_free_all(other.get());
}

TEST_F(ProjAttrs, AttributeOnlyObjects)
{
    ProjWriter w;
    w.int32s("NGO_ANZAHL", {3});
    // The second value says how many objects the columns cover, one fewer than the three
    // announced.
    w.int32s("NGO_INT", {0, 2});
    w.attr_family("NGO_", {{pw_attr_string(127, u"Acme")}, {}, {}});
    w.text_pair("NGO_OBJNAME_UNI_LEN", "NGO_OBJNAME_UNI_TXT", {u"Sink", u"Tap"});
    // Two runs of three: 5, 6, 7 are the pids, and 0, 20, 0 are the groups.
    w.int32s("NGO_OWGN_PG_PIDS", {5, 6, 7, 0, 20, 0});
    // With nothing but zeros in the column, each multiplier counts as 1, whereas a zero weight
    // stays zero.
    w.doubles("NGO_MULTIPLIER", {0.0, 0.0, 0.0});
    w.doubles("NGO_GEW_NUMERISCH", {0.0, 0.0, 2.5});
    w.int32s("NGO_INT_ATTRIS", {1, 1, 1, 4, 5, 6});  // the second run holds the values
    w.int32s("NGO_MANY_WLD_PID", {0, 0, 9});
    PwOpened f(w, PwOrder::Little);
    ASSERT_EQ(projfile_read_ngos(f.stream, &m, f.r()), 0);
    EXPECT_EQ(m.ngos.count, 3);
    EXPECT_EQ(s(attr_ngo_name_get(&m, 2).text), u"Tap");
    EXPECT_EQ(s(attr_ngo_name_get(&m, 3).text), u"");  // beyond the column count
    EXPECT_EQ(attr_columns_pid_at(&m.ngos.attrs, 3), 7);  // stored although NGO_INT counts 2
    EXPECT_EQ(attr_columns_group_at(&m.ngos.attrs, 2), 20);
    EXPECT_EQ(attr_ngo_multiplier_get(&m, 3), 1.0);
    EXPECT_EQ(attr_ngo_weight_get(&m, 3), 2.5);
    EXPECT_EQ(attr_ngo_weight_get(&m, 2), 0.0);
    EXPECT_EQ((std::vector<int>{model_ngo_value(&m, 1), model_ngo_value(&m, 2), model_ngo_value(&m, 3)}),
              (std::vector<int>{4, 5, 6}));
    EXPECT_EQ(attr_columns_world_at(&m.ngos.attrs, 3), 9);
    const char16_t* text = nullptr;
    // Kind 17 selects the attribute store of these objects; the text was given to the first of the
    // three.
    EXPECT_EQ(attrstore_get_string(attrstore_of_kind(&m, 17), 1, 127, &text), 0);
    EXPECT_EQ(s(text), u"Acme");
}

// The reader tells the two cases apart: 1 means there are no objects, and the negative code
// rejects a count that cannot be true before any object is created.
TEST_F(ProjAttrs, NoObjectsAndImpossibleCounts)
{
    ProjWriter zero;
    zero.int32s("NGO_ANZAHL", {0});
    PwOpened f(zero, PwOrder::Little);
    EXPECT_EQ(projfile_read_ngos(f.stream, &m, f.r()), 1);
    ProjWriter huge;
    huge.int32s("NGO_ANZAHL", {2000000000});
    PwOpened g(huge, PwOrder::Little);
    EXPECT_EQ(projfile_read_ngos(g.stream, &m, g.r()), -8008);
    EXPECT_EQ(m.ngos.count, 0);
}

}  // namespace
