// What a display test sees of the screen: the toolkit's own loop run for a while (it
// paints from its frame clock), and the pixels the X server shows. Header-only, for the
// test binaries that link wx and X11.
#pragma once

#include <wx/evtloop.h>
#include <wx/gdicmn.h>
#include <wx/image.h>
#include <wx/timer.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>

inline void settle(int ms = 100)
{
    wxEventLoop loop;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { loop.Exit(); });
    timer.StartOnce(ms);
    loop.Run();
}

// The screen's pixels in a rectangle; an empty image where there is no display.
inline wxImage screen_image(const wxRect& r)
{
    wxImage image;
    if (r.width <= 0 || r.height <= 0) return image;
    Display* display = XOpenDisplay(nullptr);
    if (!display) return image;
    if (XImage* grab = XGetImage(display, DefaultRootWindow(display), r.x, r.y, unsigned(r.width),
                                 unsigned(r.height), AllPlanes, ZPixmap)) {
        image.Create(r.width, r.height);
        for (int y = 0; y < r.height; ++y)
            for (int x = 0; x < r.width; ++x) {
                const unsigned long p = XGetPixel(grab, x, y);
                image.SetRGB(x, y, (p >> 16) & 255, (p >> 8) & 255, p & 255);
            }
        XDestroyImage(grab);
    }
    XCloseDisplay(display);
    return image;
}
