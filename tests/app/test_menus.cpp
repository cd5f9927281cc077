// Menus built in code: mnemonics, the main menu, the tree's context menu, the view kinds
// and the tool bar's command sets per object type.
#include "app/menumain.h"
#include "app/menurecent.h"

#include <gtest/gtest.h>

#include "app/appopen.h"

#include <wx/menu.h>

#include <string>
#include <vector>

#include "app/appopen.h"
#include "app/menuctx.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "interaction/pickctx.h"
#include "interaction/selsets.h"
#include "model/foop.h"
#include "model/grouptab.h"
#include "model/parttab.h"
#include "core/listpair.h"
#include "model/groupfix.h"
#include "platform/strtab.h"
#include "support/wxsession.h"
#include "ui2/cmdarg.h"
#include "ui2/cmdraise.h"
#include "ui2/uicmdid.h"

namespace {

// Answers text lookups from a fixed table, so the expected mnemonics do not hang on the program's
// own strings. A hit fills the text and its length without the terminating zero and returns 1; a
// miss returns 0 and leaves both outputs untouched, which is the case id 99 exercises below.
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

// Flattens a menu into one string per entry, separators as "-", so they count in the size too.
// GetItemLabel keeps the & marks, which lets the tests compare mnemonics along with the words.
std::vector<std::string> labels(wxMenu* menu)
{
    std::vector<std::string> out;
    for (wxMenuItem* item : menu->GetMenuItems())
        out.push_back(item->IsSeparator() ? "-" : item->GetItemLabel().ToStdString());
    return out;
}

}  // namespace

// All rows share one MenuMnemonics, so their order matters. "&Salir" brings its own mark and uses
// up S; "Save" then falls to a, and "> Sub" skips the sign and the space and falls to u. The first
// "Distance" gets D, the second has to take i.
TEST(Menus, MnemonicsTakeTheFirstFreeLetter)
{
    // The setter hands back the lookup it replaces; it goes back in at the end, or later tests
    // would read the fixed table.
    StrTabLookup saved = strtab_lookup_set(fake_lookup);
    MenuMnemonics used{};
    char16_t buf[64];
    struct Row {
        int id;
        const char16_t* expected;
    } rows[] = {{1, u"&Salir"}, {2, u"S&ave"}, {3, u"> S&ub"}, {4, u"&Distance"}, {5, u"D&istance"},
                {6, u"&x\\yz"}, {99, u""}};
    for (const Row& r : rows) EXPECT_EQ(std::u16string(menu_text_with_mnemonic(buf, 64, &used, r.id)), r.expected) << r.id;
    // With X already used, the text comes back unmarked although y and z are free: letters behind
    // a backslash are not candidates. The used letter is held in upper case and still blocks the
    // small x.
    MenuMnemonics after_backslash{1, {u'X'}};
    EXPECT_EQ(std::u16string(menu_text_with_mnemonic(buf, 64, &after_backslash, 6)), u"x\\yz");
    strtab_lookup_set(saved);
}

TEST(Menus, MainMenuPopupsAndMeasureMnemonics)
{
    WxSession session;
    app_mru_clear();  // the File menu without recent files, whatever tests before opened
    wxMenuBar* bar = menu_main_build();
    ASSERT_NE(bar, nullptr);
    ASSERT_EQ(bar->GetMenuCount(), 3u);
    EXPECT_EQ(bar->GetMenuLabel(0).ToStdString(), "&File");
    EXPECT_EQ(bar->GetMenuLabel(1).ToStdString(), "&Measure");
    EXPECT_EQ(bar->GetMenuLabel(2).ToStdString(), "&Info");
    EXPECT_EQ(labels(bar->GetMenu(1)), (std::vector<std::string>{"&Distance Point-Point", "&Radius, center", "&Angle"}));
    // Separators are included in the seven, and recent files would change the number, hence the
    // clearing above.
    EXPECT_EQ(labels(bar->GetMenu(0)).size(), 7u);
    EXPECT_NE(bar->GetMenu(2)->FindItem(ui2_wx_id(43867)), nullptr);
    EXPECT_EQ(menu_popup_title_id(33), 8306);
    EXPECT_EQ(menu_popup_title_id(0), 0);
    // The bar was never attached to a frame, so the test still owns it; deleting it also deletes
    // its menus.
    delete bar;
}

TEST(Menus, ViewKindsCheckTheShownKind)
{
    WxSession session;
    wxMenu menu;
    // The return value is checked as well as the menu: 10 for these arguments, with 43156 ticked
    // and 41808 not.
    EXPECT_EQ(menu_view_context_views(nullptr, &menu, 1, -2), 10);
    wxMenuItem* item = menu.FindItem(ui2_wx_id(43156));
    ASSERT_NE(item, nullptr);
    EXPECT_TRUE(item->IsChecked());
    EXPECT_FALSE(menu.FindItem(ui2_wx_id(41808))->IsChecked());
}

