// Check list boxes: what a click on the text and on the box does, selected rows that
// toggle together, a release outside the box, and the album's sheet list.
#include "ui2/checklist.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "core/list.h"
#include "support/modelfix.h"
#include "support/wxsession.h"

namespace {

// A parent that keeps the states the list tells it and answers its questions.
struct Host {
    wxFrame* frame;
    COmCheckListBox* list;
    std::vector<int> states;
    explicit Host(int rows) : states(size_t(rows), 0)
    {
        frame = new wxFrame(nullptr, wxID_ANY, "checks", wxPoint(20, 20), wxSize(300, 300));
        list = new COmCheckListBox(frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 260));
        for (int i = 0; i < rows; ++i) list->Append(wxString::Format("row %d", i), i);
        frame->Bind(UI2_EVT_CHECKLIST, [this](wxCommandEvent& e) {
            auto* n = static_cast<CheckListNotify*>(e.GetClientData());
            if (n->code == 1) states[size_t(n->row)] = n->state;
            else n->state = states[size_t(n->row)];
        });
        frame->Show();
        WxSession::pump(5);
    }
    ~Host()
    {
        frame->Destroy();
        WxSession::pump(3);
    }
    void mouse(wxEventType type, int row, bool on_box, bool ctrl = false)
    {
        const wxRect r = list->GetItemRect(size_t(row));
        wxMouseEvent e(type);
        e.SetControlDown(ctrl);
        e.m_x = on_box ? r.x + r.height / 2 : r.x + r.width - 10;
        e.m_y = r.y + r.height / 2;
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
    }
    void click(int row, bool on_box, bool ctrl = false)
    {
        mouse(wxEVT_LEFT_DOWN, row, on_box, ctrl);
        mouse(wxEVT_LEFT_UP, row, on_box, ctrl);
    }
    void space()
    {
        wxKeyEvent e(wxEVT_KEY_DOWN);
        e.m_keyCode = WXK_SPACE;
        e.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(e);
    }
};

}  // namespace

// The check box is drawn hot while the mouse is over the box itself, not over its text.
TEST(CheckList, OnlyTheBoxUnderTheMouseIsHot)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Host h(4);
    h.mouse(wxEVT_MOTION, 2, true);
    EXPECT_EQ(h.list->HotRow(), 2);
    h.mouse(wxEVT_MOTION, 1, false);
    EXPECT_EQ(h.list->HotRow(), -1);
    h.mouse(wxEVT_MOTION, 3, true);
    EXPECT_EQ(h.list->HotRow(), 3);
    h.mouse(wxEVT_MOTION, 3, false);
    EXPECT_EQ(h.list->HotRow(), -1);
}

TEST(CheckList, TextSelectsBoxTogglesSelectedRowsTogether)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Host h(6);
    h.click(1, false);
    EXPECT_TRUE(h.list->IsSelected(1));
    EXPECT_EQ(h.states, (std::vector<int>{0, 0, 0, 0, 0, 0}));
    h.click(4, true);  // an unselected row: only that one
    EXPECT_EQ(h.states, (std::vector<int>{0, 0, 0, 0, 1, 0}));
    EXPECT_FALSE(h.list->IsSelected(4));
    h.list->Select(0);
    h.list->Select(2);
    h.click(2, true);  // one of three selected rows: all three
    EXPECT_EQ(h.states, (std::vector<int>{1, 1, 1, 0, 1, 0}));
    // Pressed on the box, released beside it: nothing.
    h.mouse(wxEVT_LEFT_DOWN, 5, true);
    h.mouse(wxEVT_LEFT_UP, 5, false);
    EXPECT_EQ(h.states[5], 0);
    // Space toggles the caret row and the selected rows with it.
    h.space();
    EXPECT_EQ(h.states, (std::vector<int>{0, 0, 0, 0, 1, 0}));
    h.list->SetAllChecks(3);
    EXPECT_EQ(h.states, (std::vector<int>{0, 0, 0, 0, 1, 0}));
    h.list->SetAllChecks(2);
    EXPECT_EQ(h.states, (std::vector<int>{2, 2, 2, 2, 2, 2}));
}

// Space on a caret row outside the selection sets the selected rows to the caret row's
// new state all the same (a click on that row's box would not).
TEST(CheckList, SpaceCarriesTheSelectionFromAnUnselectedCaretRow)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Host h(5);
    h.states = {1, 0, 0, 1, 0};
    h.click(0, false);
    h.click(2, false, true);
    h.click(3, false, true);
    h.click(3, false, true);  // the second Ctrl+click takes row 3 out again; the caret stays on it
    ASSERT_TRUE(h.list->IsSelected(0) && h.list->IsSelected(2));
    ASSERT_FALSE(h.list->IsSelected(3));
    ASSERT_TRUE(h.list->IsCurrent(3));
    h.space();
    EXPECT_EQ(h.states, (std::vector<int>{0, 0, 0, 0, 0}));
    h.space();
    EXPECT_EQ(h.states, (std::vector<int>{1, 0, 1, 1, 0}));
    h.click(3, true);  // the same row's box toggles that row alone
    EXPECT_EQ(h.states, (std::vector<int>{1, 0, 1, 0, 0}));
}

