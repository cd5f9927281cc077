// The print command.
#include "app/printcmd.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <gtk/gtk.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include <wx/dcprint.h>
#include <wx/geometry.h>
#include <wx/graphics.h>
#include <wx/gtk/print.h>
#include <wx/log.h>
#include <wx/modalhook.h>
#include <wx/print.h>

#include "app/printcups.h"
#include "app/printdlg.h"
#include "app/printfile.h"
#include "app/printkeep.h"
#include "app/printlogic.h"
#include "core/enc.h"
#include "core/list.h"
#include "model/dlgmsg.h"
#include "model/prompt.h"
#include "platform/strtab.h"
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
    SheetPrintout(ProjectModel* model, const wxString& title, std::vector<int> sheets, const PrintSettings& settings,
                  const PrintPageChoice* pages)
        : wxPrintout(title), model_(model), sheets_(std::move(sheets)), settings_(settings), pages_chosen_(pages)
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
        // The toolkit is given the chosen pages only, numbered from 1.
        for (size_t i = 0; i < pages_.size(); ++i) shown_ += print_page_chosen(pages_chosen_, int(i) + 1);
    }

    bool HasPage(int page) override { return page >= 1 && page <= shown_; }

    void GetPageInfo(int* min_page, int* max_page, int* from, int* to) override
    {
        *min_page = *from = 1;
        *max_page = *to = shown_;
    }

    int pages_shown() const { return shown_; }

    bool OnPrintPage(int page) override
    {
        const int recorded = print_page_shown(pages_chosen_, int(pages_.size()), page);
        if (status_ < 0 || recorded < 0) return false;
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
            cairo_set_source_surface(cr, pages_[size_t(recorded)], 0, 0);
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
        shown_ = 0;
    }

    ProjectModel* model_;
    std::vector<int> sheets_;
    PrintSettings settings_;
    const PrintPageChoice* pages_chosen_;
    std::vector<cairo_surface_t*> pages_;
    int shown_ = 0;  // how many of the recorded pages the toolkit prints
    cairo_t* page_cr_ = nullptr;
    int status_ = 0;
};

}  // namespace

// The printout's status first: a job that failed says why better than the toolkit.
int print_result_code(int job_status, int dialog_result)
{
    if (job_status < 0) return job_status;
    if (dialog_result == UI2_PRINT_OK) return 0;
    return dialog_result == UI2_PRINT_CANCEL ? 1 : PRINT_ERR_PRINTER;
}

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

// Keeps what the toolkit logs while it prints (its reason for a failed job) instead of
// showing it in a box of its own: the command shows one message that names the printer.
class LogKept : public wxLog {
public:
    LogKept() : previous_(wxLog::SetActiveTarget(this)) {}
    ~LogKept() override { wxLog::SetActiveTarget(previous_); }
    std::string text;

protected:
    void DoLogTextAtLevel(wxLogLevel level, const wxString& msg) override
    {
        if (level <= wxLOG_Warning) text = msg.utf8_string();
    }

private:
    wxLog* previous_;
};

// Names the toolkit's print operation after the document while the printer runs it: the
// operation exists only inside the print call, and the print server lists the job under
// the name it had when the run began (the toolkit's own is "<program> job #<n>").
class JobName : public wxModalDialogHook {
public:
    JobName(wxPrintDialogData* data, const wxString& name) : data_(data), name_(name.utf8_string()) { Register(); }
    ~JobName() override { Unregister(); }

protected:
    int Enter(wxDialog*) override
    {
        auto* native = static_cast<wxGtkPrintNativeData*>(data_->GetPrintData().GetNativeData());
        if (GtkPrintOperation* op = native ? native->GetPrintJob() : nullptr)
            gtk_print_operation_set_job_name(op, name_.c_str());
        return wxID_NONE;
    }

private:
    wxPrintDialogData* data_;
    std::string name_;
};

// The print server's "pages per side" from the toolkit's dialog, laid out by the program
// itself: the sheets are already turned onto the paper, and the server's own layout turns
// every page again (a landscape sheet came out upside down). The server is asked for one
// page a side while the job runs; the user's choice comes back for the next dialog.
struct ServerPagesPerSide {
    wxPrintDialogData* data;
    int asked = 1;
    std::string server_value;  // the server's own option, as the dialog passes it on
    PrintSettings settings;
    static constexpr const char* kServerKey = "cups-number-up";

    // The settings the printer runs with: the toolkit puts those of its print operation
    // in their place when the job is done.
    GtkPrintSettings* config() const { return config_of(data); }
    static GtkPrintSettings* config_of(wxPrintDialogData* d)
    {
        auto* native = static_cast<wxGtkPrintNativeData*>(d->GetPrintData().GetNativeData());
        return native ? native->GetPrintConfig() : nullptr;
    }
    static int asked_of(wxPrintDialogData* d)
    {
        GtkPrintSettings* c = config_of(d);
        return c ? gtk_print_settings_get_number_up(c) : 1;
    }
    ServerPagesPerSide(wxPrintDialogData* d, const PrintSettings& chosen) : data(d), settings(chosen)
    {
        GtkPrintSettings* c = config();
        asked = asked_of(d);
        if (asked <= 1) return;
        const GtkPageOrientation o = gtk_print_settings_get_orientation(c);
        const GtkNumberUpLayout layout = gtk_print_settings_get_number_up_layout(c);
        const bool down_first = layout == GTK_NUMBER_UP_LAYOUT_TOP_TO_BOTTOM_LEFT_TO_RIGHT ||
                                layout == GTK_NUMBER_UP_LAYOUT_TOP_TO_BOTTOM_RIGHT_TO_LEFT ||
                                layout == GTK_NUMBER_UP_LAYOUT_BOTTOM_TO_TOP_LEFT_TO_RIGHT ||
                                layout == GTK_NUMBER_UP_LAYOUT_BOTTOM_TO_TOP_RIGHT_TO_LEFT;
        print_server_nup_fold(&settings, asked,
                              o == GTK_PAGE_ORIENTATION_LANDSCAPE || o == GTK_PAGE_ORIENTATION_REVERSE_LANDSCAPE,
                              down_first);
        gtk_print_settings_set_number_up(c, 1);
        if (const char* v = gtk_print_settings_get(c, kServerKey)) {
            server_value = v;
            gtk_print_settings_set(c, kServerKey, "1");
        }
    }
    ~ServerPagesPerSide()
    {
        GtkPrintSettings* c = config();
        if (asked <= 1 || !c) return;
        gtk_print_settings_set_number_up(c, asked);
        if (!server_value.empty()) gtk_print_settings_set(c, kServerKey, server_value.c_str());
    }
};

