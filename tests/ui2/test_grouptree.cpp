// The group tree on a small model under Xvfb: what it lists and in which order, how it
// follows change notifications (at the next paint), its check boxes, picks, menu commands
// and the bar that attaches it.
#include "ui2/grouptree.h"

#include <set>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/imaglist.h>
#include <wx/frame.h>
#include <wx/stattext.h>

#include "attributes/attrcol.h"
#include "appearance/layer.h"
#include "appearance/pen.h"
#include "appearance/pentheme.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/listpair.h"
#include "model/change.h"
#include "model/groupfix.h"
#include "model/model.h"
#include "model/partvis.h"
#include "ui2/cmdarg.h"
#include "ui2/cmddefer.h"
#include "ui2/cmdraise.h"
#include "ui2/grouptreebar.h"
#include "ui2/insession.h"
#include "ui2/uitheme.h"
#include "support/wxsession.h"

namespace {

std::set<int> lit_parts, lit_objects;

const Ui2GroupTreeHooks test_hooks = {
    [](int p) { return int(lit_parts.count(p)); },
    [](int o) { return int(lit_objects.count(o)); },
    nullptr,
    [](ProjectModel*) { lit_parts.clear(), lit_objects.clear(); },
    nullptr,
    [](int id) { return id == 40028 ? 49150 : id; },
    nullptr,
};

// A deferred command as the dispatcher would run it: through its handler.
int run_handler(ProjectModel* model, int id, CmdArg* arg)
{
    CmdHandler h = cmd_handler_get(id);
    const int rc = h ? h(model, id, arg) : -3;
    cmd_arg_release(arg);
    return rc;
}

// Groups: 1 "A10", 2 "A2", 3 "Empty", 4 "Hidden" (part 5, hidden) holding 5 "Below"
// (part 6, hidden), 6 "Outer" holding 7 "Inner" (parts 3, 4), 8 naming itself as parent.
// Parts 1, 2 named "Same" at top level; object 1 "Obj" in group 2.
// The special pens and the theme number as they were, put back at the end of a test that
// applies themes.
struct ThemeKept {
    double saved[PEN_SPECIAL_COUNT + 1][3] = {};
    int theme = pen_theme_get(model_static());
    ThemeKept()
    {
        for (int i = 1; i <= PEN_SPECIAL_COUNT; ++i)
            pen_screen_color_raw(model_static(), pen_special_id(i), &saved[i][0], &saved[i][1], &saved[i][2]);
    }
    ~ThemeKept()
    {
        for (int i = 1; i <= PEN_SPECIAL_COUNT; ++i)
            pen_screen_color_set(model_static(), pen_special_id(i), saved[i][0], saved[i][1], saved[i][2]);
        pen_theme_set(model_static(), theme);
    }
};

struct GroupTree : GroupFix {
    WxSession wx;
    wxFrame* frame = nullptr;
    CGroupTreeCtrl* tree = nullptr;
    const Ui2GroupTreeHooks* old_hooks = nullptr;

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        layer_defaults_set(&m);
        parts(8);
        groups({{u"A10", 0}, {u"A2", 0}, {u"Empty", 0}, {u"Hidden", 0}, {u"Below", 4}, {u"Outer", 0}, {u"Inner", 6},
                {u"Loop", 8}});
        part_in(3, 7), part_in(4, 7), part_in(5, 4), part_in(6, 5), part_in(8, 8);
        for (int p : {1, 2}) attr_part_name_set(&m, p, u"Same");
        attr_part_name_set(&m, 3, u"P3"), attr_part_name_set(&m, 4, u"P4");
        attr_part_visibility_set(&m, 5, PART_HIDDEN), attr_part_visibility_set(&m, 6, PART_HIDDEN);
        ASSERT_GT(model_ngo_append(&m, 1), 0);
        attr_columns_group_set(&m.ngos.attrs, m.ngos.slots, 1, 20);
        attr_name_set(&m, 17, 1, u"Obj");
        old_hooks = ui2_group_tree_hooks_set(&test_hooks);
        lit_parts.clear(), lit_objects.clear();
        frame = new wxFrame(nullptr, wxID_ANY, "tree", wxDefaultPosition, wxSize(300, 500));
        tree = new CGroupTreeCtrl(frame, wxID_ANY, &m);
        frame->Show();
        tree->AttachToModel(1);
        WxSession::pump(5);
    }
    void TearDown() override
    {
        frame->Destroy();
        WxSession::pump(2);
        ui2_group_tree_hooks_set(old_hooks);
        ui2_highlight_mode_set(0);
    }

