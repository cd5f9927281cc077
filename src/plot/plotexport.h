// Writing album sheets to files through the file devices: HPGL and DXF a file per page,
// PDF one document. A sheet whose parts-list table overflows gets further pages until
// the table is done. No command selects these devices; tests and scripts do.
#pragma once
#include <cstdint>

struct ProjectModel;

enum : int { PLOT_EXPORT_HPGL = 1, PLOT_EXPORT_DXF = 2, PLOT_EXPORT_PDF = 3 };
// Pages of one sheet at most: a table that never finishes must not fill the disk.
enum : int { PLOT_EXPORT_MAX_PAGES = 1000 };

// Writes the sheets (1-based indexes) in order. HPGL and DXF: <base>_<sheet>.plt or
// .dxf, continuation pages <base>_<sheet>_<page>; PDF: <base>.pdf with the title in its
// information dictionary. The DXF version is 1009 when 0. 0, -8003 for a bad argument
// or sheet, -8006 when a file cannot be opened, or the first write failure.
int plot_export_sheets(ProjectModel* model, int format, const int* sheets, int count, const char* base,
                       const char16_t* title, int dxf_version = 0);