// Turns a set of (id, kind) pairs into the commands the tree's context menu offers. The ids follow
// the pattern seen in the tests: part n is 100 + n with kind 4, group n is 10 * n with kind 6.
struct TreeMenu : GroupFix {
    IntPairList set{};
    ~TreeMenu() override { list_intpair_free(&set); }
    std::vector<int> commands(const std::vector<std::pair<int, int>>& pairs)
    {
        // The set is a member reused by successive calls, so the pairs of the previous call must
        // go first; the destructor releases its storage.
        list_clear(&set);
        for (auto [id, kind] : pairs) list_intpair_append(id, kind, &set);
        wxMenu menu;
        menu_tree_context(&m, &menu, &set);
        std::vector<int> out;
        // Maps wx ids back to command numbers, the reverse of ui2_wx_id. A separator is written as
        // 0, so the expected lists show the grouping too.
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
    // With two parts selected, only the leading command differs from the single part's menu: 41607
    // in place of 47102.
    EXPECT_EQ(commands({{101, 4}, {102, 4}}), (std::vector<int>{41607, 0, 45040, 45041, 45068, 0, 45043}));
}

// Part 1 alone; parts 2, 3 in G1, which sits in the closed G2.
struct ViewObjects : TreeMenu {
    std::vector<std::pair<int, CmdArgType>> ran;
    std::vector<std::vector<int>> lists;
    // Handlers are plain functions without a context pointer, so record reaches the running
    // fixture through this; SetUp must set it before a command runs.
    static ViewObjects* self;
    void SetUp() override
    {
        parts(3);
        // The number beside each name is the parent group, counted from 1, with 0 for none: G1 is
        // group 1 inside group 2.
        groups({{u"G1", 2}, {u"G2", 0}});
        part_in(2, 1), part_in(3, 1);
        group_flag_bits_set(&m, 2, GROUP_FLAG_CLOSED);
        self = this;
        for (int id : {40070, 40045, 45069, 49767}) cmd_handler_set(id, record);
    }
    void TearDown() override
    {
        // The handlers write into this fixture through self, so they must be unregistered before
        // it is destroyed.
        for (int id : {40070, 40045, 45069, 49767}) cmd_handler_set(id, nullptr);
        menu_view_context_picks_free();
        // The highlight sets live for the run: a later test's project would start marked.
        sel_sets_clear_all(&m);
    }
    // Notes each call as a command with its argument type, and the argument's integers at the same
    // index in lists. A call without an argument is noted as type -1.
    static int record(ProjectModel*, int id, CmdArg* arg)
    {
        self->ran.emplace_back(id, arg ? CmdArgType(arg->type) : CmdArgType(-1));
        const IntList* l = cmd_arg_int_list_get(arg);
        // List items start at index 1: with a count of 2 the copy takes items[1] and items[2].
        // Without storage both ends are null, which gives an empty vector.
        self->lists.emplace_back(l->items ? l->items + 1 : nullptr, l->items ? l->items + 1 + l->count : nullptr);
        return 0;
    }
    // Copies the current picks into a comparable vector; these arrays are counted from 1 as well,
    // hence the loop up to and including count.
    std::vector<std::pair<int, int>> picked()
    {
        const IntPairList* p = menu_view_context_picked();
        std::vector<std::pair<int, int>> out;
        for (int i = 1; i <= p->count; ++i) out.emplace_back(p->first[i], p->second[i]);
        return out;
    }
};
ViewObjects* ViewObjects::self;

TEST_F(ViewObjects, PickTakesThePartTheClosedGroupOrTheParent)
{
    PickResult face{};
    face.type = PICK_FACE, face.face = 7;
    struct Row {
        const char* what;
        int part, shift;
        const PickResult* result;
        std::vector<std::pair<int, int>> items;
    } rows[] = {
        {"a free part", 1, 0, nullptr, {{101, 4}}},
        {"a part of a closed group acts on the outermost one", 2, 0, nullptr, {{20, 6}}},
        {"a face comes first", 1, 0, &face, {{7, 3}, {101, 4}}},
        {"nothing picked", 0, 0, nullptr, {}},
    };
    const PickResult none{};
    for (const Row& r : rows) {
        // Each row starts without picks, so its result cannot contain those of the row before.
        menu_view_context_picks_free();
        menu_view_context_pick_take(&m, r.part, r.result ? r.result : &none, r.shift);
        EXPECT_EQ(picked(), r.items) << r.what;
    }
    // Clearing the flag opens G2, so the same click on part 2 now yields 102 instead of 20.
    group_flag_bits_set(&m, 2, 0);
    menu_view_context_picks_free();
    menu_view_context_pick_take(&m, 2, &none, 0);
    EXPECT_EQ(picked(), (std::vector<std::pair<int, int>>{{102, 4}})) << "no closed group: the part";
    // A closed cabinet does not close its group for picking.
    group_flags_set(&m, 1, 2);
    attr_part_cabinet_group_set(&m, 2, 1, 0);
    menu_view_context_picks_free();
    menu_view_context_pick_take(&m, 2, &none, 0);
    EXPECT_EQ(picked(), (std::vector<std::pair<int, int>>{{102, 4}})) << "a cabinet: the part";
    menu_view_context_picks_free();
    // Only the shift argument differs from the call before. Part 2 sits in G1, and the result is
    // G1's parent G2, 2 * 10 = 20, not G1's own 10.
    menu_view_context_pick_take(&m, 2, &none, 1);
    EXPECT_EQ(picked(), (std::vector<std::pair<int, int>>{{20, 6}})) << "Shift: the parent of an open group";
}

// One pick of part 2 with face 7 serves every command, yet each handler gets a different list:
// 40045 the face, 45069 both parts inside the closed G2, 49767 no argument at all.
TEST_F(ViewObjects, RunnerHandsEachCommandItsList)
{
    WxSession session;
    PickResult face{};
    face.type = PICK_FACE, face.face = 7;
    const struct {
        int id;
        CmdArgType type;
        std::vector<int> list;
    } rows[] = {{40070, CMDARG_INT_LIST, {2}}, {40045, CMDARG_INT_LIST, {7}}, {45069, CMDARG_INT_LIST, {2, 3}},
                {49767, CmdArgType(-1), {}}};
    for (const auto& r : rows) {
        // The pick has to be taken anew in each round because running a command frees it.
        menu_view_context_pick_take(&m, 2, &face, 0);
        ran.clear(), lists.clear();
        menu_view_context_run_object(&m, r.id);
        ASSERT_EQ(ran.size(), 1u) << r.id;
        EXPECT_EQ(ran[0].second, r.type) << r.id;
        EXPECT_EQ(lists[0], r.list) << r.id;
        EXPECT_TRUE(picked().empty()) << "the runner frees the picks";
    }

    // One part: attributes first; the visibility items while the document has parts.
    IntPairList one{};
    list_intpair_append(101, 4, &one);
    wxMenu menu;
    menu_view_context_object_items(&m, &menu, &one);
    std::vector<int> got;
    for (wxMenuItem* item : menu.GetMenuItems()) got.push_back(item->IsSeparator() ? 0 : ui2_command_of(item->GetId()));
    // The items end with a separator, so the trailing 0 belongs to the expected result.
    EXPECT_EQ(got, (std::vector<int>{49671, 0, 45069, 45070, 45068, 0}));
    list_intpair_free(&one);
}

// Parts 1..6; part 4, the one right-clicked, sits in G1 inside the closed G2, so a
// plain part there acts on G2. A hinge of two fitting objects has its halves on parts 4
// and 5 and joins parts 1 and 2; part 6 is a fitting without an object.
struct SpecialPicks : TreeMenu {
    void SetUp() override
    {
        parts(6);
        groups({{u"G1", 2}, {u"G2", 0}});
        part_in(4, 1);
        group_flag_bits_set(&m, 2, GROUP_FLAG_CLOSED);
        // The halves name the joined parts in opposite order, 102, 101 and 101, 102, and differ in
        // their main part, 104 and 105.
        hinge_half(26, 102, 101, 104);
        hinge_half(28, 101, 102, 105);
    }
    void TearDown() override
    {
        menu_view_context_picks_free();
        sel_sets_clear_all(&m);
    }
    // Appends one fitting object; part references are ids, 100 + part number. A failed ASSERT
    // leaves only this helper, but googletest then skips the test body because the failure
    // happened during SetUp.
    void hinge_half(int sub_type, int p0, int p1, int main_part)
    {
        FoopObject o{};
        o.class_ = 3, o.sub_type = sub_type;
        o.part_ids[0] = p0, o.part_ids[1] = p1, o.main_part = main_part;
        ASSERT_GE(foop_table_append(&o, &m.foops, 1), 1);
    }
    std::vector<std::pair<int, int>> picked()
    {
        const IntPairList* p = menu_view_context_picked();
        std::vector<std::pair<int, int>> out;
        for (int i = 1; i <= p->count; ++i) out.emplace_back(p->first[i], p->second[i]);
        return out;
    }
};

// Flag 0x8 or 0x800 makes part 4 a fitting, and clicking either half picks both. Adding 0x4000,
// 0x8000 or 0x400000 to 0x8 cancels that, and the click falls back to the closed group G2, id 20.
// A fitting that belongs to no object picks nothing.
TEST_F(SpecialPicks, AFittingStandsForThePartsOfItsObject)
{
    using Items = std::vector<std::pair<int, int>>;
    const Items hinge{{104, 4}, {105, 4}}, group{{20, 6}};
    const struct {
        const char* what;
        int part, flags, kind;  // kind 0: as built
        Items items;
    } rows[] = {
        {"flag 0x8", 4, 0x8, 0, hinge},
        {"flag 0x800", 4, 0x800, 0, hinge},
        {"both", 4, 0x809, 0, hinge},
        {"the other half", 5, 0x8, 0, hinge},
        {"a fitting without an object", 6, 0x8, 0, {}},
        {"flag 0x2 is no fitting here", 4, 0x2, 0, group},
        {"flag 0x4", 4, 0x4, 0, group},
        {"0x8 with 0x4000", 4, 0x4008, 0, group},
        {"0x8 with 0x8000", 4, 0x8008, 0, group},
        {"0x8 with 0x400000", 4, 0x400008, 0, group},
        {"a part of kind 41", 4, 0x1, 41, group},
        {"a plain part", 4, 0x1, 0, group},
    };
    const PickResult none{};
    for (const auto& r : rows) {
        // Remembered before the row changes it, since the rows share one model; flags and kind are
        // put back at the end of each round.
        const int kind = model_part_kind(&m, r.part);
        ASSERT_GE(attr_part_workshop_flags_set(&m, r.part, r.flags, 0), 0);
        if (r.kind) model_part_kind_set(&m, r.part, r.kind);
        menu_view_context_picks_free();
        menu_view_context_pick_take(&m, r.part, &none, 0);
        EXPECT_EQ(picked(), r.items) << r.what;
        // Picked parts must be highlighted too, 104 being part 4. Group items pass without a
        // check, because the condition concerns kind 4 only.
        for (const auto& [id, item_kind] : r.items)
            EXPECT_TRUE(item_kind != 4 || sel_part_is_highlighted(id - 100)) << r.what << ": part " << id - 100;
        // Marks left from one row would let the highlight check of the next pass by themselves.
        sel_sets_clear_all(&m);
        attr_part_workshop_flags_set(&m, r.part, 1, 0);
        model_part_kind_set(&m, r.part, kind);
    }
}

// The arguments are the command, the type whose set it is looked up in and the type wanted. The
// result is the command at the same position in the other set, or -1 if the first set lacks it.
TEST(ToolbarSets, ObjectTypeKeepsTheButtonsPlace)
{
    EXPECT_EQ(cmd_arg_object_type_map(40117, 1, 2), 40163);  // third of five stays third
    EXPECT_EQ(cmd_arg_object_type_map(47107, 1, 2), 47105);
    EXPECT_EQ(cmd_arg_object_type_map(40163, 1, 2), -1);     // not in type 1's set
    EXPECT_EQ(cmd_arg_object_type_map(40028, 9, 5), 40478);  // other types read type 4's row
}

// The index counts from 0, the shown number from 1. The second path has 36 characters:
// "/.../projects/2026/plan.omo" has 27, and keeping "kitchen/" would make 35, over the limit of
// 30. An ampersand in a path is doubled so that the menu shows it instead of reading it as a
// mnemonic mark.
TEST(RecentFiles, EntriesAreNumberedAndShortenedToThirtyCharacters)
{
    const struct {
        const char* what;
        int index;
        const char16_t* path;
        const char16_t* text;
    } cases[] = {
        {"a short path whole", 0, u"/home/k/plan.omo", u"&1 /home/k/plan.omo"},
        {"the last folders that fit", 1, u"/home/kitchen/projects/2026/plan.omo", u"&2 /.../projects/2026/plan.omo"},
        {"the name alone at the least", 2, u"/srv/a-very-long-folder-name/a-name-of-thirty-one-chars.omo",
         u"&3 a-name-of-thirty-one-chars.omo"},
        {"an ampersand shows", 3, u"/tmp/R&D.omo", u"&4 /tmp/R&&D.omo"},
        {"the tenth takes its last digit", 9, u"/a.omo", u"1&0 /a.omo"},
    };
    for (const auto& c : cases) EXPECT_EQ(menu_recent_item_text(c.index, c.path), c.text) << c.what;
    // The limit covers the path alone, not the number before it: the third case above shows a
    // 30-character name after "&3 ".
    EXPECT_LE(menu_recent_path_short(u"/home/kitchen/projects/2026/plan.omo", 30).size(), 30u);
}
