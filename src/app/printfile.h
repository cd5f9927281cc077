// Printing to a file chosen as the toolkit's file printer: the toolkit prints only on
// real printers without its dialog (it passes over its file printer and takes the
// default queue instead), so the document is written here, with the same job.
#pragma once
#include <string>
#include <vector>

struct PrintPageChoice;
struct PrintSettings;
struct ProjectModel;
class wxPrintDialogData;
class wxString;

// Whether the printer is the toolkit's file printer (its name as its dialog shows it).
bool print_file_printer_name(const wxString& printer);

// The file the data's settings print to: true and the local path and format ("pdf",
// "ps" or "svg") when the chosen printer is the toolkit's file printer.
bool print_file_target(wxPrintDialogData* data, std::string* path, std::string* format);

// The file could not be created or written; the system's error number says why.
enum : int { PRINT_ERR_FILE = -8112 };
// A page range that names none of the printed pages: nothing was printed.
enum : int { PRINT_NO_PAGE = 2 };

// Takes the page range chosen in the toolkit's dialog out of the data's settings into out
// (count 0: every page); the settings then ask for every page, so that the toolkit does
// not choose among the pages a second time.
void print_pages_take(wxPrintDialogData* data, PrintPageChoice* out);

// The pages the job prints on the data's paper: each sheet's first and last page (1-based,
// in the order of sheets) and their number, or the job's negative code. Nothing is printed.
int print_sheet_page_spans(ProjectModel* model, wxPrintDialogData* data, const std::vector<int>& sheets,
                           const PrintSettings& settings, std::vector<int>* first, std::vector<int>* last);

// Writes the chosen pages (null: all) of the sheets into path as the printed pages would
// come out (the paper and its orientation from the data): 0, 1 when there was nothing to
// print, PRINT_NO_PAGE when the range names no printed page, PRINT_ERR_FILE with the system's error number in *error_number, or the job's
// negative code; only a finished document leaves a file behind.
int print_file_write(ProjectModel* model, wxPrintDialogData* data, const std::string& path, const std::string& format,
                     const std::vector<int>& sheets, const PrintSettings& settings,
                     const PrintPageChoice* pages = nullptr, int* error_number = nullptr);
