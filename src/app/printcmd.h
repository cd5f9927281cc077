// The print command: the print dialog, then the chosen sheets printed on the chosen
// printer; the printer is remembered in the sheet the plot view shows.
#pragma once
#include <string>
#include <vector>

struct CmdArg;
struct PrintPageChoice;
struct PrintSettings;
struct ProjectModel;
class wxPrintDialogData;

enum : int {
    PRINT_ERR_NO_SERVER = -8110,   // no print server answered; nothing was printed
    PRINT_ERR_NO_PRINTER = -8111,  // the server does not know the printer
};

// Where a print failed and why: the file or printer, the system's error number for a
// file, the toolkit's words for a printer.
struct PrintFailure {
    std::string target;
    int file = 0;  // 1: the target is the file printer's file
    int error_number = 0;
    std::string reason;
};

// The code of a print from the job's status and the toolkit's answer (UI2_PRINT_*): the
// job's negative code when it failed, else 0 printed, 1 cancelled, PRINT_ERR_PRINTER
// when the toolkit failed.
int print_result_code(int job_status, int dialog_result);

// Prints the chosen pages (null: all) of the sheets on the data's printer without a
// dialog (the toolkit's file printer: into its file): 0, 1 when the toolkit cancelled,
// PRINT_NO_PAGE when the range names no printed page (counted as the program lays the
// pages out, before a print server's pages per side compose them), PRINT_ERR_NO_SERVER or PRINT_ERR_NO_PRINTER before anything
// printed, PRINT_ERR_FILE when the file could not be written, or the job's negative code
// after a printer failure; failure (may be null) says where and why.
int print_sheets(ProjectModel* model, wxPrintDialogData* data, const std::vector<int>& sheets,
                 const PrintSettings& settings, const PrintPageChoice* pages = nullptr,
                 PrintFailure* failure = nullptr);
// The one message a failed print shows, in the UI language: the file or printer and the reason.
std::u16string print_failure_text(int code, const PrintFailure& failure);

int print_cmd(ProjectModel* model, int id, CmdArg* arg);
