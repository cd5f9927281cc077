#include "ui2/kopfbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "core/str.h"
#include "platform/strtab.h"
#include "support/wxsession.h"
#include "ui2/cmdui.h"
#include "ui2/headerwx.h"
#include "ui2/uidraw.h"
#include "ui2/uitext.h"

TEST(HeaderBars, SheetButtonsFollowTheCurrentSheet)
{
    struct Case {
        const char* what;
        int current, count, first, bold;
        int last_sheet;  // sheet on the seventh button, 0 when empty
    } cases[] = {
        {"last of twelve", 12, 12, 6, 42141, 12},
        {"middle of twelve", 7, 12, 4, 42138, 10},
        {"near the start", 3, 12, 1, 42137, 7},
        {"five sheets", 2, 5, 1, 42136, 0},
        {"no current sheet", 0, 5, 1, 0, 0},
    };
    for (const Case& c : cases) {
        PlotHeaderPlan plan;
        ui2_plot_header_plan(c.current, c.count, 0, 0, &plan);
        EXPECT_EQ(plan.first, c.first) << c.what;
        EXPECT_EQ(plan.bold_id, c.bold) << c.what;
        EXPECT_EQ(plan.sheet[6], c.last_sheet) << c.what;
        EXPECT_EQ(plan.focus_id, 0) << c.what;
    }
    PlotHeaderPlan five;
    ui2_plot_header_plan(2, 5, 0, 0, &five);
    EXPECT_EQ(five.sheet[4], 5);
    EXPECT_EQ(five.sheet[5], 0);
}

TEST(HeaderBars, FocusStaysWithTheSheetWhenTheWindowMoves)
{
    // Sheets 6..12 were shown and the first button (sheet 6) had the focus; with sheet 7
    // current the window starts at 4, so sheet 6 is on the third button.
    PlotHeaderPlan plan;
    ui2_plot_header_plan(7, 12, UI2_BTN_SHEET_FIRST, 6, &plan);
    EXPECT_EQ(plan.focus_id, UI2_BTN_SHEET_FIRST + 2);
    // Nothing moves when the focused button still shows its sheet.
    ui2_plot_header_plan(7, 12, UI2_BTN_SHEET_FIRST + 2, 4, &plan);
    EXPECT_EQ(plan.focus_id, 0);
    EXPECT_EQ(ui2_plot_header_sheet_of(4, UI2_BTN_SHEET_FIRST + 2, 12), 6);
    EXPECT_EQ(ui2_plot_header_sheet_of(0, UI2_BTN_SHEET_FIRST, 12), 0);
    EXPECT_EQ(ui2_plot_header_sheet_of(1, UI2_BTN_SHEET_FIRST + 6, 5), 0);
}

TEST(HeaderBars, ModelBarGivesUpMaterialThenShadow)
{
    struct Case {
        int per_row, shadow, material;
    } cases[] = {{12, 0, 0}, {13, 1, 0}, {14, 1, 1}, {40, 1, 1}};
    for (const Case& c : cases) {
        int shadow = -1, material = -1;
        ui2_model_header_visible(c.per_row, &shadow, &material);
        EXPECT_EQ(shadow, c.shadow) << c.per_row;
        EXPECT_EQ(material, c.material) << c.per_row;
    }
    EXPECT_EQ(ui2_header_button_width(50), 55);
}

TEST(HeaderBars, ButtonsShareTheWidthWithoutGaps)
{
    int x[3], w[3];
    ui2_header_slots(100, 3, x, w);
    EXPECT_EQ(x[0], 0);
    EXPECT_EQ(x[1], 33);
    EXPECT_EQ(x[2], 67);
    EXPECT_EQ(x[2] + w[2], 100);
    EXPECT_EQ(x[0] + w[0], x[1]);
    EXPECT_EQ(ui2_plot_header_zoom_preset(42125), 50);
    EXPECT_EQ(ui2_plot_header_zoom_preset(42134), 0);
}

// A narrow window's buttons: a switch's text wider than its button is narrowed into it
// whole, its state mark at the right end, and nothing is drawn past the button.
TEST(HeaderBars, TextWiderThanItsButtonIsNarrowedWithItsMark)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    wxBitmap bitmap(240, 40, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxFont(wxFontInfo(10)));
    const wxString text = wxString::FromUTF8("Shaded \xe2\x9c\x93");
    const int natural = dc.GetTextExtent(text).x;
    const int mark = dc.GetTextExtent(wxString::FromUTF8("\xe2\x9c\x93")).x;
    ASSERT_GT(natural, 40);
    // Half the text's width, 50 pixels from the left.
    const wxRect rect(50, 0, natural / 2, 40);
    // The theme gives the text its colour: whatever differs from the grey is ink.
    dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
    dc.Clear();
    ui2_control_text_draw(dc, rect, text);
    dc.SelectObject(wxNullBitmap);
    const wxImage picture = bitmap.ConvertToImage();
    int first = -1, last = -1;
    for (int x = 0; x < picture.GetWidth(); ++x)
        for (int y = 0; y < picture.GetHeight(); ++y)
            if (std::abs(int(picture.GetGreen(x, y)) - 128) > 40) {
                if (first < 0) first = x;
                last = x;
            }
    ASSERT_GE(first, 0) << "nothing drawn";
    EXPECT_GE(first, rect.x - 1);
    EXPECT_LE(last, rect.GetRight() + 1) << "the text runs out of its button";
    // The mark, narrowed as the rest, ends the text at the button's right end.
    EXPECT_GE(last, rect.GetRight() - mark / 2 - 2) << "the end of the text is missing";
}

