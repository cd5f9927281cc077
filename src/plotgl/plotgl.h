// The OpenGL plot device: draws a sheet with the renderer into a window's off-screen
// target. Strokes go through a primitive batcher with the sheet's pen textures, texts
// onto the window's overlay canvas, pictures become textured quads. On screen (device
// kind 0) the paper gets a shadow, its grid, a shaded margin band and a caption.
#pragma once
#include <cstdint>

#include "annotation/textparams.h"
#include "geometry/oglrect.h"
#include "ogl2/oglcantext.h"
#include "ogl2/oglfbo.h"
#include "ogl2/primbatch.h"
#include "plot/plotdev.h"

struct DisplayRecord;
struct Ogl2PlotFrame;
struct OverlayCanvas;
struct ViewRecord;
struct ViewTransform;

// Pass flags.
enum : int32_t { PLOTGL_NO_TEXTS = 1, PLOTGL_NO_VECTORS = 2 };

// A PlotContext with the GL device's tail; the generic part comes first.
struct PlotGlContext {
    PlotContext base;
    ViewRect viewport;                // the pixels the sheet is drawn into
    ViewTransform* sheet_transform;   // its window x0..x1, y0..y1 in sheet units
    int32_t device_kind;              // 0 screen, 1 paper (the raster pass)
    int32_t display_value;            // pixel geometry of every view drawn: the window's, 0 on paper
    int32_t option_flags;             // 0x800 anti-aliasing
    int32_t display_flags_removed, display_flags_added;
    double paper[4];                  // red, green, blue, alpha
    int32_t pass_flags;
    int32_t view_counter;
    FrameBufferBinding* binding;
    FrameBuffer* fb;
    RenderTarget* scene;
    RenderTarget* samples[2];
    OverlayCanvas* canvas;
    PrimBatcher batcher;
    int32_t batcher_live;
    RenderTargetSave saved;
    CanvasTextContext text;  // the caption: sheet units onto the canvas pixels
    TextTransform text_transform;  // annotation texts: sheet units onto the canvas pixels
    // What this drawing put on the canvas: x0, y0, x1, y1 in window pixels (y up), empty
    // while x0 >= x1. Only that part needs uploading, composing and clearing afterwards.
    int32_t canvas_dirty[4];
    // On screen, texts go to the glyph atlas in this scissor box (window pixels) while
    // the canvas's clip is that plain box; a shaped or turned clip leaves them to cairo.
    int32_t text_scissor[4];
    int32_t glyphs_taken;  // the last text went to the atlas
};

// Zeroes the context, the generic start and the GL table: viewport (0, 0, 1, 1), device
// kind 1, white opaque paper, view counter 1, nothing on the canvas. The owner fills the rest.
void plotdev_gl_init(PlotGlContext* c, ProjectModel* model);
// Frees the generic part and zeroes everything.
void plotdev_gl_clear(PlotGlContext* c);
// The plot view's set-up from a window frame: device kind 0, the window's pixel geometry,
// the screen colour of special pen 1 as paper, display flags 0x9400 removed and the
// frame's anti-aliasing added.
void plotdev_gl_from_frame(PlotGlContext* c, ProjectModel* model, const Ogl2PlotFrame* frame);
// Grows the canvas's dirty rectangle by x0, y0, x1, y1 (window pixels, y up).
void plotdev_gl_canvas_dirty_add(PlotGlContext* c, int x0, int y0, int x1, int y1);
// Clips the canvas (the sheet's texts) to the pixels r and every shape of the clip stack.
void plotdev_gl_canvas_clip(PlotGlContext* c, const ViewRect& r);
// Draws the sheet into the frame (the plot view's paint); the canvas part drawn goes to
// the frame's dirty rectangle when it has one.
void plot_gl_sheet_render(ProjectModel* model, const Ogl2PlotFrame* frame, int sheet);

// Renders one model view entity (record: its kind, angles or camera; display zeroed but
// for the section) into the spare target at its pixels on the sheet and lays it onto the
// sheet, cut to its frame where the frame is elliptic or turned; then, with vectors, its
// detail areas inside its clip and its detail links. Nothing when the view misses the
// viewport.
void plotdev_gl_view_setup(PlotGlContext* c, DisplayRecord* display, ViewRecord* record, int sheet, int entity);
// Device positions 3, 6 and 11: the view of the entity's kind, of its section's kind with
// the section in the display record (nothing without a section), of kind 1; each framed
// unless vectors are off.
void plotdev_gl_view_element(PlotContext* c, int sheet, int entity);
void plotdev_gl_section_element(PlotContext* c, int sheet, int entity);
void plotdev_gl_partset_view_element(PlotContext* c, int sheet, int entity);

// A texture over the picture rectangle (lower left (x, y), turned by angle degrees about
// it), cropped to every clip shape above the first; nothing when a clip misses it.
// Filter 1 magnifies to the nearest texel.
void plotdev_gl_textured_quad(PlotGlContext* c, uint32_t texture, double x, double y, double width, double height,
                              double angle, int filter);
// The paper name of a width x height in sheet units (either orientation within 2^-20):
// its string-table id among the 23 standard sizes, or 0 when none matches.
int plotdev_gl_paper_string_id(double width, double height);
// "name (paper); Entities: n" into out (size units).
void plotdev_gl_sheet_caption(ProjectModel* model, int sheet, double width, double height, char16_t* out, int size);
