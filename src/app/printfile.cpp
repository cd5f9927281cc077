// Printing to a file.
#include "app/printfile.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <cerrno>
#include <cstdio>
#include <utility>
#include <vector>

#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/paper.h>

#include "app/printlogic.h"
#include "plotgl/plotprint.h"
#include "ui2/uitext.h"

namespace {

// The document is drawn at this virtual resolution, as on a printer.
constexpr double FILE_DPI = 600;

// State of one document being written, reached by the job's callbacks through PrintTarget::user.
// The surface also holds its address for file_write, so it must stay in place until the surface is
// destroyed.
struct FileDoc {
    FILE* file = nullptr;
    int error = 0;  // the first write's errno
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    const PrintPageChoice* pages = nullptr;
    // page counts all pages the job starts, shown those that reach the file: with pages 3 to 4
    // chosen out of 5, they end at 5 and 2.
    int page = 0, shown = 0;
    // Pages outside the chosen range are drawn here and dropped.
    cairo_surface_t* scratch = nullptr;
    cairo_t* scratch_cr = nullptr;
};

FileDoc& doc(PrintTarget* t) { return *static_cast<FileDoc*>(t->user); }

// Cairo keeps the first error of a surface or context, so a check after several drawing calls
// still finds a failure in any of them.
bool failed(const FileDoc& d)
{
    return d.error != 0 || cairo_surface_status(d.surface) != CAIRO_STATUS_SUCCESS ||
           cairo_status(d.cr) != CAIRO_STATUS_SUCCESS;
}

cairo_status_t file_write(void* user, const unsigned char* data, unsigned int length)
{
    auto* d = static_cast<FileDoc*>(user);
    // Later writes are refused, so the first error number is kept.
    if (d->error) return CAIRO_STATUS_WRITE_ERROR;
    // Cleared so that an old value is not taken for this write's reason; a failure that sets no
    // errno counts as EIO.
    errno = 0;
    if (std::fwrite(data, 1, length, d->file) != length) {
        d->error = errno ? errno : EIO;
        return CAIRO_STATUS_WRITE_ERROR;
    }
    return CAIRO_STATUS_SUCCESS;
}

// The file's surface: the pages, written through our own stream so that a failure keeps
// the system's reason.
cairo_surface_t* surface_create(FileDoc* d, const std::string& format, double w, double h)
{
    // Any format other than "ps" and "svg" gives a PDF.
    if (format == "ps") return cairo_ps_surface_create_for_stream(file_write, d, w, h);
    if (format == "svg") return cairo_svg_surface_create_for_stream(file_write, d, w, h);
    return cairo_pdf_surface_create_for_stream(file_write, d, w, h);
}

// Directs the job's drawing to the file or to the scratch surface, page by page. Skipped pages are
// counted too, because the chosen range refers to the job's own page numbers.
int page_start(PrintTarget* p)
{
    FileDoc& f = doc(p);
    if (!print_page_chosen(f.pages, ++f.page)) {
        p->cr = f.scratch_cr;
        return 0;
    }
    p->cr = f.cr;
    // A page is emitted when the next chosen one starts, and the last by end_doc. With pages 2 and
    // 4 chosen, page 4 emits page 2 and end_doc emits page 4, so skipped pages leave no blank
    // ones.
    if (f.shown++ > 0) cairo_show_page(f.cr);
    return failed(f) ? PRINT_ERR_PRINTER : 0;
}

// The paper in points, turned for landscape.
void paper_points(const wxPrintData& print, double* w, double* h)
{
    wxSize mm10(2100, 2970);  // A4, when the data names no paper
    if (const wxPrintPaperType* type = wxThePrintPaperDatabase ? wxThePrintPaperDatabase->FindPaperType(print.GetPaperId())
                                                                : nullptr)
        mm10 = type->GetSize();
    else if (print.GetPaperSize().x > 0 && print.GetPaperSize().y > 0)
        mm10 = wxSize(print.GetPaperSize().x * 10, print.GetPaperSize().y * 10);
    *w = mm10.x / 254.0 * 72, *h = mm10.y / 254.0 * 72;
    // Swaps only when shape and orientation disagree. A4 is 2100 / 254 * 72 = 595.3 by 841.9
    // points; landscape makes it 841.9 by 595.3, while paper that is already wide stays as it is.
    if ((print.GetOrientation() == wxLANDSCAPE) != (*w > *h)) std::swap(*w, *h);
}

// Counts the pages the job starts and where each sheet's pages run.
struct PageCount {
    int pages = 0;
    std::vector<int>* first;
    std::vector<int>* last;
};

}  // namespace