    wxTreeItemId find(const wxTreeItemId& from, const wxString& text)
    {
        if (tree->GetItemText(from) == text) return from;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(from, cookie); c.IsOk(); c = tree->GetNextChild(from, cookie))
            if (wxTreeItemId hit = find(c, text); hit.IsOk()) return hit;
        return {};
    }
    wxTreeItemId item(const wxString& text) { return find(tree->GetRootItem(), text); }
    std::vector<std::string> children(const wxTreeItemId& of)
    {
        std::vector<std::string> out;
        wxTreeItemIdValue cookie;
        for (wxTreeItemId c = tree->GetFirstChild(of, cookie); c.IsOk(); c = tree->GetNextChild(of, cookie)) {
            const TreeNode* n = tree->NodeOf(c);
            out.push_back(tree->GetItemText(c).ToStdString() + "#" + std::to_string(n ? n->id : -1));
        }
        return out;
    }
    // Queued changes apply at the next paint, or when the loop idles.
    void paint() { WxSession::pump(3); }
    void notify_part(int p, int32_t bits) { change_part_notify(&m, p, bits, 1, 1); }
};

}  // namespace

TEST_F(GroupTree, ListsGroupsBeforePartsBeforeObjectsInNaturalOrder)
{
    // A2 < A10 by number; "Hidden" has only hidden parts: it stays, marked, with "Below";
    // the self-parented group finds no place; equal part names go by id.
    // An unnamed part shows its kind between apostrophes.
    EXPECT_EQ(children(tree->GetRootItem()),
              (std::vector<std::string>{"A2#20", "A10#10", "Empty#30", "Hidden (Invisible)#40", "Outer#60",
                                        "'Block'#107", "Same#101", "Same#102"}));
    EXPECT_EQ(children(item("A2")), (std::vector<std::string>{"Obj#1"}));
    EXPECT_EQ(children(item("Inner")), (std::vector<std::string>{"P3#103", "P4#104"}));
    EXPECT_EQ(children(item("Hidden (Invisible)")), (std::vector<std::string>{"Below (Invisible)#50"}));
    EXPECT_FALSE(item("Loop").IsOk());
    EXPECT_TRUE(tree->GetItemText(tree->GetRootItem()).StartsWith("Project ("));
}

TEST_F(GroupTree, FollowsNotificationsAtTheNextPaint)
{
    // Hiding removes the node at once; showing brings it back with the paint.
    attr_part_visibility_set(&m, 3, PART_HIDDEN);
    notify_part(3, CHANGE_VISIBILITY);
    EXPECT_FALSE(item("P3").IsOk());
    attr_part_visibility_set(&m, 3, PART_SHOWN);
    notify_part(3, CHANGE_VISIBILITY | CHANGE_CREATED);
    paint();
    EXPECT_EQ(children(item("Inner")), (std::vector<std::string>{"P3#103", "P4#104"}));

    // A rename waits for the paint, then the parent sorts again.
    attr_part_name_set(&m, 4, u"P1");
    notify_part(4, CHANGE_NAME);
    EXPECT_TRUE(item("P4").IsOk());
    paint();
    EXPECT_EQ(children(item("Inner")), (std::vector<std::string>{"P1#104", "P3#103"}));

    // A part moving to another group goes under it.
    part_in(1, 3);
    notify_part(1, CHANGE_MEMBERSHIP);
    paint();
    EXPECT_EQ(children(item("Empty")), (std::vector<std::string>{"Same#101"}));

    // A new document clears the tree at once and rebuilds at the paint.
    change_project_notify(&m, CHANGE_PROJECT_REPLACED);
    EXPECT_EQ(tree->GetCount(), 0u);
    EXPECT_TRUE(tree->RebuildPending());
    paint();
    EXPECT_FALSE(tree->RebuildPending());
    EXPECT_TRUE(item("Outer").IsOk());
}

