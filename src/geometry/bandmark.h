// Direction markers of edge banding: points on a part's outline with a unit direction
// along it and a side code, placed by the banding codes of the outline's edges, and the
// test whether a part is banding only.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct ProjectModel;
struct IntList;

// Adds the part's markers: its marker count after adding, 0 when nothing was added
// (no banding, an edge in state 1 or 4, an outline whose edges do not match its
// points), -1 when the marker list cannot grow.
int banding_markers_build(ProjectModel* model, int part);
// pts[1..n] and edges[1..n] (edge i runs from point i to point i mod n + 1).
int banding_marker_by_code(ProjectModel* model, int part, int n, const int32_t* edges, const Point3* pts);
int banding_markers_by_runs(ProjectModel* model, int part, int n, const int32_t* edges, int32_t* states,
                            const Point3* pts);
// The marker at pts[start] toward pts[next], or for banding type 1 at pts[alt_start]
// toward pts[alt_next]; the side code from the edge.
int banding_marker_add(ProjectModel* model, int part, int edge, int start, int next, int alt_start, int alt_next,
                       const Point3* pts);
// Turns a position code into a point index (*point) or a side index (*side); 1 when
// one was found, else 0. Axes are 0 x, 1 y, 2 z.
int outline_position_find(int code, int reverse, int n, const Point3* pts, int a1, int a2, int* point, int* side);
int outline_nearest_point(int n, const Point3* pts, int a1, int a2, double u, double v, double* distance);
int outline_nearest_side_middle(int* point, int n, const Point3* pts, int a1, int a2, double u, double v);
int outline_longest_side(int n, const Point3* pts, int a1, int a2, int backwards);
// 1 when the part is flat (no faces, or a computed thickness within the tolerance), has
// edges, and every one of them carries banding; the parts lists leave such parts out.
int part_is_banding_only(ProjectModel* model, int part);
// The same test under the name the parts-list exclusion asks it by.
int model_part_is_banding_outline(ProjectModel* model, int part);
