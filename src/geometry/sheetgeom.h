// Geometry of the elements of album sheets: their frame corners in sheet coordinates
// (cached in the element), the view set-up of a view element clipped to the sheet's
// drawing area, and the triangles with texture coordinates of a graphics element's
// filled polygons.
#pragma once
#include <cstdint>

struct ProjectModel;
struct HatchPattern;
struct ViewTransform;
struct ViewRecord;

// One triangle of a graphics record's filled polygons: corners are the record's own
// vertex numbers, counter-clockwise.
struct GeomGraphicsTri {
    int32_t a, b, c, polygon;
};

// Corners are four (x, y) pairs, eight doubles. Stale corners are made again from the
// element's extents rectangle, mapped onto the sheet by its kind. A parts-list table's
// extents are the frame its layout stored last; plot_entity_frame_get (plot/plottable.h)
// lays a stale table out again first, so the plot code and the views above it call that.
void geom_sheet_element_frame_get(ProjectModel* model, int sheet, int entity, double* corners);
double geom_sheet_corners_to_sheet(ProjectModel* model, int sheet, int entity, const double* in, double* out);
double geom_local_mm_corners_to_sheet(ProjectModel* model, int sheet, int entity, const double* in, double* out);
double geom_sheet_corners_to_local_mm(ProjectModel* model, int sheet, int entity, const double* in, double* out);
void geom_sheet_corners_invalidate(ProjectModel* model, int sheet);
// The sheet's drawing area in a view element's own coordinates (turned back by the
// element's rotation, over its scale), cut to the element's extents when it has a frame
// shape: x0, y0, x1, y1. 0, or -1 (zeros) for a missing element.
int geom_sheet_element_window(ProjectModel* model, int sheet, int entity, double* window);
// The view record of a view element (kind: the given one, or the element's when 0): its
// angles or camera, the window left for the caller.
void geom_sheet_element_record(ProjectModel* model, int view_kind, int sheet, int entity, ViewRecord* record);
// The view of a view element (kind: the given one, or the element's when 0) looking at
// that window; extra (the explode factors of x, y, z, or null) widens the model box. 0.
int geom_sheet_element_extents(ProjectModel* model, ViewTransform* vt, int view_kind, int sheet, int entity,
                               const double* extra);

// Point index of the record into out[0..1]; zeros outside the record.
void geom_graphics_point_get(const HatchPattern* g, int index, double* out);
// The y of point 1 of the element's graphics; 0 for a missing element.
double geom_graphics_param1_get(ProjectModel* model, int sheet, int entity);
// The y of point 3, truncated toward zero; 0 without a record or point.
int geom_graphics_param3_get(const HatchPattern* g);
// Triangulates the filled polygons (polygons whose size or vertex numbers leave the
// record are skipped); 0, or -8001 when memory runs out (earlier triangles kept).
int geom_graphics_triangulate(HatchPattern* g);
void geom_graphics_texcoords(HatchPattern* g);
// The record's triangles (1-based) and their texture coordinates, nine doubles per
// triangle {u, v, 1} for its three corners (1-based); null when none.
int geom_graphics_triangle_count(const HatchPattern* g);
const GeomGraphicsTri* geom_graphics_triangles(const HatchPattern* g);
const double* geom_graphics_texcoord_array(const HatchPattern* g);

struct PlotTextPlace;

// The box of text item `item` of a label's graphics record, in the record's millimetres:
// its offset, angle, height, width factor, bold/italic and anchor. The text's width is
// measured once (placeholders expanded for `place`) and kept in the item's block width;
// a block width already there is used as it is. The width; 0 and zeros for no item.
double geom_label_item_box(ProjectModel* model, HatchPattern* label, int item, double* corners,
                           const PlotTextPlace& place);
// The text a label shows: attribute 100 its own first text item, else the attribute of
// the target (index 0: ""). One static buffer, valid until the next call.
const char16_t* geom_label_text(ProjectModel* model, int sheet, int entity, int target_index, int target_kind,
                                int attr);
const char16_t* geom_label_entity_text(ProjectModel* model, int sheet, int entity);
