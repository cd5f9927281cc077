// Owner-drawn pen and line-type combos: entry texts, colour fields and dash bands as
// drawn into a bitmap and read back.
#include "ui2/ownercombo.h"

#include <gtest/gtest.h>

#include <string>
#include <wx/frame.h>
#include <wx/image.h>
#include <wx/vlbox.h>

#include "appearance/layer.h"
#include "appearance/linetype.h"
#include "appearance/pen.h"
#include "model/options.h"
#include "support/modelfix.h"
#include "support/wxsession.h"
#include "ui2/uidraw.h"
#include "ui2/uiwindow.h"

namespace {

// Six pixels per character.
int six_per_char(const char16_t* text, void*) { return int(std::u16string(text).size()) * 6; }

std::u16string text_of(ProjectModel* m, int mode, int pen, int in_list, int available)
{
    char16_t out[64];
    pen_item_text(m, mode, pen, in_list, available, six_per_char, nullptr, out, 64);
    return out;
}

wxColour at(const wxImage& image, int x, int y)
{
    return wxColour(image.GetRed(x, y), image.GetGreen(x, y), image.GetBlue(x, y));
}

// Pixels of the rectangle (x0..x1, y0..y1) that are near black and near white.
void count_extremes(const wxImage& image, int x0, int x1, int y0, int y1, int* dark, int* light)
{
    *dark = *light = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x) {
            const int sum = image.GetRed(x, y) + image.GetGreen(x, y) + image.GetBlue(x, y);
            *dark += sum < 150;
            *light += sum > 600;
        }
}

}  // namespace

TEST(PenCombo, EntryTextsFallBackToWhatFits)
{
    HeapModel m;
    pen_width_set(m, 5, 0.25);
    pen_width_set(m, 120, 1.5);
    struct Case {
        const char* what;
        int mode, pen, in_list, available;
        std::u16string text;
    } cases[] = {
        {"pen 0", PEN_MODE_WIDTH, 0, 1, 500, u"No Line"},
        {"number", PEN_MODE_NUMBER, 5, 1, 1, u"5"},
        {"name", PEN_MODE_NAME, 5, 1, 500, u"Pen 5"},
        {"name too wide", PEN_MODE_NAME, 5, 1, 20, u"5"},
        {"width", PEN_MODE_WIDTH, 5, 1, 500, u" 5   0.25 mm"},
        {"width, pen 100 on", PEN_MODE_WIDTH, 120, 1, 500, u"120   1.50 mm"},
        {"width too wide", PEN_MODE_WIDTH, 5, 1, 40, u"Pen 5"},
        {"name too wide as well", PEN_MODE_WIDTH, 5, 1, 20, u"5"},
        {"selection field", PEN_MODE_WIDTH, 5, 0, 500, u"Pen 5"},
        {"no text", PEN_MODE_NONE, 5, 1, 500, u""},
    };
    for (const Case& c : cases) EXPECT_EQ(text_of(m, c.mode, c.pen, c.in_list, c.available), c.text) << c.what;
}

TEST(PenCombo, ColourFieldsAndTextContrast)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    HeapModel m;
    pen_screen_color_set(m, 1, 1.0, 1.0, 0.8);  // light: black text
    pen_plot_color_set_component(m, 1, 0, 0.0);
    pen_plot_color_set_component(m, 1, 1, 0.0);
    pen_plot_color_set_component(m, 1, 2, 0.4);  // dark blue: white text on it
    auto* frame = new wxFrame(nullptr, wxID_ANY, "pens");
    auto* combo = new CPenComboBox_omd(frame, 1, 0);
    // With the special pens the list runs to the highest pen id, pen 0 first.
    pen_combo_document_set(combo, m, 1);
    combo->pen_combo_fill();
    EXPECT_EQ(int(combo->GetCount()), pen_max_id() + 1);
    combo->DocumentAttach(m);
    ASSERT_EQ(int(combo->GetCount()), 129);
    combo->SelectPen(1);
    EXPECT_EQ(combo->GetSelection(), 1);
    combo->ModeAndColoursSet(PEN_MODE_NAME, 3);

    const wxSize size(120, 20);
    const wxColour light(255, 255, 204), dark(0, 0, 102);
    // Both colours: the screen colour carries the text, the plot colour the square at the right.
    wxImage plain = combo->DrawEntry(1, 0, size).ConvertToImage();
    EXPECT_EQ(at(plain, 3, 2), light);
    EXPECT_EQ(at(plain, 110, 10), dark);
    int black = 0, white = 0;
    count_extremes(plain, 2, 98, 2, 18, &black, &white);
    EXPECT_GT(black, 5);
    // Swapped: the screen colour is the square at the left, the plot colour takes the text.
    combo->ModeAndColoursSet(PEN_MODE_NAME, 3 | PEN_COLOURS_SWAPPED);
    wxImage swapped = combo->DrawEntry(1, 0, size).ConvertToImage();
    EXPECT_EQ(at(swapped, 10, 10), light);
    EXPECT_EQ(at(swapped, 116, 2), dark);
    count_extremes(swapped, 22, 118, 2, 18, &black, &white);
    EXPECT_GT(white, 5);
    // Pen 0 in the window's colours.
    wxImage none = combo->DrawEntry(0, 0, size).ConvertToImage();
    EXPECT_EQ(at(none, 3, 2), ui2_wx_color(ui2_sys_color(UI2_SYS_WINDOW)));
    frame->Destroy();
}

