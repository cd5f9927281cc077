// Coordinate axes of a view: the user coordinate system as one view sees it, the
// planes of the view's kind and of the floor placed in it, and the three positive
// half-axes cut against the floor, near and far planes into sets of segments that the
// render draws at their own stages.
#pragma once

#include <cstdint>

// One piece of a half-axis in homogeneous coordinates; axis 0 marks an empty piece.
struct AxisSegment {
    int32_t axis;  // 1..3, 0 empty
    double p[4];
    double q[4];
};

struct ProjectModel;
struct ViewRecord;
struct ViewTransform;

struct AxisFrame {
    double origin[3];
    double axis1[3], axis2[3], axis3[3];
    double offset;
};

struct ViewAxes {
    int flags;          // 2, 4, 8: axis 1, 2, 3 not seen end-on (all axes shown only)
    int order[3];       // the two in-plane axes and the normal of the view's kind
    double origin[3];
    double axes[3][3];
    double scales[3];
    AxisFrame view_plane;
    AxisFrame floor;
    double view_plane_component;
    double floor_component;
    double factors[2];
};

// Output of the clipping: the pieces of the x, y and z half-axis in each set.
struct AxisLineSets {
    AxisSegment beyond_far_under[3];
    AxisSegment beyond_far_viewer[3];
    AxisSegment visible[6];  // under-floor three, then viewer-side three
    AxisSegment near_under[3];
    AxisSegment near_viewer[3];
    float colors[3][3];
};

void ogl2_view_axes_init(ViewAxes* axes);
void ogl2_axis_frame_place(ProjectModel* model, AxisFrame* frame, int i1, int i2, int i3, double offset);
void ogl2_axes_setup(ProjectModel* model, ViewAxes* axes, const ViewRecord* record, const ViewTransform* vt,
                     uint32_t render_flags);
void ogl2_axes_clip(ProjectModel* model, AxisLineSets* out, const ViewTransform* vt, const ViewAxes* axes);
// Splits a segment by a plane (four values); a piece exactly on the plane goes to the
// positive side for bias > 0, to the negative side otherwise.
void ogl2_axis_segment_split(AxisSegment* negative, AxisSegment* positive, const double* plane,
                             const AxisSegment* segment, int bias);
// Empties pieces that are too short or that run along the viewing axis (eye coordinates).
void ogl2_axis_segments_cull(AxisSegment* segments, int count);
