// The preview rectangle (rubber band) that the view overlay draws while a rectangle is
// dragged out, kept in the model's interaction state, and the overlay's cross-hair switch.
#pragma once
#include <cstdint>

struct ProjectModel;

struct PreviewRect {
    int32_t kind;  // 0 nothing to draw, 1 shown
    double x, y;   // first corner, view-plane coordinates
    double width, height;  // along the rectangle's own axes, signed
    double angle;          // of the width axis, degrees
    int32_t handles_off;
    int32_t grips;
    uint8_t split_edges;
    int32_t edge_ticks;
    int32_t edge_grips;
    int32_t corner_marks;
    int32_t skip_third_grip;
    int32_t pen;
    int32_t line_width;  // at least 1
    int32_t flat;        // 1 when |height| is below the tolerance
    // Derived by preview_rect_geometry for the drawing, in view-plane units.
    double grip_factor;
    double handle_radius, grip_distance;
    double circle_radius[2];
    double visible_w, visible_h;  // the extents seen along the rectangle's axes
    double centre[2];
    double tick_w, tick_h;
    double centre_ticks[4][2][2];  // start and end of each of the four centre ticks
    double edge_mid[4][2];         // of edges 0-1, 1-2, 2-3, 3-0
    double corner_grips[4][2];
    double rotation_grips[2][2];
    double edge_grip_points[4][2];
    double top_grip[2], top_tip[2];
};

void preview_rect_set(ProjectModel* model, double x, double y, double width, double height, int handles_off,
                      int split_edges, int grips, int edge_ticks, int corner_marks, int skip_third_grip, int pen,
                      double angle);
// The kind of the record, which is cleared (nothing is drawn afterwards).
int view_rubber_band_take(ProjectModel* model);
const PreviewRect* view_rubber_band_get(ProjectModel* model);
// Corner k (0..3: origin, along the width, opposite, along the height) into out[2];
// returns out.
double* preview_rect_corner(double* out, const PreviewRect* rect, int k);
// The derived fields of the record (grips, ticks, circles, top grip) for a view of
// pixels_per_unit pixels per view-plane unit; called before the record is drawn.
void preview_rect_geometry(PreviewRect* rect, double pixels_per_unit);
// Switches the cursor cross-hair of the overlay; the previous state.
int view_crosshair_set(ProjectModel* model, int on);
