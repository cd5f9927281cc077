// The print dialog: the sheets to print and how they go onto the pages on the program's
// own page, then the toolkit's print dialog for the printer, copies and print to file.
#pragma once
#include <vector>

#include "app/printlogic.h"
#include "ui2/printfix.h"

struct IntList;
struct ProjectModel;

class PlotGdiPrintDlg : public PrintDialogFix {
public:
    // sheet: the one the plot view shows (0 none); its stored printer is offered first.
    PlotGdiPrintDlg(ProjectModel* model, int sheet);
    ~PlotGdiPrintDlg() override;

    int DoModal() override;
    // The checked sheets in ascending order: the count, 0 for none, or a negative code.
    int print_dlg_selected_sheets(IntList* out) const;

    PrintDlgLogic settings;

private:
    ProjectModel* model_;
    int sheet_;
    std::vector<int> checked_;  // the sheets checked when the page was confirmed
};
