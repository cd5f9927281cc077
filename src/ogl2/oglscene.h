// In-scene overlays of a view's render: helpers that belong to the picture, not to the
// mouse (temporary marker points, the kept measurements, light symbols), drawn into the
// view's render target through primitive batchers, their texts on the view's canvas.
#pragma once

struct CanvasTextContext;
struct DisplayRecord;
struct OverlayCanvas;
struct PointBatch;
struct PrimBatcher;
struct ProjectModel;
struct ViewAxes;
struct ViewRecord;
struct ViewRect;
struct ViewTransform;

// The stage: marker points, kept measurements, lights, then the current measurement's
// marker line and the cross-hair, traced step by step. 0.
int ogl2_pass_scene_overlays(ProjectModel* model, const DisplayRecord& display, OverlayCanvas* canvas,
                             const ViewRecord& record, const ViewRect& rect, const ViewTransform& transform,
                             const ViewAxes& axes);

// The model's marker points as sprites of 13 pixels x scale at mid depth, their names on
// the canvas; the point batch is built on first use. groups selects the batch's groups
// (4: the marker points). 1 when points were drawn, else 0.
int ogl2_marker_points_draw(ProjectModel* model, const ViewRect& rect, const ViewTransform& transform, double scale,
                            int groups, const CanvasTextContext* text);
// Drops the marker-point batch (GL context current): the next draw rebuilds it from the
// model's list. Called whenever that list changes.
void ogl2_overlay_reset();
// The point batch as last built (for tests).
const PointBatch& ogl2_marker_point_batch();

// The kept measurements of this view's kind (and of kind 0): line, ticks, arrowheads and
// labels.
void ogl2_measure_list_draw(ProjectModel* model, const ViewRect& rect, const ViewTransform& transform,
                            const DisplayRecord& display, const ViewRecord& record, const CanvasTextContext* text);
// The pen an entry is drawn in by its mode and facing; 0 for a hidden entry.
int ogl2_measure_entry_pen(int mode, int pen, int points_to_viewer);

// Where the corner labels go, in view-window units: text height (mm), the insets, the
// view name's anchor (its upper right corner) and the small axes' size and centre.
struct ViewLabelLayout {
    double text_height;
    double inset_x, inset_y;
    double name_x, name_y;
    double axes_size, axes_x, axes_y;
};
void ogl2_view_label_layout(ProjectModel* model, ViewLabelLayout* out, const ViewRecord& record,
                            const ViewTransform& transform, const DisplayRecord& display,
                            const CanvasTextContext& text);
// The name of a view kind in the UI language ("---" for a kind without one).
const char16_t* ogl2_view_name_text(int kind);
// The view kind's name in the upper right corner, unless the view is animated. 1 drawn.
int ogl2_view_name_draw(ProjectModel* model, const ViewRecord& record, const DisplayRecord& display,
                        const CanvasTextContext& text, const ViewLabelLayout& layout);

// Which lights are selected: installed by the interaction layer; none without it.
using Ogl2LightSelectedFn = int (*)(ProjectModel* model, int part);
Ogl2LightSelectedFn ogl2_light_selection_hook_set(Ogl2LightSelectedFn fn);
// Light symbols while lights are shown: unselected ones in special pen 39, then the
// selected ones over them in special pen 16.
void ogl2_lights_draw(ProjectModel* model, const ViewRecord& record, const ViewRect& rect,
                      const ViewTransform& transform, const DisplayRecord& display);
// One light: a filled disc when on, circle and cross, and its spot cone or sphere.
void ogl2_light_draw(ProjectModel* model, int part, int pen, const ViewRect& rect, const ViewTransform& transform,
                     PrimBatcher* screen, PrimBatcher* scene, int on);

// A cone about unit axis a from apex towards the eye: basis u, w across it, the angle
// between axis and eye direction, and the half-angle about the axis at which the
// silhouette lines touch the base circle. 0 without a frame (degenerate axis); 1 with it,
// and *silhouette 0 when the eye lies inside the cone (no silhouette lines).
struct ConeFrame {
    double a[3], u[3], w[3];
    double eye_angle;
    double silhouette_angle;
    int silhouette;
    int base_faces_eye;
};
int ogl2_cone_frame(const ViewTransform& transform, const double* apex, const double* axis, double half_angle,
                    ConeFrame* out);
void ogl2_spot_cone_draw(PrimBatcher* scene, PrimBatcher* screen, const ViewTransform& transform,
                         const ViewRect& rect, const double* apex, const double* axis, double half_angle,
                         double length);
// The base rim: 37 points from -h to h about the axis (h 180 when the base faces the eye
// or there is no silhouette), and a second full rim at 0.8 of the radius when it faces
// the eye. The rim segments drawn.
int ogl2_cone_rims_draw(PrimBatcher* scene, const ConeFrame& frame, const double* apex, double length,
                        double half_angle);
void ogl2_sphere_silhouette_draw(PrimBatcher* scene, const ViewTransform& transform, const double* centre,
                                 double radius);
