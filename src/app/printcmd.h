// The print command: the print dialog, then the chosen sheets printed on the chosen
// printer; the printer is remembered in the sheet the plot view shows.
#pragma once
#include <vector>

struct CmdArg;
struct PrintSettings;
struct ProjectModel;
class PrintDialogFix;
class wxPrintDialogData;

enum : int {
    PRINT_ERR_NO_SERVER = -8110,   // no print server answered; nothing was printed
    PRINT_ERR_NO_PRINTER = -8111,  // the server does not know the printer
};

// The code of a print from the job's status and the toolkit's answer (UI2_PRINT_*): the
// job's negative code when it failed, else 0 printed, 1 cancelled, PRINT_ERR_PRINTER
// when the toolkit failed.
int print_result_code(int job_status, int dialog_result);

// Prints the sheets on the printer chosen in the toolkit's print dialog of dialog (its
// data holds the choices afterwards): 0, 1 when the dialog was cancelled, or a negative
// code after a printer failure.
int print_sheets_dialog(ProjectModel* model, PrintDialogFix* dialog, const std::vector<int>& sheets,
                        const PrintSettings& settings);

// Prints the sheets on the data's printer without a dialog (the toolkit's file printer:
// into its file): 0, 1 when the toolkit cancelled, PRINT_ERR_NO_SERVER or
// PRINT_ERR_NO_PRINTER before anything printed, or the job's negative code after a
// printer failure.
int print_sheets(ProjectModel* model, wxPrintDialogData* data, const std::vector<int>& sheets,
                 const PrintSettings& settings);

int print_cmd(ProjectModel* model, int id, CmdArg* arg);
