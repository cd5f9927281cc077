// Colour themes: tables of 51 colours, one per special pen. Themes 1..10 and 12 are
// built in; theme 11 is the user's table. Any number other than 2..12 is theme 1.
#pragma once
#include <cstdint>

struct ProjectModel;

// 0xRRGGBB of an entry; 0 for an index outside 1..51.
uint32_t pen_theme_color_rgb(int index, int theme);
// The entry as byte / 255; (0, 0, 0) for an index outside 1..51.
void pen_theme_color_get(int index, int theme, double* r, double* g, double* b);
// Stores an entry of the user theme 11; ignored outside 1..51.
void pen_user_theme_set(int index, uint32_t rgb);
int pen_theme_get(ProjectModel* model);
void pen_theme_set(ProjectModel* model, int theme);
// Writes the theme's colours into pens 129..179 and stores the theme number.
void pen_theme_apply(ProjectModel* model, int theme);
// The stored theme number, else the first theme the special pens carry (within
// 0.5 / 255 per component), else 11.
int pen_theme_detect(ProjectModel* model);
// The theme command: next of the cycle 12, 1, 2; refreshes pen textures, theme
// brushes, views and the toolbar icon set.
void pen_theme_cycle(ProjectModel* model);
// Drops the theme images that ui2 caches from the special pens. Installed by the app at
// start-up (app/appstart.cpp: ui2_theme_cache_reset); without it they stay as they are.
using PenThemeCacheReset = void (*)();
PenThemeCacheReset pen_theme_cache_reset_set(PenThemeCacheReset reset);
// Takes the icon set that follows a theme change. The app installs the one that also
// draws the tool bar again (toolbar_icon_set_apply); without it only the option changes.
using PenThemeIconSetApply = void (*)(ProjectModel* model, int set);
PenThemeIconSetApply pen_theme_icon_set_apply_set(PenThemeIconSetApply apply);
// Average of the screen colours of special pens 25 and 26 in linear light, as sRGB.
void pen_theme_blend_25_26(ProjectModel* model, double* r, double* g, double* b);
