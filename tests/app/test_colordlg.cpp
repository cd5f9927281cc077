// The colour dialog: code texts (hexadecimal pairs and RAL numbers), the fields it keeps
// in step, clamping, the temperature field, and the colour handed back on Cancel.
#include "app/colorcode.h"
#include "app/dlgcolour.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include <wx/spinctrl.h>
#include <wx/textctrl.h>

#include "appearance/oglcolor.h"
#include "support/scriptpump.h"
#include "support/wxsession.h"
#include "ui2/autodlg.h"
#include "ui2/cmddefer.h"
#include "ui2/insession.h"
#include "ui2/uitext.h"

TEST(ColourCode, HexPairsAndRalNumbers)
{
    struct Case {
        const char* what;
        const char16_t* text;
        int ok;
        int rgb[3];
    };
    const Case cases[] = {
        {"hash and pairs", u"#F0EDE1", 1, {240, 237, 225}},
        {"pairs with blanks, lower case", u"f0 ed e1", 1, {240, 237, 225}},
        {"blanks around the hash", u"  #  f0 ed e1", 1, {240, 237, 225}},
        {"single digits", u"1 2 3", 1, {1, 2, 3}},
        {"text after the code", u"#102030 and more", 1, {16, 32, 48}},
        {"RAL word and number", u"RAL 9010", 1, {240, 237, 225}},
        {"RAL in any case, no blank", u"ral9005", 1, {14, 14, 16}},
        {"RAL number not in the range", u"RAL 9999", 0, {}},
        {"negative RAL number", u"RAL -9010", 0, {}},
        {"another word", u"NCS 9010", 0, {}},
        {"two pairs only", u"#F0ED", 0, {}},
        {"no digits", u"#zz", 0, {}},
        {"empty", u"", 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        int rgb[3] = {-1, -1, -1};
        EXPECT_EQ(colour_code_parse(c.text, rgb), c.ok ? 0 : -8010);
        if (c.ok)
            EXPECT_EQ(std::vector<int>(rgb, rgb + 3), std::vector<int>(c.rgb, c.rgb + 3));
        else
            EXPECT_EQ(rgb[0], -1);  // untouched
    }
    EXPECT_EQ(colour_code_parse(nullptr, nullptr), -8010);
}

TEST(ColourCode, RalTableRowsAndGaps)
{
    const int rows[][4] = {{1000, 201, 187, 136}, {3000, 164, 40, 33},   {5010, 0, 78, 124},
                           {6005, 17, 66, 50},    {7016, 56, 62, 66},    {7035, 197, 199, 196},
                           {9005, 14, 14, 16},    {9010, 240, 237, 225}, {9016, 240, 241, 234}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row[0]);
        int r = -1, g = -1, b = -1;
        ASSERT_EQ(ral_colour_find(row[0], &r, &g, &b), 0);
        EXPECT_EQ(r, row[1]);
        EXPECT_EQ(g, row[2]);
        EXPECT_EQ(b, row[3]);
    }
    // Both ends and numbers between the range's runs.
    EXPECT_EQ(ral_colour_find(9023, nullptr, nullptr, nullptr), 0);
    for (int missing : {0, 999, 1008, 4000, 6023, 7014, 9008, 9024, 65535})
        EXPECT_EQ(ral_colour_find(missing, nullptr, nullptr, nullptr), -8010) << missing;
}

namespace {

struct Reported {
    int calls = 0;
    double rgb[3] = {};
    double temperature = -1;
};

int report(const double rgb[3], double temperature, void* user)
{
    auto* r = static_cast<Reported*>(user);
    ++r->calls;
    for (int k = 0; k < 3; ++k) r->rgb[k] = rgb[k];
    r->temperature = temperature;
    return 0;
}

// The running colour dialog's control list and its fields by label order.
struct Running {
    ControlList* list;
    std::vector<int> edits;  // red, green, blue, code, temperature
    int swatch_first = 0;

