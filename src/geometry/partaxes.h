// The principal frame and extents of a part.
#pragma once

struct ProjectModel;

// frame: origin and the three axis points (12 doubles); sizes: the extents along
// the axes, longest first; extra: a further measure of the computation. 0, or -1
// for a part without points (outputs zero).
int geom_part_axes_compute(ProjectModel* model, int part, double* sizes, double* frame, double* extra);
// The part's frame as above, computed on each call; 0 or -1.
int geom_part_axes_get(ProjectModel* model, int part, double* frame);
