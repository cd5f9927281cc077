// Printing album sheets: one print document per job on a printer's cairo context, each
// sheet placed in a cell of its page (n-up), turned, zoomed and centred there, and drawn
// through the printer device. A parts-list table that does not fit continues on further
// pages. Logical units are 1/16 of a device pixel; the device has a virtual resolution.
#pragma once
#include <cairo.h>
#include <cstdint>

struct PlotContext;
struct ProjectModel;

// What the job needs of a printer. The owner sets cr up so that its user space is the
// printer's device pixels (origin top left of the physical paper, y down); start_page
// may hand a fresh context for each page, set up the same way. Page and document calls
// answer 0, or a negative code when the printer failed.
struct PrintTarget {
    cairo_t* cr;
    double dpi_x, dpi_y;              // device pixels per inch
    double physical_w, physical_h;    // the paper in device pixels
    double printable_w, printable_h;  // the printable area in device pixels
    double offset_x, offset_y;        // its top left corner on the paper
    int (*start_doc)(PrintTarget* t, const char16_t* name);
    int (*start_page)(PrintTarget* t);
    int (*end_page)(PrintTarget* t);
    int (*end_doc)(PrintTarget* t);
    void (*abort_doc)(PrintTarget* t);  // may be absent
    // May be absent: each sheet's place is known (its first page started, done 0) and
    // the sheet is drawn (done 1), which tells a counting target the pages of each sheet.
    void (*sheet_mark)(PrintTarget* t, int done);
    void* user;
};

// The job's settings: zoom -1 fits each sheet into its cell, else the factor; rotation
// -1 automatic, 0 none, 1 90 degrees counter-clockwise, 2 180, 3 90 clockwise; centre
// 0/1; columns and rows 1..8; order 0 line by line, 1 column by column.
struct PrintSettings {
    double zoom = 1.0;
    int32_t rotation = 0;
    int32_t centre = 0;
    int32_t columns = 1, rows = 1;
    int32_t order = 0;
};

enum : int {
    PRINT_ERR_PRINTER = -8101,  // the printer or its surface failed; the document was stopped
    PRINT_ERR_MEMORY = -8102,
};
// A sheet whose tables never finish stops after this many pages.
enum : int { PRINT_MAX_PAGES_PER_SHEET = 1000 };

// Prints the sheets (1-based) in order: 0, 1 when nothing was to print (no sheets), or
// PRINT_ERR_PRINTER after the document was stopped on a printer failure.
int print_job(ProjectModel* model, PrintTarget* target, const int* sheets, int count, const PrintSettings& settings);

// The document's name: the project's title, with "_" and the sheet's name when exactly
// one sheet is printed; at most 259 units.
void print_doc_name(ProjectModel* model, const int* sheets, int count, char16_t* out, int size);

// Where one sheet goes: the cell of page slot n, the effective rotation and zoom, and the
// world transform from the sheet's logical units (turned first, then zoomed, centred
// and moved into its cell). W, H: the sheet's size; cell size in plot units; s logical
// units per plot unit.
struct PrintPlacement {
    int32_t rotation;  // 0..3
    double zoom;
    int32_t column, row;
    cairo_matrix_t world;
};
PrintPlacement print_place(double W, double H, int slot, const PrintSettings& settings, double cell_w,
                           double cell_h, double s);

// The turn of a rotation kind for a sheet of a x b logical units (kinds other than 1..3:
// identity).
void print_rotation_xform(cairo_matrix_t* m, int kind, double a, double b);

// Rebuilds the context's clip from the plot context's clip stack, bottom first, each
// shape turned about its centre; the half sizes round to whole logical units.
void print_clip_paths(PlotContext* c, cairo_t* cr, double s);
