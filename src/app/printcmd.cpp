// The print command.
#include "app/printcmd.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <cmath>
#include <vector>

#include <wx/dcprint.h>
#include <wx/geometry.h>
#include <wx/graphics.h>
#include <wx/print.h>

#include "app/printcups.h"
#include "app/printdlg.h"
#include "app/printfile.h"
#include "app/printkeep.h"
#include "core/list.h"
#include "model/dlgmsg.h"
#include "model/prompt.h"
#include "plotgl/plotprint.h"
#include "plotgl/plotview.h"
#include "ui2/uitext.h"

namespace {

// The paper's top left corner in the user space of a printer's page. The toolkit moves a
// page's origin into its margins by its own rules (a landscape A4 page on a PDF queue:
// 22 pt along its width), which the printer DC's paper rectangle does not know. The
// surface is the paper, so its extents seen through the page's transform are where the
// paper lies; a surface without bounds keeps the DC's rectangle.
wxPoint2DDouble paper_corner(cairo_t* cr, const wxRect& dc_paper)
{
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    cairo_save(cr);
    cairo_reset_clip(cr);
    cairo_clip_extents(cr, &x1, &y1, &x2, &y2);
    cairo_restore(cr);
    const double w = x2 - x1, h = y2 - y1;
    if (!(w > 1 && h > 1 && w < 1e7 && h < 1e7) || !std::isfinite(x1) || !std::isfinite(y1))
        return wxPoint2DDouble(dc_paper.x, dc_paper.y);
    return wxPoint2DDouble(x1, y1);
}

// The toolkit asks for the pages one by one after it knows how many there are, so the
// job first draws every page into a recording of its own; each is played back onto the
// printer's page as it is asked for.
class SheetPrintout : public wxPrintout {
public:
    SheetPrintout(ProjectModel* model, const wxString& title, std::vector<int> sheets, const PrintSettings& settings)
        : wxPrintout(title), model_(model), sheets_(std::move(sheets)), settings_(settings)
    {
    }
    ~SheetPrintout() override { clear(); }

    void OnPreparePrinting() override
    {
        clear();
        int dpi_x = 0, dpi_y = 0, w = 0, h = 0;
        GetPPIPrinter(&dpi_x, &dpi_y);
        GetPageSizePixels(&w, &h);
        // The page's transform is set up only for each page (paper_corner); until then
        // the printer DC's paper rectangle tells the printable area.
        const wxRect paper = GetPaperRectPixels();
        PrintTarget t{};
        t.dpi_x = dpi_x, t.dpi_y = dpi_y;
        t.physical_w = paper.width, t.physical_h = paper.height;
        t.printable_w = w, t.printable_h = h;
        t.offset_x = -paper.x, t.offset_y = -paper.y;
        t.user = this;
        t.start_doc = [](PrintTarget*, const char16_t*) { return 0; };
        t.start_page = [](PrintTarget* p) { return self(p)->record_page(p); };
        t.end_page = [](PrintTarget* p) { return self(p)->finish_page(p); };
        t.end_doc = [](PrintTarget*) { return 0; };
        // The job needs a context before its first page to read the printer's set-up.
        cairo_surface_t* probe = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        t.cr = cairo_create(probe);
        cairo_t* probe_cr = t.cr;
        status_ = print_job(model_, &t, sheets_.data(), int(sheets_.size()), settings_);
        cairo_destroy(probe_cr);  // the pages' contexts are the recordings' own
        cairo_surface_destroy(probe);
    }

    bool HasPage(int page) override { return page >= 1 && page <= int(pages_.size()); }

    void GetPageInfo(int* min_page, int* max_page, int* from, int* to) override
    {
        *min_page = *from = 1;
        *max_page = *to = int(pages_.size());
    }

    bool OnPrintPage(int page) override
    {
        if (status_ < 0 || !HasPage(page)) return false;
        auto* dc = wxDynamicCast(GetDC(), wxPrinterDC);
        if (!dc) return false;
        wxGraphicsContext* gc = wxGraphicsContext::Create(*dc);
        if (!gc) return false;
        auto* cr = static_cast<cairo_t*>(gc->GetNativeContext());
        bool ok = cr != nullptr;
        if (ok) {
            // A document spooled or written as PDF is named after the job.
            cairo_surface_t* target = cairo_get_target(cr);
            if (cairo_surface_get_type(target) == CAIRO_SURFACE_TYPE_PDF)
                cairo_pdf_surface_set_metadata(target, CAIRO_PDF_METADATA_TITLE, GetTitle().utf8_str());
            const wxPoint2DDouble corner = paper_corner(cr, GetPaperRectPixels());
            cairo_save(cr);
            cairo_translate(cr, corner.m_x, corner.m_y);
            cairo_set_source_surface(cr, pages_[size_t(page - 1)], 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
            ok = cairo_status(cr) == CAIRO_STATUS_SUCCESS;
        }
        delete gc;
        if (!ok) status_ = PRINT_ERR_PRINTER;
        return ok;
    }

    int status() const { return status_; }

private:
    static SheetPrintout* self(PrintTarget* t) { return static_cast<SheetPrintout*>(t->user); }

    int record_page(PrintTarget* t)
    {
        cairo_surface_t* s = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
        if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
            cairo_surface_destroy(s);
            return PRINT_ERR_MEMORY;
        }
        pages_.push_back(s);
        if (page_cr_) cairo_destroy(page_cr_);
        page_cr_ = cairo_create(s);
        t->cr = page_cr_;
        return 0;
    }