namespace {

// A list whose check boxes can be drawn apart from the screen.
struct DrawnList : COmCheckListBox {
    using COmCheckListBox::COmCheckListBox;
    // The row's check square as drawn.
    wxImage Box(size_t row) const
    {
        const wxRect r = GetItemRect(row);
        wxBitmap bitmap(r.width, r.height);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxWHITE_BRUSH);
        dc.Clear();
        OnDrawItem(dc, wxRect(0, 0, r.width, r.height), row);
        dc.SelectObject(wxNullBitmap);
        return bitmap.ConvertToImage().GetSubImage(wxRect(0, 0, r.height, r.height));
    }
};

bool same(const wxImage& a, const wxImage& b)
{
    return a.GetSize() == b.GetSize() && std::memcmp(a.GetData(), b.GetData(), size_t(a.GetWidth()) * a.GetHeight() * 3) == 0;
}

}  // namespace

// Any non-zero check state is drawn as checked: an indeterminate row shows the checked box.
TEST(CheckList, IndeterminateRowsShowTheCheckedBox)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "checks", wxPoint(20, 20), wxSize(300, 300));
    auto* list = new DrawnList(frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 260));
    const int states[] = {0, 1, 2};
    for (int i = 0; i < 3; ++i) list->Append("row", i);
    frame->Bind(UI2_EVT_CHECKLIST, [&](wxCommandEvent& e) {
        auto* n = static_cast<CheckListNotify*>(e.GetClientData());
        if (n->code == 2) n->state = states[n->row];
    });
    frame->Show();
    WxSession::pump(5);
    EXPECT_FALSE(same(list->Box(0), list->Box(1)));  // the boxes do show their state
    EXPECT_TRUE(same(list->Box(2), list->Box(1)));
    frame->Destroy();
    WxSession::pump(3);
}

TEST(CheckList, SheetListStartsWithTheCurrentSheetAndShowsTheSelectedOne)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    HeapModel model;
    for (int i = 1; i <= 3; ++i) {
        ASSERT_EQ(album_sheet_add(model), i);
        sheet_get(model, i)->id = 10 * i;
        std::memcpy(sheet_get(model, i)->name, i == 2 ? u"Doors" : u"Sheet", 12);
    }
    sheet_make_current(model, 2);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "sheets", wxPoint(20, 20), wxSize(300, 300));
    auto* sheets = new COmCheckListBoxBlatt(model, frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 260));
    frame->Show();
    EXPECT_EQ(sheets->GetItemCount(), 3u);
    EXPECT_TRUE(sheets->IsSelected(1));
    EXPECT_EQ(sheets->GetItemCheck(1), 1);
    EXPECT_EQ(sheets->GetCheckSummary(), 1);
    sheets->SetAllChecks(2);  // any non-zero state is stored as checked
    EXPECT_EQ(sheets->GetItemCheck(0), 1);
    EXPECT_EQ(sheets->GetCheckSummary(), 2);
    sheets->ChangeItemCheck(0, 0);
    IntList checked{};
    EXPECT_GE(sheets->CollectCheckedSheets(&checked), 0);
    ASSERT_EQ(checked.count, 2);
    EXPECT_EQ(checked.items[1], 2);
    EXPECT_EQ(checked.items[2], 3);
    list_int_free(&checked);
    // Selecting a row shows its sheet.
    wxCommandEvent selected(wxEVT_LISTBOX, sheets->GetId());
    selected.SetInt(2);
    selected.SetEventObject(sheets);
    sheets->GetEventHandler()->ProcessEvent(selected);
    EXPECT_EQ(sheet_current_index(model), 3);
    frame->Destroy();
    WxSession::pump(3);

    // One sheet: checked from the start, so every sheet is checked.
    HeapModel single;
    ASSERT_EQ(album_sheet_add(single), 1);
    sheet_get(single, 1)->id = 5;
    sheet_make_current(single, 1);
    frame = new wxFrame(nullptr, wxID_ANY, "one", wxPoint(20, 20), wxSize(300, 300));
    sheets = new COmCheckListBoxBlatt(single, frame, wxID_ANY, wxPoint(0, 0), wxSize(280, 260));
    EXPECT_EQ(sheets->GetCheckSummary(), 2);
    frame->Destroy();
    WxSession::pump(3);
}
