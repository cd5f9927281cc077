// Angle dimensions between two lines (four readings, the value written along an arc
// about the lines' meeting point) and the distance of a point from a line.
#pragma once
#include "annotation/dimdraw.h"

struct ClipBox;

// Points: 0, 1 the first line, 2, 3 the second (or 0, 1 the line, 2 the point and 3
// its foot); 4 the vertex; 5, 6 the ends of the arc or the dimension line. Angles are
// drawing-plane degrees.
struct DimAngleWork {
    DimPointRec pts[12];
    double leg1_angle, leg2_angle;
    double between;  // leg 1 to leg 2 counter-clockwise, [0, 360)
    double shown;
};

// The builders behind dim_geometry_build for drawing classes 3 and 34: 0 or -1. A
// zero angle hidden by the options still builds (0) and draws nothing.
int dim_geom_angle(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r, const DimStyle* style,
                   const DimStyleTexts* texts, double term_size, const ClipBox* clip, int fail_if_hidden,
                   int* out_hidden);
int dim_geom_point_line(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                        const DimStyle* style, const DimStyleTexts* texts, double term_size, const ClipBox* clip,
                        int* out_zero, int fail_if_hidden, int* out_hidden);

