#include "ui2/kopfbar.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <wx/control.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "album/albumsheet.h"
#include "core/str.h"
#include "platform/strtab.h"
#include "support/modelfix.h"
#include "support/themepens.h"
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

// A text wider than its room is cut at its end with an ellipsis: the longest start that
// fits, a switch's state mark kept after the ellipsis while two characters of the start
// fit with it.
TEST(HeaderBars, TextWiderThanItsRoomIsCutWithAnEllipsis)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    wxBitmap bitmap(16, 16, 24);
    wxMemoryDC dc(bitmap);
    dc.SetFont(wxFont(wxFontInfo(10)));
    const auto u8 = [](const char* text) { return wxString::FromUTF8(text); };
    const auto width = [&](const char* text) { return dc.GetTextExtent(u8(text)).x; };
    const char* shaded = "Shaded \xe2\x9c\x93";
    struct Case {
        const char* what;
        const char* text;
        int width, keep;
        const char* fitted;
    } cases[] = {
        {"whole", shaded, width(shaded), 2, shaded},
        {"cut, the mark kept", shaded, width("Sha\xe2\x80\xa6 \xe2\x9c\x93"), 2, "Sha\xe2\x80\xa6 \xe2\x9c\x93"},
        {"cut by one pixel", "Change", width("Change") - 1, 0, "Chan\xe2\x80\xa6"},
        {"no space before the ellipsis", "Fronts and worktop", width("Fronts\xe2\x80\xa6"), 0, "Fronts\xe2\x80\xa6"},
        {"the mark given up for the ellipsis", shaded, width("\xe2\x80\xa6"), 2, "\xe2\x80\xa6"},
        {"not even the ellipsis", shaded, width("\xe2\x80\xa6") - 1, 2, ""},
    };
    for (const Case& c : cases) {
        const wxString fitted = ui2_text_fit(dc, u8(c.text), c.width, c.keep);
        EXPECT_EQ(fitted, u8(c.fitted)) << c.what;
        EXPECT_LE(dc.GetTextExtent(fitted).x, c.width) << c.what;
    }
    // Less than two characters of the start fit before the mark: "S… ✓" would not tell
    // Shaded from Solid, and the mark gives way to the start.
    const wxString short_start = ui2_text_fit(dc, u8(shaded), width("Sh\xe2\x80\xa6 \xe2\x9c\x93") - 1, 2);
    EXPECT_TRUE(short_start.StartsWith("Sh") && short_start.EndsWith(u8("\xe2\x80\xa6"))) << short_start.utf8_string();
}

