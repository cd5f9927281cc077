// The printer and the toolkit's print settings kept with a sheet after a print, and offered
// again by the next print dialog.
#include <gtest/gtest.h>

#include <cups/cups.h>
#include <gtk/gtk.h>

#include <cstring>
#include <string>

#include <wx/cmndata.h>
#include <wx/gtk/print.h>

#include "album/albumsheet.h"
#include "app/printkeep.h"
#include "core/memheap.h"
#include "model/model.h"
#include "support/wxsession.h"

namespace {

GtkPrintSettings* config(wxPrintDialogData& d)
{
    return static_cast<wxGtkPrintNativeData*>(d.GetPrintData().GetNativeData())->GetPrintConfig();
}

std::string blob(ProjectModel* model, int sheet)
{
    SheetPrinterSettings held{};
    sheet_printer_settings_copy(model, sheet, &held);
    std::string s(reinterpret_cast<const char*>(held.bytes), size_t(held.size > 0 ? held.size : 0));
    mem_heap_free(held.bytes);
    return s;
}

struct PrintKeep : ::testing::Test {
    WxSession wx;
    ProjectModel* model = model_static();
    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        model_reset(model, 0, 0);
        ASSERT_GT(album_sheet_add(model), 0);
    }
    void TearDown() override { model_reset(model, 0, 0); }
};

}  // namespace

TEST_F(PrintKeep, APrintsSettingsComeBackWithItsPrinter)
{
    wxPrintDialogData printed;
    printed.GetPrintData().SetPrinterName("Print to File");
    printed.GetPrintData().SetNoCopies(3);
    printed.GetPrintData().ConvertToNative();
    gtk_print_settings_set(config(printed), GTK_PRINT_SETTINGS_OUTPUT_URI, "file:///tmp/kept.pdf");
    print_settings_keep(model, 1, &printed);
    EXPECT_EQ(blob(model, 1).rfind(PRINT_KEEP_MARKER, 0), 0u);

    wxPrintDialogData next;
    ASSERT_EQ(print_settings_restore(model, 1, &next, 500), 1);
    EXPECT_EQ(next.GetPrintData().GetPrinterName(), "Print to File");
    EXPECT_EQ(next.GetPrintData().GetNoCopies(), 3);
    EXPECT_STREQ(gtk_print_settings_get(config(next), GTK_PRINT_SETTINGS_OUTPUT_URI), "file:///tmp/kept.pdf");
    EXPECT_EQ(gtk_print_settings_get(config(next), "ormix-session"), nullptr);
}

// A project file's block stays as it came, and is never read as settings: not even one
// that starts with the marker and names a file to print into.
TEST_F(PrintKeep, AFilesSettingsBlockIsNeverTakenForOurs)
{
    const std::string forged = std::string(PRINT_KEEP_MARKER) + "\nprinter=Print to File\noutput-uri=file:///tmp/forged\n";
    for (const std::string& bytes : {std::string("D\0E\0V\0\x94\x00", 8), forged}) {
        SheetPrinterSettings held{reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), int32_t(bytes.size())};
        sheet_set_printer(model, 1, u"Print to File", &held);
        wxPrintDialogData next;
        EXPECT_EQ(print_settings_restore(model, 1, &next, 500), 1);
        EXPECT_EQ(gtk_print_settings_get(config(next), GTK_PRINT_SETTINGS_OUTPUT_URI), nullptr);
        EXPECT_EQ(blob(model, 1), bytes);
    }
}

// A printer the print server cannot confirm is not offered; the question is bounded.
TEST_F(PrintKeep, APrinterNoServerKnowsIsNotOffered)
{
    sheet_set_printer(model, 1, u"gone", nullptr);
    cupsSetServer("/nonexistent/ormix-cups.sock");
    wxPrintDialogData next;
    EXPECT_EQ(print_settings_restore(model, 1, &next, 500), 0);
    cupsSetServer(nullptr);
    EXPECT_NE(next.GetPrintData().GetPrinterName(), "gone");
}
