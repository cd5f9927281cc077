// The frame's command-UI updater: marks from the main view's render flags, counts of
// the model, fixed states, and commands it leaves to others.
#include "ui2/cmdui.h"

#include <string>

#include <gtest/gtest.h>

#include "model/model.h"
#include "model/options.h"
#include "platform/strtab.h"

namespace {

std::u16string marked(int string_id, bool on) { return std::u16string(strtab_load(string_id)) + (on ? u" \u2713" : u" -"); }

}  // namespace

TEST(CmdUi, DisplaySwitchesShowTheirMark)
{
    Ui2CmdUi ui;
    const int edges_only = 0x4;
    ASSERT_EQ(ui2_cmd_ui_update(model_static(), &edges_only, 1, 1028, &ui), 1);
    EXPECT_EQ(std::u16string(ui.text), marked(4171, true));
    EXPECT_EQ(std::u16string(strtab_load(4171)), u"Edges");
    ASSERT_EQ(ui2_cmd_ui_update(model_static(), &edges_only, 1, 1029, &ui), 1);
    EXPECT_EQ(std::u16string(ui.text), marked(13972, false));
    // Without a view record the element keeps its state.
    ASSERT_EQ(ui2_cmd_ui_update(model_static(), nullptr, 1, 1028, &ui), 1);
    EXPECT_EQ(ui.set_text, 0);

    // Materials: a check mark on a menu item, a marked text elsewhere.
    const int materials = 0x10000;
    ASSERT_EQ(ui2_cmd_ui_update(model_static(), &materials, 1, 40476, &ui), 1);
    EXPECT_EQ(ui.set_check, 1);
    EXPECT_EQ(ui.check, 1);
    EXPECT_EQ(ui.set_text, 0);
    ASSERT_EQ(ui2_cmd_ui_update(model_static(), &materials, 0, 40476, &ui), 1);
    EXPECT_EQ(std::u16string(ui.text), marked(20759, true));
}

TEST(CmdUi, CountsFixedStatesAndOtherCommands)
{
    ProjectModel* model = model_static();
    const int saved = model_part_count(model);
    model_part_count_set(model, 7);
    Ui2CmdUi ui;
    ASSERT_EQ(ui2_cmd_ui_update(model, nullptr, 0, 41870, &ui), 1);
    EXPECT_EQ(std::u16string(ui.text), u"7");
    model_part_count_set(model, saved);

    ASSERT_EQ(ui2_cmd_ui_update(model, nullptr, 1, 41979, &ui), 1);
    EXPECT_EQ(ui.set_enable, 1);
    EXPECT_EQ(ui.enable, 0);
    ASSERT_EQ(ui2_cmd_ui_update(model, nullptr, 1, 40543, &ui), 1);
    EXPECT_EQ(ui.check, 1);
    // The menu-bar switch cannot be changed here (what it shows: tests/app).
    ASSERT_EQ(ui2_cmd_ui_update(model, nullptr, 1, 49512, &ui), 1);
    EXPECT_EQ(ui.enable, 0);
    // The plot sheet's grid: without a shown sheet there is none, and the mark says so.
    ASSERT_EQ(ui2_cmd_ui_update(model, nullptr, 1, 44111, &ui), 1);
    EXPECT_EQ(ui.set_text, 1);
    EXPECT_EQ(std::u16string(ui.text), marked(7593, false));
    // Answered, nothing changed.
    ASSERT_EQ(ui2_cmd_ui_update(model, nullptr, 1, 43130, &ui), 1);
    EXPECT_EQ(ui.set_text + ui.set_check + ui.set_enable, 0);
    // Not the updater's: the frame goes on.
    EXPECT_EQ(ui2_cmd_ui_update(model, nullptr, 1, 43468, &ui), 0);
}
