// The theme colours (the static model's special screen pens) for the length of a test:
// set what the test needs; the old colours come back, and the themed images are drawn
// anew, when the guard goes.
#pragma once
#include "appearance/pen.h"
#include "model/model.h"
#include "ui2/uiimage.h"

struct ThemePenGuard {
    double saved[PEN_SPECIAL_COUNT + 1][3] = {};
    ThemePenGuard()
    {
        for (int i = 1; i <= PEN_SPECIAL_COUNT; ++i)
            pen_screen_color_raw(model_static(), pen_special_id(i), &saved[i][0], &saved[i][1], &saved[i][2]);
    }
    ~ThemePenGuard()
    {
        for (int i = 1; i <= PEN_SPECIAL_COUNT; ++i) set(i, saved[i][0], saved[i][1], saved[i][2]);
        ui2_theme_images_invalidate();
    }
    ThemePenGuard(const ThemePenGuard&) = delete;
    ThemePenGuard& operator=(const ThemePenGuard&) = delete;
    // Theme colour n, components 0..1; images already drawn show it after
    // ui2_theme_images_invalidate.
    static void set(int n, double r, double g, double b) { pen_screen_color_set(model_static(), pen_special_id(n), r, g, b); }
};
