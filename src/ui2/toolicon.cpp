#include "ui2/toolicon.h"

#include <string>

#include <wx/bmpbndl.h>
#include <wx/image.h>

#include "core/resource.h"
#include "ui2/toolimages.h"

int ui2_tool_icon_id(int icon_set, int offset) { return toolbar_icon_base(icon_set) + offset; }

wxBitmap ui2_tool_icon_load(int id, int size)
{
    if (size <= 0 || id <= 0) return wxBitmap();
    const std::string digits = std::to_string(id);
    const std::u16string name(digits.begin(), digits.end());
    const unsigned char* data = nullptr;
    size_t length = 0;
    if (resource_find(u"SVG", name.c_str(), 0, &data, &length) < 0) return wxBitmap();
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(data, length, wxSize(24, 24));
    if (!bundle.IsOk()) return wxBitmap();
    // Through an image, so the bitmap carries no scale factor of the bundle and a DC draws
    // it at the size asked for.
    wxImage image = bundle.GetBitmap(wxSize(size, size)).ConvertToImage();
    if (!image.IsOk()) return wxBitmap();
    if (!image.HasAlpha()) image.InitAlpha();
    return wxBitmap(image);
}

wxBitmap ui2_item_button_icon_load(int icon_set, int size)
{
    return ui2_tool_icon_load(ui2_tool_icon_id(icon_set, 84), size);
}