    Running()
    {
        list = static_cast<Ui2AutoDialog*>(static_cast<wxWindow*>(input_session_window_get()))->list();
        int swatches = 0;
        for (int i = 1; i <= list->count; ++i) {
            const ControlDesc& d = list->controls[i];
            if (d.kind == CTL_NUMBER_EDIT || d.kind == CTL_EDIT) edits.push_back(d.id);
            if (d.kind == CTL_COLOUR_BUTTON && ++swatches == 2) swatch_first = d.id;
        }
    }
    wxString text(int field) const
    {
        wxWindow* w = ui2_control_hwnd_get(list, edits[size_t(field)]);
        if (auto* s = dynamic_cast<wxSpinCtrl*>(w)) return wxString::Format("%d", s->GetValue());
        return static_cast<wxTextCtrl*>(w)->GetValue();
    }
    // Typing into a text field goes through the toolkit's change event.
    void type(int field, const char* text) const
    {
        static_cast<wxTextCtrl*>(ui2_control_hwnd_get(list, edits[size_t(field)]))->SetValue(text);
    }
    void fire_text(int field, const char16_t* text) const
    {
        ControlEvent event{};
        event.type = 6;
        event.text = text;
        ui2_control_fire(list, edits[size_t(field)], CTL_EV_CHANGE, &event);
    }
};

}  // namespace

TEST(ColourDialog, WithoutFirstColourNothingRuns)
{
    double out[3] = {0.5, 0.5, 0.5};
    EXPECT_EQ(dlg_colour_run(out, nullptr, nullptr, nullptr, 0, 1, nullptr), -8003);
    EXPECT_EQ(out[0], 0.5);
}

TEST(ColourDialog, CodesComponentsAndCancelKeepingTheColour)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Reported reported;
    ScriptPump pump;
    pump.push([&] {
        Running d;
        ASSERT_EQ(d.edits.size(), 5u);
        EXPECT_EQ(d.text(4), "");  // first temperature 0: empty field
        EXPECT_EQ(d.text(3), "#00FF00");
        d.type(3, "RAL 9010");
        EXPECT_EQ(reported.calls, 1);
        EXPECT_EQ(d.text(3), "RAL 9010");  // the typed text stays
        EXPECT_EQ(d.text(0), "240");
        EXPECT_EQ(d.text(2), "225");
        d.type(3, "#F0ED");  // not a code: nothing changes
        EXPECT_EQ(reported.calls, 1);
        d.fire_text(0, u"300");
        EXPECT_EQ(reported.calls, 2);
        EXPECT_EQ(d.text(3), "#FFEDE1");
        d.fire_text(1, u"x");  // nothing read
        EXPECT_EQ(reported.calls, 2);
        input_session_cancel(INPUT_CANCEL_ESC, 0);
    });
    const double first[3] = {0, 1, 0};
    double out[3] = {};
    EXPECT_EQ(dlg_colour_run(out, report, &reported, first, 0, 1, nullptr), -3);
    EXPECT_DOUBLE_EQ(out[0], 1.0);
    EXPECT_DOUBLE_EQ(out[1], 237 / 255.0);
    EXPECT_DOUBLE_EQ(out[2], 225 / 255.0);
    EXPECT_EQ(reported.temperature, 0);
    cmd_deferred_drop();
}

TEST(ColourDialog, TemperatureAndTheFirstColourSwatch)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    Reported reported;
    double kelvin = 6500, warm[3] = {};
    ogl2_color_temperature_to_rgb(&kelvin, &warm[0], &warm[1], &warm[2]);
    ScriptPump pump;
    pump.push([&] {
        Running d;
        ASSERT_EQ(d.edits.size(), 5u);
        EXPECT_EQ(d.text(4), "3000");
        d.type(4, "6500");
        EXPECT_EQ(reported.temperature, 6500);
        for (int k = 0; k < 3; ++k) EXPECT_DOUBLE_EQ(reported.rgb[k], warm[k]);
        EXPECT_EQ(d.text(0), wxString::Format("%d", int(warm[0] * 255 + 0.5)));
        d.fire_text(2, u"0");  // a component clears the temperature
        EXPECT_EQ(d.text(4), "");
        ui2_control_fire(d.list, d.swatch_first, CTL_EV_CLICK, nullptr);
        EXPECT_EQ(reported.temperature, 3000);
        EXPECT_EQ(d.text(4), "3000");
        EXPECT_EQ(d.text(3), "#336699");
        input_session_confirm(INPUT_CONFIRM_ENTER, 0);
    });
    const double first[3] = {0.2, 0.4, 0.6};
    double out[3] = {};
    EXPECT_EQ(dlg_colour_run(out, report, &reported, first, 3000, 1, nullptr), 0);
    EXPECT_DOUBLE_EQ(out[2], 0.6);
    cmd_deferred_drop();
}
