// Controls of a control list that draw themselves: the colour button (kind 30), a
// bordered button filled with its colour, and the expander of a collapsible group
// (kind 5), a tree glyph with the group's title, and the three-state toggle (kind 21),
// a push button that stays pressed when checked. The toolkit's buttons and check boxes
// keep their own look whatever colour they are given, so both are plain windows that
// paint into a bitmap first; a click reports wxEVT_BUTTON and wxEVT_CHECKBOX as the
// native controls would.
#pragma once
#include <wx/control.h>

#include "ui2/uitheme.h"

class Ui2DrawnButton : public wxControl {
public:
    Ui2DrawnButton(wxWindow* parent, const wxString& label);
    // The control as painted at its present size.
    wxBitmap Render() const;
    bool AcceptsFocus() const override { return IsEnabled() && IsShown(); }
    // The check state the list set: 0, 1, or 2 undetermined; the window only shows it.
    void StateSet(int state);
    int state() const { return state_; }

protected:
    wxSize DoGetBestSize() const override;
    virtual void Draw(wxDC& dc, const wxRect& rect) const = 0;
    // A click: wxEVT_CHECKBOX unless the kind reports otherwise.
    virtual void Clicked();
    int PushFlags() const;
    bool hot_ = false, pressed_ = false;
    int state_ = 0;

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
};

class Ui2ColourButton : public Ui2DrawnButton {
public:
    Ui2ColourButton(wxWindow* parent, const wxString& label);
    void ColourSet(Ui2Color colour);
    Ui2Color colour() const { return colour_; }

protected:
    void Draw(wxDC& dc, const wxRect& rect) const override;
    void Clicked() override;

private:
    Ui2Color colour_ = 0;
};

// Open while its state is not 0.
class Ui2Expander : public Ui2DrawnButton {
public:
    Ui2Expander(wxWindow* parent, const wxString& label);

protected:
    wxSize DoGetBestSize() const override;
    void Draw(wxDC& dc, const wxRect& rect) const override;

private:
    int GlyphSide() const;
};

// Pressed when checked; undetermined shows pressed with grey text.
class Ui2Toggle3 : public Ui2DrawnButton {
public:
    Ui2Toggle3(wxWindow* parent, const wxString& label);

protected:
    void Draw(wxDC& dc, const wxRect& rect) const override;
};
