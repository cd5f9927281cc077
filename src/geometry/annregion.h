// Circles through three points (radius dimensions and measuring) and the screen
// rectangles of annotations, merged where they overlap so that hatchings keep clear.
#pragma once

// The circle through three points: 0, or 1 for collinear points (radius 0, centre the
// second point). With snap, differences below the tolerance count as 0.
int geom_circle_3pts_2d(double x1, double y1, double x2, double y2, double x3, double y3, double* radius,
                        double* cx, double* cy, int snap);
// Rectangles 1..*count (four corners, eight doubles each, rects[8 * (i - 1)]) that
// overlap become their bounding box until no two overlap; *count shrinks.
void geom_rects_merge(int* count, double* rects);

struct ProjectModel;
struct ViewTransform;
struct Point3;

// The annotation rectangles of one view: rects[8 * i] for i = 0..last (last starts at
// -1), room for `room` of them; bound is the caller's sizing hint (at least 2).
struct GeomRegionList {
    int bound;
    int last;
    int room;
    double* rects;  // owned (mem_heap)
};

// The screen boxes of the texts shown in the view (sheet 0: the 3D view; else an album
// view element, whose window drops the boxes outside it). 0, or -1 when memory runs out
// (the list is then empty).
int geom_region_point_lists_build(ProjectModel* model, GeomRegionList* out, int view_kind, const ViewTransform* vt,
                                  int sheet, int entity);
void geom_region_list_free(GeomRegionList* list);
// 1 when the screen rectangle lies entirely outside the element's window (four corners,
// as geom_sheet_element_frame_get gives them); 0 for sheet 0.
int geom_region_rect_outside(ProjectModel* model, const double* rect, const double* window, int sheet, int entity);
// Cuts the regions 0..last that lie, enlarged by 20 %, inside the face's screen outline
// into the loop list loop[1..*length] (room entries) as rectangular holes on the face's
// plane; their corners are appended to the point array, which grows by 100 points when
// fewer than 100 slots are free. Nothing changes when no region fits, room runs out or
// memory runs out. Returns the number of holes cut.
int geom_face_regions_cut(ProjectModel* model, int* loop, int room, int* length, Point3** points, int* point_count,
                          int* point_capacity, int last, const double* regions, const ViewTransform* vt,
                          int region_room);
