// Tool bar icons: SVG pictures compiled into the program, one resource per icon of each
// icon set, rendered at the exact pixel size asked for so they stay sharp at every DPI.
#pragma once
#include <wx/bitmap.h>

// The icon resource id of an offset in an icon set: the set's base plus the offset.
int ui2_tool_icon_id(int icon_set, int offset);
// The icon resource at size x size pixels with alpha; an invalid bitmap when the
// resource does not exist or cannot be rendered.
wxBitmap ui2_tool_icon_load(int id, int size);
// The item button's icon (offset 84) of an icon set at size x size pixels.
wxBitmap ui2_item_button_icon_load(int icon_set, int size);
