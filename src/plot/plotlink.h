// What surrounds a model view on a sheet: its frame (a rectangle or an ellipse), the
// clip shape of that frame, and the detail links: a detail view's area outlined in its
// source view and the connectors between that area and the detail's frame.
#pragma once

struct PlotContext;
struct ProjectModel;

// The frame of a view entity: shape flags (0 none, bit 2 elliptic, else rectangular) and
// its corners c0..c3 as x, y pairs (c1 next to c0 along the first axis, c3 along the
// second; the centre is the midpoint of c0 and c2).
struct PlotViewFrame {
    int shape;
    double corners[8];
};

// Polygon and ellipse through positions 14, 15 (when present), 17 and 18, the distance
// running along the outline; nothing for n < 2. The ellipse is 360 chords.
void plot_draw_polygon(PlotContext* c, int pen, int line_type, int n, const double* points, int closed);
void plot_draw_ellipse(PlotContext* c, int pen, int line_type, const double* corners);
// The frame of the entity's extents mapped onto the sheet.
void plot_view_frame_get(ProjectModel* model, int sheet, int entity, PlotViewFrame* frame);
// The entity's frame clip (kind 1 elliptic, else 0) through position 12: its depth, or 0
// when the entity has no frame shape or the device no clip.
int plot_view_clip_push(ProjectModel* model, PlotContext* c, int sheet, int entity);
// 1 when the point lies outside the frame: an unframed one contains everything, a
// degenerate one nothing; a rectangle counts a tenth of each side around it as inside.
int plot_point_outside_frame(double x, double y, const PlotViewFrame* frame);
// Connectors between the area a (corners in the source view) and the detail frame b on
// the outlines of the two rectangles, or the two outer tangents of the two ellipses;
// only those that start inside the view frame.
void plot_draw_link_rect(PlotContext* c, int pen, int line_type, const double* a, const double* b,
                         const PlotViewFrame* view);
void plot_draw_link_ellipse(PlotContext* c, int pen, int line_type, const double* a, const double* b,
                            const PlotViewFrame* view);
// The detail views of the context's link list whose source is the entity: their areas in
// the source view (inside its clip) and, for details on the same sheet, the links.
void plot_draw_detail_areas(ProjectModel* model, PlotContext* c, int sheet, int entity);
void plot_draw_detail_links(ProjectModel* model, PlotContext* c, int sheet, int entity);
