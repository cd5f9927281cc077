// Printer settings kept with the sheet.
#include "app/printkeep.h"

#include <glib.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include <wx/cmndata.h>
#include <wx/gtk/print.h>

#include "album/albumsheet.h"
#include "app/printcups.h"
#include "app/printfile.h"
#include "core/memheap.h"
#include "ui2/uitext.h"

const char PRINT_KEEP_MARKER[] = "[OrmixPrintSettings]";

namespace {

// A key file of print settings is a few kilobytes; anything far larger is not ours.
constexpr int MAX_KEPT = 1 << 20;

GtkPrintSettings* native_settings(wxPrintDialogData* data)
{
    auto* native = static_cast<wxGtkPrintNativeData*>(data->GetPrintData().GetNativeData());
    return native ? native->GetPrintConfig() : nullptr;
}

// The group name: the marker without its brackets.
std::string marker_group() { return std::string(PRINT_KEEP_MARKER + 1, sizeof PRINT_KEEP_MARKER - 3); }

// Blocks are written only in this session, never into a file: a block from a file that
// carries the marker (and could name a file to print into) does not carry this token.
const char SESSION_KEY[] = "ormix-session";
const std::string& session_token()
{
    static const std::string token = [] {
        gchar* t = g_strdup_printf("%08x%08x%08x%08x", g_random_int(), g_random_int(), g_random_int(), g_random_int());
        std::string s = t;
        g_free(t);
        return s;
    }();
    return token;
}

}  // namespace

void print_settings_keep(ProjectModel* model, int sheet, wxPrintDialogData* data)
{
    char16_t name[SHEET_TEXT_UNITS];
    ui2_wide_text_get(data->GetPrintData().GetPrinterName(), name, SHEET_TEXT_UNITS);
    GtkPrintSettings* config = native_settings(data);
    if (!config) {
        sheet_set_printer(model, sheet, name, nullptr);
        return;
    }
    GKeyFile* keys = g_key_file_new();
    gtk_print_settings_to_key_file(config, keys, marker_group().c_str());
    g_key_file_set_string(keys, marker_group().c_str(), SESSION_KEY, session_token().c_str());
    gsize size = 0;
    gchar* text = g_key_file_to_data(keys, &size, nullptr);
    g_key_file_free(keys);
    SheetPrinterSettings held{};
    // The key file starts with its only group, which is the marker.
    if (text && size > 0 && size < MAX_KEPT && std::strncmp(text, PRINT_KEEP_MARKER, sizeof PRINT_KEEP_MARKER - 1) == 0) {
        held.bytes = reinterpret_cast<uint8_t*>(text);
        held.size = int32_t(size);
    }
    sheet_set_printer(model, sheet, name, held.bytes ? &held : nullptr);
    g_free(text);
}

int print_settings_restore(ProjectModel* model, int sheet, wxPrintDialogData* data, int wait_ms)
{
    char16_t name[SHEET_TEXT_UNITS] = {};
    if (sheet > 0) sheet_printer_name_copy(model, sheet, name);
    if (!name[0]) return 0;
    const wxString printer = ui2_wx_text(name);
    // A printer that no longer exists is not offered: the toolkit would look for it
    // without end.
    if (!print_file_printer_name(printer) && print_dest_check(printer.utf8_str(), wait_ms) != PRINT_DEST_FOUND)
        return 0;
    data->GetPrintData().SetPrinterName(printer);
    SheetPrinterSettings held{};
    sheet_printer_settings_copy(model, sheet, &held);
    const size_t marker = sizeof PRINT_KEEP_MARKER - 1;
    GtkPrintSettings* config = native_settings(data);
    if (config && held.bytes && held.size > int32_t(marker) && held.size < MAX_KEPT &&
        std::memcmp(held.bytes, PRINT_KEEP_MARKER, marker) == 0) {
        GKeyFile* keys = g_key_file_new();
        GtkPrintSettings* kept = nullptr;
        if (g_key_file_load_from_data(keys, reinterpret_cast<const gchar*>(held.bytes), gsize(held.size),
                                      G_KEY_FILE_NONE, nullptr))
            kept = gtk_print_settings_new_from_key_file(keys, marker_group().c_str(), nullptr);
        g_key_file_free(keys);
        if (kept && g_strcmp0(gtk_print_settings_get(kept, SESSION_KEY), session_token().c_str()) == 0) {
            gtk_print_settings_unset(kept, SESSION_KEY);
            gtk_print_settings_set_printer(kept, printer.utf8_str());
            gtk_print_settings_foreach(
                kept, [](const gchar* key, const gchar* value, gpointer to) {
                    gtk_print_settings_set(static_cast<GtkPrintSettings*>(to), key, value);
                },
                config);
            // The dialog starts from the data's own fields: they take the kept values.
            data->GetPrintData().ConvertFromNative();
        }
        if (kept) g_object_unref(kept);
    }
    mem_heap_free(held.bytes);
    return 1;
}
