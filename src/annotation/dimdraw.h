// The drawing geometry of dimensions as views need it: building a dimension's drawing
// cache for a view, the screen box it takes, its computed mark, and the display filter.
#pragma once
#include <cstdint>

struct ProjectModel;
struct ViewTransform;

// Names one dimension: of the model (sheet 0) or a plot dimension of a sheet.
struct DimSelector {
    int32_t sheet, layer_sheet, dim, view_entity;
};

void dim_selector_init(ProjectModel* model, int sheet, int dim, DimSelector* out);
// Builds the dimension's drawing cache for the view (angles: the view's two parameters).
// 0 when it was already built and force is 0, 0 or more when built, -1 on failure.
int dim_geometry_build(ProjectModel* model, const DimSelector* selector, int recompute_view, const ViewTransform* vt,
                       double angle1, double angle2, int force, int* out_hidden, int fail_if_hidden, int* out_zero);
// The four corners of the dimension's box on screen, from its drawing cache: out[0..7].
double dim_box_screen_corners(ProjectModel* model, int dim, const ViewTransform* vt, double* out, int sheet);
// The computed mark of the drawing cache (0: to be built for the current view); 0 and
// nothing for a missing dimension.
int dim_draw_cache_first_get(ProjectModel* model, int dim, int sheet);
void dim_draw_cache_first_set(ProjectModel* model, int dim, int sheet, int value);
// Filter 1 hides parameter dimensions (flag 2), filter 2 all others, 0 none.
int dim_filter_hides(ProjectModel* model, int dim, int filter);
