// The list sort dialog: the order moves it reports, the buttons, a drag on the list,
// picks in the 3-D view and the ways it ends.
#include "app/sortdlg.h"

#include "core/memheap.h"
#include "core/str.h"
#include "support/scriptpump.h"
#include "support/wxsession.h"
#include "ui2/insession.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>
#include "ui2/uicmdid.h"

namespace {

TEST(SortOrder, MovesSwapOrderNumbersPositionByPosition)
{
    struct Case {
        const char* what;
        int target, source;
        std::vector<int> data;  // item shown at each position
        std::vector<int> orders;
    };
    const Case cases[] = {
        {"first to last", 2, 0, {0, 1, 2}, {3, 1, 2}},
        {"last to first", 0, 2, {0, 1, 2}, {2, 3, 1}},
        {"one down", 1, 0, {0, 1, 2}, {2, 1, 3}},
        {"item outside the array skipped", 2, 0, {0, 7, 2}, {3, 2, 1}},
        {"source outside the array", 2, 0, {9, 1, 2}, {1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SortItem items[3] = {{0, 1, 1, 0, nullptr, nullptr}, {1, 2, 2, 0, nullptr, nullptr}, {2, 3, 3, 0, nullptr, nullptr}};
        sort_move_order(items, 3, c.data.data(), c.target, c.source);
        EXPECT_EQ((std::vector<int>{items[0].order, items[1].order, items[2].order}), c.orders);
    }
}

TEST(SortOrder, AssignCopiesTheTextAndFreeEmptiesTheArray)
{
    SortItem src{4, 2, 2, 9, nullptr, nullptr};
    str_set_copy(&src.text, u"Name");
    auto* items = static_cast<SortItem*>(mem_heap_calloc(1, sizeof(SortItem)));
    str_set_copy(&items[0].first_text, u"old");
    ASSERT_EQ(sort_item_assign(&items[0], &src), 0);
    EXPECT_EQ(std::u16string(items[0].text), u"Name");
    EXPECT_NE(items[0].text, src.text);
    EXPECT_EQ(items[0].first_text, nullptr);
    EXPECT_EQ(items[0].key, 4);
    sort_items_free(1, &items);
    EXPECT_EQ(items, nullptr);
    mem_heap_free(src.text);
}

struct SortRun {
    std::vector<SortItem> items;
    std::vector<std::u16string> texts;
    int calls = 0;
    SortRenameFn rename = nullptr;
    std::vector<std::u16string> renamed;  // the item's text at each rename call
    explicit SortRun(int n)
    {
        texts.resize(size_t(n));
        for (int i = 0; i < n; ++i) {
            texts[size_t(i)] = u"Row " + std::u16string(1, char16_t(u'A' + i));
            items.push_back({i, i + 1, i + 1, 0, texts[size_t(i)].data(), nullptr});
        }
    }
    std::vector<int> orders() const
    {
        std::vector<int> v;
        for (const SortItem& s : items) v.push_back(s.order);
        return v;
    }
    // Runs the dialog; each step runs inside its loop, as one message, with the list box.
    int run(std::vector<std::function<void(wxDialog*, wxListBox*)>> steps, SortPickFn pick = nullptr)
    {
        ScriptPump pump;
        for (auto& step : steps)
            pump.push([step] {
                auto* list = dynamic_cast<wxListBox*>(wxWindow::FindWindowById(ui2_wx_id(49743)));
                ASSERT_NE(list, nullptr);
                step(dynamic_cast<wxDialog*>(list->GetParent()), list);
            });
        return sort_dialog_run(
            nullptr, 0, int(items.size()), items.data(), 0,
            [](ProjectModel*, int, SortItem*, void* user) { ++static_cast<SortRun*>(user)->calls; }, rename,
            [](ProjectModel*, int now, int previous, void* user) {
                static_cast<SortRun*>(user)->selections.push_back({now, previous});
            },
            pick, this, nullptr);
    }
    int run(std::function<void(wxDialog*, wxListBox*)> step) { return run(std::vector{step}); }
    std::vector<std::pair<int, int>> selections;  // (new, previous) of each report
    std::vector<wxString> entries(wxListBox* list) const
    {
        std::vector<wxString> v;
        for (unsigned i = 0; i < list->GetCount(); ++i) v.push_back(list->GetString(i));
        return v;
    }
};

wxButton* button(int id) { return dynamic_cast<wxButton*>(wxWindow::FindWindowById(ui2_wx_id(id))); }

void press(int id)
{
    wxCommandEvent e(wxEVT_BUTTON, ui2_wx_id(id));
    e.SetEventObject(button(id));
    button(id)->GetEventHandler()->ProcessEvent(e);
}

// The dialog's own OK or Cancel button.
void end(wxDialog* d, int id)
{
    wxWindow* b = d->FindWindow(id);
    ASSERT_NE(b, nullptr);
    wxCommandEvent e(wxEVT_BUTTON, id);
    e.SetEventObject(b);
    b->GetEventHandler()->ProcessEvent(e);
}

// A point inside list entry n, found by the list's own hit test.
wxPoint entry_point(wxListBox* list, int n)
{
    const wxSize size = list->GetClientSize();
    for (int y = 0; y < size.y; ++y)
        if (list->HitTest(wxPoint(10, y)) == n) return wxPoint(10, y + 3);
    return wxPoint(-1, -1);
}

// Each mouse event comes after the loop has run, as a user's do: the list lays its
// entries out again after a move.
void mouse(wxListBox* list, wxEventType type, wxPoint p, bool left_down)
{
    wxTheApp->Yield(true);
    wxMouseEvent e(type);
    e.SetPosition(p);
    e.m_leftDown = left_down;
    e.SetEventObject(list);
    list->GetEventHandler()->ProcessEvent(e);
}

TEST(SortDialog, ButtonsKeysAndEndings)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    {
        SortRun one(1);
        EXPECT_EQ(one.run([](wxDialog* d, wxListBox*) {
            EXPECT_FALSE(button(49744)->IsEnabled());
            EXPECT_FALSE(button(49745)->IsEnabled());
            end(d, wxID_OK);
        }), 1);
    }
    SortRun three(3);
    EXPECT_EQ(three.run([](wxDialog* d, wxListBox* list) {
        EXPECT_FALSE(button(49744)->IsEnabled());
        press(49745);
        EXPECT_EQ(list->GetString(1), "Row A");
        EXPECT_TRUE(button(49744)->IsEnabled());
        wxKeyEvent key(wxEVT_KEY_DOWN);
        key.m_keyCode = WXK_DOWN;
        key.m_controlDown = true;
        list->GetEventHandler()->ProcessEvent(key);
        EXPECT_FALSE(button(49745)->IsEnabled()) << "the entry reached the end";
        wxKeyEvent esc(wxEVT_CHAR_HOOK);
        esc.m_keyCode = WXK_ESCAPE;
        esc.SetEventObject(d);
        d->GetEventHandler()->ProcessEvent(esc);
    }), 2);
    EXPECT_EQ(three.calls, 2) << "one report per position";
    EXPECT_EQ(three.selections, (std::vector<std::pair<int, int>>{{0, 0}})) << "moves report no selection";
    EXPECT_EQ(three.orders(), (std::vector<int>{3, 1, 2})) << "the caller restores on Cancel, not the dialog";
}

TEST(SortDialog, DragMovesTheEntryThroughEachPosition)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    SortRun still(3);
    still.run([](wxDialog* d, wxListBox* list) {
        const wxPoint a = entry_point(list, 0);
        mouse(list, wxEVT_LEFT_DOWN, a, true);
        mouse(list, wxEVT_MOTION, a + wxPoint(1, 1), true);
        mouse(list, wxEVT_LEFT_UP, a + wxPoint(1, 1), false);
        end(d, wxID_OK);
    });
    EXPECT_EQ(still.calls, 0) << "a press without moving moves nothing";

    SortRun drag(3);
    EXPECT_EQ(drag.run([](wxDialog* d, wxListBox* list) {
        const wxPoint a = entry_point(list, 0), b = entry_point(list, 1), c = entry_point(list, 2);
        ASSERT_GE(c.y, 0);
        mouse(list, wxEVT_LEFT_DOWN, a, true);
        mouse(list, wxEVT_MOTION, b, true);
        mouse(list, wxEVT_MOTION, c, true);
        mouse(list, wxEVT_LEFT_UP, c, false);
        EXPECT_EQ(list->GetString(2), "Row A");
        end(d, wxID_OK);
    }), 1);
    EXPECT_EQ(drag.calls, 2);
    EXPECT_EQ(drag.selections, (std::vector<std::pair<int, int>>{{0, 0}, {0, 0}})) << "the drag start reports";
    EXPECT_EQ(drag.orders(), (std::vector<int>{3, 1, 2}));

    // Escape during a drag puts the entry back where it started.
    SortRun back(3);
    back.run([](wxDialog* d, wxListBox* list) {
        mouse(list, wxEVT_LEFT_DOWN, entry_point(list, 0), true);
        mouse(list, wxEVT_MOTION, entry_point(list, 2), true);
        wxKeyEvent esc(wxEVT_CHAR_HOOK);
        esc.m_keyCode = WXK_ESCAPE;
        d->GetEventHandler()->ProcessEvent(esc);
        EXPECT_EQ(list->GetString(0), "Row A");
        end(d, wxID_CANCEL);
    });
    EXPECT_EQ(back.orders(), (std::vector<int>{1, 2, 3}));
}

TEST(SortDialog, ClickOnTheCurrentEntryRenamesItInPlace)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    SortRun run(2);
    run.rename = [](ProjectModel*, SortItem* item, void* user) {
        static_cast<SortRun*>(user)->renamed.emplace_back(item->text);
    };
    run.run([](wxDialog* d, wxListBox* list) {
        auto* edit = dynamic_cast<wxTextCtrl*>(wxWindow::FindWindowById(ui2_wx_id(49691)));
        ASSERT_NE(edit, nullptr);
        // A click on an entry that was not current only selects it.
        const wxPoint b = entry_point(list, 1);
        mouse(list, wxEVT_LEFT_DOWN, b, true);
        mouse(list, wxEVT_LEFT_UP, b, false);
        wxTheApp->Yield(true);
        EXPECT_FALSE(edit->IsShown());
        // A second click edits it; each typed change renames.
        mouse(list, wxEVT_LEFT_DOWN, b, true);
        mouse(list, wxEVT_LEFT_UP, b, false);
        wxTheApp->Yield(true);
        ASSERT_TRUE(edit->IsShown());
        EXPECT_EQ(edit->GetValue(), "Row B");
        edit->SetValue("Row X");
        edit->SetValue("Row XY");
        EXPECT_EQ(list->GetString(1), "Row XY");
        // Escape ends the edit, not the dialog.
        wxKeyEvent esc(wxEVT_CHAR_HOOK);
        esc.m_keyCode = WXK_ESCAPE;
        d->GetEventHandler()->ProcessEvent(esc);
        EXPECT_FALSE(edit->IsShown());
        EXPECT_TRUE(d->IsShown());
        end(d, wxID_OK);
    });
    EXPECT_EQ(run.renamed, (std::vector<std::u16string>{u"Row X", u"Row XY"}));
    // The first edit keeps the caller's text; the later one freed the text it replaced.
    EXPECT_EQ(run.items[1].first_text, run.texts[1].data());
    EXPECT_EQ(std::u16string(run.items[1].text), u"Row XY");
    mem_heap_free(run.items[1].text);
    EXPECT_EQ(run.calls, 0);
}