// The toolkit's "Error while printing: <reason>" without its lead.
std::string reason_of(const std::string& logged)
{
    const size_t colon = logged.find(": ");
    std::string r = colon == std::string::npos ? logged : logged.substr(colon + 2);
    while (!r.empty() && (r.back() == '\n' || r.back() == ' ')) r.pop_back();
    return r;
}

}  // namespace

int print_sheets(ProjectModel* model, wxPrintDialogData* data, const std::vector<int>& sheets,
                 const PrintSettings& settings, const PrintPageChoice* pages, PrintFailure* failure)
{
    PrintFailure none;
    PrintFailure& f = failure ? *failure : none;
    std::string path, format;
    if (print_file_target(data, &path, &format)) {
        f.target = path;
        f.file = 1;
        int error = 0;
        const int r = print_file_write(model, data, path, format, sheets, settings, pages, &error);
        if (r == PRINT_ERR_FILE) f.error_number = error;
        return r;
    }
    f.target = data->GetPrintData().GetPrinterName().utf8_string();
    // The toolkit would wait without end for a server that does not answer.
    switch (print_dest_check(data->GetPrintData().GetPrinterName().utf8_str(), PRINT_SERVER_WAIT_MS)) {
    case PRINT_DEST_NO_SERVER: return PRINT_ERR_NO_SERVER;
    case PRINT_DEST_UNKNOWN: return PRINT_ERR_NO_PRINTER;
    default: break;
    }
    // A range names the pages as the program lays them out; a printer given none of them
    // would print nothing without a word.
    std::vector<int> chosen = sheets;
    if (pages && pages->count > 0) {
        std::vector<int> first, last;
        const int n = print_sheet_page_spans(model, data, sheets, settings, &first, &last);
        if (n < 0) return n;
        if (!print_range_names_page(pages, n)) return PRINT_NO_PAGE;
        // The server's pages per side compose those pages: the sheets named go onto the
        // paper together, every composed page printed.
        if (ServerPagesPerSide::asked_of(data) > 1) {
            chosen = print_sheets_named(pages, sheets, first, last);
            if (chosen.empty()) return PRINT_NO_PAGE;
            pages = nullptr;
        }
    }
    const wxString name = doc_name(model, chosen);
    ServerPagesPerSide nup(data, settings);
    SheetPrintout printout(model, name, chosen, nup.settings, pages);
    wxPrinter printer(data);
    bool printed = false;
    {
        LogKept log;
        JobName job(data, name);
        printed = printer.Print(nullptr, &printout, false);
        f.reason = reason_of(log.text);
    }
    if (printout.status() >= 0 && printout.pages_shown() == 0) return PRINT_NO_PAGE;
    return print_result(printout, printed                                                ? UI2_PRINT_OK
                                  : wxPrinter::GetLastError() == wxPRINTER_ERROR ? UI2_PRINT_FAILED
                                                                                 : UI2_PRINT_CANCEL);
}

std::u16string print_failure_text(int code, const PrintFailure& failure)
{
    const std::u16string target = enc_wide_from_utf8(failure.target);
    switch (code) {
    case PRINT_ERR_FILE:
        return strtab_filled(61101, {target, enc_wide_from_utf8(std::strerror(failure.error_number))});
    case PRINT_ERR_MEMORY:
        return strtab_filled(61102, {});
    case PRINT_ERR_NO_SERVER:
        return strtab_filled(61103, {target});
    case PRINT_ERR_NO_PRINTER:
        return strtab_filled(61104, {target});
    default:
        if (failure.file) return strtab_filled(61105, {target});
        if (failure.reason.empty()) return strtab_filled(61107, {target});
        return strtab_filled(61106, {target, enc_wide_from_utf8(failure.reason)});
    }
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
    PrintPageChoice pages;
    print_pages_take(&dlg.data(), &pages);
    PrintFailure failure;
    const int r = print_sheets(model, &dlg.data(), sheets, settings, &pages, &failure);
    if (r < 0) {
        // One message that names the file or the printer and says why.
        dlg_message_text_show(print_failure_text(r, failure).c_str(), 0, 0, nullptr);
        return r;
    }
    if (r == PRINT_NO_PAGE) {
        dlg_message_text_show(strtab_load(61108), 0, 0, nullptr);
        return 0;
    }
    if (r > 0) {  // nothing to print
        app_prompt_clear();
        return 0;
    }
    print_settings_keep(model, shown, &dlg.data());
    return 0;
}
