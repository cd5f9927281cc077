// The colour dialog: a colour chosen on the picker, by red, green and blue values, by a
// code text (see colorcode.h) or by a colour temperature. Every change reaches the
// caller at once through the change callback, so the caller can show it live.
#pragma once

class wxWindow;
struct ControlList;

// Told the colour (0..1 each) and the temperature in kelvin (0 when the colour was not
// set by one); its result is the result of the change.
using ColourChangeFn = int (*)(const double rgb[3], double temperature, void* user);

struct ColourDialogState {
    ColourChangeFn change;
    void* user;
    int temperature_flag;
    double current[3];
    double first[3];
    double temperature;
    double first_temperature;
    int id_new, id_first, id_picker, id_rgb[3], id_code, id_temperature;
};

// Runs the dialog starting at first (three components; -8003 without it, nothing shown).
// colour_out (may be null) gets the current colour when the dialog ends with OK or
// Cancel. Returns the engine's result: 0 OK, -3 Cancel, another negative code when the
// dialog could not run.
int dlg_colour_run(double* colour_out, ColourChangeFn change, void* user, const double* first,
                   double first_temperature, int temperature_flag, wxWindow* parent);
// Shows the state in every control but the excluded one (0 none), so the user's own
// typing stays as typed.
void dlg_colour_show(ControlList* list, const ColourDialogState* s, int excluded);
