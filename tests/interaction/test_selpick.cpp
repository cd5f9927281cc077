// Picking parts for commands: the part under the cursor through faces, exclusions and
// unchangeable parts, the light pick that finds nothing, and rubber-band rectangles
// taking parts with any point or wholly inside.
#include "interaction/selpick.h"

#include <gtest/gtest.h>

#include <vector>

#include "appearance/layer.h"
#include "attributes/partprops.h"
#include "interaction/snapfix.h"

namespace {

struct PartPick : SnapScene {
    void SetUp() override
    {
        SnapScene::SetUp();
        ProjScene s;
        for (int i = 0; i < 3; ++i) s.add_box({200.0 * i, 0, 0}, {100, 100, 100});
        s.add_box({0, 0, 200}, {100, 100, 100});  // part 4 above part 1
        load(s);
        set_view(1);
        display(RENDER_SOLID);
    }
    std::vector<int> in_rect(const Point3& a, const Point3& b, int any_point)
    {
        const PickContext ctx = at(a);
        const PickContext other = at(b);
        const double c1[2] = {ctx.x, std::min(ctx.y, other.y)}, c2[2] = {other.x, std::max(ctx.y, other.y)};
        IntList parts{};
        EXPECT_EQ(sel_parts_in_rect(model, &ctx, nullptr, &parts, c1, c2, any_point), 0);
        std::vector<int> out(parts.items + 1, parts.items + parts.count + 1);
        list_int_free(&parts);
        return out;
    }
};

}  // namespace

TEST_F(PartPick, PartUnderTheCursorThroughFacesAndExclusions)
{
    PickContext ctx = at({50, 50, 300});
    PickResult r{};
    EXPECT_EQ(sel_part_pick(model, &ctx, &r, nullptr, nullptr, 1), 4);
    int32_t four[2] = {0, 4};
    const IntList exclude{1, 1, four};
    EXPECT_EQ(sel_part_pick(model, &ctx, &r, nullptr, &exclude, 1), 1);

    // An unchangeable part is found but not handed out.
    attr_part_layer_set(model, 4, 9);
    layer_changeable_set(model, 9, 0);
    EXPECT_EQ(sel_part_pick(model, &ctx, &r, nullptr, nullptr, 1), 0);
    EXPECT_EQ(r.part, 4);
    layer_changeable_set(model, 9, 1);

    ctx = at({150, 50, 100});  // between the boxes
    EXPECT_EQ(sel_part_pick(model, &ctx, &r, nullptr, nullptr, 1), 0);
    // The light pick finds nothing, even on a part.
    ctx = at({50, 50, 300});
    EXPECT_EQ(snap_point_for_cmd(model, &ctx), 0);
}

TEST_F(PartPick, RectangleTakesAnyPointOrWholeParts)
{
    // From left of box 1 to the middle of box 2 (parts 1 and 4 lie wholly inside).
    const Point3 a{-10, -10, 0}, b{250, 110, 0};
    EXPECT_EQ(in_rect(a, b, 1), (std::vector<int>{1, 2, 4}));
    EXPECT_EQ(in_rect(a, b, 0), (std::vector<int>{1, 4}));
    EXPECT_EQ(in_rect({600, -10, 0}, {700, 110, 0}, 1), std::vector<int>{});
}
