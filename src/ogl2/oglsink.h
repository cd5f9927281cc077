// The OpenGL draw sink: annotation drawing of one view (in view-window units) onto a
// screen batcher, texts onto the view's overlay canvas through the text drawers.
#pragma once
#include "annotation/drawsink.h"
#include "annotation/textdraw.h"
#include "ogl2/primbatch.h"

struct DisplayRecord;
struct OverlayCanvas;
struct ProjectModel;

enum : int { SINK_GL_NO_TEXT = 1, SINK_GL_NO_VECTORS = 2 };

struct GlDrawSink {
    DrawSink base;  // first: the drawers see a DrawSink*
    PrimBatcher batch;
    TextGraphics graphics;   // the canvas's context; null without a canvas
    TextTransform transform;
    int32_t pass_flags;      // SINK_GL_*, from the display record
};

// The table of the OpenGL sink.
const DrawSinkTable* sink_gl_table();
// 0, or -1 when the batcher cannot be made (the sink then draws no strokes).
int sink_gl_init(ProjectModel* model, GlDrawSink* sink, const DisplayRecord& display, OverlayCanvas* canvas,
                 const ViewRect& rect, const ViewTransform& transform);
void sink_gl_free(GlDrawSink* sink);
// The text transform of a view window on a viewport: offsets -x0, -y0; pixels per view
// unit; pixels per text unit (with the display's pen scale); the window's corners turned
// by the view's rotation as the visible box.
TextTransform sink_gl_text_transform(const ViewRect& rect, const ViewTransform& transform, double pen_scale);