// A click in the 3-D view: the pick callback answers the key SortRun::pick_key holds.
struct PickedView {
    InputHooks hooks{};
    const InputHooks* old;
    PickedView()
    {
        old = input_hooks();
        if (old) hooks = *old;
        hooks.view_ref_kind = [](const ViewRef*) { return 1; };
        input_hooks_set(&hooks);
    }
    ~PickedView() { input_hooks_set(old); }
    static void click(uint32_t modifiers)
    {
        const ViewRef ref{};
        EXPECT_EQ(input_on_button_up_click(&ref, 1, 0.5, 0.5, modifiers, 0), 1) << "the dialog wants left clicks";
    }
};

int pick_key = 0;
int pick_answer(ProjectModel*, const InputEvent* event, void*)
{
    EXPECT_EQ(event->kind, 128u);
    return pick_key;
}

TEST(SortDialog, ViewPicksSelectOrMoveTheEntryHereAndMouseButtonsEnd)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    PickedView view;
    SortRun run(4);  // keys 0..3; key 0 never picks, as a pick of 0 means none
    using Step = std::function<void(wxDialog*, wxListBox*)>;
    auto pick = [](int key, uint32_t modifiers) -> Step {
        return [key, modifiers](wxDialog*, wxListBox*) {
            pick_key = key;
            PickedView::click(modifiers);
        };
    };
    std::vector<Step> steps = {
        // A plain pick makes Row C current.
        pick(2, 0),
        [&run](wxDialog*, wxListBox* list) {
            EXPECT_EQ(list->GetSelection(), 2);
            EXPECT_EQ(run.calls, 0);
        },
        // Ctrl: Row D moves to the current position, Row C becomes current after it.
        pick(3, 1),
        [&run](wxDialog*, wxListBox* list) {
            EXPECT_EQ(run.entries(list), (std::vector<wxString>{"Row A", "Row B", "Row D", "Row C"}));
            EXPECT_EQ(list->GetSelection(), 3);
            EXPECT_EQ(run.orders(), (std::vector<int>{1, 2, 4, 3}));
            EXPECT_EQ(run.calls, 1);
        },
        // Nothing picked, or only the current entry's key: nothing changes.
        pick(0, 1),
        pick(2, 0),
        [&run](wxDialog*, wxListBox* list) {
            EXPECT_EQ(list->GetSelection(), 3);
            EXPECT_EQ(run.calls, 1);
        },
        // Ctrl on the last entry: Row B moves there, and the current stays the last.
        pick(1, 1),
        [&run](wxDialog* d, wxListBox* list) {
            EXPECT_EQ(run.entries(list), (std::vector<wxString>{"Row A", "Row D", "Row C", "Row B"}));
            EXPECT_EQ(list->GetSelection(), 3);
            EXPECT_EQ(run.orders(), (std::vector<int>{1, 4, 3, 2}));
            wxMouseEvent middle(wxEVT_MIDDLE_DOWN);
            middle.SetEventObject(d);
            d->GetEventHandler()->ProcessEvent(middle);
        },
    };
    EXPECT_EQ(run.run(steps, pick_answer), 1) << "the middle button is OK";
    EXPECT_EQ(run.selections, (std::vector<std::pair<int, int>>{{0, 0}, {2, 0}, {3, 2}, {3, 2}, {1, 3}}));
    EXPECT_EQ(input_session_top_get(), nullptr);

    SortRun right(2);
    EXPECT_EQ(right.run([](wxDialog* d, wxListBox*) {
        wxMouseEvent e(wxEVT_RIGHT_DOWN);
        e.SetEventObject(d);
        d->GetEventHandler()->ProcessEvent(e);
    }), 2) << "the right button is Cancel";
    // Without a pick callback the dialog does not ask for view clicks.
    SortRun plain(2);
    plain.run([](wxDialog* d, wxListBox*) {
        const ViewRef ref{};
        EXPECT_EQ(input_on_button_up_click(&ref, 1, 0.5, 0.5, 0, 0), 0);
        end(d, wxID_OK);
    });
}

}  // namespace
