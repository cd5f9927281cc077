// Linear and length dimensions: a distance along a view axis, a model axis, a given
// direction or in the view plane, with the dimension line offset along a second
// direction.
#pragma once
#include "annotation/dimdraw.h"

struct ClipBox;

// The builder behind dim_geometry_build for the linear family: 0 or -1.
int dim_geom_linear(ProjectModel* model, const DimSelector* sel, DimDrawCache* c, DimRecord* r,
                    const DimStyle* style, const DimStyleTexts* texts, int two_views, double term_size,
                    const ClipBox* clip, int* out_zero, int fail_if_hidden, int* out_hidden);
// The measuring core: points, directions, drawing plane, angles and value into w.
int dim_geom_linear_core(ProjectModel* model, const DimSelector* sel, const ViewTransform* views, PlaneFrame* plane,
                         DimLinearWork* w, int skip_visibility, int clip_flag, const ClipBox* clip, int fail_if_hidden,
                         int* out_hidden);
