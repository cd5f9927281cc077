// The floor under the model: an infinite plane (the user frame's x-y plane) with a grid
// and a chequered field, drawn in three depth zones around the faces, the model's
// shadow on it as a stencil mark, and the grid of orthographic views on their own plane.
// Stencil bits: 0x10 the shadow falls here, 0x20 faces hide the floor here. Every pass
// draws nothing when the plane is seen edge-on or its program cannot be built.
#pragma once

struct AxisFrame;
struct DisplayRecord;
struct GpuObjectStore;
struct ProjectModel;
struct ShaderProgram;
struct ViewAxes;
struct ViewRecord;
struct ViewRect;
struct ViewRenderState;
struct ViewTransform;

// The frame's x-y plane as a fan of six homogeneous vertices (origin, then the four
// in-plane directions at infinity), moved off the plane away from the eye by a 65536th
// of the view window's width, so that lines lying in it stay in front. With a program its attributes carry position and grid
// coordinate; without one only fixed-function positions are given.
void ogl2_floor_plane_draw(const ShaderProgram* program, const ViewTransform* vt, const AxisFrame* frame,
                           double component);

// Uniform helpers of the plane program (in use).
void ogl2_floor_uniforms_base(ProjectModel* model, int view_kind, const ShaderProgram* program);
void ogl2_floor_uniforms_grid(ProjectModel* model, const ShaderProgram* program);
void ogl2_floor_uniforms_fields(ProjectModel* model, const ShaderProgram* program, const DisplayRecord& display);
void ogl2_floor_uniforms_outside(ProjectModel* model, const ShaderProgram* program, const DisplayRecord& display);
// The floor colour of a level (sRGB, alpha): in the interactive view the blend of the
// theme's pens 25 and 26, darker and greyer by level; in a plot a faint black.
void ogl2_floor_colour(ProjectModel* model, const DisplayRecord& display, double* rgba, int level);

// Marks stencil bit 0x10 where the model's shadow falls on the floor, the sun of the
// display's setting as light. 1 when skipped for a floor seen edge-on, else 0.
int ogl2_pass_shadow_plane(GpuObjectStore* store, const ViewRect* rect, const ViewRecord* record, ViewTransform* vt,
                           const ViewAxes* axes, const DisplayRecord& display, const ViewRenderState* state);
// Which side of the plane (a, b, c, d: a x + b y + c z + d = 0) a box (min x y z, max x
// y z) lies on: 1 wholly where the distance is positive, -1 wholly where it is negative
// (or empty), 0 across it or too near it to tell in single precision.
int ogl2_box_plane_side(const double* plane, const double* box);
// Draws the model projected along light (w 0 for a direction) onto the floor, only the
// parts on the light's side of it, with the current stencil and colour state.
void ogl2_shadow_project(GpuObjectStore* store, const ViewRect* rect, ViewTransform* vt, const ViewAxes* axes,
                         const ViewRenderState* state, const double* light);

// The floor beyond the far plane, over pixels nothing has drawn yet.
void ogl2_pass_floor_grid(ProjectModel* model, const DisplayRecord& display, const ViewTransform* vt,
                          const ViewAxes* axes, int ortho_grid_drawn);
// Stencil bit 0x20 where faces lie in front of the floor (before the depth clear).
void ogl2_pass_floor_depth_mark(ProjectModel* model, const ViewTransform* vt, const ViewAxes* axes);
// The floor inside the depth range, depth-tested and kept off bit 0x20.
void ogl2_pass_floor_after_points(ProjectModel* model, const DisplayRecord& display, const ViewTransform* vt,
                                  const ViewAxes* axes, int ortho_grid_drawn);
// The part of the floor in front of the near plane, over everything.
void ogl2_pass_floor_over_model(ProjectModel* model, const DisplayRecord& display, const ViewTransform* vt,
                                const ViewAxes* axes, int ortho_grid_drawn);
// The grid lines of an axis-parallel view on the plane of the two axes it shows.
void ogl2_pass_ortho_grid(ProjectModel* model, const DisplayRecord& display, int view_kind, const ViewTransform* vt,
                          const ViewAxes* axes);