TEST(HeaderBars, BoldButtonKeepsItsEmphasisAcrossADpiChange)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bars", wxDefaultPosition, wxSize(900, 120));
    auto* bar = new Ui2KopfBar(frame, UI2_ID_MODEL_HEADER);
    const auto weight = [bar](int id) { return bar->Button(id)->GetFont().GetWeight(); };

    ui2_header_bar_bold_set(bar, 1012);
    EXPECT_EQ(bar->bold_id(), 1012);
    EXPECT_EQ(weight(1012), wxFONTWEIGHT_BOLD);
    EXPECT_EQ(weight(1011), bar->GetFont().GetWeight());
    // Id 0 and a button the bar does not have change nothing.
    ui2_header_bar_bold_set(bar, 0);
    ui2_header_bar_bold_set(bar, UI2_BTN_SHEET_FIRST);
    EXPECT_EQ(bar->bold_id(), 1012);

    const int dpi = bar->registered_dpi() == 192 ? 144 : 192;
    bar->DpiChanged(dpi);
    EXPECT_EQ(bar->registered_dpi(), dpi);
    EXPECT_EQ(bar->bold_id(), 1012);
    EXPECT_EQ(weight(1012), wxFONTWEIGHT_BOLD);

    EXPECT_EQ(ui2_header_bar_bold_clear(bar), 1012);
    EXPECT_EQ(weight(1012), bar->GetFont().GetWeight());
    EXPECT_EQ(ui2_header_bar_bold_clear(bar), 0);
    frame->Destroy();
    WxSession::pump(2);
}

// Every button of the model bar stays in reach at any width: shown in the bar, or, given
// up for want of room, offered by the button at its right end. Which buttons show does
// not depend on the switches' state marks having come when the bar was laid out: a
// language switch sets the plain texts anew and the marks follow on idle turns.
TEST(HeaderBars, EveryButtonStaysReachableWhateverTheWidthAndTheMarks)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bars", wxDefaultPosition, wxSize(1500, 120));
    auto* bar = new Ui2KopfBar(frame, UI2_ID_MODEL_HEADER);
    const HeaderButtonDef* defs = nullptr;
    const int count = ui2_model_header_buttons(&defs);
    // 0 or 1: the marks of a switch off or on, as the frame's command update sets them;
    // -1: the plain texts of a relabel.
    const auto texts = [&](int marks) {
        if (marks < 0) {
            bar->Relabel();
            return;
        }
        for (int i = 0; i < count; ++i)
            if (const int mark = ui2_cmd_ui_mark_string(defs[i].id))
                bar->Button(defs[i].id)->SetLabel(ui2_wx_text(str_label_with_mark(strtab_load(mark), u" ", marks)));
    };
    const int height = bar->GetMinSize().y;
    const auto shown_at = [&](int width) {
        bar->SetSize(0, 0, width, height);
        bar->LayoutButtons();
        std::string shown;
        for (int i = 0; i < count; ++i) shown += bar->Button(defs[i].id)->IsShown() ? '1' : '0';
        return shown;
    };
    texts(1);
    shown_at(1500);
    const int natural = bar->button_width();
    // The frame's narrowest, the default frame's bar, and room for 13 and for 14 buttons.
    for (int width : {480, 1022, 13 * natural + 1, 14 * natural + 1, 1500}) {
        SCOPED_TRACE(width);
        texts(-1);
        const std::string plain = shown_at(width);
        texts(0);
        EXPECT_EQ(shown_at(width), plain) << "the switches off";
        texts(1);
        const std::string marked = shown_at(width);
        EXPECT_EQ(marked, plain) << "the switches on";
        const std::vector<int> over = bar->OverflowCommands();
        wxWindow* more = bar->overflow_button();
        ASSERT_NE(more, nullptr);
        EXPECT_EQ(more->IsShown(), !over.empty());
        for (int i = 0; i < count; ++i) {
            const bool offered = std::find(over.begin(), over.end(), defs[i].id) != over.end();
            EXPECT_NE(marked[size_t(i)] == '1', offered) << defs[i].id << " shown once: in the bar or in its menu";
            if (marked[size_t(i)] == '1' && more->IsShown()) {
                EXPECT_FALSE(bar->Button(defs[i].id)->GetRect().Intersects(more->GetRect())) << defs[i].id;
            }
        }
        if (more->IsShown()) {
            EXPECT_LE(more->GetRect().GetRight(), width - 1);
        }
    }
    // The Shadow and Material of a narrow bar are offered in bar order.
    shown_at(480);
    EXPECT_EQ(bar->OverflowCommands(), (std::vector<int>{UI2_BTN_SHADOW, UI2_BTN_MATERIAL}));
    shown_at(14 * natural + 1);
    EXPECT_TRUE(bar->OverflowCommands().empty());
    frame->Destroy();
    WxSession::pump(2);
}
