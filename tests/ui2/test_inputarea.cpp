// The input area's update plan: when the panel shows, what it shows and how wide it is.
#include "ui2/inputarea.h"

#include <gtest/gtest.h>

TEST(InputAreaPlan, ShowsWhatThePromptStateAsks)
{
    struct Case {
        const char16_t* prompt;
        const char16_t* hint;
        int mode, bottom;
        int visible, prompt_shown, hint_shown, field_shown, field_enabled, min_dlu, width, anchor;
    } cases[] = {
        // Nothing to show and no typed input: the panel goes.
        {u"", u"", 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        // Typed input with no texts still shows the field, half as wide as the pane.
        {u"", u"", 1, 0, 1, 0, 0, 1, 1, 60, 400, UI2_ANCHOR_TOP_LEFT},
        // A prompt alone: a quarter of the pane, no field.
        {u"Pick a point", u"", 0, 0, 1, 1, 0, 0, 1, 0, 200, UI2_ANCHOR_TOP_LEFT},
        // A hint alone, docked at the bottom edge.
        {u"", u"Esc ends", 0, 1, 1, 0, 1, 0, 1, 0, 200, UI2_ANCHOR_BOTTOM_LEFT},
        // The field shown but disabled.
        {u"Length", u"", -1, 0, 1, 1, 0, 1, 0, 60, 400, UI2_ANCHOR_TOP_LEFT},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "mode " << c.mode << " bottom " << c.bottom);
        const InputAreaState state{c.prompt, c.hint, c.mode, c.bottom, 800, 0, 0};
        InputAreaPlan plan;
        ui2_input_area_plan(&state, &plan);
        EXPECT_EQ(plan.visible, c.visible);
        EXPECT_EQ(plan.leave_focus, c.mode != 1);
        if (!c.visible) continue;
        EXPECT_EQ(plan.prompt_shown, c.prompt_shown);
        EXPECT_EQ(plan.hint_shown, c.hint_shown);
        EXPECT_EQ(plan.field_shown, c.field_shown);
        EXPECT_EQ(plan.field_enabled, c.field_enabled);
        EXPECT_EQ(plan.focus_field, c.field_shown);
        EXPECT_EQ(plan.field_min_dlu, c.min_dlu);
        EXPECT_EQ(plan.width, c.width);
        EXPECT_EQ(plan.anchor, c.anchor);
    }
}

TEST(InputAreaPlan, CopiesTheInputTextOncePerVersion)
{
    InputAreaState state{u"Length", u"", 1, 0, 800, 3, 2};
    InputAreaPlan plan;
    ui2_input_area_plan(&state, &plan);
    EXPECT_EQ(plan.copy_text, 1);
    // The same version leaves what the user typed alone.
    state.copied_version = 3;
    ui2_input_area_plan(&state, &plan);
    EXPECT_EQ(plan.copy_text, 0);
}
