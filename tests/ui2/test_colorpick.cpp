// The colour picker pair: the colour at a pixel, the keys, and which field renders
// again when the other one of the pair changes.
#include "ui2/colorpick.h"

#include <gtest/gtest.h>

#include <cmath>

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/frame.h>
#include <wx/image.h>

#include "support/wxsession.h"
#include "support/xscreen.h"
#include "ui2/ctllist.h"

namespace {

struct Pair {
    ColorPickerState ring{}, square{};
    Pair()
    {
        ui2_color_picker_state_init(&ring, 0);
        ui2_color_picker_state_init(&square, 1);
        ring.ring_width = 10;
        ui2_color_picker_pair(&ring, &square);
        EXPECT_EQ(ui2_color_picker_resize(&ring, 61, 61), 0);
        EXPECT_EQ(ui2_color_picker_resize(&square, 41, 41), 0);
        ring.renders = square.renders = 0;
    }
    ~Pair()
    {
        ui2_color_picker_state_free(&ring);
        ui2_color_picker_state_free(&square);
    }
    Pair(const Pair&) = delete;
    Pair& operator=(const Pair&) = delete;
};

}  // namespace

TEST(ColourPicker, RingHuesRunClockwiseFromTheBottomRight)
{
    Pair p;
    struct Case {
        const char* what;
        int x, y;
        double hue;
    };
    const double* H = kColorPickerCornerHues;
    const Case cases[] = {
        {"bottom right", 60, 60, H[0]}, {"bottom left", 0, 60, H[1]},   {"top left", 0, 0, H[2]},
        {"top right", 60, 0, H[3]},     {"bottom middle", 30, 60, (H[0] + H[1]) / 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        double hsl[3];
        ui2_color_picker_colour_at(&p.ring, c.x, c.y, hsl);
        EXPECT_NEAR(hsl[0], c.hue, 1e-12);
        EXPECT_EQ(hsl[1], 1.0);
        EXPECT_EQ(hsl[2], 0.7);
    }
    double hsl[3];
    ui2_color_picker_colour_at(&p.ring, 60, 30, hsl);  // the right side wraps past 1
    EXPECT_NEAR(hsl[0], std::fmod((H[3] + H[0] + 1) / 2, 1.0), 1e-12);
    ui2_color_picker_colour_at(&p.ring, 30, 30, hsl);
    EXPECT_EQ(hsl[1], 0.0);
    EXPECT_EQ(hsl[2], 0.0);
}

TEST(ColourPicker, OnePixelSidesGiveFiniteColours)
{
    for (int square : {0, 1}) {
        ColorPickerState s{};
        ui2_color_picker_state_init(&s, square);
        ASSERT_EQ(ui2_color_picker_resize(&s, 1, 1), 0);
        double hsl[3];
        ui2_color_picker_colour_at(&s, 0, 0, hsl);
        for (double v : hsl) EXPECT_TRUE(std::isfinite(v)) << square;
        ui2_color_picker_state_free(&s);
    }
}

TEST(ColourPicker, KeysStepByOne256th)
{
    Pair p;
    EXPECT_EQ(ui2_color_picker_key(&p.ring, WXK_LEFT), 1);
    EXPECT_DOUBLE_EQ(p.ring.hue, 255.0 / 256);
    EXPECT_DOUBLE_EQ(p.square.hue, 255.0 / 256);  // the companion follows
    ui2_color_picker_key(&p.ring, WXK_DOWN);
    EXPECT_DOUBLE_EQ(p.ring.hue, 0.0);
    ui2_color_picker_key(&p.square, WXK_RIGHT);  // saturation 1 stays 1
    EXPECT_EQ(p.square.saturation, 1.0);
    ui2_color_picker_key(&p.square, WXK_DOWN);
    EXPECT_DOUBLE_EQ(p.square.lightness, std::round(0.7 * 256 - 1) / 256);
    EXPECT_EQ(ui2_color_picker_key(&p.square, 'A'), 0);
}

namespace {

void count_notes(void* owner, const double*) { ++*static_cast<int*>(owner); }

}  // namespace

// Any key tells the owner and the companion, changed or not; only arrows are taken.
TEST(ColourPicker, EveryKeyTellsTheOwner)
{
    Pair p;
    int notes = 0;
    p.ring.notify = count_notes;
    p.ring.notify_owner = &notes;
    const double odd[3] = {0.25, 0.5, 0.5};
    ui2_color_picker_set_hsl(&p.square, odd, 1);  // out of step with the ring
    for (int key : {int(WXK_TAB), int(WXK_RETURN), int('A')}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(ui2_color_picker_key(&p.ring, key), 0);
        EXPECT_EQ(p.ring.hue, 0.0);
    }
    EXPECT_EQ(notes, 3);
    EXPECT_EQ(p.square.hue, 0.0);  // the companion was given the ring's colour
    EXPECT_EQ(ui2_color_picker_key(&p.ring, WXK_RIGHT), 1);
    EXPECT_EQ(notes, 4);
}

TEST(ColourPicker, FocusRectangleInsetByTheFocusBorder)
{
    Pair p;
    int r[4] = {};
    EXPECT_EQ(ui2_color_picker_focus_rect(&p.square, 0, r), 0);
    ASSERT_EQ(ui2_color_picker_focus_rect(&p.square, 1, r), 1);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 1);
    EXPECT_EQ(r[2], 41 - 2);
    EXPECT_EQ(r[3], 41 - 2);
    p.square.focus_width = 3;
    ASSERT_EQ(ui2_color_picker_focus_rect(&p.square, 1, r), 1);
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(r[2], 41 - 6);
}