// Runs the real job against a recording surface with the paper size and resolution of
// print_file_write, so the pages fall as they would in the file. After a failure the vectors keep
// the marks made up to then.
int print_sheet_page_spans(ProjectModel* model, wxPrintDialogData* data, const std::vector<int>& sheets,
                           const PrintSettings& settings, std::vector<int>* first, std::vector<int>* last)
{
    first->clear(), last->clear();
    double w = 0, h = 0;
    paper_points(data->GetPrintData(), &w, &h);
    cairo_surface_t* scratch = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    cairo_t* cr = cairo_create(scratch);
    PageCount count{0, first, last};
    PrintTarget t{};
    t.cr = cr;
    t.dpi_x = t.dpi_y = FILE_DPI;
    t.physical_w = t.printable_w = w / 72 * FILE_DPI;
    t.physical_h = t.printable_h = h / 72 * FILE_DPI;
    t.user = &count;
    t.start_doc = [](PrintTarget*, const char16_t*) { return 0; };
    // The comma operator counts the page and then returns 0, the code for success.
    t.start_page = [](PrintTarget* p) { return ++static_cast<PageCount*>(p->user)->pages, 0; };
    t.end_page = [](PrintTarget*) { return 0; };
    t.end_doc = [](PrintTarget*) { return 0; };
    // Stores the number of the page started last: marks made during pages 3 and 4 give 3 in first
    // and 4 in last.
    t.sheet_mark = [](PrintTarget* p, int done) {
        auto* c = static_cast<PageCount*>(p->user);
        (done ? c->last : c->first)->push_back(c->pages);
    };
    const int r = print_job(model, &t, sheets.data(), int(sheets.size()), settings);
    cairo_destroy(cr);
    cairo_surface_destroy(scratch);
    return r < 0 ? r : count.pages;
}

bool print_file_printer_name(const wxString& printer)
{
    // The toolkit translates the name like the rest of its dialog.
    const char* english = "Print to File";
    return printer == english || printer == wxString::FromUTF8(g_dgettext("gtk30", english));
}

// path and format are written only when the result is true.
bool print_file_target(wxPrintDialogData* data, std::string* path, std::string* format)
{
    if (!data) return false;
    auto* native = static_cast<wxGtkPrintNativeData*>(data->GetPrintData().GetNativeData());
    GtkPrintSettings* config = native ? native->GetPrintConfig() : nullptr;
    if (!config) return false;
    if (!print_file_printer_name(data->GetPrintData().GetPrinterName())) return false;
    const char* uri = gtk_print_settings_get(config, GTK_PRINT_SETTINGS_OUTPUT_URI);
    gchar* file = uri ? g_filename_from_uri(uri, nullptr, nullptr) : nullptr;
    if (!file) return false;
    *path = file;
    g_free(file);
    const char* f = gtk_print_settings_get(config, GTK_PRINT_SETTINGS_OUTPUT_FILE_FORMAT);
    *format = f && (g_str_equal(f, "ps") || g_str_equal(f, "svg")) ? f : "pdf";
    return true;
}

// Call it once per dialog result: the range is removed from the settings, so a second call would
// find every page chosen.
void print_pages_take(wxPrintDialogData* data, PrintPageChoice* out)
{
    out->count = 0;
    auto* native = data ? static_cast<wxGtkPrintNativeData*>(data->GetPrintData().GetNativeData()) : nullptr;
    GtkPrintSettings* config = native ? native->GetPrintConfig() : nullptr;
    // Choices other than ranges leave count at 0 and the settings unchanged.
    if (!config || gtk_print_settings_get_print_pages(config) != GTK_PRINT_PAGES_RANGES) return;
    gint n = 0;
    GtkPageRange* ranges = gtk_print_settings_get_page_ranges(config, &n);
    for (gint i = 0; i < n && out->count < PRINT_PAGE_RANGES_MAX; ++i) {
        // The toolkit counts from 0; a range it could not read runs backwards.
        if (ranges[i].start < 0 || ranges[i].end < ranges[i].start) continue;
        // Pages 2 to 5 in the dialog arrive as 1 to 4 and are stored as 2 to 5, matching
        // page_start's count from 1.
        out->first[out->count] = ranges[i].start + 1;
        out->last[out->count] = ranges[i].end + 1;
        ++out->count;
    }
    g_free(ranges);
    // A range that names nothing is no range: no page would print.
    if (out->count == 0) out->first[0] = out->last[0] = 0, out->count = 1;
    gtk_print_settings_set_print_pages(config, GTK_PRINT_PAGES_ALL);
}

