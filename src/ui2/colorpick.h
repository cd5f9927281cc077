// The colour picker pair: a hue ring and, inside it, a square of saturation (across)
// and lightness (up), in the perceptual lightness-hue-saturation model. The two keep
// each other in step and tell their owner the chosen colour as sRGB.
#pragma once
#include <cstdint>

#include <wx/dc.h>
#include <wx/window.h>

struct ColorPickerState {
    int square;  // 1 square field, 0 hue ring
    ColorPickerState* companion;
    uint8_t* pixels;  // blue, green, red, unused per pixel, top-down rows
    int width, height;
    int ring_width, focus_width;
    double lightness, hue, saturation;
    int renders;  // how often the field was rendered (tests read it)
    // Told the colour (sRGB 0..1) after a mouse or key change.
    void (*notify)(void* owner, const double rgb[3]);
    void* notify_owner;
};

// Ring: hue at the four corners, from the bottom-right corner clockwise.
extern const double kColorPickerCornerHues[4];

// The zero state with its starting colour: hue 0, saturation 1, lightness 0.7.
void ui2_color_picker_state_init(ColorPickerState* s, int square);
void ui2_color_picker_state_free(ColorPickerState* s);
// New pixel size: a new field, rendered. 0, or -8001 (nothing rendered until the next size).
int ui2_color_picker_resize(ColorPickerState* s, int width, int height);
// Pairs the two both ways.
void ui2_color_picker_pair(ColorPickerState* ring, ColorPickerState* square);
// hue, saturation, lightness at a pixel; a side of one pixel counts as fraction 0.
void ui2_color_picker_colour_at(const ColorPickerState* s, int x, int y, double hsl[3]);
// Stores the colour, renders when the field depends on what changed, and passes it to
// the companion unless it came from there.
void ui2_color_picker_set_hsl(ColorPickerState* s, const double hsl[3], int from_companion);
// The colour as sRGB 0..1; from sRGB (1026).
void ui2_color_picker_rgb_get(const ColorPickerState* s, double rgb[3]);
void ui2_color_picker_rgb_set(ColorPickerState* s, const double rgb[3]);
void ui2_color_picker_render(ColorPickerState* s);
// A drag at (x, y): the ring takes the hue there, the square saturation and lightness.
void ui2_color_picker_mouse(ColorPickerState* s, int x, int y);
// Arrow keys in steps of 1/256 (wx key codes); any key then passes the colour to the
// companion and tells the owner. 1 when the key was an arrow.
int ui2_color_picker_key(ColorPickerState* s, int key);
// The focus rectangle while focused: the field inset by the focus border width, as x, y,
// width, height. 0 when not focused or the field is too small for it.
int ui2_color_picker_focus_rect(const ColorPickerState* s, int focused, int rect[4]);
void ui2_color_picker_focus_draw(wxDC& dc, const ColorPickerState* s, int focused);
void ui2_color_picker_marker_pos(const ColorPickerState* s, int* x, int* y);

// Sent by a picker window (a command event of its id) when the user changed the colour.
wxDECLARE_EVENT(UI2_EVT_COLOR_PICKED, wxCommandEvent);

// The window of one picker; the pair is two of them, the square placed inside the ring.
class Ui2ColorPicker : public wxWindow {
public:
    Ui2ColorPicker(wxWindow* parent, int square);
    ~Ui2ColorPicker() override;
    ColorPickerState* state() { return &state_; }
    // Pairs with the square, which then follows the ring's inner area.
    void Pair(Ui2ColorPicker* square);
    bool AcceptsFocus() const override { return true; }

private:
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    void PlaceInner();
    ColorPickerState state_{};
    Ui2ColorPicker* companion_ = nullptr;
};
