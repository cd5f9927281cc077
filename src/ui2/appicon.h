// The program's icon for its windows and the window manager, drawn from its SVG at the
// sizes desktops ask for.
#pragma once
#include <wx/iconbndl.h>

class wxStaticBitmap;
class wxWindow;

// Icons of 16, 24, 32, 48, 64 and 256 pixels; empty without the resource.
wxIconBundle ui2_app_icon_load();
// The icon at the size of a window's big icon as a picture on the dialog at the
// position (pixels); null without the resource.
wxStaticBitmap* ui2_app_icon_picture_add(wxWindow* dialog, const wxPoint& at);
