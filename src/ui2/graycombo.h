// Owner-drawn drop-down lists painted in the program's theme: a flat face in the
// theme's field colour, the theme's frame and arrow, items in the theme's colours.
#pragma once
#include <wx/odcombo.h>

class CGrayComboBox : public wxOwnerDrawnComboBox {
public:
    // style: wxCB_READONLY for a drop-down list, 0 for a field the user types into.
    CGrayComboBox(wxWindow* parent, wxWindowID id, const wxPoint& pos = wxDefaultPosition,
                  const wxSize& size = wxDefaultSize, long style = wxCB_READONLY);
    ~CGrayComboBox() override;
    // The whole closed control: background, the selection's text, frame and arrow.
    // hot: the pointer is over the control.
    void PaintFace(wxDC& dc, bool hot);
    // The button's rectangle of the face in client coordinates.
    wxRect ArrowRect() const;

protected:
    void OnDrawItem(wxDC& dc, const wxRect& rect, int item, int flags) const override;
    void OnDrawBackground(wxDC& dc, const wxRect& rect, int item, int flags) const override;

private:
    void OnPaint(wxPaintEvent& event);
    int dpi_ = 96;
};

// The kind the input area's control lists create; the same control under its own name.
class CInputAreaComboBox : public CGrayComboBox {
public:
    using CGrayComboBox::CGrayComboBox;
};
