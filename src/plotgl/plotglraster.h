// The printer's raster tiles drawn by the GL plot device: the sheet rendered off screen
// in the shared GL context, chunk by chunk, on transparent paper, and read back as the
// premultiplied pixels the printer device blends under its vectors.
#pragma once
#include <cstdint>

#include "ogl2/oglcanvas.h"
#include "ogl2/oglfbo.h"

struct PlotGlContext;
struct ProjectModel;

// Off-screen targets a sheet is drawn into: framebuffer, scene and view targets and the
// text canvas, all of one size, made in the current GL context.
struct PlotGlTargets {
    int width, height;
    FrameBuffer fb;
    FrameBufferBinding binding;
    RenderTarget scene, samples[2];
    OverlayCanvas canvas;
    int made;
};
// 0, or -1 when the driver could not make them (free them all the same).
int plotdev_gl_targets_make(PlotGlTargets* t, int width, int height);
void plotdev_gl_targets_free(PlotGlTargets* t);
// The context draws into the targets.
void plotdev_gl_targets_attach(PlotGlContext* c, PlotGlTargets* t);

enum : int {
    PLOTGL_RASTER_NO_CONTEXT = -3,  // no GL context could be made current
    PLOTGL_RASTER_NO_TARGET = -4,   // the off-screen targets could not be made
    PLOTGL_RASTER_BAD_TILE = -5,    // an empty or oversized tile, or a degenerate window
};

// The largest chunk side rendered at once (smaller when the driver's limits are).
constexpr int PLOTGL_RASTER_CHUNK = 1024;

// What the hook's user data may hold; null keeps the defaults.
struct PlotGlRasterOptions {
    int chunk;  // a smaller largest chunk side; 0 the default
};

// The printer device's raster hook (plotprdev.h's PrintRasterFn): window (x0, y0, x1, y1)
// in sheet units onto width x height pixels, top row first, stride 4 x width. The pixels
// are overwritten. user: a PlotGlRasterOptions or null. 0, or one of the codes above.
int plotdev_gl_raster_tile(ProjectModel* model, int sheet, const double* window, int width, int height,
                           int pass_flags, uint8_t* pixels, void* user);
