// Menus built in code: mnemonics, the main menu, the tree's context menu, the view kinds
// and the tool bar's command sets per object type.
#include "app/menumain.h"

#include <gtest/gtest.h>

#include <wx/menu.h>

#include <string>
#include <vector>

#include "app/menuctx.h"
#include "core/listpair.h"
#include "model/groupfix.h"
#include "platform/strtab.h"
#include "support/wxsession.h"
#include "ui2/cmdarg.h"
#include "ui2/uicmdid.h"

namespace {

int fake_lookup(int, int id, const char16_t** text, int* count)
{
    static const struct {
        int id;
        const char16_t* text;
    } rows[] = {{1, u"&Salir"}, {2, u"Save"}, {3, u"> Sub"}, {4, u"Distance"}, {5, u"Distance"}, {6, u"x\\yz"}};
    for (const auto& r : rows) {
        if (r.id != id) continue;
        *text = r.text;
        *count = int(std::u16string(r.text).size());
        return 1;
    }
    return 0;
}

std::vector<std::string> labels(wxMenu* menu)
{
    std::vector<std::string> out;
    for (wxMenuItem* item : menu->GetMenuItems())
        out.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().ToStdString());
    return out;
}

}  // namespace

TEST(Menus, MnemonicsTakeTheFirstFreeLetter)
{
    StrTabLookup saved = strtab_lookup_set(fake_lookup);
    MenuMnemonics used{};
    char16_t buf[64];
    struct Row {
        int id;
        const char16_t* expected;
    } rows[] = {{1, u"&Salir"}, {2, u"S&ave"}, {3, u"> S&ub"}, {4, u"&Distance"}, {5, u"D&istance"},
                {6, u"&x\\yz"}, {99, u""}};
    for (const Row& r : rows) EXPECT_EQ(std::u16string(menu_text_with_mnemonic(buf, 64, &used, r.id)), r.expected) << r.id;
    MenuMnemonics after_backslash{1, {u'X'}};
    EXPECT_EQ(std::u16string(menu_text_with_mnemonic(buf, 64, &after_backslash, 6)), u"x\\yz");
    strtab_lookup_set(saved);
}

TEST(Menus, MainMenuPopupsAndMeasureMnemonics)
{
    WxSession session;
    wxMenuBar* bar = menu_main_build();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0).ToStdString(), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1).ToStdString(), "&Measure");
    EXPECT_EQ(bar->GetMenuLabel(2).ToStdString(), "&Info");
    EXPECT_EQ(labels(bar->GetMenu(1)), (std::vector<std::string>{"&Distance Point-Point", "&Radius, center", "&Angle"}));
    EXPECT_EQ(labels(bar->GetMenu(0)).size(), 7u);
    EXPECT_NE(bar->GetMenu(2)->FindItem(ui2_wx_id(43867)), nullptr);
    EXPECT_EQ(menu_popup_title_id(33), 8306);
    EXPECT_EQ(menu_popup_title_id(0), 0);
    delete bar;
}

TEST(Menus, ViewKindsCheckTheShownKind)
{
    WxSession session;
    wxMenu menu;
    EXPECT_EQ(menu_view_context_views(nullptr, &menu, 1, -2), 10);
    wxMenuItem* item = menu.FindItem(ui2_wx_id(43156));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsChecked());
    EXPECT_FALSE(menu.FindItem(ui2_wx_id(41808))->IsChecked());
}

struct TreeMenu : GroupFix {
    IntPairList set{};
    ~TreeMenu() override { list_intpair_free(&set); }
    std::vector<int> commands(const std::vector<std::pair<int, int>>& pairs)
    {
        list_clear(&set);
        for (auto [id, kind] : pairs) list_intpair_append(id, kind, &set);
        wxMenu menu;
        menu_tree_context(&m, &menu, &set);
        std::vector<int> out;
        for (wxMenuItem* item : menu.GetMenuItems()) out.push_back(item->IsSeparator() ? 0 : ui2_command_of(item->GetId()));
        return out;
    }
};

TEST_F(TreeMenu, ItemsFollowTheKindsOfTheSet)
{
    WxSession session;
    parts(2);
    groups({{u"G", 0}});
    EXPECT_EQ(commands({{1, 18}}), (std::vector<int>{43110, 0, 41607, 0, 45043}));
    EXPECT_EQ(commands({{101, 4}}), (std::vector<int>{47102, 0, 45040, 45041, 45068, 0, 45043}));
    EXPECT_EQ(commands({{10, 6}}), (std::vector<int>{49166, 0, 45040, 45041, 45068, 0, 45043}));
    EXPECT_EQ(commands({{1, 17}}), (std::vector<int>{49540, 0, 45043}));
    EXPECT_EQ(commands({{101, 4}, {102, 4}}), (std::vector<int>{41607, 0, 45040, 45041, 45068, 0, 45043}));
}

TEST(ToolbarSets, ObjectTypeKeepsTheButtonsPlace)
{
    EXPECT_EQ(cmd_arg_object_type_map(40117, 1, 2), 40163);  // third of five stays third
    EXPECT_EQ(cmd_arg_object_type_map(47107, 1, 2), 47105);
    EXPECT_EQ(cmd_arg_object_type_map(40163, 1, 2), -1);     // not in type 1's set
    EXPECT_EQ(cmd_arg_object_type_map(40028, 9, 5), 40478);  // other types read type 4's row
}
