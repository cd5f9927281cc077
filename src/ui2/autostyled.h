// Styled panels: control panels that draw themselves over the views with the theme's
// rounded panel picture, hold the pictures of their DPI and let the mouse through their
// background. The input area is the one panel of this kind.
#pragma once
#include <wx/dc.h>
#include <wx/panel.h>

class Ui2StyledAutoDlg : public wxPanel {
public:
    // Painting is suspended until the subclass has built its content (PaintResume).
    Ui2StyledAutoDlg(wxWindow* parent, const wxString& name);
    ~Ui2StyledAutoDlg() override;

    // The held picture sets (3, the panel; 5, its grey fields) follow the new DPI, then
    // the panel repaints; a DPI they cannot be had for keeps the sets held.
    void DpiChanged(int dpi);
    int held_dpi() const { return dpi_; }
    // Repaints that drew the panel so far (none while suspended).
    int repaints() const { return repaints_; }
    // The panel's text colour: the theme's panel text, or black or white where that is
    // hard to read on the panel (a light theme's grey); its labels take it too. The panel
    // follows a theme change when it next paints.
    static wxColour TextColour();
    // The panel's face as a paint draws it: the panel colour and the panel picture over
    // the whole client area (its controls are windows of their own).
    void PaintPanel(wxDC& dc);

protected:
    // The content exists: painting starts, and the panel repaints.
    void PaintResume();

private:
    static void ImagesRelease(int dpi);
    void OnPaint(wxPaintEvent& event);
    void OnSize(wxSizeEvent& event);
    void OnBackgroundMouse(wxMouseEvent& event);
    void TextColourApply();

    int paint_suspended_ = 1;
    int dpi_ = 0;
    wxSize size_;
    int repaints_ = 0;
};
