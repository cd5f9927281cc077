// The passes that draw the model's pooled geometry from the GPU store: the depth
// pre-pass, the face pass in an opaque and a transparent run, the A-buffer that collects
// transparent fragments and resolves them per pixel in depth order, the edge pass for
// visible and hidden edges and the point pass. Each pass sets the GL state it needs and
// leaves the defaults behind; a pass whose program is missing draws nothing.
#pragma once
#include <cstdint>

struct ProjectModel;
struct DisplayRecord;
struct ViewRenderState;
struct GpuObjectStore;
struct FrameBufferBinding;
struct ShaderProgram;

// The A-buffer of one sample.
struct ABuffer {
    int width, height;
    int data_width, data_height;  // width, 4 x height
    uint32_t data_texture;        // RGBA32UI: {next, depth bits, RGBA8, coverage} per fragment
    uint32_t head_texture;        // R32UI: last fragment of each pixel, 0 none
    uint32_t counter_buffer;      // atomic counter of fragments
};

// Edge modes: bit 0x10 hidden edges, the low bits the classes drawn.
enum : int { EDGE_MODE_HIDDEN = 0x10 };

// The sides of a view of width x height pixels widened by margin_px, under the column-
// major world-to-clip matrix m, worked out once for the many boxes of a pass.
struct ViewSides {
    double a[4][3], at[4];  // right, left, top, bottom: a . p + at > 0 beyond the side
};
void ogl2_view_sides_init(ViewSides* sides, const double* m, double width, double height, double margin_px);
// 1 when a box (min x y z, max x y z) lies wholly beyond one of the sides, or is empty
// (min x above max x). Near and far are not tested: edges are drawn with depth clamping.
int ogl2_view_sides_beside(const ViewSides* sides, const double* box);
// kind 1 depth only, 2 depth and colour, 0 colour mask only; -1 without a program.
int ogl2_pass_depth_prepass(GpuObjectStore* store, const ViewRenderState* state, int kind, const double* plane);
// The same over the ranges whose world box (min x y z, max x y z) keep(box, ctx) takes
// (any, when null) of the slots whose store flags under slot_mask equal slot_want.
int ogl2_pass_depth_prepass_of(GpuObjectStore* store, const ViewRenderState* state, int kind, const double* plane,
                               int (*keep)(const double* box, void* ctx), void* ctx, uint32_t slot_mask = 0,
                               uint32_t slot_want = 0);
// run 0 opaque, 1 transparent into the A-buffer; -1 without a program.
int ogl2_pass_faces(GpuObjectStore* store, uint32_t render_flags, const ViewRenderState* state, ABuffer& abuffer,
                    int run, int split);
void ogl2_a_buffer_create(ABuffer& abuffer, int width, int height);
void ogl2_a_buffer_free(ABuffer& abuffer);
int ogl2_a_buffer_resolve(const FrameBufferBinding& binding, ABuffer& abuffer);
int ogl2_a_buffer_clear(ABuffer& abuffer);
// The image and uniform bindings of the three uses of the A-buffer (the transparent run
// writes, the resolve reads, the clear empties the heads) and their undoing; undoing the
// write also turns the depth and colour masks on again.
void ogl2_program_abuffer_bind_write(const ShaderProgram* program, const ABuffer& abuffer);
void ogl2_program_abuffer_bind_resolve(const ShaderProgram* program, const ABuffer& abuffer);
void ogl2_program_abuffer_bind_head(const ShaderProgram* program, const ABuffer& abuffer);
void ogl2_program_abuffer_unbind_write();
void ogl2_program_abuffer_unbind_head();
void ogl2_program_abuffer_unbind_images();
int ogl2_pass_edges(GpuObjectStore* store, const ViewRenderState* state, double pen_scale, int mode);
int ogl2_pass_edges_and_section_lines(ProjectModel* model, const DisplayRecord* display,
                                      const ViewRenderState* state);
void ogl2_pass_points(const DisplayRecord* display, const ViewRenderState* state, int mode);
void ogl2_pass_reference_points(const DisplayRecord* display, const ViewRenderState* state, int mode);
void ogl2_pass_point_kind(const DisplayRecord* display, const ViewRenderState* state, int mode, int kind);
// Full-viewport quad of the programs that make their corners from the vertex index
// (A-buffer resolve and clear, panoramas).
void ogl2_fullscreen_fan_draw();
// count vertices of programs that need no attributes, through an empty vertex array.
void ogl2_vertex_index_draw(unsigned mode, int count);
