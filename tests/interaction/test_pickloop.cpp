/*
 * Runs whole pick sessions on scripted events and checks what they leave in the context, the
 * result and the parameters. The fixture installs a hook table that recognises one view, each test
 * queues callbacks that feed input to the session, and run() then starts the session that receives
 * them. The callbacks are therefore queued before run(), and expectations on the outcome come
 * after it. The last test needs neither fixture nor script: it checks how flags are built and how
 * an event is decoded into an end state.
 */
#include "interaction/pickloop.h"

#include <gtest/gtest.h>

#include "core/memheap.h"
#include "model/model.h"
#include "model/options.h"
#include "model/pointtab.h"
#include "ogl2/selmarked.h"
#include "support/scriptpump.h"
#include "ui2/insession.h"

namespace {

// Only the address counts: view_kind() answers 1 for a ref whose window points here and 0 for
// others.
int view3d_marker;
ViewRef view3d{&view3d_marker, 0};

int view_kind(const ViewRef* ref) { return ref->window == &view3d_marker ? 1 : 0; }

struct PickFixture : ::testing::Test {
    PickFixture()
    {
        hooks.view_ref_kind = view_kind;
        old = input_hooks_set(&hooks);
    }
    // Puts the former table back before the member hooks is destroyed, so the installed pointer
    // never outlives it.
    ~PickFixture() override { input_hooks_set(old); }

    // A null spec stands for six zero bytes. The context, result and parameters are members, so a
    // second run() in one test starts from what the first one left.
    int run(const uint8_t* spec = nullptr)
    {
        static const uint8_t none[6] = {};
        AccelEntry accel[4] = {};
        return pick_session_start(model_static(), &ctx, &result, &params, &snap, spec ? spec : none, 0.0, 0, accel, 1);
    }

    InputHooks hooks{};
    const InputHooks* old;
    ScriptPump pump;
    PickContext ctx{};
    PickResult result{};
    PointInputParams params{};
    SnapMode snap{};
};

}  // namespace

