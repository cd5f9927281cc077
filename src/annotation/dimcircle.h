// Radius, diameter and arc-length dimensions: a circle through three referenced points,
// drawn as a centre cross with a radius line and its value, or as a dimension arc
// along the measured arc.
#pragma once
#include "annotation/dimdraw.h"

struct ClipBox;

// Working points: 0..2 the circle points, 3 and 4 the inner and outer end of the radius
// line, 5 the centre, 6 the centre again (arc length), 7 and 8 the ends of the centre
// cross axes.
struct DimCircleWork {
    DimPointRec pts[12];
    double radius;
    double sweep;         // from point 0 to point 2, counter-clockwise in the plane
    double screen_angle;  // of the radius line, inner to outer end
    double beta;          // plane direction of the radius line
    double point1_angle;
};

// The builder behind dim_geometry_build for radius, diameter and arc-length
// dimensions: 0 or -1.
int dim_geom_circular(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                      const DimStyle* style, const DimStyleTexts* texts, double term_size, const ClipBox* clip,
                      int* out_zero, int fail_if_hidden, int* out_hidden);
int dim_geom_radius(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                    const DimStyle* style, const DimStyleTexts* texts, double term_size, const ClipBox* clip,
                    int* out_zero, int fail_if_hidden, int* out_hidden);
int dim_geom_arc_length(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                        const DimStyle* style, const DimStyleTexts* texts, double term_size, const ClipBox* clip,
                        int* out_zero, int fail_if_hidden, int* out_hidden);
// The circle through references 0..2 as the drawing plane (origin at the centre, x
// towards point 0, turned so that x runs along the radius line) and the work points.
// 0, or -1 when the dimension is not shown, a point fails or the points are collinear.
int dim_circle_points(ProjectModel* model, const DimSelector* sel, const ViewTransform* vt, PlaneFrame* plane,
                      DimCircleWork* w, int skip_visibility, int clip_flag, const ClipBox* clip, int fail_if_hidden,
                      int* out_hidden);
// The same for an arc length, with the plane directions of points 0 and 2 and point 6
// at the centre; extra angle 0 and mode 1 always.
int dim_arc_points(ProjectModel* model, const DimSelector* sel, const ViewTransform* vt, PlaneFrame* plane,
                   DimCircleWork* w, int skip_visibility, int clip_flag, const ClipBox* clip, int fail_if_hidden,
                   int* out_hidden, double* start_angle, double* end_angle, double* extra_angle, int* mode);
