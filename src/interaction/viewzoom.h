// The zoom rectangle command: a point, then a rubber band from it, and the view's
// window becomes the rectangle (animated unless switched off).
#pragma once
struct ProjectModel;

// 0, or -1 when nothing was zoomed.
int view_zoom_rect_cmd(ProjectModel* model);
// The window (x0, y0, x1, y1) spanned by the point (a, b) and the signed size (w, h).
void view_zoom_rect_window(double a, double b, double w, double h, double* window);
