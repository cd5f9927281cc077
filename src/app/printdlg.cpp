// The print dialog.
#include "app/printdlg.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/spinctrl.h>
#include <wx/stattext.h>
#include <wx/statbox.h>
#include <wx/utils.h>

#include "album/albumsheet.h"
#include "app/printkeep.h"
#include "core/list.h"
#include "ui2/checklist.h"
#include "ui2/dlgplace.h"
#include "ui2/uicmdid.h"
#include "ui2/uitext.h"

namespace {

// Asks for the sheets and the page layout first, then for the printer. PlotGdiPrintDlg::DoModal
// shows a SheetsPage whose OK handler writes the controls into the PrintDlgLogic that the dialog
// owns as settings; DoModal then copies the checked sheets into checked_ while the page still
// exists, and the toolkit's dialog runs after the page is destroyed. Cancelling the page returns
// UI2_PRINT_CANCEL with checked_ empty, so print_dlg_selected_sheets has sheets to give only after
// a confirmed page. Inside the page, the list's checks decide the state of the all-sheets box and
// of the OK button.
class SheetsPage : public wxDialog {
public:
    SheetsPage(ProjectModel* model, PrintDlgLogic* logic)
        : wxDialog(nullptr, wxID_ANY, wxStripMenuCodes(ui2_wx_string(10695)), wxDefaultPosition,
                   wxDefaultSize, wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
          model_(model), logic_(logic)
    {
        auto* top = new wxBoxSizer(wxVERTICAL);
        auto* sheets = new wxStaticBoxSizer(wxVERTICAL, this, ui2_wx_string(24391));
        list_ = new COmCheckListBoxBlatt(model, sheets->GetStaticBox(), ui2_wx_id(49694), wxDefaultPosition,
                                         wxSize(300, 160));
        // Without wxCHK_ALLOW_3RD_STATE_FOR_USER a click cannot choose the third state;
        // print_dlg_update_all_check sets it from the list's summary.
        all_ = new wxCheckBox(sheets->GetStaticBox(), ui2_wx_id(49695), ui2_wx_string(24392),
                              wxDefaultPosition, wxDefaultSize, wxCHK_3STATE);
        sheets->Add(list_, 1, wxEXPAND | wxALL, 4);
        sheets->Add(all_, 0, wxALL, 4);
        // Of the rows in top, this one alone has proportion 1, so the sheet list takes the extra
        // height when the dialog is enlarged.
        top->Add(sheets, 1, wxEXPAND | wxALL, 6);

        auto* page = new wxStaticBoxSizer(wxVERTICAL, this, ui2_wx_string(21914));
        wxWindow* box = page->GetStaticBox();
        auto* grid = new wxFlexGridSizer(2, 4, 6);
        zoom_ = new wxComboBox(box, ui2_wx_id(42163));
        zoom_->Append(ui2_wx_string(10975));
        for (const char* z : {"0.25", "0.5", "0.647", "0.667", "0.707", "0.75", "1.0", "1.414", "2.0"}) zoom_->Append(z);
        // Index 0 is the entry appended before the loop, so "0.25" is 1 and index 7 is "1.0". A
        // factor inserted before it shifts this number.
        zoom_->SetSelection(7);
        rotation_ = new wxChoice(box, ui2_wx_id(42165));
        rotation_->Append(ui2_wx_string(10975));
        rotation_->Append(ui2_wx_string(21901));
        rotation_->Append(ui2_wx_string(21902));
        rotation_->Append(ui2_wx_string(21903));
        rotation_->Append(ui2_wx_string(21904));
        rotation_->SetSelection(0);
        centre_ = new wxCheckBox(box, ui2_wx_id(42166), ui2_wx_string(21920));
        grid->Add(new wxStaticText(box, ui2_wx_id(42153), ui2_wx_string(21918)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(zoom_, 1, wxEXPAND);
        grid->Add(new wxStaticText(box, ui2_wx_id(42164), ui2_wx_string(21919)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(rotation_, 1, wxEXPAND);
        grid->AddSpacer(0);
        grid->Add(centre_);
        page->Add(grid, 0, wxEXPAND | wxALL, 4);
        page->Add(new wxStaticText(box, ui2_wx_id(42158), ui2_wx_string(21921)), 0,
                  wxALL, 4);
        auto* nup = new wxBoxSizer(wxHORIZONTAL);
        // Both spin controls keep to 1 to 8, so nup_changed and on_ok get no zero or negative
        // count from them.
        columns_ =
            new wxSpinCtrl(box, ui2_wx_id(42167), "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 8, 1);
        rows_ = new wxSpinCtrl(box, ui2_wx_id(42168), "1", wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 1, 8, 1);
        order_ = new wxChoice(box, ui2_wx_id(42161));
        order_->Append(ui2_wx_string(21926));
        order_->Append(ui2_wx_string(21927));
        order_->SetSelection(0);
        // The page starts with one column and one row; print_dlg_on_nup_change enables the order
        // when the logic says that it matters.
        order_->Disable();
        nup->Add(columns_, 0, wxALIGN_CENTER_VERTICAL);
        nup->Add(new wxStaticText(box, ui2_wx_id(42162), ui2_wx_string(21924)), 0,
                 wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
        nup->Add(rows_, 0, wxALIGN_CENTER_VERTICAL);
        nup->Add(order_, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
        page->Add(nup, 0, wxEXPAND | wxALL, 4);
        top->Add(page, 0, wxEXPAND | wxLEFT | wxRIGHT, 6);

        auto* buttons = new wxStdDialogButtonSizer();
        ok_ = new wxButton(this, wxID_OK, ui2_wx_string(24035));
        buttons->AddButton(ok_);
        buttons->AddButton(new wxButton(this, wxID_CANCEL, ui2_wx_string(24036)));
        buttons->Realize();
        top->Add(buttons, 0, wxEXPAND | wxALL, 6);
        SetSizerAndFit(top);

        columns_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { print_dlg_on_nup_change(); });
        rows_->Bind(wxEVT_SPINCTRL, [this](wxSpinEvent&) { print_dlg_on_nup_change(); });
        all_->Bind(wxEVT_CHECKBOX, [this](wxCommandEvent&) { print_dlg_on_all_sheets(); });
        Bind(UI2_EVT_CHECKLIST, &SheetsPage::print_dlg_on_sheet_list_change, this);
        Bind(wxEVT_BUTTON, [this](wxCommandEvent& e) { on_ok(e); }, wxID_OK);
        // print_dlg_on_all_sheets ignores clicks while this is set, so it is cleared once the
        // controls and handlers exist. The update that follows gives the box and the OK button
        // their first state.
        logic_->initialising = 0;
        print_dlg_update_all_check();
    }

    COmCheckListBoxBlatt* list_;

private:
    void print_dlg_on_nup_change()
    {
        const PrintDlgLogic::NupEffect e = logic_->nup_changed(columns_->GetValue(), rows_->GetValue());
        // A fitting layout replaces zoom, rotation and centring chosen earlier; when fit is not
        // set, those three controls keep their values.
        if (e.fit) {
            zoom_->SetSelection(PRINT_ZOOM_AUTOMATIC);
            rotation_->SetSelection(PRINT_ROTATION_NONE);
            centre_->SetValue(true);
        }
        order_->Enable(e.order_enabled);
    }

    void print_dlg_on_sheet_list_change(wxCommandEvent& e)
    {
        e.Skip();
        // The update waits until the current event is handled, so the summary is read after the
        // list's other handlers have run.
        CallAfter([this] { print_dlg_update_all_check(); });
    }

    void print_dlg_on_all_sheets()
    {
        if (logic_->initialising) return;
        // The new checks follow from the list's summary, not from the state the click gave the
        // box; the update afterwards sets the box to match the list.
        list_->SetAllChecks(print_dlg_all_sheets_target(list_->GetCheckSummary()));
        print_dlg_update_all_check();
        list_->Refresh();
    }

    // Has to run after each change of the checks, since nothing else here sets the box or enables
    // OK.
    void print_dlg_update_all_check()
    {
        const int n = sheet_count_of_list();
        const int summary = list_->GetCheckSummary();
        const int state = print_dlg_all_box_state(summary, n);
        all_->Set3StateValue(state == 1 ? wxCHK_CHECKED : state == 2 ? wxCHK_UNDETERMINED : wxCHK_UNCHECKED);
        ok_->Enable(print_dlg_ok_enabled(summary, n));
    }

    int sheet_count_of_list() const { return int(list_->GetItemCount()); }

    void on_ok(wxCommandEvent& e)
    {
        char16_t typed[257];
        // The zoom box is editable, so the logic gets both the index and the text: a typed factor
        // need not match an entry.
        logic_->take_zoom(model_, zoom_->GetSelection(), ui2_wide_text_get(zoom_->GetValue(), typed, 257));
        logic_->take_rotation(rotation_->GetSelection());
        logic_->centre = centre_->GetValue() ? 1 : 0;
        // wxChoice gives -1 when nothing is selected, which is stored as the first order, 0.
        logic_->order = order_->GetSelection() < 0 ? 0 : order_->GetSelection();
        logic_->columns = columns_->GetValue();
        logic_->rows = rows_->GetValue();
        // Skipping lets wxDialog's own OK handler run and end ShowModal; without it the page would
        // stay open.
        e.Skip();
    }

    ProjectModel* model_;
    // Borrowed from PlotGdiPrintDlg, which outlives the page; that is how the values remain after
    // the page is gone.
    PrintDlgLogic* logic_;
    wxCheckBox* all_;
    wxComboBox* zoom_;
    wxChoice* rotation_;
    wxCheckBox* centre_;
    wxSpinCtrl *columns_, *rows_;
    wxChoice* order_;
    wxButton* ok_;
};

}  // namespace

// With sheet 0 the restore returns before it touches the data. With a stored printer name it may
// ask the print server, so construction can block for the bounded wait.
PlotGdiPrintDlg::PlotGdiPrintDlg(ProjectModel* model, int sheet)
    : PrintDialogFix(0, UI2_PRINT_SELECTION | UI2_PRINT_TO_FILE, nullptr), model_(model), sheet_(sheet)
{
    // The printer the shown sheet was last printed on comes first when it still exists.
    print_settings_restore(model, sheet, &data(), PRINT_PRESELECT_WAIT_MS);
}

PlotGdiPrintDlg::~PlotGdiPrintDlg() = default;

int PlotGdiPrintDlg::DoModal()
{
    // A second run that is cancelled must not leave the sheets of the first.
    checked_.clear();
    int r = 0;
    {
        // The program's page is gone before the toolkit's dialog comes up.
        SheetsPage page(model_, &settings);
        ui2_dialog_present(&page);
        if (page.ShowModal() != wxID_OK) return UI2_PRINT_CANCEL;
        IntList sheets{};
        // A negative result copies nothing and ends below as a cancel. IntList counts from 1,
        // hence the loop's start, and the list is freed whatever the result.
        r = page.list_->CollectCheckedSheets(&sheets);
        for (int i = 1; r > 0 && i <= sheets.count; ++i) checked_.push_back(sheets.items[i]);
        list_int_free(&sheets);
    }
    if (r < 0) return UI2_PRINT_CANCEL;
    // Then the toolkit's dialog for the printer.
    return PrintDialogFix::DoModal();
}

// Appends to out without clearing it first. The result is that of the last append, or 0 when
// nothing was checked; after a failure the sheets appended before it stay in out.
int PlotGdiPrintDlg::print_dlg_selected_sheets(IntList* out) const
{
    int r = 0;
    for (int s : checked_)
        if ((r = list_int_append(s, out)) < 0) return r;
    return r;
}
