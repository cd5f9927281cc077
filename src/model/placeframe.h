// The interactive placement frame: a rectangle the user places or turns in a view, in
// view-window units, with the handles drawn around it. The record and its layout (the
// handle positions for a view scale) belong to the document's interaction state; the
// renderer draws it in the view's overlay.
#pragma once
#include <cstdint>

struct PlacementFrame {
    int32_t active;
    double x, y, width, height;  // origin and extents, the frame unrotated
    double angle;                // degrees about the origin
    int32_t handle_mode;         // 1: no knobs
    int32_t rotation_knobs;      // 1: rotation knobs shown
    uint8_t gapped_sides;        // sides stop short of the corners and midpoints
    int32_t side_mark_mode;      // 1: marks at the side middles; 0: the layout's strokes
    int32_t corner_knob_mode;    // 1: no side knobs; not 0: the extra knob on side 2
    int32_t skip_side2;          // side 2 (P2 P3) has no knob
    int32_t highlight;           // corner code 1, 3, 7 or 9 (corner 0, 3, 1, 2); else none
    int32_t pen;
    int32_t line_width;
    int32_t two_knobs;           // the rotation knobs at the left and right sides, not the corners

    // The layout for the last scale (placement_frame_layout).
    double centre[2];
    double hx, hy;                // half sizes of the centre cross
    double side_marks[4][4];      // x0, y0, x1, y1 of each side's inward stroke
    double side_anchor[4][2];     // knob anchor of side k (Pk to Pk+1) and its knob
    double side_knob[4][2];
    double extra_anchor[2], extra_knob[2];
    double rotation_anchor[4][2];  // rotation knobs: two (left, right) or four (corners)
    double rotation_knob[4][2];
    double knob_radius;
    double ring_radius[2];
};

// Corner k (0..3) into out: the origin, then plus the width, plus width and height, plus
// the height, turned by the angle about the origin.
void placement_frame_corner(double* out, const PlacementFrame& frame, int k);
// The layout for a scale in pixels per view-window unit: handle sizes in pixels divided
// by the scale, the centre cross 8 per cent of the frame's extents.
void placement_frame_layout(double scale, PlacementFrame& frame);
