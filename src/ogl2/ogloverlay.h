// The interactive overlay of one view: what follows the mouse (rubber bands, snap
// markers, the cursor text, the placement frame), drawn on the window's overlay canvas
// after the views' pictures.
#pragma once
#include "ogl2/viewref.h"

struct DisplayRecord;
struct FrameBufferBinding;
struct OverlayCanvas;
struct ProjectModel;
struct ViewAxes;
struct ViewRecord;
struct ViewRect;
struct ViewTransform;

// Draws the overlay of one view and widens dirty (x0, y0, x1, y1, window pixels) by what
// it drew on the canvas; 1 when the caller must upload the canvas's dirty rectangle.
int ogl2_view_overlay_draw(ProjectModel* model, DisplayRecord* display, FrameBufferBinding& binding,
                           OverlayCanvas& canvas, ViewRef view, const ViewRect& rect, ViewRecord& record,
                           ViewTransform& transform, ViewAxes& axes, int* dirty);
