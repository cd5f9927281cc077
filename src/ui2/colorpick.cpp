/*
 * Renders two linked colour fields into pixel buffers, a hue ring and a saturation/lightness
 * square, and wraps each in a window. The plain functions work on a ColorPickerState alone; the
 * window class feeds them sizes, mouse positions and keys, and paints the result. Both states hold
 * the full colour, and a change in one is copied to the other, which renders only if its own field
 * depends on what changed. Mouse and key input then runs the notify callback, which the window
 * turns into a command event. A state has to be initialised before use and sized before there is
 * anything to paint.
 */
#include "ui2/colorpick.h"

#include <algorithm>
#include <cmath>

#include <wx/dcbuffer.h>
#include <wx/image.h>
#include <wx/settings.h>

#include "appearance/oglcolor.h"
#include "core/colour.h"
#include "core/mathdeg.h"
#include "core/memblock.h"
#include "core/memheap.h"

// The values must rise from entry to entry: ring_hue interpolates between neighbours and the
// marker code divides by their differences. The last side wraps past 1, from 0.7386 at the top
// right to 1.0339 at the bottom right.
const double kColorPickerCornerHues[4] = {0.033888888888888885, 0.23861111111111113, 0.3547222222222222,
                                          0.738611111111111};

namespace {

const double* const H = kColorPickerCornerHues;

double clamp01(double v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// x / (n - 1), 0 when the side has one pixel or none (no division by zero).
double fraction(int x, int n) { return n > 1 ? double(x) / double(n - 1) : 0.0; }

// Hue by direction from the centre, not by distance, so a pixel outside the field gets a hue too.
// u and v are fractions of the width and height with v pointing down.
double ring_hue(double u, double v)
{
    const double c = u - 0.5, d = 0.5 - v;
    if (c == 0 && d == 0) return 0;
    int side;
    double e;
    // The larger offset tells the side: 0 bottom, 1 left, 2 top, 3 right. e runs from 0 to 2 along
    // that side, clockwise. On a diagonal both branches would give the same corner hue.
    if (std::fabs(c) <= std::fabs(d)) {
        side = d > 0 ? 2 : 0;
        e = c / d + 1;
    } else {
        side = c < 0 ? 1 : 3;
        e = 1 - d / c;
    }
    // The right side crosses hue 1, so its end corner is raised by 1 and the result wrapped.
    // Halfway up, e is 1 and the hue (0.7386 + 1.0339) / 2 = 0.8863.
    if (side == 3) return std::fmod(math_lerp(H[3], H[0] + 1, e / 2), 1.0);
    return math_lerp(H[side], H[side + 1], e / 2);
}

// The conversion works in linear light, so the sRGB encoding has to follow it;
// ui2_color_picker_rgb_set undoes the two in reverse order.
void to_srgb(double l, double h, double s, double rgb[3])
{
    ogl2_color_lch_to_rgb(&rgb[0], &rgb[1], &rgb[2], l, h, s);
    ogl2_srgb_encode(&rgb[0], &rgb[1], &rgb[2]);
}

bool in_band(const ColorPickerState* s, int x, int y)
{
    const int r = s->ring_width;
    return x < r || x >= s->width - r || y < r || y >= s->height - r;
}

void notify(ColorPickerState* s)
{
    if (!s->notify) return;
    double rgb[3];
    ui2_color_picker_rgb_get(s, rgb);
    s->notify(s->notify_owner, rgb);
}

// Passing 1 for from_companion stops the other state from handing the colour straight back, which
// would recurse without end.
void pass_on(ColorPickerState* s)
{
    if (!s->companion) return;
    const double hsl[3] = {s->hue, s->saturation, s->lightness};
    ui2_color_picker_set_hsl(s->companion, hsl, 1);
}

// Snaps to the 1/256 grid as it steps, and wraps. Adding 256 keeps the value positive for fmod:
// hue 0 with dir -1 gives 255 / 256, and 255/256 with dir 1 gives 512 / 256 = 2, which wraps to 0.
double ring_step(double hue, int dir) { return std::fmod(math_round(hue * 256 + dir + 256) / 256, 1.0); }

// Same grid, but it stops at the ends: 0.7 is 179.2 steps, so one step up gives 180 / 256 =
// 0.703125.
double square_step(double v, int dir) { return clamp01(math_round(v * 256 + dir) / 256); }

}  // namespace

// Overwrites the whole state, pixel pointer and callbacks included, so it belongs before any
// resize, pairing or notify set-up.
void ui2_color_picker_state_init(ColorPickerState* s, int square)
{
    *s = ColorPickerState{};
    s->square = square;
    s->lightness = 0.7;
    s->saturation = 1.0;
    s->focus_width = 1;
}

// Clears the pointer and the size together, so rendering and painting see an empty field and a
// later resize can start afresh.
void ui2_color_picker_state_free(ColorPickerState* s)
{
    mem_heap_free(s->pixels);
    s->pixels = nullptr;
    s->width = s->height = 0;
}

int ui2_color_picker_resize(ColorPickerState* s, int width, int height)
{
    ui2_color_picker_state_free(s);
    // An empty side is no error: the square gets one when the ring is too small to hold it.
    if (width <= 0 || height <= 0) return 0;
    if (mem_calloc(reinterpret_cast<void**>(&s->pixels), uint64_t(width) * uint64_t(height), 4) < 0) return -8001;
    // The size is stored only once the buffer exists, and before rendering, which takes its loop
    // bounds from it.
    s->width = width;
    s->height = height;
    ui2_color_picker_render(s);
    return 0;
}

void ui2_color_picker_pair(ColorPickerState* ring, ColorPickerState* square)
{
    ring->companion = square;
    square->companion = ring;
}

void ui2_color_picker_colour_at(const ColorPickerState* s, int x, int y, double hsl[3])
{
    const double u = fraction(x, s->width), v = fraction(y, s->height);
    if (s->square) {
        hsl[0] = s->hue;
        hsl[1] = clamp01(u);
        // Row 0 is lightness 1 and the last row 0. The clamps matter during a drag, when the
        // pointer may lie outside the field.
        hsl[2] = clamp01(1 - v);
        return;
    }
    hsl[0] = ring_hue(u, v);
    hsl[1] = s->saturation;
    hsl[2] = s->lightness;
    if (u == 0.5 && v == 0.5) hsl[1] = hsl[2] = 0;  // the exact centre is black
}

void ui2_color_picker_set_hsl(ColorPickerState* s, const double hsl[3], int from_companion)
{
    // Compared before the new values are stored. The square's picture depends on hue alone, the
    // ring's on saturation and lightness, so each skips rendering for changes it would not show.
    const bool field_changes = s->square ? hsl[0] != s->hue : (hsl[1] != s->saturation || hsl[2] != s->lightness);
    s->hue = hsl[0];
    s->saturation = hsl[1];
    s->lightness = hsl[2];
    if (field_changes) ui2_color_picker_render(s);
    if (!from_companion) pass_on(s);
}

void ui2_color_picker_rgb_get(const ColorPickerState* s, double rgb[3])
{
    if (!s) {
        rgb[0] = rgb[1] = rgb[2] = 0;
        return;
    }
    to_srgb(s->lightness, s->hue, s->saturation, rgb);
}

// Does not notify the owner, so an owner may set the colour from its own handler without starting
// a loop.
void ui2_color_picker_rgb_set(ColorPickerState* s, const double rgb[3])
{
    double r = rgb[0], g = rgb[1], b = rgb[2];
    ogl2_srgb_decode(&r, &g, &b);
    double hsl[3];
    ogl2_color_rgb_to_lch(&hsl[2], &hsl[0], &hsl[1], r, g, b);
    ui2_color_picker_set_hsl(s, hsl, 0);
}

void ui2_color_picker_render(ColorPickerState* s)
{
    if (!s->pixels) return;
    ++s->renders;
    for (int y = 0; y < s->height; ++y)
        for (int x = 0; x < s->width; ++x) {
            uint8_t* p = s->pixels + (size_t(y) * size_t(s->width) + size_t(x)) * 4;
            // The ring's middle is filled with black instead of being computed; the square's
            // window covers it.
            if (!s->square && !in_band(s, x, y)) {
                p[0] = p[1] = p[2] = 0;
                continue;
            }
            double hsl[3], rgb[3];
            ui2_color_picker_colour_at(s, x, y, hsl);
            to_srgb(hsl[2], hsl[0], hsl[1], rgb);
            p[0] = math_unit_to_byte(rgb[2]);
            p[1] = math_unit_to_byte(rgb[1]);
            p[2] = math_unit_to_byte(rgb[0]);
        }
}

// Stores only the components this field controls. For the ring this also keeps the black of the
// exact centre out of the saturation and lightness. The own picture needs no rendering, since it
// does not depend on what was set here.
void ui2_color_picker_mouse(ColorPickerState* s, int x, int y)
{
    double hsl[3];
    ui2_color_picker_colour_at(s, x, y, hsl);
    if (s->square) {
        s->saturation = hsl[1];
        s->lightness = hsl[2];
    } else {
        s->hue = hsl[0];
    }
    pass_on(s);
    notify(s);
}

int ui2_color_picker_key(ColorPickerState* s, int key)
{
    const bool left = key == WXK_LEFT, right = key == WXK_RIGHT, up = key == WXK_UP, down = key == WXK_DOWN;
    const bool arrow = left || right || up || down;
    if (arrow && s->square) {
        if (left || right) s->saturation = square_step(s->saturation, right ? 1 : -1);
        if (up || down) s->lightness = square_step(s->lightness, up ? 1 : -1);
    } else if (arrow) {
        s->hue = ring_step(s->hue, left || up ? -1 : 1);
    }
    // Every key reports, changed or not, so the owner always sees the colour shown.
    pass_on(s);
    notify(s);
    return arrow ? 1 : 0;
}

int ui2_color_picker_focus_rect(const ColorPickerState* s, int focused, int rect[4])
{
    const int f = s->focus_width;
    // The inset must leave at least one pixel: with a border of 1, a 100 pixel side gives 98, and
    // a side of 2 gives no rectangle.
    if (!focused || s->width <= 2 * f || s->height <= 2 * f) return 0;
    rect[0] = f;
    rect[1] = f;
    rect[2] = s->width - 2 * f;
    rect[3] = s->height - 2 * f;
    return 1;
}

// The reverse of ui2_color_picker_colour_at: finds where the current colour lies, for the ring
// along the middle of its band.
void ui2_color_picker_marker_pos(const ColorPickerState* s, int* x, int* y)
{
    const double w = s->width, h = s->height;
    if (s->square) {
        *x = int((w - 1) * s->saturation + 0.5);
        *y = int((1 - s->lightness) * (h - 1) + 0.5);
        return;
    }
    // Halving first and doubling again gives equal insets on both sides for an odd width: 17 gives
    // 8 and 16.
    const int half = s->ring_width / 2, full = 2 * half;
    const double a = s->hue;
    double px, py;
    // Hues below the first corner lie on the lower part of the right side, past the wrap, hence
    // the added 1. Hue 0 in a 100 by 100 ring of width 16 is 0.8852 of the way down: 84 * 0.8852 +
    // 8, so y is 82 and x is 92.
    if (a < H[0]) {
        px = w - half;
        py = (h - full) * (a + 1 - H[3]) / (1 + H[0] - H[3]) + half;
    } else if (a < H[1]) {
        py = h - half;
        px = (1 - (a - H[0]) / (H[1] - H[0])) * (w - full) + half;
    } else if (a < H[2]) {
        px = half;
        py = (1 - (a - H[1]) / (H[2] - H[1])) * (h - full) + half;
    } else if (a < H[3]) {
        py = half;
        px = (a - H[2]) / (H[3] - H[2]) * (w - full) + half;
    } else {
        px = w - half;
        py = (a - H[3]) / (1 + H[0] - H[3]) * (h - full) + half;
    }
    *x = int(px);
    *y = int(py);
}

// The window.

wxDEFINE_EVENT(UI2_EVT_COLOR_PICKED, wxCommandEvent);

namespace {

// Runs the handlers before returning. The event carries no colour; a handler reads it from the
// sending window's state.
void window_notify(void* owner, const double*)
{
    auto* window = static_cast<wxWindow*>(owner);
    wxCommandEvent event(UI2_EVT_COLOR_PICKED, window->GetId());
    event.SetEventObject(window);
    window->GetEventHandler()->ProcessEvent(event);
}

}  // namespace

Ui2ColorPicker::Ui2ColorPicker(wxWindow* parent, int square)
    : wxWindow(parent, wxID_ANY, wxPoint(-100, 0), wxSize(100, 100), wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE)
{
    ui2_color_picker_state_init(&state_, square);
    // Set after the state initialisation, which would zero it. The metric can be -1 where the
    // platform has none, hence the minimum of 1.
    state_.ring_width = std::max(1, wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, this));
    state_.notify = window_notify;
    state_.notify_owner = this;
    // wxAutoBufferedPaintDC requires this style; it also stops the background from being erased
    // before each paint.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    SetCursor(wxCursor(wxCURSOR_HAND));
    Bind(wxEVT_PAINT, &Ui2ColorPicker::OnPaint, this);
    Bind(wxEVT_SIZE, &Ui2ColorPicker::OnSize, this);
    // The square is a sibling of the ring, not its child, so it does not move along by itself.
    Bind(wxEVT_MOVE, [this](wxMoveEvent& e) {
        PlaceInner();
        e.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &Ui2ColorPicker::OnMouse, this);
    Bind(wxEVT_LEFT_UP, &Ui2ColorPicker::OnMouse, this);
    Bind(wxEVT_MOTION, &Ui2ColorPicker::OnMouse, this);
    Bind(wxEVT_KEY_DOWN, &Ui2ColorPicker::OnKey, this);
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& e) { Refresh(); e.Skip(); });
}