TEST(ColourPicker, ADragRendersOnlyTheOtherField)
{
    Pair p;
    ui2_color_picker_mouse(&p.ring, 0, 30);  // left side: a new hue
    EXPECT_NE(p.ring.hue, 0.0);
    EXPECT_EQ(p.square.hue, p.ring.hue);
    EXPECT_EQ(p.ring.saturation, 1.0);
    EXPECT_EQ(p.ring.renders, 0);
    EXPECT_EQ(p.square.renders, 1);

    ui2_color_picker_mouse(&p.square, 10, 20);
    EXPECT_EQ(p.ring.saturation, p.square.saturation);
    EXPECT_EQ(p.ring.lightness, p.square.lightness);
    EXPECT_EQ(p.square.renders, 1);
    EXPECT_EQ(p.ring.renders, 1);

    // From the companion: stored, not sent back.
    const double hsl[3] = {0.5, 0.25, 0.5};
    ui2_color_picker_set_hsl(&p.square, hsl, 1);
    EXPECT_EQ(p.square.hue, 0.5);
    EXPECT_NE(p.ring.hue, 0.5);
}

namespace {

int picked(ControlList*, int, const ControlEvent* e, void* user)
{
    *static_cast<ControlEvent*>(user) = *e;
    return 0;
}

}  // namespace

