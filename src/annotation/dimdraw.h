// The drawing geometry of dimensions as views need it: building a dimension's drawing
// record for a view, the accessors of the record, and the screen box of its texts.
#pragma once
#include <cstdint>

#include "annotation/dimtab.h"

struct ProjectModel;
struct ViewTransform;
struct ClipBox;

// Names one dimension: of the model (sheet 0) or a plot dimension of a sheet, with the
// sheet whose layer row applies and the view entity it is attached to.
struct DimSelector {
    int32_t sheet, layer_sheet, dim, view_entity;
};

void dim_selector_init(ProjectModel* model, int sheet, int dim, DimSelector* out);
// The normalised kind, 0 and 1 exchanged on an album view turned by about 90 or 270.
int dim_kind_for_view(ProjectModel* model, const DimSelector* selector);

// Builds the dimension's drawing record for the view (angles: the view's elevation and
// azimuth). 0 when it was already built and force is 0, 0 or more when built, -1 on
// failure. out_hidden: the layer is hidden; out_zero: the value is zero. With
// recompute_view an album dimension is laid out with its view entity's own angles.
int dim_geometry_build(ProjectModel* model, const DimSelector* selector, int recompute_view, const ViewTransform* vt,
                       double angle1, double angle2, int force, int* out_hidden, int fail_if_hidden, int* out_zero);
// The record when computed, else built for the dimension's view kind; none when the
// build fails, the layer is hidden or the value is zero.
DimDrawCache* dim_draw_cache_ensure(ProjectModel* model, int sheet, int dim);
// Fills the dependency lists from the references once.
void dim_referenced_parts_collect(ProjectModel* model, int sheet, int dim);

// The computed mark (0: to be built); 0 and nothing for a missing dimension.
int dim_draw_cache_first_get(ProjectModel* model, int dim, int sheet);
void dim_draw_cache_first_set(ProjectModel* model, int dim, int sheet, int value);
int dim_draw_cache_drawable_get(ProjectModel* model, int dim, int sheet);
void dim_draw_cache_drawable_set(ProjectModel* model, int dim, int sheet, int value);
// Two sheet entity indexes stored as persistent ids, and back; nothing for sheet 0.
void dim_draw_cache_entities_set(ProjectModel* model, int sheet, int dim, int first, int second);
void dim_draw_cache_entities_get(ProjectModel* model, int sheet, int dim, int* first, int* second);
// Text placement i (0..5); a bad index reads as absent and writes nothing.
const DimTextPlacement* dim_text_placement_get(const DimDrawCache* c, int i);
int dim_text_placement_anchor_kind(const DimDrawCache* c, int i);  // 1 when absent
// Copies the text (owned); -8001 out of memory, -1 bad index.
int dim_text_placement_set(DimDrawCache* c, int i, const Point3* anchor, double x_offset, double y_offset,
                           const char16_t* text, double height, int anchor_kind);
// Slot 0 also fills slot 1.
void dim_draw_cache_views_store(DimDrawCache* c, const ViewTransform* vt, int index);
void dim_draw_cache_plane_store(ProjectModel* model, int sheet, int dim, const PlaneFrame* frame);

// The four corners of the record's text box on screen: out[0..7].
void dim_text_box_corners(ProjectModel* model, int dim, const ViewTransform* vt, double* out, int sheet);
