// A window's own painting caught as the screen would show it: drawn into a bitmap of the
// window's client size at the window's content scale (twice under GDK_SCALE=2), so the
// picture holds the screen's pixels, as many again per logical pixel as the scale says;
// and a check run at the single and at twice the desktop scale.
#pragma once

#include <gtest/gtest.h>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/image.h>
#include <wx/window.h>

#include "support/childtest.h"

template <class Paint>
wxImage scaled_paint(const wxWindow* window, Paint paint)
{
    wxBitmap bitmap;
    bitmap.CreateWithDIPSize(window->GetClientSize(), window->GetContentScaleFactor());
    {
        wxMemoryDC dc(bitmap);
        dc.SetBackground(*wxRED_BRUSH);
        dc.Clear();
        paint(dc);
    }
    return bitmap.ConvertToImage();
}

// check(1) in this process, then check(2) in a child of the test binary under GDK_SCALE=2
// (the toolkit reads it once, at its start).
template <class Check>
void at_single_and_double_scale(Check check)
{
    if (!child_test_is_child()) {
        check(1);
        EXPECT_EQ(child_test_run({{"GDK_SCALE", "2"}}), 0);
        return;
    }
    check(2);
}