int print_file_write(ProjectModel* model, wxPrintDialogData* data, const std::string& path, const std::string& format,
                     const std::vector<int>& sheets, const PrintSettings& settings, const PrintPageChoice* pages,
                     int* error_number)
{
    double w = 0, h = 0;
    paper_points(data->GetPrintData(), &w, &h);
    FileDoc d;
    d.pages = pages;
    errno = 0;
    // An existing file is emptied here, before the job has drawn anything.
    d.file = std::fopen(path.c_str(), "wb");
    if (!d.file) {
        if (error_number) *error_number = errno ? errno : EIO;
        return PRINT_ERR_FILE;
    }
    d.surface = surface_create(&d, format, w, h);
    d.cr = cairo_create(d.surface);
    d.scratch = cairo_recording_surface_create(CAIRO_CONTENT_COLOR_ALPHA, nullptr);
    d.scratch_cr = cairo_create(d.scratch);
    // User space: the virtual printer's pixels from the paper's top left corner.
    cairo_scale(d.cr, 72 / FILE_DPI, 72 / FILE_DPI);

    PrintTarget t{};
    t.cr = d.cr;
    t.dpi_x = t.dpi_y = FILE_DPI;
    // Printable and physical size are equal because a file has no unprintable margin. A4 is 2100 /
    // 254 * 600, about 4961 pixels wide, and the scale of 0.12 turns that back into 595.3 points.
    t.physical_w = t.printable_w = w / 72 * FILE_DPI;
    t.physical_h = t.printable_h = h / 72 * FILE_DPI;
    t.user = &d;
    t.start_doc = [](PrintTarget* p, const char16_t* name) {
        FileDoc& f = doc(p);
        // Setting PDF metadata on another kind of surface would put it into an error state, and
        // failed would stop the job.
        if (cairo_surface_get_type(f.surface) == CAIRO_SURFACE_TYPE_PDF)
            cairo_pdf_surface_set_metadata(f.surface, CAIRO_PDF_METADATA_TITLE, ui2_wx_text(name).utf8_str());
        return failed(f) ? PRINT_ERR_PRINTER : 0;
    };
    t.start_page = page_start;
    t.end_page = [](PrintTarget* p) { return failed(doc(p)) ? PRINT_ERR_PRINTER : 0; };
    t.end_doc = [](PrintTarget* p) {
        FileDoc& f = doc(p);
        cairo_show_page(f.cr);
        // Finishing writes the rest of the document through file_write, so the check below also
        // covers those last bytes.
        cairo_surface_finish(f.surface);
        return failed(f) ? PRINT_ERR_PRINTER : 0;
    };
    int r = print_job(model, &t, sheets.data(), int(sheets.size()), settings);
    // Has to come before the context and surface are destroyed, since failed reads both.
    if (r == 0 && failed(d)) r = PRINT_ERR_PRINTER;
    cairo_destroy(d.cr);
    // Needed when the job stopped before end_doc; finishing a second time does nothing. It must
    // precede fclose, because it may still write to the file.
    cairo_surface_finish(d.surface);
    cairo_surface_destroy(d.surface);
    cairo_destroy(d.scratch_cr);
    cairo_surface_destroy(d.scratch);
    errno = 0;
    // Buffered bytes may reach the disk only here, so a full disk can first show at this call; an
    // earlier write error is kept.
    if (std::fclose(d.file) != 0 && !d.error) d.error = errno ? errno : EIO;
    if (r == 0 && d.shown == 0) r = PRINT_NO_PAGE;
    // Comes last because a failed write also breaks the surface and arrives as PRINT_ERR_PRINTER;
    // the file error with its number replaces that.
    if (d.error) r = PRINT_ERR_FILE;
    if (r == PRINT_ERR_FILE && error_number) *error_number = d.error;
    // A stopped document is no document: nothing half written stays behind.
    if (r != 0) std::remove(path.c_str());
    return r;
}
