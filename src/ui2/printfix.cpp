#include "ui2/printfix.h"

#include <gtk/gtk.h>
#include <gtk/gtkunixprint.h>

#include <wx/app.h>
#include <wx/gtk/print.h>
#include <wx/printdlg.h>
#include <wx/weakref.h>

namespace {

// The dialog's owner: the top-level window of the parent, else the application's.
wxWindow* owner_of(wxWindow* parent)
{
    wxWindow* owner = parent ? wxGetTopLevelParent(parent) : nullptr;
    if (!owner && wxTheApp) owner = wxTheApp->GetTopWindow();
    return owner;
}

}  // namespace

PrintDialogFix::PrintDialogFix(int setup_only, int flags, wxWindow* parent)
    : setup_only_(setup_only), parent_(parent)
{
    data_.EnableSelection((flags & UI2_PRINT_SELECTION) != 0);
    data_.EnablePageNumbers((flags & UI2_PRINT_PAGE_NUMBERS) != 0);
    data_.EnablePrintToFile((flags & UI2_PRINT_TO_FILE) != 0);
}

PrintDialogFix::~PrintDialogFix() = default;

int PrintDialogFix::DoModal()
{
    wxWindow* owner = owner_of(parent_);
    // The window may go while the dialog runs; a weak reference says so afterwards.
    wxWeakRef<wxWindow> remembered(owner);
    int result = UI2_PRINT_CANCEL;
    if (setup_only_) {
        wxPageSetupDialogData setup(data_.GetPrintData());
        wxPageSetupDialog dialog(owner, &setup);
        if (dialog.ShowModal() == wxID_OK) {
            data_.SetPrintData(dialog.GetPageSetupDialogData().GetPrintData());
            result = UI2_PRINT_OK;
        }
    } else {
        result = printer_choose(owner);
    }
    // The toolkit leaves the owner disabled when the dialog ends abnormally; the frame
    // must take input again however it ended.
    if (remembered) remembered->Enable();
    return result;
}

int PrintDialogFix::printer_choose(wxWindow* owner)
{
    wxPrintData& print = data_.GetPrintData();
    print.ConvertToNative();
    auto* native = static_cast<wxGtkPrintNativeData*>(print.GetNativeData());
    GtkPrintSettings* config = native ? native->GetPrintConfig() : nullptr;
    if (!config) return UI2_PRINT_CANCEL;
    gtk_print_settings_set_print_pages(config, GTK_PRINT_PAGES_ALL);
    GtkWindow* parent = owner && owner->GetHandle() ? GTK_WINDOW(gtk_widget_get_toplevel(owner->GetHandle())) : nullptr;
    // Titled as the toolkit titles its own print dialog, in its language.
    GtkWidget* dialog = gtk_print_unix_dialog_new(g_dgettext("gtk30", "Print"), parent);
    auto* d = GTK_PRINT_UNIX_DIALOG(dialog);
    gtk_print_unix_dialog_set_settings(d, config);
    GtkPageSetup* page = gtk_page_setup_new();
    if (GtkPaperSize* paper = gtk_print_settings_get_paper_size(config)) {
        gtk_page_setup_set_paper_size(page, paper);
        gtk_paper_size_free(paper);
    }
    gtk_page_setup_set_orientation(page, gtk_print_settings_get_orientation(config));
    gtk_print_unix_dialog_set_page_setup(d, page);
    g_object_unref(page);
    gtk_print_unix_dialog_set_embed_page_setup(d, TRUE);
    // Nothing is left to the program: what the dialog offers beyond the printer's own
    // abilities (pages per side, page sets, scaling, reversing, preview) would be
    // ignored when the sheets are drawn.
    gtk_print_unix_dialog_set_manual_capabilities(d, GtkPrintCapabilities(0));
    gtk_window_set_modal(GTK_WINDOW(dialog), TRUE);
    int result = UI2_PRINT_CANCEL;
    if (gtk_dialog_run(GTK_DIALOG(dialog)) == GTK_RESPONSE_OK) {
        if (GtkPrinter* printer = gtk_print_unix_dialog_get_selected_printer(d)) {
            GtkPrintSettings* chosen = gtk_print_unix_dialog_get_settings(d);
            gtk_print_settings_set_printer(chosen, gtk_printer_get_name(printer));
            GtkPageSetup* setup = gtk_print_unix_dialog_get_page_setup(d);
            gtk_print_settings_set_paper_size(chosen, gtk_page_setup_get_paper_size(setup));
            gtk_print_settings_set_orientation(chosen, gtk_page_setup_get_orientation(setup));
            gtk_print_settings_foreach(
                chosen,
                [](const gchar* key, const gchar* value, gpointer to) {
                    gtk_print_settings_set(static_cast<GtkPrintSettings*>(to), key, value);
                },
                config);
            g_object_unref(chosen);
            print.ConvertFromNative();
            result = UI2_PRINT_OK;
        }
    }
    gtk_widget_destroy(dialog);
    return result;
}
