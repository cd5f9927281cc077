// Printing to a file.
#include "app/printfile.h"

#include <cairo-pdf.h>
#include <cairo-ps.h>
#include <cairo-svg.h>
#include <cairo.h>
#include <glib.h>
#include <gtk/gtk.h>

#include <cstdio>
#include <utility>

#include <wx/cmndata.h>
#include <wx/gtk/print.h>
#include <wx/paper.h>

#include "plotgl/plotprint.h"
#include "ui2/uitext.h"

namespace {

// The document is drawn at this virtual resolution, as on a printer.
constexpr double FILE_DPI = 600;

struct FileDoc {
    cairo_surface_t* surface = nullptr;
    cairo_t* cr = nullptr;
    int pages = 0;
};

FileDoc& doc(PrintTarget* t) { return *static_cast<FileDoc*>(t->user); }

bool failed(const FileDoc& d)
{
    return cairo_surface_status(d.surface) != CAIRO_STATUS_SUCCESS || cairo_status(d.cr) != CAIRO_STATUS_SUCCESS;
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
    if ((print.GetOrientation() == wxLANDSCAPE) != (*w > *h)) std::swap(*w, *h);
}

}  // namespace

bool print_file_printer_name(const wxString& printer)
{
    // The toolkit translates the name like the rest of its dialog.
    const char* english = "Print to File";
    return printer == english || printer == wxString::FromUTF8(g_dgettext("gtk30", english));
}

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

int print_file_write(ProjectModel* model, wxPrintDialogData* data, const std::string& path, const std::string& format,
                     const std::vector<int>& sheets, const PrintSettings& settings)
{
    double w = 0, h = 0;
    paper_points(data->GetPrintData(), &w, &h);
    FileDoc d;
    if (format == "ps")
        d.surface = cairo_ps_surface_create(path.c_str(), w, h);
    else if (format == "svg")
        d.surface = cairo_svg_surface_create(path.c_str(), w, h);
    else
        d.surface = cairo_pdf_surface_create(path.c_str(), w, h);
    d.cr = cairo_create(d.surface);
    // User space: the virtual printer's pixels from the paper's top left corner.
    cairo_scale(d.cr, 72 / FILE_DPI, 72 / FILE_DPI);

    PrintTarget t{};
    t.cr = d.cr;
    t.dpi_x = t.dpi_y = FILE_DPI;
    t.physical_w = t.printable_w = w / 72 * FILE_DPI;
    t.physical_h = t.printable_h = h / 72 * FILE_DPI;
    t.user = &d;
    t.start_doc = [](PrintTarget* p, const char16_t* name) {
        FileDoc& f = doc(p);
        if (cairo_surface_get_type(f.surface) == CAIRO_SURFACE_TYPE_PDF)
            cairo_pdf_surface_set_metadata(f.surface, CAIRO_PDF_METADATA_TITLE, ui2_wx_text(name).utf8_str());
        return failed(f) ? PRINT_ERR_PRINTER : 0;
    };
    t.start_page = [](PrintTarget* p) {
        FileDoc& f = doc(p);
        if (f.pages++ > 0) cairo_show_page(f.cr);
        return failed(f) ? PRINT_ERR_PRINTER : 0;
    };
    t.end_page = [](PrintTarget* p) { return failed(doc(p)) ? PRINT_ERR_PRINTER : 0; };
    t.end_doc = [](PrintTarget* p) {
        FileDoc& f = doc(p);
        cairo_show_page(f.cr);
        cairo_surface_finish(f.surface);
        return failed(f) ? PRINT_ERR_PRINTER : 0;
    };
    int r = print_job(model, &t, sheets.data(), int(sheets.size()), settings);
    if (r == 0 && failed(d)) r = PRINT_ERR_PRINTER;
    cairo_destroy(d.cr);
    cairo_surface_finish(d.surface);
    cairo_surface_destroy(d.surface);
    // A stopped document is no document: nothing half written stays behind.
    if (r != 0) std::remove(path.c_str());
    return r;
}
