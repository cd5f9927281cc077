#include "ui2/toolicon.h"

#include <cmath>
#include <memory>

#include <wx/graphics.h>
#include <wx/image.h>

#include "ui2/uidraw.h"
#include "ui2/uitheme.h"

namespace {

constexpr int kKnown[] = {0, 21, 33, 34, 35, 64, 65, 66, 67, 68, 69, 70, 74, 84};

// Shapes on a 24-unit grid, scaled to the icon size.
void draw_icon(wxGraphicsContext* gc, int offset, const wxColour& ink, const wxColour& accent)
{
    gc->SetPen(wxPen(ink, 1.6));
    gc->SetBrush(*wxTRANSPARENT_BRUSH);
    wxGraphicsPath path = gc->CreatePath();
    switch (offset) {
    case 74:  // open: a folder
        path.MoveToPoint(3, 6);
        path.AddLineToPoint(9, 6);
        path.AddLineToPoint(11, 8);
        path.AddLineToPoint(21, 8);
        path.AddLineToPoint(21, 19);
        path.AddLineToPoint(3, 19);
        path.CloseSubpath();
        gc->SetBrush(wxBrush(accent));
        gc->DrawPath(path);
        break;
    case 70: {  // model view: a cube
        gc->SetBrush(wxBrush(accent));
        path.MoveToPoint(12, 3);
        path.AddLineToPoint(20, 7.5);
        path.AddLineToPoint(20, 16.5);
        path.AddLineToPoint(12, 21);
        path.AddLineToPoint(4, 16.5);
        path.AddLineToPoint(4, 7.5);
        path.CloseSubpath();
        gc->DrawPath(path);
        gc->StrokeLine(4, 7.5, 12, 12);
        gc->StrokeLine(20, 7.5, 12, 12);
        gc->StrokeLine(12, 12, 12, 21);
        break;
    }
    case 21:  // plot view: a sheet with a folded corner
        path.MoveToPoint(5, 3);
        path.AddLineToPoint(15, 3);
        path.AddLineToPoint(19, 7);
        path.AddLineToPoint(19, 21);
        path.AddLineToPoint(5, 21);
        path.CloseSubpath();
        gc->DrawPath(path);
        gc->StrokeLine(15, 3, 15, 7);
        gc->StrokeLine(15, 7, 19, 7);
        gc->StrokeLine(8, 12, 16, 12);
        gc->StrokeLine(8, 16, 16, 16);
        break;
    case 35:  // project tree: a stem with three branches
        gc->StrokeLine(6, 5, 6, 19);
        for (double y : {5.0, 12.0, 19.0}) {
            gc->StrokeLine(6, y, 12, y);
            gc->SetBrush(wxBrush(accent));
            gc->DrawRectangle(13, y - 2.5, 7, 5);
        }
        break;
    case 34:  // layers: three stacked sheets
        gc->SetBrush(wxBrush(accent));
        for (double y : {14.0, 9.5, 5.0}) {
            wxGraphicsPath sheet = gc->CreatePath();
            sheet.MoveToPoint(12, y);
            sheet.AddLineToPoint(21, y + 3.5);
            sheet.AddLineToPoint(12, y + 7);
            sheet.AddLineToPoint(3, y + 3.5);
            sheet.CloseSubpath();
            gc->DrawPath(sheet);
        }
        break;
    case 65:  // distance: a dimension line between two ticks
        gc->StrokeLine(4, 7, 4, 17);
        gc->StrokeLine(20, 7, 20, 17);
        gc->StrokeLine(4, 12, 20, 12);
        gc->StrokeLine(4, 12, 8, 9.5);
        gc->StrokeLine(4, 12, 8, 14.5);
        gc->StrokeLine(20, 12, 16, 9.5);
        gc->StrokeLine(20, 12, 16, 14.5);
        break;
    case 66:  // radius: a circle and its radius
        gc->DrawEllipse(3, 3, 18, 18);
        gc->SetPen(wxPen(accent, 2));
        gc->StrokeLine(12, 12, 18.4, 5.6);
        gc->SetBrush(wxBrush(ink));
        gc->DrawEllipse(10.5, 10.5, 3, 3);
        break;
    case 67:  // angle: two rays and the arc between them
        gc->StrokeLine(4, 19, 21, 19);
        gc->StrokeLine(4, 19, 16, 5);
        gc->SetPen(wxPen(accent, 2));
        path.AddArc(4, 19, 10, -std::atan2(14.0, 12.0), 0, true);
        gc->StrokePath(path);
        break;
    case 68:  // reset view: a circular arrow
        gc->SetPen(wxPen(ink, 2));
        path.AddArc(12, 12, 7.5, -M_PI / 2, M_PI, true);
        gc->StrokePath(path);
        gc->SetBrush(wxBrush(ink));
        {
            wxGraphicsPath head = gc->CreatePath();
            head.MoveToPoint(12, 1);
            head.AddLineToPoint(16.5, 4.5);
            head.AddLineToPoint(12, 8);
            head.CloseSubpath();
            gc->DrawPath(head);
        }
        break;
    case 69:  // about: an "i" in a circle
        gc->SetBrush(wxBrush(accent));
        gc->DrawEllipse(3, 3, 18, 18);
        gc->SetPen(wxPen(ink, 2.2));
        gc->StrokeLine(12, 10.5, 12, 17);
        gc->SetBrush(wxBrush(ink));
        gc->SetPen(*wxTRANSPARENT_PEN);
        gc->DrawEllipse(10.6, 6, 2.8, 2.8);
        break;
    case 84:  // item button: a pencil
        gc->SetBrush(wxBrush(accent));
        path.MoveToPoint(5, 19);
        path.AddLineToPoint(6, 14);
        path.AddLineToPoint(16, 4);
        path.AddLineToPoint(20, 8);
        path.AddLineToPoint(10, 18);
        path.CloseSubpath();
        gc->FillPath(path);
        gc->StrokePath(path);
        break;
    case 0:   // a part
    case 33:  // a group
    case 64:  // an object set
        gc->SetBrush(wxBrush(offset == 0 ? accent : ink));
        gc->DrawRoundedRectangle(5, 5, 14, 14, offset == 64 ? 7 : 2);
        break;
    default: break;
    }
}

}  // namespace

int ui2_tool_icon_known(int offset)
{
    for (int k : kKnown)
        if (k == offset) return 1;
    return 0;
}

wxBitmap ui2_tool_icon(int offset, int size)
{
    if (size <= 0) return wxBitmap();
    wxImage image(size, size);
    image.SetAlpha();
    std::fill(image.GetAlpha(), image.GetAlpha() + size_t(size) * size_t(size), 0);
    if (ui2_tool_icon_known(offset)) {
        std::unique_ptr<wxGraphicsContext> gc(wxGraphicsContext::Create(image));
        if (gc) {
            gc->SetAntialiasMode(wxANTIALIAS_DEFAULT);
            gc->Scale(size / 24.0, size / 24.0);
            draw_icon(gc.get(), offset, ui2_wx_color(ui2_theme_glyph_color()), ui2_wx_color(ui2_theme_highlight()));
        }
    }
    return wxBitmap(image);
}
