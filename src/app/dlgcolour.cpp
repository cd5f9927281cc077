#include "app/dlgcolour.h"

#include "core/colour.h"

#include <algorithm>
#include <cmath>

#include <wx/window.h>

#include "app/colorcode.h"
#include "appearance/oglcolor.h"
#include "core/mathdeg.h"
#include "core/strwc.h"
#include "platform/strtab.h"
#include "ui2/autodlg.h"

namespace {

// A finite number read from the start of the text; false when none is there.
bool number_read(const char16_t* text, double* value)
{
    if (!text) return false;
    const char16_t* end = text;
    const double v = wc_to_double(text, &end);
    if (end == text || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

// The end of every change: the state shown, the dialog repainted and the caller told.
int changed(ControlList* list, ColourDialogState* s, int source)
{
    dlg_colour_show(list, s, source);
    if (wxWindow* owner = ui2_controls_hwnd_get(list)) {
        owner->Refresh();
        owner->Update();
    }
    return s->change ? s->change(s->current, s->temperature, s->user) : 0;
}

int on_component(ControlList* list, int id, const ControlEvent* event, void* user)
{
    auto* s = static_cast<ColourDialogState*>(user);
    double value = 0;
    if (!number_read(event->text, &value)) return 0;
    for (int k = 0; k < 3; ++k)
        if (s->id_rgb[k] == id) s->current[k] = std::clamp(value, 0.0, 255.0) / 255.0;
    s->temperature = 0;
    return changed(list, s, id);
}

int on_code(ControlList* list, int id, const ControlEvent* event, void* user)
{
    auto* s = static_cast<ColourDialogState*>(user);
    int rgb[3];
    if (colour_code_parse(event->text, rgb) < 0) return 0;
    for (int k = 0; k < 3; ++k) s->current[k] = rgb[k] / 255.0;
    s->temperature = 0;
    return changed(list, s, id);
}

int on_picker(ControlList* list, int id, const ControlEvent* event, void* user)
{
    auto* s = static_cast<ColourDialogState*>(user);
    if (event->type != 8) return 0;
    for (int k = 0; k < 3; ++k) s->current[k] = event->number[k];
    s->temperature = 0;
    return changed(list, s, id);
}

int on_temperature(ControlList* list, int id, const ControlEvent* event, void* user)
{
    auto* s = static_cast<ColourDialogState*>(user);
    double kelvin = 0;
    if (!number_read(event->text, &kelvin)) return 0;
    s->temperature = kelvin;
    ogl2_color_temperature_to_rgb(&kelvin, &s->current[0], &s->current[1], &s->current[2]);
    return changed(list, s, id);
}

int on_first(ControlList* list, int id, const ControlEvent*, void* user)
{
    auto* s = static_cast<ColourDialogState*>(user);
    std::copy(s->first, s->first + 3, s->current);
    s->temperature = s->first_temperature;
    return changed(list, s, id);
}

int field_add(ControlList* list, int label, int kind, const char16_t* text, int* id)
{
    const int r = ui2_controls_add_strid(list, CTL_LABEL, 1, 1, label, nullptr, 0, 0);
    return r < 0 ? r : ui2_controls_add(list, kind, 2, 2, text, id, 0, 0);
}

int controls_add(ControlList* list, ColourDialogState* s)
{
    int r = ui2_controls_add(list, CTL_COLOUR_PICKER, 1, 2, nullptr, &s->id_picker, 0, 0);
    if (r >= 0) r = ui2_controls_add(list, CTL_COLOUR_BUTTON, 1, 1, nullptr, &s->id_new, 0, 0);
    if (r >= 0) r = ui2_controls_add(list, CTL_COLOUR_BUTTON, 2, 2, nullptr, &s->id_first, 0, 0);
    for (int k = 0; k < 3 && r >= 0; ++k) {
        r = field_add(list, 25605 + k, CTL_NUMBER_EDIT, u"0", &s->id_rgb[k]);
        if (r >= 0) r = ui2_control_range_set(list, s->id_rgb[k], 0, 255);
    }
    if (r >= 0) r = field_add(list, 25608, CTL_EDIT, u"#000000", &s->id_code);
    if (r >= 0 && s->temperature_flag) r = field_add(list, 25832, CTL_EDIT, u"0", &s->id_temperature);
    if (r >= 0) r = ui2_controls_add_strid(list, CTL_OK, 2, 2, 24035, nullptr, 0, 0);
    return r;
}

int callbacks_set(ControlList* list, ColourDialogState* s)
{
    int r = ui2_control_on_change_set(list, s->id_picker, on_picker, s);
    for (int k = 0; k < 3 && r >= 0; ++k) r = ui2_control_on_change_set(list, s->id_rgb[k], on_component, s);
    if (r >= 0) r = ui2_control_on_change_set(list, s->id_code, on_code, s);
    if (r >= 0 && s->temperature_flag) r = ui2_control_on_change_set(list, s->id_temperature, on_temperature, s);
    if (r >= 0) r = ui2_control_on_click_set(list, s->id_first, on_first, s);
    return r;
}

int dlg_colour_build(ControlList* list, int, const ControlEvent*, void* user)
{
    auto* s = static_cast<ColourDialogState*>(user);
    ui2_controls_title_set(list, strtab_load(25627));
    int r = controls_add(list, s);
    if (r >= 0) r = callbacks_set(list, s);
    if (r < 0) return r;
    dlg_colour_show(list, s, 0);
    ui2_control_color_set(list, s->id_first, s->first[0], s->first[1], s->first[2]);
    return 0;
}

}  // namespace

void dlg_colour_show(ControlList* list, const ColourDialogState* s, int excluded)
{
    const int v[3] = {math_unit_to_byte(s->current[0]), math_unit_to_byte(s->current[1]), math_unit_to_byte(s->current[2])};
    char16_t text[32];
    if (excluded != s->id_code) {
        wc_format(text, 32, u"#%02X%02X%02X", v[0], v[1], v[2]);
        ui2_control_text_set(list, s->id_code, text);
    }
    const bool component = excluded && std::count(s->id_rgb, s->id_rgb + 3, excluded) > 0;
    for (int k = 0; k < 3 && !component; ++k) {
        wc_format(text, 32, u"%d", v[k]);
        ui2_control_text_set(list, s->id_rgb[k], text);
    }
    const double r = std::clamp(s->current[0], 0.0, 1.0), g = std::clamp(s->current[1], 0.0, 1.0),
                 b = std::clamp(s->current[2], 0.0, 1.0);
    if (excluded != s->id_picker) ui2_control_color_set(list, s->id_picker, r, g, b);
    ui2_control_color_set(list, s->id_new, r, g, b);
    if (s->temperature_flag && excluded != s->id_temperature) {
        if (s->temperature < math_tolerance)
            text[0] = 0;
        else
            wc_format(text, 32, u"%.0f", s->temperature);
        ui2_control_text_set(list, s->id_temperature, text);
    }
}

int dlg_colour_run(double* colour_out, ColourChangeFn change, void* user, const double* first,
                   double first_temperature, int temperature_flag, wxWindow* parent)
{
    if (!first) return -8003;
    ColourDialogState s{};
    s.change = change;
    s.user = user;
    s.temperature_flag = temperature_flag;
    std::copy(first, first + 3, s.first);
    std::copy(first, first + 3, s.current);
    s.temperature = s.first_temperature = first_temperature;
    const int r = ui2_auto_dialog_run(dlg_colour_build, &s, parent);
    if ((r == 0 || r == -3) && colour_out) std::copy(s.current, s.current + 3, colour_out);
    return r;
}
