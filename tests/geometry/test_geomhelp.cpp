// Label owners, the pen-19 marker edge, text-list copies and text-slot clearing.
#include <gtest/gtest.h>

#include <string>

#include "annotation/dimtab.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "core/str.h"
#include "geometry/geomhelp.h"
#include "model/edgetab.h"
#include "model/entityids.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "partfixture.h"

using geomtest::PartModel;

namespace {

struct Helpers : PartModel {
    // Parts 1..3 with ids 101..103: 2 is an attached element owned by 1, 3 a flagged
    // part (0x8001) owned by 2.
    void owners()
    {
        for (int k = 0; k < 3; ++k) add_part({{0, 0, 0}}, {});
        for (int p = 1; p <= 3; ++p) ASSERT_GE(model_entity_id_set(&model, 4, p, 100 + p), 0);
        attr_part_workshop_flags_set(&model, 2, 0x4000, 0);
        attr_part_workshop_flags_set(&model, 3, 0x8001, 0);
        // Owners are stored as entity ids, not part numbers, so 101 stands for part 1 and 102 for
        // part 2.
        attr_part_owner_part_id_set(&model, 2, 101);
        attr_part_owner_part_id_set(&model, 3, 102);
    }
};

TEST_F(Helpers, LabelOwnerResolvesFlaggedPartsAndAttachedElements)
{
    owners();
    // Part 3 takes two steps, through part 2 to part 1. Part 2 takes one, and part 1, which has no
    // owner, is its own label owner.
    EXPECT_EQ(1, partdata_label_owner(&model, 3));
    EXPECT_EQ(1, partdata_label_owner(&model, 2));
    EXPECT_EQ(1, partdata_label_owner(&model, 1));

    char16_t name[64];
    attr_part_name_set(&model, 3, u"Door");
    // The result is still the owner's number 1, even though the text falls back to part 3's own
    // name.
    EXPECT_EQ(1, partdata_label_owner_name(&model, 3, name, 64));
    EXPECT_EQ(std::u16string(u"Door"), name);  // the owner has no name
    attr_part_name_set(&model, 1, u"Cabinet");
    // Once the owner has a name it wins, although part 3 is still called Door.
    partdata_label_owner_name(&model, 3, name, 64);
    EXPECT_EQ(std::u16string(u"Cabinet"), name);
}

TEST_F(Helpers, MarkerEdgePenAndTextSlots)
{
    const int p = add_part({{0, 0, 0}, {1, 0, 0}}, {}, {{1, 2, 0, 0}, {2, 1, 0, 0}});
    // Edge numbers start at 1, so the count is also the number of the edge added last, and e - 1
    // is the first edge.
    const int e = model.edges.count;
    model_edge_pen_linetype_set(&model, p, e, 19, 1);
    EXPECT_EQ(1, model_edge_has_pen19(&model, p, e));
    EXPECT_EQ(0, model_edge_has_pen19(&model, p, e - 1));
    EXPECT_EQ(0, model_edge_has_pen20(&model, p, e));

    DimTextSlots slots{};
    // Every slot gets non-zero values first, so the checks show both that slot 2 was emptied and
    // that its neighbours 1 and 3 were left alone.
    for (auto& s : slots.slots) s = {7, 0.5, {1, 2, 3, 4}};
    dim_text_slot_clear(&slots.slots[2]);
    EXPECT_EQ(0, slots.slots[2].key);
    EXPECT_EQ(0.0, slots.slots[2].ratio);
    for (double v : {slots.slots[2].box.x0, slots.slots[2].box.y0, slots.slots[2].box.x1, slots.slots[2].box.y1})
        EXPECT_EQ(0.0, v);
    EXPECT_EQ(7, slots.slots[1].key);
    EXPECT_EQ(4.0, slots.slots[3].box.y1);
}

TEST_F(Helpers, TextListCopyBetweenModels)
{
    add_part({{0, 0, 0}}, {});
    ASSERT_GE(model_part_textlist_reserve(&model, 1), 0);
    // The destructor frees the second model even when a failed ASSERT leaves the test early.
    struct Other {
        ProjectModel m{};
        ~Other() { model_free_all(&m); }
    } other;
    ASSERT_GT(model_part_append_with_data(&other.m, 0, 0, 1, 0, 0, 0, 0, 0, 0), 0);
    // Two parts are added so that the target number 2 differs from the source number 1, and a
    // mix-up of the two would show.
    ASSERT_GT(model_part_append_with_data(&other.m, 0, 0, 1, 0, 0, 0, 0, 0, 0), 0);
    ASSERT_GE(model_part_textlist_reserve(&other.m, 2), 0);
    PartTextList* from = model_array_slot(model.parts.textlists, 1);
    ASSERT_NE(from, nullptr);
    from->value = 5;
    from->count = 2;
    // Room for 3 holds the two entries, because they sit at 1 and 2 and slot 0 is not used.
    ASSERT_EQ(0, partdata_textlist_strings_reserve(&model, 1, 3));
    ASSERT_EQ(0, partdata_textlist_reserve(&model, 1, 3));
    str_set_copy(&from->strings[1], u"a");
    str_set_copy(&from->strings[2], u"bc");
    from->ints[1] = 10, from->ints[2] = 20;

    // The target has a slot for its list but no room for strings or numbers yet, so the copy has
    // to provide both.
    partdata_textlist_copy(&other.m, 2, &model, 1);
    const PartTextList* to = model_array_slot(other.m.parts.textlists, 2);
    ASSERT_NE(to, nullptr);
    EXPECT_EQ(5, to->value);
    ASSERT_EQ(2, to->count);
    EXPECT_EQ(std::u16string(u"bc"), to->strings[2]);
    EXPECT_NE(from->strings[2], to->strings[2]);  // a copy, not shared
    EXPECT_EQ(20, to->ints[2]);
}

}  // namespace
