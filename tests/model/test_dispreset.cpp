#include "model/dispreset.h"

#include "model/options.h"
#include "model/model.h"
#include "model/viewhook.h"

#include <gtest/gtest.h>

#include <array>
#include <utility>
#include <vector>

TEST(DisplayPreset, PresetsSetTheLayout)
{
    ProjectModel m{};
    const ViewLayout start{{5, 5, 1, 2, 3}};
    struct Case {
        int preset, mode;
        std::array<int, 5> kinds;
    } cases[] = {
        {7, 2, {5, 1, 2, -3, 5}},
        {4, 2, {5, 1, 2, 3, 5}},
        {-2, 1, {-2, 5, 1, 2, 3}},
        {8, 1, {5, 5, 1, 2, 3}},  // unchanged
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.preset);
        opt_view_layout_set(&m, &start);
        opt_view_layout_mode_set(&m, 1);
        model_display_preset_apply(&m, c.preset);
        ViewLayout got{};
        opt_view_layout_get(&m, &got);
        EXPECT_EQ(opt_view_layout_mode_get(&m), c.mode);
        EXPECT_EQ((std::array<int, 5>{got.kinds[0], got.kinds[1], got.kinds[2], got.kinds[3], got.kinds[4]}), c.kinds);
    }
    opt_view_layout_set(&m, &start);
}

// The start preset (one axonometric view) leaves the four views at their default
// places: plan bottom left under the front view, side top right, axonometry bottom right.
TEST(DisplayPreset, TheStartLayoutsFourViewsAreTheDefaultOnes)
{
    ProjectModel m{};
    opt_fields_start_values(&m);
    model_display_preset_apply(&m, 5);
    ViewLayout got{};
    opt_view_layout_get(&m, &got);
    EXPECT_EQ(opt_view_layout_mode_get(&m), 1);
    EXPECT_EQ((std::array<int, 5>{got.kinds[0], got.kinds[1], got.kinds[2], got.kinds[3], got.kinds[4]}),
              (std::array<int, 5>{5, 1, 2, 3, 5}));
}

TEST(DisplayPreset, FrameFromNormal)
{
    struct Case {
        std::array<double, 3> n, want_n, want_u, want_v;
    } cases[] = {
        {{0, 0, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{0, 0, 5}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {{1, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}},
    };
    for (const Case& c : cases) {
        double n[4] = {0, c.n[0], c.n[1], c.n[2]}, u[4] = {}, v[4] = {};
        model_frame_from_normal(u, v, n);
        for (int k = 0; k < 3; ++k) {
            EXPECT_NEAR(n[k + 1], c.want_n[size_t(k)], 1e-12);
            EXPECT_NEAR(u[k + 1], c.want_u[size_t(k)], 1e-12);
            EXPECT_NEAR(v[k + 1], c.want_v[size_t(k)], 1e-12);
        }
    }
    EXPECT_EQ(std::u16string(model_kind_caption(5)), u"");
    ProjectModel m{};
    EXPECT_EQ(model_wsl_flat_update_set(&m, 1), 0);
    EXPECT_EQ(model_wsl_flat_update_set(&m, 0), 1);
}

namespace {

std::vector<std::pair<int, int>> flag_calls;  // (mask, on) in the order asked

}  // namespace

// With fast graphics the reset shows the main view's edges alone, one flag at a time;
// without it the view is left as it is. Position numbers go off in both cases.
TEST(DisplayPreset, ViewTogglesResetAppliesFastGraphics)
{
    ProjectModel m{};
    ModelViewHooks hooks{};
    hooks.main_render_flag_set = [](int mask, int on) { flag_calls.push_back({mask, on}); };
    const ModelViewHooks* saved = model_view_hooks_set(&hooks);
    for (int fast : {1, 0}) {
        SCOPED_TRACE(fast);
        flag_calls.clear();
        opt_fast_graphics_set(&m, fast);
        opt_show_position_numbers_set(&m, 1);
        for (int i = 1; i <= 11; ++i) opt_view_toggle_setters[i](&m, 1);
        model_view_toggles_reset(&m);
        std::vector<std::pair<int, int>> want;
        if (fast) want = {{0x4, 1}, {0x40, 0}, {0x100, 0}, {0x2000, 0}, {0x4000, 0}};
        EXPECT_EQ(flag_calls, want);
        EXPECT_EQ(opt_show_position_numbers_get(&m), 0);
        for (int i = 1; i <= 11; ++i) EXPECT_EQ(opt_view_toggle_get(&m, i), 0) << "view toggle " << i;
    }
    model_view_hooks_set(saved);
    model_view_toggles_reset(&m);  // without windows nothing is asked
}

// Each named setter writes its own toggle and no other; the document's clear takes the
// first nine and leaves toggles 10 and 11 to the command and view-toggle resets.
TEST(DisplayPreset, ViewTogglesByNameAndTheDocumentClear)
{
    const OptViewToggleSetter named[] = {opt_view_toggle_1_set, opt_view_toggle_2_set,  opt_view_toggle_3_set,
                                         opt_view_toggle_4_set, opt_view_toggle_5_set,  opt_view_toggle_6_set,
                                         opt_view_toggle_7_set, opt_view_toggle_8_set,  opt_view_toggle_9_set,
                                         opt_view_toggle_10_set, opt_view_toggle_11_set};
    for (int n = 1; n <= 11; ++n) {
        SCOPED_TRACE(n);
        ProjectModel m{};
        named[n - 1](&m, 40 + n);
        for (int i = 1; i <= 11; ++i) EXPECT_EQ(opt_view_toggle_get(&m, i), i == n ? 40 + n : 0) << "toggle " << i;
        EXPECT_EQ(opt_view_toggle_setters[n], named[n - 1]);
    }

    ProjectModel m{};
    for (const OptViewToggleSetter set : named) set(&m, 1);
    opt_show_position_numbers_set(&m, 1);
    opt_points_flag_set(&m, 1);
    opt_document_toggles_clear(&m);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(opt_view_toggle_get(&m, i), i >= 10 ? 1 : 0) << "toggle " << i;
    EXPECT_EQ(opt_show_position_numbers_get(&m), 0);
    EXPECT_EQ(opt_points_flag_get(&m), 0);
}
