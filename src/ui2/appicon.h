// The program's icon for its windows and the window manager, drawn from its SVG at the
// sizes desktops ask for.
#pragma once
#include <wx/iconbndl.h>

// Icons of 16, 24, 32, 48, 64 and 256 pixels; empty without the resource.
wxIconBundle ui2_app_icon_load();
