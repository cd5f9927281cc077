// Least start-up pen loader until the settings readers land: the built-in defaults
// (the profile gives nothing else back in this program).
#include "appearance/penload.h"

#include "appearance/pen.h"

void pen_load_screen_settings(ProjectModel* model)
{
    for (int pen = 1; pen <= PEN_MAX_ID; ++pen) {
        double r = 0, g = 0, b = 0;
        pen_default_color_get(pen, &r, &g, &b);
        pen_screen_color_set(model, pen, r, g, b);
    }
}
