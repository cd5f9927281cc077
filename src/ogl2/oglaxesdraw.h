// The coordinate axes in the scene: the clipped sets of axis pieces drawn as coloured
// lines at their stages of the render, in eye coordinates.
#pragma once

struct AxisSegment;
struct ProjectModel;
struct ViewRect;
struct ViewRenderState;
struct ViewTransform;
struct ViewAxes;

// Lines of the pieces with an axis number, coloured by it (colors[axis], RGB), with the
// model's axis line width; the caller's transform is loaded again afterwards.
void ogl2_axis_segments_draw(ProjectModel* model, const ViewRect* rect, ViewTransform* vt,
                             const AxisSegment* segments, int count, const float (*colors)[3]);
// One set of three pieces over the model: the transform made an overlay projection.
void ogl2_axes_draw(ProjectModel* model, const ViewRect* rect, ViewTransform* vt, const AxisSegment* segments,
                    const float (*colors)[3]);
// The six pieces in front of the far plane and behind the near one, depth-tested.
void ogl2_axes_draw_depth(ProjectModel* model, const ViewRect* rect, ViewTransform* vt,
                          const ViewRenderState* state);
// Clips the view's axes into the state's sets and takes their colours.
void ogl2_axes_clip_state(ProjectModel* model, const ViewTransform* vt, const ViewAxes* axes,
                          ViewRenderState* state);