namespace {

// A filled line-type combo of the ten built-in types in a frame of its own.
struct LinetypeCombo : ::testing::Test {
    WxSession wx;
    HeapModel m;
    wxFrame* frame = nullptr;
    CLinetypeCombo* combo = nullptr;
    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        ASSERT_GE(linetype_defaults_set(m), 0);
        frame = new wxFrame(nullptr, wxID_ANY, "line types");
        combo = new CLinetypeCombo(frame, m);
        linetype_combo_fill(combo);
    }
    void TearDown() override
    {
        if (frame) frame->Destroy();
    }
};

}  // namespace

TEST_F(LinetypeCombo, SelectionByNumberAndBandHeight)
{
    const int count = linetype_count();
    ASSERT_GT(count, 2);
    // The list drops down four centimetres wide (96 DPI under the test server), as the
    // pen list does.
    EXPECT_EQ(combo->PopupMinWidth(), 96 * 4 * 100 / 254);
    auto* pens = new CPenComboBox_omd(frame, 0, 0);
    EXPECT_EQ(pens->PopupMinWidth(), 96 * 4 * 100 / 254);
    ASSERT_EQ(int(combo->GetCount()), count);
    EXPECT_EQ(combo->linetype_combo_selected(), 1);  // nothing selected yet
    struct Case {
        int number, item;
    } cases[] = {{count, count - 1}, {0, 0}, {count + 1, 0}, {2, 1}};
    for (const Case& c : cases) {
        combo->linetype_combo_select(c.number);
        EXPECT_EQ(combo->GetSelection(), c.item) << c.number;
    }
    EXPECT_EQ(CLinetypeCombo::BandHeight(96), 2);
    EXPECT_EQ(CLinetypeCombo::BandHeight(192), 4);
    // Line type 1 is solid: rows holding ink are exactly the band's, at 96 DPI.
    const wxImage entry = combo->DrawEntry(0, 0, wxSize(100, 20)).ConvertToImage();
    const wxColour ink = ui2_wx_color(ui2_sys_color(UI2_SYS_WINDOWTEXT));
    int rows = 0;
    for (int y = 0; y < entry.GetHeight(); ++y) rows += at(entry, 50, y) == ink;
    EXPECT_EQ(rows, CLinetypeCombo::BandHeight(ui2_dpi_for_window(combo)));
}

// Each line type draws its dash pattern: along the band's row, the share of ink is the
// share of the drawn elements in the pattern, and a dot pattern is mostly gap.
TEST_F(LinetypeCombo, EachLineTypeDrawsItsDashes)
{
    const wxColour ink = ui2_wx_color(ui2_sys_color(UI2_SYS_WINDOWTEXT));
    const struct {
        int linetype;
        double low, high;  // of the ink's share between the band's first and last ink
    } cases[] = {
        {2, 0.60, 0.76},  // dashes 8.5 drawn, 4 gap
        {4, 0.58, 0.75},  // small dashes 5 drawn, 2.5 gap
        {6, 0.0, 0.3},    // dots 3.75 apart
        {1, 1.0, 1.0},    // solid
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.linetype);
        const wxImage entry = combo->DrawEntry(c.linetype - 1, 0, wxSize(600, 20)).ConvertToImage();
        // The band's row: the one holding the most ink.
        int best = 0, first = 0, last = -1;
        for (int y = 0; y < entry.GetHeight(); ++y) {
            int n = 0, f = -1, l = -1;
            for (int x = 0; x < entry.GetWidth(); ++x)
                if (at(entry, x, y) == ink) {
                    ++n, l = x;
                    if (f < 0) f = x;
                }
            if (n > best) best = n, first = f, last = l;
        }
        ASSERT_GT(last - first, 300) << "the band spans the entry";
        const double share = double(best) / double(last - first + 1);
        EXPECT_GE(share, c.low);
        EXPECT_LE(share, c.high);
    }
}

