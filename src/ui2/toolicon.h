// The program's own tool bar icons, drawn in code at any pixel size: one picture per
// icon offset of the command-to-image table, so they stay sharp at every DPI.
#pragma once
#include <wx/bitmap.h>

// The icon of an offset at size x size pixels with alpha; a blank (fully transparent)
// image for an offset without a picture.
wxBitmap ui2_tool_icon(int offset, int size);
// 1 when the offset has a picture of its own.
int ui2_tool_icon_known(int offset);