TEST_F(GroupTree, ChecksPropagateTwoLevels)
{
    ui2_highlight_mode_set(4);
    lit_parts.insert(3);
    notify_part(3, CHANGE_UNRECORDED);
    paint();
    EXPECT_EQ(tree->GetItemState(item("P3")), 2);
    EXPECT_EQ(tree->NodeOf(item("Inner"))->checked, 0);
    lit_parts.insert(4);
    notify_part(4, CHANGE_UNRECORDED);
    paint();
    EXPECT_EQ(tree->GetItemState(item("Inner")), 2);
    EXPECT_EQ(tree->GetItemState(item("Outer")), 2);  // Inner is its only child
    EXPECT_EQ(tree->NodeOf(tree->GetRootItem())->checked, 0);
    lit_parts.erase(3);
    notify_part(3, CHANGE_UNRECORDED);
    paint();
    EXPECT_EQ(tree->GetItemState(item("Outer")), 1);
}

TEST_F(GroupTree, F5RebuildsAndIsConsumed)
{
    attr_group_name_set(&m, 3, u"Renamed");  // not announced
    wxKeyEvent key(wxEVT_KEY_DOWN);
    key.m_keyCode = WXK_F5;
    key.SetEventObject(tree);
    EXPECT_TRUE(tree->GetEventHandler()->ProcessEvent(key));
    EXPECT_TRUE(item("Renamed").IsOk());
}

TEST_F(GroupTree, ClickOnAGroupDuringAPartPickSendsItsPartsAndObjects)
{
    attr_columns_group_set(&m.ngos.attrs, m.ngos.slots, 1, 70);  // the object into Inner
    tree->RebuildAll();
    WxSession::pump(5);
    InputSession session{};
    InputEvent event{};
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    input_wants_tree_set(0x2000000 | 0x8000000);
    session.event = &event;
    ui2_highlight_mode_set(4);
    WxSession::pump(3);  // the check boxes shift the labels
    wxRect label;
    ASSERT_TRUE(tree->GetBoundingRect(item("Outer"), label, true));
    wxMouseEvent click(wxEVT_LEFT_DOWN);
    click.SetPosition(label.GetPosition() + wxPoint(3, label.height / 2));
    click.SetEventObject(tree);
    int flags = 0;
    EXPECT_EQ(tree->HitTest(click.GetPosition(), flags), item("Outer")) << flags;
    tree->GetEventHandler()->ProcessEvent(click);
    std::vector<std::pair<int, int>> got;
    for (int i = 1; i <= event.items.count; ++i) got.emplace_back(event.items.first[i], event.items.second[i]);
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{3, 4}, {4, 4}, {1, 17}}));
    EXPECT_EQ(event.kind, uint64_t(0x2000000) << 4);

    // A session that takes no part or object picks gets nothing.
    list_intpair_free(&event.items);
    session.wants = 0;
    tree->PickItem(item("Outer"));
    EXPECT_EQ(event.items.count, 0);
    session.event = nullptr;
    input_session_pop(&session);
}