Ui2ColorPicker::~Ui2ColorPicker()
{
    // Either window of the pair may go first: the survivor loses both its window link and its
    // state link, so its later colour changes do not reach freed memory.
    if (companion_) {
        companion_->companion_ = nullptr;
        companion_->state_.companion = nullptr;
    }
    ui2_color_picker_state_free(&state_);
}

// To be called on the ring, since PlaceInner does nothing for a square.
void Ui2ColorPicker::Pair(Ui2ColorPicker* square)
{
    companion_ = square;
    square->companion_ = this;
    ui2_color_picker_pair(&state_, &square->state_);
    PlaceInner();
}

void Ui2ColorPicker::PlaceInner()
{
    if (state_.square || !companion_) return;
    const int r = state_.ring_width;
    const wxSize size = GetClientSize();
    const wxPoint at = GetPosition();
    // Both windows share a parent, so the square's place is the ring's position plus the band
    // width. The size event this causes gives the square its new field.
    companion_->SetSize(at.x + r, at.y + r, std::max(0, size.x - 2 * r), std::max(0, size.y - 2 * r));
}

void Ui2ColorPicker::OnSize(wxSizeEvent& event)
{
    const wxSize size = GetClientSize();
    ui2_color_picker_resize(&state_, size.x, size.y);
    PlaceInner();
    Refresh();
    event.Skip();
}

