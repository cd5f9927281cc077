// The print command: the print dialog, then the chosen sheets printed on the chosen
// printer; the printer is remembered in the sheet the plot view shows.
#pragma once
#include <vector>

struct CmdArg;
struct PrintSettings;
struct ProjectModel;
class wxPrintDialogData;

// Prints the sheets on the data's printer: 0, 1 when the toolkit cancelled, or the job's
// negative code after a printer failure.
int print_sheets(ProjectModel* model, wxPrintDialogData* data, const std::vector<int>& sheets,
                 const PrintSettings& settings);

int print_cmd(ProjectModel* model, int id, CmdArg* arg);