TEST_F(PickFixture, LeftClickEndsWithStateOne)
{
    pump.push([] { input_on_hover(&view3d, 0.2, 0.3, 0, 1); }, true);
    pump.push([] { input_on_button_up_click(&view3d, 1, 0.4, 0.5, 0, 2); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ctx.state, 1);
    // 0.4 comes from the click; the hover before it was at 0.2.
    EXPECT_DOUBLE_EQ(ctx.x, 0.4);
    EXPECT_EQ(input_session_top_get(), nullptr);
}

TEST_F(PickFixture, AltLeftClickCountsAsMiddleButton)
{
    // Button 1 as in the test above; only the modifier changes from 0 to 4, and the state becomes
    // 2 instead of 1.
    pump.push([] { input_on_button_up_click(&view3d, 1, 0.4, 0.5, 4, 2); });
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(ctx.state, 2);
    EXPECT_FALSE(ctx.alternate_end);
}

TEST_F(PickFixture, GKeyEndsInputWithExtraKeyCode)
{
    params.extra_key = 1;
    pump.push([] { EXPECT_EQ(input_session_key_translate(ACCEL_VIRTKEY | ACCEL_CONTROL, 'G'), 1); });
    EXPECT_EQ(run(), 0);
    // The field is request and answer in one: 1 asks for the key and 2 reports it pressed, while
    // state and command stay 0.
    EXPECT_EQ(params.extra_key, 2);
    EXPECT_EQ(ctx.state, 0);
    EXPECT_EQ(ctx.command, 0);
}

TEST_F(PickFixture, GroupPickInTreeMovesItemsIntoContext)
{
    const uint8_t spec[6] = {0, 0, 0, 0, 1, 0};  // groups wanted
    // Starts non-zero so that the 0 expected below shows the session reset it.
    result.type = 3;
    pump.push([] {
        EXPECT_EQ(input_tree_event(4, 0), -1);  // parts not wanted
        IntList groups{};
        list_int_append(7, &groups);
        // The refused event above left the session waiting. The accepted one carries kind 6 and
        // value 5, which end up in items.second and tree_value.
        EXPECT_EQ(input_tree_event(6, 5), 0);
        input_tree_items_add(6, &groups);
        list_int_free(&groups);
    });
    EXPECT_EQ(run(spec), 0);
    EXPECT_TRUE(ctx.tree_group);
    EXPECT_EQ(ctx.state, 0);
    EXPECT_EQ(result.type, 0);
    ASSERT_EQ(ctx.items.count, 1);
    EXPECT_EQ(ctx.items.first[1], 7);
    EXPECT_EQ(ctx.items.second[1], 6);
    EXPECT_EQ(ctx.tree_value, 5u);
    sel_pick_context_items_free(&ctx);
}

TEST_F(PickFixture, CancelAndTypedText)
{
    pump.push([] { input_session_cancel(INPUT_CANCEL_ESC, 0); });
    EXPECT_EQ(run(), -1);
    EXPECT_EQ(ctx.state, -1);

    const uint8_t typed[6] = {0, 0, 1, 0, 0, 0};
    // Set after the constructor installed the table, so the session has to read the hook through
    // the pointer.
    hooks.input_area_text = [](char16_t** text, int) {
        *text = static_cast<char16_t*>(mem_heap_malloc(8 * sizeof(char16_t)));
        const char16_t value[] = u"12.5";
        for (int i = 0; i < 5; ++i) (*text)[i] = value[i];
        return 1;
    };
    pump.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
    EXPECT_EQ(run(typed), 0);
    EXPECT_TRUE(ctx.text_given);
    EXPECT_EQ(std::u16string(ctx.text), u"12.5");
}

// The mouse moves snap only while picking searches and the model has no more points than
// "max_find_points"; a snap whose mode has bit 34 empties the selection sets, which shows it.
TEST_F(PickFixture, MovesSnapOnlyWhileTheModelHasFewEnoughPoints)
{
    ProjectModel* model = model_static();
    const int saved_find = opt_find_in_picking_get(model), saved_max = opt_max_find_points_get(model);
    ASSERT_EQ(model_point_table_grow(model, 3), 0);
    model_point_count_set(model, 3);
    snap.flags = 1ull << 34;
    struct Case {
        const char* what;
        int find, max;
        bool snapped;
    };
    const Case cases[] = {
        {"searching, three points allowed", 1, 3, true},
        {"more points than allowed", 1, 2, false},
        {"no search while picking", 0, 1000, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        opt_find_in_picking_set(model, c.find);
        opt_max_find_points_set(model, c.max);
        // Refilled for each case, so an empty set afterwards can only come from this case's hover.
        ASSERT_GT(list_int_append(5, &sel_marked_sets()->parts), 0);
        pump.push([] { input_on_hover(&view3d, 0.2, 0.3, 0, 1); }, true);
        pump.push([] { input_session_confirm(INPUT_CONFIRM_ENTER, 0); });
        EXPECT_EQ(run(), 0);
        EXPECT_EQ(ctx.state, 2);
        EXPECT_EQ(sel_marked_sets()->parts.count == 0, c.snapped);
        sel_marked_sets_clear();
    }
    model_point_count_set(model, 0);
    opt_find_in_picking_set(model, saved_find);
    opt_max_find_points_set(model, saved_max);
}

TEST(PickFlags, SpecBytesAndParameters)
{
    const uint8_t spec[6] = {1, 1, 1, 1, 1, 1};
    PointInputParams params{};
    params.middle_button = 1;
    params.extra_key = 1;
    EXPECT_EQ(pick_session_flags(spec, &params), 0x10ffu | 0x1000u);
    const uint8_t none[6] = {};
    // 0x10 is set even without any spec byte, and null parameters are accepted.
    EXPECT_EQ(pick_session_flags(none, nullptr), 0x10u);
    InputEvent drag{};
    drag.kind = 1024;
    // Flag 0x1 changes the decoding of the same event: kind 1024 gives 2 with it and 3 without.
    EXPECT_EQ(pick_end_decode(&drag, 0x1), 2);
    EXPECT_EQ(pick_end_decode(&drag, 0), 3);
    drag.kind = 2048;
    EXPECT_EQ(pick_end_decode(&drag, 0x1), 5);
    drag.kind = 64;
    EXPECT_EQ(pick_end_decode(&drag, 0), PICK_CONTINUE);
}
