// View backgrounds: drawn under every view of a window each frame.
#pragma once

struct DisplayRecord;
struct ViewAxes;
struct ViewRect;
struct ViewTransform;

// Into the current viewport; the view data may be null (plot windows).
void ogl2_view_background_draw(const DisplayRecord* display, const ViewAxes* axes, const ViewRect* rect,
                               const ViewTransform* transform);
