// The header bar windows: panels of owner-drawn buttons that share the bar's width,
// drawn with the kind-1 themed images. The model bar gives up Material and Shadow when
// narrow, and a button at its right end then lists them; the plot bar shows a window of
// seven sheet buttons around the current sheet.
#pragma once
#include <vector>

#include <wx/font.h>
#include <wx/panel.h>

#include "ui2/kopfbar.h"

struct ProjectModel;

// A push button drawn in the theme; a click sends wxEVT_BUTTON with its command id
// (command ids run beyond the toolkit's window ids).
class Ui2HeaderButton : public wxWindow {
public:
    Ui2HeaderButton(wxWindow* parent, int command, const wxString& label);
    bool AcceptsFocus() const override { return true; }
    int state() const;  // UI2_IMG_* bits
    int command() const { return command_; }
    void Click();
    void DoUpdateWindowUI(wxUpdateUIEvent& event) override;
    // The command's tooltip ("" for none). While the label is drawn cut, the tooltip
    // begins with the whole label.
    void TipSet(const wxString& tip);
    // Draws the button as its paint does and fits the tooltip to the label as drawn;
    // returns that label.
    wxString Draw(wxDC& dc);

private:
    void OnPaint(wxPaintEvent& event);
    void OnMouse(wxMouseEvent& event);
    void OnKey(wxKeyEvent& event);
    // Shows the tooltip, none for "".
    void TipShow(const wxString& tip);
    int command_;
    wxString tip_;
    wxString tip_shown_;
    bool hot_ = false;
    bool pressed_ = false;
};

class Ui2KopfBarBase : public wxPanel {
public:
    Ui2KopfBarBase(wxWindow* parent, int id);
    // The buttons in template order.
    void ButtonsCreate(const HeaderButtonDef* defs, int count);
    // The button of a command id; null when the bar has none.
    Ui2HeaderButton* Button(int command) const;
    // Each button's tooltip from its command's string, in the UI language.
    void TipsSet();
    ~Ui2KopfBarBase() override;
    virtual void OnButtonsPerRow(int) {}
    virtual void Relabel() = 0;
    void DpiChanged(int dpi);
    void LayoutButtons();
    // The commands of the buttons given up for want of room, in bar order: the button at
    // the bar's right end (shown only while there are such) offers them in a menu.
    std::vector<int> OverflowCommands() const;
    wxWindow* overflow_button() const { return more_; }
    int button_width() const { return button_width_; }
    int registered_dpi() const { return registered_dpi_; }
    int bar_id() const { return bar_id_; }

    int bold_id() const { return bold_id_; }

protected:
    friend void ui2_header_bar_bold_set(Ui2KopfBarBase* bar, int id);
    friend int ui2_header_bar_bold_clear(Ui2KopfBarBase* bar);
    void MeasureButtons();
    void RegisterDpi(int dpi);
    void OnSize(wxSizeEvent& event);
    void OnPaint(wxPaintEvent& event);
    void OverflowMenu();
    Ui2HeaderButton* more_ = nullptr;
    int bar_id_;
    wxFont bold_font_;
    int bold_id_ = 0;
    int registered_dpi_ = 0;
    int button_width_ = 1;
};

class Ui2KopfBar : public Ui2KopfBarBase {
public:
    Ui2KopfBar(wxWindow* parent, int id);
    void OnButtonsPerRow(int count) override;
    void Relabel() override;
};

class Ui2KopfBarPlot : public Ui2KopfBarBase {
public:
    Ui2KopfBarPlot(wxWindow* parent, int id, ProjectModel* model);
    void Relabel() override;
    // Shows the sheets around the current one (ui2_plot_header_sheets_update).
    void SheetsUpdate();
    int first_sheet() const { return first_sheet_; }
    // The frame's command update reaches the bar on idle turns: the sheet buttons follow
    // the album there.
    void UpdateWindowUI(long flags = wxUPDATE_UI_NONE) override;

private:
    void OnCommand(wxCommandEvent& event);
    void ChangeMenu();
    ProjectModel* model_;
    int first_sheet_ = 0;
};

// Bold emphasis of one button: nothing for id 0, a missing button or no bold font;
// the clear gives the button the bar's font again and returns the id it forgets.
void ui2_header_bar_bold_set(Ui2KopfBarBase* bar, int id);
int ui2_header_bar_bold_clear(Ui2KopfBarBase* bar);
void ui2_model_header_relabel(Ui2KopfBar* bar);
void ui2_plot_header_relabel(Ui2KopfBarPlot* bar);
// Height of 12 dialog units of the window.
int ui2_dlu12_height(wxWindow* window);
