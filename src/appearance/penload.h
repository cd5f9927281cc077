// Start-up loader of the screen pens: the palette for pens 1..128 and the default colour
// theme for the special pens 129..179 that colour the user interface.
#pragma once
struct ProjectModel;

void pen_load_screen_settings(ProjectModel* model);