TEST_F(GroupTree, MenuCommandsAreDeferredWithTheirOwnArgument)
{
    const CmdExecuteHook old = cmd_execute_hook_set(run_handler);
    // An element command goes under its alias with the (id, kind) pair; the tree's
    // reference is released, the deferral keeps its own.
    std::vector<std::pair<int, int>> seen;
    static std::vector<std::pair<int, int>>* sink;
    sink = &seen;
    cmd_handler_set(49150, [](ProjectModel*, int, CmdArg* arg) {
        const IntPairList* set = cmd_arg_int_set_get(arg);
        for (int i = 1; i <= set->count; ++i) sink->emplace_back(set->first[i], set->second[i]);
        return 0;
    });
    lit_parts.insert(3);
    tree->ContextCommandRun(item("P3"), 40028);
    EXPECT_TRUE(lit_parts.empty());
    EXPECT_EQ(cmd_deferred_pending(), 49150);
    EXPECT_TRUE(cmd_deferred_run());
    EXPECT_EQ(seen, (std::vector<std::pair<int, int>>{{103, 4}}));
    cmd_handler_set(49150, nullptr);

    // "Collapse" on the project item collapses every top-level group, ending on the last.
    tree->Expand(item("Outer"));
    tree->ContextCommandRun(tree->GetRootItem(), 43110);
    EXPECT_TRUE(cmd_deferred_run());
    EXPECT_FALSE(tree->IsExpanded(item("Outer")));
    EXPECT_TRUE(tree->IsExpanded(tree->GetRootItem()));
    EXPECT_EQ(tree->GetSelection(), item("Outer"));
    cmd_execute_hook_set(old);
}

TEST_F(GroupTree, FlaggedGroupsTakeTheMenuOfTheirMembers)
{
    group_flag_bits_set(&m, 6, GROUP_FLAG_CLOSED);
    int id = 0, kind = 0;
    tree->ContextEntry(item("P3"), &id, &kind);
    EXPECT_EQ(std::make_pair(id, kind), std::make_pair(60, 6));
    tree->ContextEntry(item("Inner"), &id, &kind);
    EXPECT_EQ(std::make_pair(id, kind), std::make_pair(60, 6));
    tree->ContextEntry(item("Outer"), &id, &kind);
    EXPECT_EQ(std::make_pair(id, kind), std::make_pair(60, 6));
    tree->ContextEntry(tree->GetRootItem(), &id, &kind);
    EXPECT_EQ(std::make_pair(id, kind), std::make_pair(1, 18));
}

TEST_F(GroupTree, HidingTheBarEmptiesTheTreeAndStopsObserving)
{
    Ui2GroupTreeBar* bar = Ui2GroupTreeBar::CreateBar(frame, wxID_ANY, &m);
    CGroupTreeCtrl* inner = bar->Tree();
    ASSERT_NE(inner, nullptr);
    EXPECT_EQ(inner->GetCount(), 0u);
    bar->Show();
    EXPECT_GT(inner->GetCount(), 5u);
    bar->Hide();
    EXPECT_EQ(inner->GetCount(), 0u);
    change_project_notify(&m, CHANGE_PROJECT_REPLACED);
    EXPECT_FALSE(inner->RebuildPending());
    bar->Show();
    EXPECT_GT(inner->GetCount(), 5u);
    bar->Destroy();
}

// Hiding every part of a group keeps the group in the tree, marked; showing one again
// takes the mark away.
TEST_F(GroupTree, HiddenGroupsStayMarked)
{
    for (int p : {3, 4}) {
        attr_part_visibility_set(&m, p, PART_HIDDEN);
        notify_part(p, CHANGE_VISIBILITY);
    }
    paint();
    EXPECT_TRUE(item("Outer (Invisible)").IsOk());
    EXPECT_EQ(children(item("Outer (Invisible)")), (std::vector<std::string>{"Inner (Invisible)#70"}));
    attr_part_visibility_set(&m, 3, PART_SHOWN);
    notify_part(3, CHANGE_VISIBILITY | CHANGE_CREATED);
    paint();
    EXPECT_EQ(children(item("Outer")), (std::vector<std::string>{"Inner#70"}));
    EXPECT_EQ(children(item("Inner")), (std::vector<std::string>{"P3#103"}));
}