TEST(ColourPicker, PairInAControlListReportsSrgb)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    auto* dialog = new wxDialog(nullptr, wxID_ANY, "pick");
    dialog->Show();
    ControlList list{};
    ASSERT_EQ(ui2_controls_init(&list, dialog), 0);
    int id = 0;
    ASSERT_EQ(ui2_controls_add(&list, CTL_COLOUR_PICKER, 1, 1, nullptr, &id, 0, 0), 0);
    ControlEvent seen{};
    ASSERT_EQ(ui2_control_on_change_set(&list, id, picked, &seen), 0);
    ui2_controls_column_min_width_set(&list, 1, 100);
    ASSERT_EQ(ui2_controls_relayout(&list), 0);
    auto* ring = static_cast<Ui2ColorPicker*>(ui2_control_hwnd_get(&list, id));
    auto* square = static_cast<Ui2ColorPicker*>(ui2_control_find(&list, id)->companion);
    EXPECT_EQ(square->GetParent(), ring->GetParent());
    EXPECT_TRUE(ring->GetRect().Contains(square->GetRect()));
    EXPECT_EQ(ui2_control_color_set(&list, id, 0.2, 0.4, 0.6), 0);
    EXPECT_EQ(seen.type, 0);  // setting is quiet
    double rgb[3];
    ui2_color_picker_rgb_get(square->state(), rgb);
    EXPECT_NEAR(rgb[0], 0.2, 1e-6);
    EXPECT_NEAR(rgb[2], 0.6, 1e-6);
    ui2_color_picker_key(square->state(), WXK_UP);
    EXPECT_EQ(seen.type, 8);
    // The window takes the arrows and passes other keys on to the dialog.
    for (int key : {int(WXK_TAB), int(WXK_RETURN), int(WXK_DOWN)}) {
        SCOPED_TRACE(key);
        seen = ControlEvent{};
        wxKeyEvent press(wxEVT_KEY_DOWN);
        press.m_keyCode = key;
        press.SetEventObject(square);
        square->GetEventHandler()->ProcessEvent(press);
        EXPECT_EQ(press.GetSkipped(), key != WXK_DOWN);
        EXPECT_EQ(seen.type, 8);
    }
    // Focused, the square paints a dotted frame one pixel in; unfocused, none. The inside
    // stays as it was.
    for (int focused : {0, 1}) {
        SCOPED_TRACE(focused);
        const ColorPickerState* st = square->state();
        wxBitmap bitmap(st->width, st->height, 24);
        wxMemoryDC dc(bitmap);
        dc.SetBackground(wxBrush(wxColour(128, 128, 128)));
        dc.Clear();
        ui2_color_picker_focus_draw(dc, st, focused);
        dc.SelectObject(wxNullBitmap);
        const wxImage image = bitmap.ConvertToImage();
        int frame = 0, inside = 0;
        for (int y = 0; y < st->height; ++y)
            for (int x = 0; x < st->width; ++x) {
                const bool band = x < 3 || y < 3 || x >= st->width - 3 || y >= st->height - 3;
                (band ? frame : inside) += image.GetRed(x, y) != 128;
            }
        EXPECT_EQ(frame > 0, focused == 1);
        EXPECT_EQ(inside, 0);
    }
    EXPECT_GT(seen.number[0] + seen.number[1] + seen.number[2], 0.0);
    ui2_controls_free(&list);
    dialog->Destroy();
    WxSession::pump(3);
}

// The picker on the screen: with the focus it shows the dotted frame one focus border
// in from its edge; once the focus has gone on, the field shows there again. The
// inside is the same either way.
TEST(ColourPicker, FocusedPickerShowsItsFocusRectangleOnTheScreen)
{
    WxSession wx;
    ASSERT_TRUE(wx.ok);
    // Away from where the other tests' windows stand: the screen is shared.
    auto* frame = new wxFrame(nullptr, wxID_ANY, "focus", wxPoint(613, 437), wxSize(240, 160));
    auto* other = new wxButton(frame, wxID_ANY, "other", wxPoint(150, 10));
    auto* square = new Ui2ColorPicker(frame, 1);
    square->SetSize(10, 10, 81, 81);
    frame->Show();
    for (int i = 0; i < 50 && !square->IsShownOnScreen(); ++i) settle(20);
    auto shot = [&](wxWindow* focus) {
        focus->SetFocus();
        settle(200);
        return screen_image(wxRect(square->ClientToScreen(wxPoint(0, 0)), square->GetClientSize()));
    };
    const wxImage focused = shot(square);
    ASSERT_TRUE(square->HasFocus());
    const wxImage unfocused = shot(other);
    ASSERT_FALSE(square->HasFocus());
    ASSERT_TRUE(focused.IsOk() && unfocused.IsOk());
    ASSERT_EQ(focused.GetSize(), unfocused.GetSize());
    const int f = square->state()->focus_width, w = focused.GetWidth(), h = focused.GetHeight();
    auto differ = [&](int x, int y) {
        return focused.GetRed(x, y) != unfocused.GetRed(x, y) || focused.GetGreen(x, y) != unfocused.GetGreen(x, y) ||
               focused.GetBlue(x, y) != unfocused.GetBlue(x, y);
    };
    int on_frame = 0, inside = 0;
    for (int x = f; x < w - f; ++x) on_frame += differ(x, f) + differ(x, h - f - 1);
    for (int y = f; y < h - f; ++y) on_frame += differ(f, y) + differ(w - f - 1, y);
    // Away from the frame and from the marker the field is left as it was.
    for (int y = 3 * f + 2; y < h / 3; ++y)
        for (int x = 3 * f + 2; x < w - 3 * f - 2; ++x) inside += differ(x, y);
    EXPECT_GT(on_frame, (w + h) / 2);  // dotted: about every other pixel
    EXPECT_EQ(inside, 0);
    frame->Destroy();
    WxSession::pump(3);
}
