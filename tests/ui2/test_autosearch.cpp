// The auto-search combo box under a display: typed text narrows the list, the full list
// follows item calls also under a filter, and the edit field keeps its caret.
#include "ui2/autosearch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>
#include <wx/frame.h>

#include "support/wxsession.h"
#include "ui2/uitext.h"

namespace {

std::vector<std::string> shown(const wxComboBox* combo)
{
    std::vector<std::string> out;
    for (unsigned i = 0; i < combo->GetCount(); ++i) out.push_back(combo->GetString(i).ToStdString());
    return out;
}

std::vector<std::string> full(const CComboBoxAutoSearch* combo)
{
    std::vector<std::string> out;
    const StringList& list = combo->FullList();
    for (int i = 1; i <= list.count; ++i) out.push_back(ui2_wx_text(list.items[i]).ToStdString());
    return out;
}

struct AutoSearchFixture : ::testing::Test {
    WxSession wx;
    wxFrame* frame = nullptr;
    CComboBoxAutoSearch* combo = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        frame = new wxFrame(nullptr, wxID_ANY, "search", wxPoint(10, 10), wxSize(300, 120));
        combo = new CComboBoxAutoSearch(frame);
        for (const char* item : {"Oak Door", "Base cabinet", "Tall CABINET", "Worktop"}) combo->Append(item);
        frame->Show();
        WxSession::pump();
    }
    void TearDown() override
    {
        if (frame) frame->Destroy();
        WxSession::pump(3);
    }
    // Text entered at the caret, with the change notification typing raises.
    void type(const char* text)
    {
        combo->WriteText(text);
        WxSession::pump();
    }
};

}  // namespace

TEST_F(AutoSearchFixture, TypedTextNarrowsAnywhereIgnoringCase)
{
    type("cab");
    ASSERT_EQ(combo->GetValue(), "cab");
    EXPECT_EQ(shown(combo), (std::vector<std::string>{"Base cabinet", "Tall CABINET"}));
    long from = -1, to = -1;
    combo->GetSelection(&from, &to);
    EXPECT_EQ(from, 3);  // the caret stays after the typed text
    EXPECT_EQ(to, 3);
    type("x");
    EXPECT_TRUE(shown(combo).empty());
    EXPECT_EQ(combo->GetValue(), "cabx");

    // Emptied and opened, the list shows every item again.
    combo->ChangeValue(wxString());
    wxCommandEvent drop(wxEVT_COMBOBOX_DROPDOWN, combo->GetId());
    combo->GetEventHandler()->ProcessEvent(drop);
    EXPECT_EQ(shown(combo).size(), 4u);
}

TEST_F(AutoSearchFixture, FullListFollowsItemCallsUnderAFilter)
{
    combo->ChangeValue("cab");
    combo->autosearch_filter("cab");
    ASSERT_EQ(shown(combo), (std::vector<std::string>{"Base cabinet", "Tall CABINET"}));
    combo->Append("Sink");                  // added while filtered
    combo->Insert("Wall cabinet", 1);       // before "Tall CABINET" of the full list
    combo->Delete(0);                       // "Base cabinet"
    EXPECT_EQ(full(combo), (std::vector<std::string>{"Oak Door", "Wall cabinet", "Tall CABINET", "Worktop", "Sink"}));
    EXPECT_EQ(combo->GetValue(), "cab");
    combo->autosearch_filter(wxString());
    EXPECT_EQ(shown(combo), full(combo));
    combo->Clear();
    EXPECT_EQ(combo->FullList().count, 0);
}