// The bar in the pane colours of the theme: the tree's text and background (special pens 42
// and 11), the pane background behind the title and the dialog text colour (pen 10) on it;
// a theme switch reaches them at the next paint (the desktop shows the paint itself).
TEST_F(GroupTree, BarTakesThePaneColoursOfTheTheme)
{
    const ThemeKept kept;
    auto rgb = [](const wxColour& c) { return uint32_t(c.Red()) << 16 | uint32_t(c.Green()) << 8 | c.Blue(); };
    pen_theme_apply(model_static(), 12);
    Ui2GroupTreeBar* bar = Ui2GroupTreeBar::CreateBar(frame, wxID_ANY, &m);
    ASSERT_NE(bar, nullptr);
    const wxStaticText* title = nullptr;
    for (wxWindow* w : bar->GetChildren())
        if (auto* t = dynamic_cast<wxStaticText*>(w)) title = t;
    ASSERT_NE(title, nullptr);
    for (int theme : {12, 2}) {
        SCOPED_TRACE(theme);
        pen_theme_apply(model_static(), theme);
        bar->ColoursApply();  // what every paint of the bar does first
        EXPECT_EQ(rgb(bar->Tree()->GetBackgroundColour()), pen_theme_color_rgb(11, theme));
        EXPECT_EQ(rgb(bar->Tree()->GetForegroundColour()), pen_theme_color_rgb(42, theme));
        EXPECT_EQ(rgb(bar->GetBackgroundColour()), pen_theme_color_rgb(11, theme));
        EXPECT_EQ(rgb(title->GetForegroundColour()), pen_theme_color_rgb(10, theme));
    }
    EXPECT_EQ(pen_theme_color_rgb(11, 12), 0x3F4040u);  // dark grey, not the amber of pen 10
    bar->Destroy();
}

// A name the panel cuts off comes whole in the tooltip.
TEST_F(GroupTree, CutNamesShowWholeInTheTooltip)
{
    // Dark blue on white reads as it is.
    EXPECT_EQ(ui2_color_readable(ui2_rgb(51, 51, 153), ui2_rgb(255, 255, 255)), ui2_rgb(51, 51, 153));

    const wxString long_name = "Tall cabinet with two doors and a drawer, left";
    attr_part_name_set(&m, 1, u"Tall cabinet with two doors and a drawer, left");
    tree->SetSize(120, 400);
    notify_part(1, CHANGE_NAME);
    paint();
    auto tooltip = [this](const wxString& text) {
        wxTreeEvent e(wxEVT_TREE_ITEM_GETTOOLTIP, tree, item(text));
        tree->GetEventHandler()->ProcessEvent(e);
        return e.IsAllowed() ? e.GetToolTip() : wxString("(none)");
    };
    ASSERT_TRUE(item(long_name).IsOk());
    EXPECT_EQ(tooltip(long_name), long_name);
    EXPECT_EQ(tooltip("A2"), "(none)");
}

// Dragging an item raises the drag command only while a general command could start:
// under a session that admits none, nothing is raised.
TEST_F(GroupTree, DragIsAdmittedAsAGeneralCommand)
{
    static std::vector<int> raised;
    raised.clear();
    const CmdExecuteHook old = cmd_execute_hook_set([](ProjectModel*, int id, CmdArg* arg) {
        raised.push_back(id);
        cmd_arg_release(arg);
        return 0;
    });
    auto drag = [this] {
        wxTreeEvent event(wxEVT_TREE_BEGIN_DRAG, tree, item("A10"));
        tree->GetEventHandler()->ProcessEvent(event);
        if (cmd_deferred_pending()) raised.push_back(cmd_deferred_pending());
        cmd_deferred_drop();
    };
    drag();
    EXPECT_EQ(raised, std::vector<int>{43466});
    raised.clear();
    InputSession session{};
    input_session_push(INPUT_MODE_SEMIMODAL, &session);
    drag();
    input_session_pop(&session);
    EXPECT_TRUE(raised.empty());
    cmd_execute_hook_set(old);
}