void Ui2ColorPicker::OnPaint(wxPaintEvent&)
{
    wxAutoBufferedPaintDC dc(this);
    if (!state_.pixels) return;
    // Left uncleared, because the loop writes every pixel while turning blue-green-red into the
    // image's red-green-blue.
    wxImage image(state_.width, state_.height, false);
    unsigned char* rgb = image.GetData();
    for (size_t i = 0, n = size_t(state_.width) * size_t(state_.height); i < n; ++i) {
        rgb[3 * i] = state_.pixels[4 * i + 2];
        rgb[3 * i + 1] = state_.pixels[4 * i + 1];
        rgb[3 * i + 2] = state_.pixels[4 * i];
    }
    dc.DrawBitmap(wxBitmap(image), 0, 0);
    int x = 0, y = 0;
    ui2_color_picker_marker_pos(&state_, &x, &y);
    const int f = state_.focus_width;
    // Half the length of the marker's four bars, at least 3: a ring width of 17 and a border of 1
    // give (17 - 6) / 2 = 5. The bars stand in pairs around the point, so the chosen colour stays
    // visible between them.
    const int c = std::max(3, (state_.ring_width - 6 * f) / 2);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(state_.lightness > 0.5 ? *wxBLACK_BRUSH : *wxWHITE_BRUSH);
    dc.DrawRectangle(x - 2 * f, y - c, f, 2 * c);
    dc.DrawRectangle(x + f, y - c, f, 2 * c);
    dc.DrawRectangle(x - c, y - 2 * f, 2 * c, f);
    dc.DrawRectangle(x - c, y + f, 2 * c, f);
    ui2_color_picker_focus_draw(dc, &state_, HasFocus());
}

