// Printing to a file chosen as the toolkit's file printer: the toolkit prints only on
// real printers without its dialog (it passes over its file printer and takes the
// default queue instead), so the document is written here, with the same job.
#pragma once
#include <string>
#include <vector>

struct PrintSettings;
struct ProjectModel;
class wxPrintDialogData;
class wxString;

// Whether the printer is the toolkit's file printer (its name as its dialog shows it).
bool print_file_printer_name(const wxString& printer);

// The file the data's settings print to: true and the local path and format ("pdf",
// "ps" or "svg") when the chosen printer is the toolkit's file printer.
bool print_file_target(wxPrintDialogData* data, std::string* path, std::string* format);

// Writes the sheets into path as the printed pages would come out (the paper and its
// orientation from the data): 0, 1 when there was nothing to print, or the job's
// negative code; only a finished document leaves a file behind.
int print_file_write(ProjectModel* model, wxPrintDialogData* data, const std::string& path, const std::string& format,
                     const std::vector<int>& sheets, const PrintSettings& settings);