    int finish_page(PrintTarget* t) { return t->cr && cairo_status(t->cr) == CAIRO_STATUS_SUCCESS ? 0 : -1; }

    void clear()
    {
        if (page_cr_) cairo_destroy(page_cr_);
        page_cr_ = nullptr;
        for (cairo_surface_t* s : pages_) cairo_surface_destroy(s);
        pages_.clear();
    }

    ProjectModel* model_;
    std::vector<int> sheets_;
    PrintSettings settings_;
    std::vector<cairo_surface_t*> pages_;
    cairo_t* page_cr_ = nullptr;
    int status_ = 0;
};

}  // namespace

namespace {

int print_result(const SheetPrintout& printout, int dialog_result)
{
    return print_result_code(printout.status(), dialog_result);
}

wxString doc_name(ProjectModel* model, const std::vector<int>& sheets)
{
    char16_t name[260];
    print_doc_name(model, sheets.data(), int(sheets.size()), name, 260);
    return ui2_wx_text(name);
}

}  // namespace

// The printout's status first: a job that failed says why better than the toolkit.
int print_result_code(int job_status, int dialog_result)
{
    if (job_status < 0) return job_status;
    if (dialog_result == UI2_PRINT_OK) return 0;
    return dialog_result == UI2_PRINT_CANCEL ? 1 : PRINT_ERR_PRINTER;
}

int print_sheets_dialog(ProjectModel* model, PrintDialogFix* dialog, const std::vector<int>& sheets,
                        const PrintSettings& settings)
{
    SheetPrintout printout(model, doc_name(model, sheets), sheets, settings);
    return print_result(printout, dialog->Print(&printout));
}

int print_sheets(ProjectModel* model, wxPrintDialogData* data, const std::vector<int>& sheets,
                 const PrintSettings& settings)
{
    std::string path, format;
    if (print_file_target(data, &path, &format)) return print_file_write(model, data, path, format, sheets, settings);
    // The toolkit would wait without end for a server that does not answer.
    switch (print_dest_check(data->GetPrintData().GetPrinterName().utf8_str(), PRINT_SERVER_WAIT_MS)) {
    case PRINT_DEST_NO_SERVER: return PRINT_ERR_NO_SERVER;
    case PRINT_DEST_UNKNOWN: return PRINT_ERR_NO_PRINTER;
    default: break;
    }
    SheetPrintout printout(model, doc_name(model, sheets), sheets, settings);
    wxPrinter printer(data);
    const bool printed = printer.Print(nullptr, &printout, false);
    return print_result(printout, printed                                                ? UI2_PRINT_OK
                                  : wxPrinter::GetLastError() == wxPRINTER_ERROR ? UI2_PRINT_FAILED
                                                                                 : UI2_PRINT_CANCEL);
}

int print_cmd(ProjectModel* model, int, CmdArg*)
{
    const int shown = plot_display_sheet_index(model);
    PlotGdiPrintDlg dlg(model, shown);
    if (dlg.DoModal() != UI2_PRINT_OK) {
        app_prompt_clear();
        return 0;
    }
    IntList list{};
    const int n = dlg.print_dlg_selected_sheets(&list);
    std::vector<int> sheets;
    for (int i = 1; n > 0 && i <= list.count; ++i) sheets.push_back(list.items[i]);
    list_int_free(&list);
    if (sheets.empty()) return 0;

    const PrintDlgLogic& l = dlg.settings;
    PrintSettings settings;
    settings.zoom = l.zoom;
    settings.rotation = l.rotation;
    settings.centre = l.centre;
    settings.columns = l.columns;
    settings.rows = l.rows;
    settings.order = l.order;
    const int r = print_sheets_dialog(model, &dlg, sheets, settings);
    if (r == PRINT_ERR_NO_SERVER || r == PRINT_ERR_NO_PRINTER) {
        dlg_message_text_show(r == PRINT_ERR_NO_SERVER
                                  ? u"No print server answered. Nothing was printed."
                                  : u"The print server does not know the chosen printer. Nothing was printed.",
                              0, 0, nullptr);
        return r;
    }
    if (r < 0) {
        // The document was stopped; say so rather than leave the user waiting for paper.
        dlg_message_text_show(u"The printer reported an error. The document was not printed completely.", 0, 0,
                              nullptr);
        return r;
    }
    if (r > 0) {  // the printer's dialog was cancelled
        app_prompt_clear();
        return 0;
    }
    print_settings_keep(model, shown, &dlg.data());
    return 0;
}