void ui2_color_picker_focus_draw(wxDC& dc, const ColorPickerState* s, int focused)
{
    int r[4];
    if (!ui2_color_picker_focus_rect(s, focused, r)) return;
    // Dotted, in the marker's colour, so that it shows on light and dark fields alike.
    dc.SetPen(wxPen(s->lightness > 0.5 ? *wxBLACK : *wxWHITE, 1, wxPENSTYLE_DOT));
    dc.SetBrush(*wxTRANSPARENT_BRUSH);
    dc.DrawRectangle(r[0], r[1], r[2], r[3]);
}

void Ui2ColorPicker::OnMouse(wxMouseEvent& event)
{
    if (event.LeftDown()) {
        SetFocus();
        CaptureMouse();
    }
    // Movement without a pressed button changes nothing. A release still applies its position,
    // because the capture is given up only afterwards.
    if (HasCapture()) {
        ui2_color_picker_mouse(&state_, event.GetX(), event.GetY());
        Refresh();
        if (companion_) companion_->Refresh();
    }
    if (event.LeftUp() && HasCapture()) ReleaseMouse();
}

void Ui2ColorPicker::OnKey(wxKeyEvent& event)
{
    const int arrow = ui2_color_picker_key(&state_, event.GetKeyCode());
    Refresh();
    if (companion_) companion_->Refresh();
    // Other keys go on to the dialog: Tab moves on, Enter and Esc end it.
    if (!arrow) event.Skip();
}
