// Model dimensions seen in an album view: the view a plot dimension is laid out in,
// and building its drawing record when it has none.
#pragma once

struct ProjectModel;
struct ViewTransform;

// For album view `view` whose dimension `dim` is attached to a view entity: that
// entity's view into vt, moved by its explosion offset; the view kind, else 0 with vt
// untouched.
int model_dim_extents(ProjectModel* model, ViewTransform* vt, int view, int dim);
// Builds the drawing record of the album view's dimension once: 0, or -1 when the
// build fails. A record already built is left as it is.
int model_dim_geometry_update(ProjectModel* model, int view, int dim);
