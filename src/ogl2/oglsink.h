// The OpenGL draw sink: annotation drawing of one view (in view-window units) onto a
// screen batcher, texts onto the view's overlay canvas.
#pragma once
#include "annotation/drawsink.h"
#include "ogl2/oglcantext.h"
#include "ogl2/primbatch.h"

struct DisplayRecord;
struct OverlayCanvas;
struct ProjectModel;

struct GlDrawSink {
    DrawSink base;  // first: the drawers see a DrawSink*
    DrawSinkTable table;
    PrimBatcher batch;
    CanvasTextContext text;
};

// 0, or -1 when the batcher cannot be made (the sink then draws nothing).
int sink_gl_init(ProjectModel* model, GlDrawSink* sink, const DisplayRecord& display, OverlayCanvas* canvas,
                 const ViewRect& rect, const ViewTransform& transform);
void sink_gl_free(GlDrawSink* sink);