namespace {

struct Ran {
    int item = -1, calls = 0;
};

void ran(int item, void* user)
{
    auto* r = static_cast<Ran*>(user);
    r->item = item;
    ++r->calls;
}

void list_press(wxWindow* list, wxPoint at)
{
    for (wxEventType t : {wxEVT_MOTION, wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
        wxMouseEvent mouse(t);
        mouse.SetPosition(at);
        mouse.SetEventObject(list);
        list->GetEventHandler()->ProcessEvent(mouse);
    }
    WxSession::pump(5);
}

}  // namespace

TEST(LayerCombo, EntriesNamedWithTheCurrentLayerSelected)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    HeapModel m;
    layer_defaults_set(m);
    layer_name_set(m, 2, u"Walls");
    opt_current_layer_set(m, 2);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "layers");
    auto* combo = new CLayerComboBox(frame, 0);
    combo->Fill(m);
    ASSERT_EQ(int(combo->GetCount()), layer_count());
    EXPECT_EQ(combo->GetString(0), "001");
    EXPECT_EQ(combo->GetString(1), "Walls");
    EXPECT_EQ(combo->SelectedLayer(), 2);
    int dark = 0, light = 0;
    const wxImage entry = combo->DrawEntry(1, 0, wxSize(120, 20)).ConvertToImage();
    count_extremes(entry, 0, 120, 0, 20, &dark, &light);
    EXPECT_GT(dark, 10);  // the name in window text on the window colour
    frame->Destroy();
}

TEST(LayerCombo, ClickOnAnItemButtonRunsItsCommandInsteadOfSelecting)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    HeapModel m;
    layer_defaults_set(m);
    opt_current_layer_set(m, 1);
    auto* frame = new wxFrame(nullptr, wxID_ANY, "layers", wxPoint(20, 20), wxSize(300, 300));
    auto* combo = new CLayerComboBox(frame, 1);
    combo->SetSize(10, 10, 200, -1);
    combo->Fill(m);
    Ran r;
    combo->ItemCommandSet(ran, &r);
    frame->Show();
    WxSession::pump(5);
    combo->Popup();
    WxSession::pump(10);
    wxWindow* list = combo->GetPopupControl()->GetControl();
    auto* rows = dynamic_cast<wxVListBox*>(list);
    ASSERT_NE(rows, nullptr);
    const wxRect third = rows->GetItemRect(2);
    ASSERT_GT(third.height, 0);
    // The entry draws its button at the left while the mouse is over it.
    const wxPoint on_button(third.x + third.height / 2, third.y + third.height / 2);
    list_press(list, on_button);
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(r.item, 2);
    EXPECT_EQ(combo->GetSelection(), 0);
    EXPECT_FALSE(combo->IsPopupShown());
    // A click on the entry's text selects it as usual.
    combo->Popup();
    WxSession::pump(10);
    list_press(list, wxPoint(third.GetRight() - 4, third.y + third.height / 2));
    EXPECT_EQ(r.calls, 1);
    EXPECT_EQ(combo->GetSelection(), 2);
    EXPECT_EQ(ui2_item_button_icon_size(96), 16);
    EXPECT_EQ(ui2_item_button_icon_size(192), 32);
    frame->Destroy();
    WxSession::pump(3);
}

TEST(OwnerCombo, FocusRectangleRoundTheFocusedEntry)
{
    const struct {
        const char* what;
        int field, focused, current, on_button, shown;
    } cases[] = {
        {"selection field of a focused combo", 1, 1, 0, 0, 1},
        {"selection field without the focus", 1, 0, 1, 0, 0},
        {"current list entry", 0, 0, 1, 0, 1},
        {"other list entry", 0, 1, 0, 0, 0},
        {"current entry under the mouse's item button", 0, 1, 1, 1, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ui2_entry_focus_shown(c.field, c.focused, c.current, c.on_button), c.shown) << c.what;
}
