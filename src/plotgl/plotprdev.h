// The printer plot device: draws a sheet on a printer's cairo context in the print job's
// logical units (scale of them per plot unit, y turned downwards): strokes with round
// pens, fills, dots, texts and pictures. Sheets with shaded views, or printed wholly as a
// raster, get their raster parts from the raster hook first, painted under the vectors.
#pragma once
#include <cairo.h>
#include <cstdint>

#include "plot/plotdev.h"

// Renders the part of the sheet inside window (x0, y0, x1, y1, sheet units) into
// width x height premultiplied BGRA pixels, top row first, stride 4 x width, already
// transparent. pass_flags: 1 leaves texts out, 3 draws only shaded views and pictures.
// 0, or a negative code (the tile then stays transparent).
using PrintRasterFn = int (*)(ProjectModel* model, int sheet, const double* window, int width, int height,
                              int pass_flags, uint8_t* pixels, void* user);
// What renders the tiles: the GL tiles (plotdev_gl_raster_tile) unless a test sets
// another; null leaves the raster parts out.
void plotdev_gdi_raster_hook_set(PrintRasterFn fn, void* user);

constexpr int PRINT_RASTER_TILE = 4096;

struct PlotPrinterContext {
    PlotContext base;
    double scale;      // logical units per plot unit
    double pen_scale;  // extra factor of pen widths
    cairo_t* cr;       // not owned
    int32_t pen_count;
    double* widths;    // owned, by pen id: logical units
    double* colours;   // owned, by pen id: r, g, b 0..1
    int32_t raster_only;
    double raster_pixels;  // device pixels per plot unit, for the raster tiles
    double pixel_logical;  // logical units of one device pixel: the thinnest stroke
    int32_t path_open;     // strokes wait to be drawn
    double last_x, last_y;  // the pen's logical position
};

void plotdev_gdi_init(PlotPrinterContext* c, ProjectModel* model, cairo_t* cr, double scale);
void plotdev_gdi_free(PlotPrinterContext* c);
const PlotDevice* plotdev_gdi();

// The width in plot units a pen prints with on a sheet (the two special pens fixed) and
// its width in logical units: at least 1.
double plotdev_gdi_pen_plot_width(ProjectModel* model, int sheet, int pen);
double plotdev_gdi_pen_logical_width(double plot_width, double scale, double pen_scale);
// Whether the sheet needs the raster pass: an entity with shaded output or the sheet's
// print-as-raster switch.
bool plotdev_gdi_needs_raster(ProjectModel* model, int sheet);
// Strokes waiting in the path are drawn now.
void plotdev_gdi_flush(PlotPrinterContext* c);