// A change of the desktop theme makes the check glyphs anew, and they stay attached
// while a pick shows the check boxes.
// The expanders of the groups read on the pane as its names do (the toolkit's own take the
// desktop theme's colour: grey 0x4D on the dark grey 0x3F pane of the original theme).
TEST_F(GroupTree, ExpandersStandOutFromThePaneInEveryTheme)
{
    const ThemeKept kept;
    for (int theme : {12, 1, 2}) {
        SCOPED_TRACE(theme);
        pen_theme_apply(model_static(), theme);
        tree->PaneColoursApply();  // what every paint of the tree does first
        wxImageList* glyphs = tree->GetButtonsImageList();
        ASSERT_NE(glyphs, nullptr);
        ASSERT_EQ(glyphs->GetImageCount(), 4);
        const wxColour back = tree->GetBackgroundColour();
        for (int i : {0, 1, 2, 3}) {  // collapsed, and selected; expanded, and selected
            SCOPED_TRACE(i);
            const wxImage glyph = glyphs->GetBitmap(i).ConvertToImage();
            ASSERT_TRUE(glyph.HasAlpha());
            int ink = 0, clear = 0;
            double contrast = 0;
            for (int y = 0; y < glyph.GetHeight(); ++y)
                for (int x = 0; x < glyph.GetWidth(); ++x) {
                    const int a = glyph.GetAlpha(x, y);
                    clear += a == 0;
                    if (a < 255) continue;
                    ++ink;
                    contrast = std::max(contrast, ui2_contrast_ratio(ui2_rgb(glyph.GetRed(x, y), glyph.GetGreen(x, y),
                                                                            glyph.GetBlue(x, y)),
                                                                     ui2_rgb(back.Red(), back.Green(), back.Blue())));
                }
            EXPECT_GT(ink, 4);
            EXPECT_GT(clear, ink);  // a glyph on a see-through field, not a filled box
            EXPECT_GE(contrast, 3.0);
        }
        // Right while collapsed, down while expanded.
        const wxImage right = glyphs->GetBitmap(0).ConvertToImage(), down = glyphs->GetBitmap(2).ConvertToImage();
        const int h = right.GetHeight(), w = right.GetWidth();
        EXPECT_EQ(right.GetAlpha(w * 62 / 100, h / 2), 255);
        EXPECT_EQ(right.GetAlpha(w / 2, h * 9 / 10), 0);
        EXPECT_EQ(down.GetAlpha(w / 2, h * 62 / 100), 255);
        EXPECT_EQ(down.GetAlpha(w * 9 / 10, h / 2), 0);
    }
}

TEST_F(GroupTree, ThemeChangeMakesTheCheckGlyphsAnew)
{
    ui2_highlight_mode_set(4);
    WxSession::pump(3);
    wxImageList* before = tree->GetStateImageList();
    ASSERT_NE(before, nullptr);
    wxSysColourChangedEvent changed;
    changed.SetEventObject(tree);
    tree->GetEventHandler()->ProcessEvent(changed);
    EXPECT_NE(tree->GetStateImageList(), nullptr);
    EXPECT_NE(tree->GetStateImageList(), before);
    // The glyphs lie on a transparent field: the tree's background shows round each box.
    wxImageList* glyphs = tree->GetStateImageList();
    for (int i = 0; i < glyphs->GetImageCount(); ++i) {
        const wxImage glyph = glyphs->GetBitmap(i).ConvertToImage();
        SCOPED_TRACE(i);
        ASSERT_TRUE(glyph.HasAlpha());
        int see_through = 0;
        for (int y = 0; y < glyph.GetHeight(); ++y)
            for (int x = 0; x < glyph.GetWidth(); ++x) see_through += glyph.GetAlpha(x, y) < 255;
        EXPECT_GT(see_through, 0);
    }
    ui2_highlight_mode_set(0);
}
