// Decorations of a 3-D view drawn by its in-scene overlay stage: part position numbers,
// the picture-plate frame of a camera view, the small axis tripod in the upper right
// corner, and the axis letters and ruler numbers along the view's edges.
#pragma once

struct CanvasTextContext;
struct DisplayRecord;
struct ProjectModel;
struct ViewLabelLayout;
struct ViewRecord;
struct ViewRect;
struct ViewTransform;

// Each part's position number at the projected centre of its box, while position
// numbers are shown. The numbers drawn.
int ogl2_position_numbers_draw(ProjectModel* model, const ViewRecord& record, const ViewTransform& transform,
                               const CanvasTextContext& text);
// The rectangle the camera's picture covers, for a camera view that asks for it. 1 drawn.
int ogl2_picture_frame_draw(ProjectModel* model, const ViewRecord& record, const ViewRect& rect,
                            const ViewTransform& transform, const DisplayRecord& display);
// The tripod of the project's local axes at the layout's place. The axes drawn.
int ogl2_small_axes_draw_at(ProjectModel* model, const ViewRect& rect, const ViewTransform& transform,
                            const DisplayRecord& display, const ViewLabelLayout& layout);
// The same, arrows of length size (view-window units) about (x, y).
int ogl2_small_axes_draw(ProjectModel* model, const ViewRect& rect, const ViewTransform& transform,
                         const DisplayRecord& display, double size, double x, double y);
// Axis letters at the edges the axes leave the window by, and, in the axis-parallel
// views, ruler numbers along the axes. The texts drawn.
int ogl2_view_edge_labels_draw(ProjectModel* model, const ViewRecord& record, const ViewTransform& transform,
                               const DisplayRecord& display, const CanvasTextContext& text, double text_height);
// Where a ray from (x, y) in direction (dx, dy) leaves the window: the point and the
// alignment that keeps a letter there inside (1 left, 7 right, 3 top, 9 bottom edge);
// 0 when the ray does not cross the window.
int ogl2_axis_label_place(const ViewTransform& transform, double x, double y, double dx, double dy, double* out_x,
                          double* out_y);
