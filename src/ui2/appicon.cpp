/*
 * Renders the SVG resource at each listed size into an icon bundle, and picks from such a bundle
 * for a dialog's picture; a missing or unreadable SVG yields an empty bundle.
 */
#include "ui2/appicon.h"

#include <wx/bmpbndl.h>
#include <wx/statbmp.h>

#include "core/resource.h"

wxIconBundle ui2_app_icon_load()
{
    wxIconBundle icons;
    const unsigned char* data = nullptr;
    size_t size = 0;
    if (resource_find(u"SVG", u"105", 0, &data, &size) < 0) return icons;
    const wxBitmapBundle bundle = wxBitmapBundle::FromSVG(data, size, wxSize(48, 48));
    if (!bundle.IsOk()) return icons;
    for (int side : {16, 24, 32, 48, 64, 256}) {
        wxIcon icon;
        icon.CopyFromBitmap(bundle.GetBitmap(wxSize(side, side)));
        if (icon.IsOk()) icons.AddIcon(icon);
    }
    return icons;
}

wxStaticBitmap* ui2_app_icon_picture_add(wxWindow* dialog, const wxPoint& at)
{
    const wxIconBundle icons = ui2_app_icon_load();
    if (icons.IsEmpty()) return nullptr;
    // If display scaling turns 32 into 40 pixels, the 48-pixel icon is taken.
    const wxIcon big = icons.GetIcon(dialog->FromDIP(wxSize(32, 32)), wxIconBundle::FALLBACK_NEAREST_LARGER);
    return new wxStaticBitmap(dialog, wxID_ANY, big, at);
}