namespace {

// The switches' texts with their state marks, as the frame's command update gives them.
void header_marks_set(Ui2KopfBar* bar, int on)
{
    const HeaderButtonDef* defs = nullptr;
    const int count = ui2_model_header_buttons(&defs);
    for (int i = 0; i < count; ++i)
        if (const int mark = ui2_cmd_ui_mark_string(defs[i].id))
            bar->Button(defs[i].id)->SetLabel(ui2_wx_text(str_label_with_mark(strtab_load(mark), u" ", on)));
}

// The box of the pixels that differ from the colour inside the rectangle, less squares of
// corner pixels at its corners.
wxRect header_ink_box(const wxImage& picture, const wxColour& under, const wxRect& inside, int corner)
{
    wxRect box;
    for (int y = inside.y; y <= inside.GetBottom(); ++y)
        for (int x = inside.x; x <= inside.GetRight(); ++x) {
            const bool edge_x = x < inside.x + corner || x > inside.GetRight() - corner;
            const bool edge_y = y < inside.y + corner || y > inside.GetBottom() - corner;
            if (edge_x && edge_y) continue;
            if (picture.GetRed(x, y) != under.Red() || picture.GetGreen(x, y) != under.Green() ||
                picture.GetBlue(x, y) != under.Blue())
                box = box.IsEmpty() ? wxRect(x, y, 1, 1) : box.Union(wxRect(x, y, 1, 1));
        }
    return box;
}

// Each shown button of a narrow bar as its paint draws it: a label wider than its button
// is cut with an ellipsis, drawn in the button's own font at full width and in the
// enabled ink (the picture's ink is that of the toolkit's plain text of what is shown),
// and read whole in the tooltip.
void header_labels_check(Ui2KopfBarBase* bar, int* cut)
{
    const wxColour face = ui2_wx_color(ui2_theme_control_bg());
    for (wxWindow* child : bar->GetChildren()) {
        auto* b = dynamic_cast<Ui2HeaderButton*>(child);
        if (!b || !b->IsShown() || b == bar->overflow_button()) continue;
        const wxString label = wxControl::RemoveMnemonics(b->GetLabel());
        SCOPED_TRACE(label.utf8_string());
        const wxSize size = b->GetClientSize();
        wxBitmap bitmap(size.x, size.y, 24);
        wxString shown;
        wxSize extent;
        {
            wxMemoryDC dc(bitmap);
            shown = b->Draw(dc);
            dc.SetFont(b->GetFont());
            extent = dc.GetTextExtent(shown);
        }
        if (shown != label) {
            ++*cut;
            // After the ellipsis nothing, or a switch's state mark.
            const int ellipsis = shown.Find(wxUniChar(0x2026));
            ASSERT_NE(ellipsis, wxNOT_FOUND) << shown.utf8_string();
            EXPECT_TRUE(label.StartsWith(shown.Left(size_t(ellipsis)))) << shown.utf8_string();
            const wxString after = shown.Mid(size_t(ellipsis) + 1);
            EXPECT_TRUE(after.empty() || (ui2_cmd_ui_mark_string(b->command()) && label.EndsWith(after)))
                << shown.utf8_string();
            EXPECT_TRUE(b->GetToolTipText().StartsWith(label)) << b->GetToolTipText().utf8_string();
        }
        // Inside its outer ring the image is the face, but for its rounded corners.
        const wxRect drawn = header_ink_box(bitmap.ConvertToImage(), face, wxRect(1, 1, size.x - 2, size.y - 2), 4);
        wxBitmap plain(extent.x + 4, extent.y + 4, 24);
        {
            wxMemoryDC dc(plain);
            dc.SetBackground(wxBrush(face));
            dc.Clear();
            dc.SetFont(b->GetFont());
            dc.SetTextForeground(ui2_wx_color(ui2_theme_glyph_color()));
            dc.DrawText(shown, 2, 2);
        }
        const wxImage reference = plain.ConvertToImage();
        const wxRect ink = header_ink_box(reference, face, wxRect(plain.GetSize()), 0);
        if (shown.empty()) {
            EXPECT_TRUE(drawn.IsEmpty());
            continue;
        }
        ASSERT_TRUE(drawn.GetSize() == ink.GetSize())
            << "the label's ink is " << drawn.width << " x " << drawn.height << " pixels, the plain text's of \""
            << shown.utf8_string() << "\" " << ink.width << " x " << ink.height;
        const wxImage picture = bitmap.ConvertToImage().GetSubImage(drawn);
        const wxImage expected = reference.GetSubImage(ink);
        int differ = 0;
        for (int y = 0; y < ink.height; ++y)
            for (int x = 0; x < ink.width; ++x)
                differ += std::abs(picture.GetGreen(x, y) - expected.GetGreen(x, y)) > 8;
        EXPECT_EQ(differ, 0) << "pixels of the label differ from the plain text's";
    }
}

}  // namespace

// Both bars at the narrow widths where their labels ran short: the model bar of a 478 and
// a 640 pixel frame, with its switches on and off, and the plot bar of a 420 pixel frame.
TEST(HeaderBars, NarrowBarsCutTheirLabelsInTheNormalFontAndInk)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    ThemePenGuard pens;
    ThemePenGuard::set(11, 0.94, 0.94, 0.94);
    ThemePenGuard::set(20, 0.88, 0.88, 0.88);
    ThemePenGuard::set(21, 0.1, 0.1, 0.1);
    ui2_theme_images_invalidate();
    HeapModel model;
    const char16_t* names[] = {u"Fronts", u"Plan"};
    for (int i = 1; i <= 2; ++i) {
        ASSERT_EQ(album_sheet_add(model), i);
        std::memcpy(sheet_get(model, i)->name, names[i - 1], (std::char_traits<char16_t>::length(names[i - 1]) + 1) * 2);
    }
    auto* frame = new wxFrame(nullptr, wxID_ANY, "bars", wxDefaultPosition, wxSize(700, 120));
    auto* bar = new Ui2KopfBar(frame, UI2_ID_MODEL_HEADER);
    auto* plot = new Ui2KopfBarPlot(frame, UI2_ID_PLOT_HEADER, model);
    const int height = bar->GetMinSize().y;
    int cut = 0;
    for (int width : {630, 470})
        for (int on = 0; on <= 1; ++on) {
            SCOPED_TRACE(testing::Message() << "model bar " << width << (on ? " on" : " off"));
            header_marks_set(bar, on);
            bar->SetSize(0, 0, width, height);
            bar->LayoutButtons();
            header_labels_check(bar, &cut);
        }
    EXPECT_GT(cut, 0) << "no label of the model bar was cut";
    cut = 0;
    {
        SCOPED_TRACE("plot bar 410");
        plot->SetSize(0, 0, 410, plot->GetMinSize().y);
        plot->LayoutButtons();
        header_labels_check(plot, &cut);
    }
    EXPECT_GT(cut, 0) << "no label of the plot bar was cut";
    frame->Destroy();
    WxSession::pump(2);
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
