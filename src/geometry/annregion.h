// Circles through three points (radius dimensions and measuring) and the screen
// rectangles of annotations, merged where they overlap so that hatchings keep clear.
#pragma once

struct ProjectModel;

// The circle through three points: 0, or 1 for collinear points (radius 0, centre the
// second point). With snap, differences below the tolerance count as 0.
int geom_circle_3pts_2d(double x1, double y1, double x2, double y2, double x3, double y3, double* radius,
                        double* cx, double* cy, int snap);

struct PlaneFrame;
struct Point3;
// The circle through three points in space, in the plane frame through them (no
// snapping): the radius, the centre in *cx, *cy, *cz, the frame in *frame.
double geom_circle_3pts(const double* p1, const double* p2, const double* p3, double* radius, double* cx, double* cy,
                        double* cz, PlaneFrame* frame);
int geom_circle_3pts_records(const Point3* p1, const Point3* p2, const Point3* p3, double* radius, Point3* centre,
                             PlaneFrame* frame);
// The circle through three points spread over list[1..count] (first, about a third and
// about two thirds in, references signed), with snapping; local: in the project's local
// coordinates. The radius; 0 with the centre at the origin for an empty list.
double geom_circle_point_list(ProjectModel* model, int count, const int* list, double* radius, double* cx,
                              double* cy, double* cz, PlaneFrame* frame, int local);
// Rectangles 1..*count (four corners, eight doubles each, rects[8 * (i - 1)]) that
// overlap become their bounding box until no two overlap; *count shrinks.
void geom_rects_merge(int* count, double* rects);

struct ViewTransform;

// The annotation rectangles of one view: rects[8 * i] for i = 0..last (last starts at
// -1), room for `room` of them; bound is the caller's sizing hint (at least 2).
struct GeomRegionList {
    int bound;
    int last;
    int room;
    double* rects;  // owned (mem_heap)
};

// The screen boxes of the texts and dimensions shown in the view (sheet 0: the 3D view;
// else an album view element, whose window drops the boxes outside it); p1, p2 are the
// view's two angles. 0, or -1 when memory runs out (the list is then empty).
int geom_region_point_lists_build(ProjectModel* model, GeomRegionList* out, int view_kind, const ViewTransform* vt,
                                  double p1, double p2, int sheet, int entity);
// The dimension part of the above over slots 1..slots: each dimension shown in the view
// whose drawing geometry builds is appended unless outside the window (while room
// lasts); its computed mark is cleared after appending or a failed build.
void geom_region_dims_collect(ProjectModel* model, int slots, GeomRegionList* list, int view_kind,
                              const ViewTransform* vt, double p1, double p2, int sheet, int entity,
                              const double* window);
// Calls visit for every text and dimension box of the view, with no window test;
// dimensions hidden by the display filter are left out, and a dimension's geometry is
// built only when its computed mark is 0. 0.
using GeomRegionVisit = void (*)(const double* rect, void* ctx);
int geom_regions_visit(ProjectModel* model, int view_kind, double p1, double p2, const ViewTransform* vt,
                       GeomRegionVisit visit, void* ctx, int sheet, int entity);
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
