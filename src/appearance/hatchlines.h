// Hatchings of faces as real line segments for plot views: families of parallel lines
// cut by the face's loops, or a symbol pattern tiled over the face and clipped to it,
// appended to a PlotLineList with pen, line type, layer and face.
//
// Points are Point3 arrays, 1-based, in the project's local coordinates; a loop list
// holds signed point references (each loop of a face with holes is followed by its
// first point negated).
#pragma once
#include "core/mathvec.h"

struct ProjectModel;
struct PlotLineList;
struct ViewTransform;

// Bounds that keep a hatching of a huge face at a tiny spacing from running away: lines
// of one family, and tiles x pattern lines of one symbol hatching, per face. Beyond
// them the face gets no further lines.
enum : int { HATCH_LINES_PER_FACE_MAX = 200000, HATCH_TILE_LINES_PER_FACE_MAX = 2000000 };

// Hatch lines of the shown, hatched faces of parts[0..count-1] (entries are negated while
// the walk runs and restored afterwards). p1, p2: the view's two angles. With cut_out,
// texts and dimensions of the view are kept clear.
void hatch_lines_parts(ProjectModel* model, int* parts, int count, int view_kind, double p1, double p2,
                       const ViewTransform* vt, PlotLineList* out, int cut_out, int sheet, int entity);
// One face; the point array may grow by the cut-out corners. regions: 0..last_region,
// eight doubles each.
void hatch_lines_face(ProjectModel* model, int face, int part, Point3** points, int* point_count,
                      int* point_capacity, int last_region, const double* regions, int view_kind, int cut_out,
                      PlotLineList* out, int sheet, int entity, const ViewTransform* vt, int region_room);
// One family of parallel lines at spacing * scale; 0, or -1 when memory runs out.
int hatch_lines_face_pass(ProjectModel* model, int face, int layer, int half_offset, double angle, int type,
                          double spacing, const Point3* points, int view_kind, double scale, int length,
                          const int* loop, int pen, int line_type, PlotLineList* out);
// The symbol pattern tiled over the face; 0, or -1 for no pattern, a degenerate tile
// or no memory.
int hatch_pattern_lines_face(ProjectModel* model, int face, int layer, int pattern, const Point3* points,
                             int orientation_flag, int view_kind, double scale, int length, const int* loop,
                             PlotLineList* out, int pen, int line_type);
// Pairs the crossing points of one line (points[0..n-1]) into segments along the line;
// the points are sorted in place. -1 when the list cannot grow, else 0.
int hatch_line_pairs_emit(int face, int layer, int n, Point3* points, int pen, int line_type, PlotLineList* out,
                          int type, const Point3* direction, int view_kind, double screen_angle);
