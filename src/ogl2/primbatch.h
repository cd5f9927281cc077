// The primitive batcher: immediate-mode lines (with pens, widths and dashed line types),
// circles, filled discs and textured triangles collected into one fixed block of 32-byte
// vertices and drawn with one call whenever the kind, width, line type or texture
// changes or the block is full. A short-lived record: build one on the stack for a view,
// draw, free it. Pens travel with each vertex, so a pen change costs no draw call.
#pragma once
#include <cstdint>

#include "geometry/oglrect.h"
#include "ogl2/oglbuffer.h"
#include "geometry/oglview.h"

struct DisplayRecord;
struct ImageInfo;
struct ProjectModel;
struct ViewAxes;

enum : int { PRIM_LINES = 1, PRIM_POINTS = 2, PRIM_TRIANGLES = 3 };
enum : int {
    PRIM_BLOCK_BYTES = 16384,
    PRIM_BLOCK_USED = 16192,  // 192 bytes stay spare
    PRIM_VERTEX_BYTES = 32,   // x, y, z, w, pen, then dash distance or s q, t aspect q, q
};

struct PrimBatcher {
    double line_scale;  // dash distance to line-type pattern units
    int kind;
    unsigned char* start;
    unsigned char* limit;
    unsigned char* write;  // the current point: the next segment's first vertex
    int pen;
    float line_width;
    float point_size;
    int linetype;
    uint32_t triangle_texture;  // 0: pen colour
    // One-entry cache of the last bitmap made a texture. The pixel pointer alone does
    // not name a picture (a new bitmap may reuse a freed one's address): size and a
    // hash of the pixels go with it.
    uint32_t own_texture;
    const uint8_t* own_pixels;
    int32_t own_width, own_height;
    uint64_t own_hash;
    // Each flush streams the block into it; without OpenGL 1.5 or after a failed upload
    // (the buffer then dropped) the arrays read the block in client memory.
    GlArrayBuffer stream;
    ViewRect rect;
    ViewTransform working, saved;
    int64_t draw_calls;  // flushes that drew, for statistics
};

struct PrimTexCorner {
    double u, v, q;
};
// A textured triangle or disc: a picture file (looked up in the texture cache), else a
// bitmap, else the pen colour.
struct TexturedTriangleDesc {
    int pen;
    const char16_t* picture;
    const ImageInfo* image;
    const uint8_t* pixels;  // 32-bit BGRA rows from the bottom
    PrimTexCorner corner[3];
};

// All initialisers: 0, or -1 when the block cannot be allocated (then do not draw).
// Coordinates are model coordinates drawn with the view's transform, never clipped by
// the scene's depth range.
int ogl2_batch_init(ProjectModel* model, PrimBatcher* b, double line_scale, const ViewRect& rect,
                    const ViewTransform& transform);
int ogl2_batch_init_view(ProjectModel* model, PrimBatcher* b, const ViewRect& rect, const ViewTransform& transform,
                         const DisplayRecord& display);
// View-window units (x0..x1, y0..y1 of the transform), flat on the screen.
int ogl2_batch_init_screen(ProjectModel* model, PrimBatcher* b, const ViewRect& rect,
                           const ViewTransform& transform, const DisplayRecord& display);
// Plotter units: dash distances in fortieths of a millimetre.
int ogl2_batch_init_plot(ProjectModel* model, PrimBatcher* b, const ViewRect& rect, const ViewTransform& transform);
// The view's user coordinate system.
int ogl2_batch_init_user_axes(ProjectModel* model, PrimBatcher* b, const ViewRect& rect,
                              const ViewTransform& transform, const ViewAxes& axes, const DisplayRecord& display);
// Flushes, deletes the own texture, frees the block; zeroes b.
void ogl2_batch_free(PrimBatcher* b);
// Draws what is pending and ends the line state (primline.h): the GL state is the
// caller's again. Between batcher calls, draw anything else with GL only after this or
// ogl2_batch_free: the runs the batcher ends itself (full block, a change of kind, width
// or line type) leave the line program and its textures set.
void ogl2_batch_flush(PrimBatcher* b);

void ogl2_batch_pen_set(PrimBatcher* b, int pen, int with_width);
// Width = max(1, the pen's width (0 for pen 0) + addend); a change flushes.
void ogl2_batch_line_width_set(PrimBatcher* b, int pen, int addend);
// A new index flushes; the dash pattern restarts in every case.
void ogl2_batch_line_type_set(PrimBatcher* b, int index);

void ogl2_batch_vertex_add(PrimBatcher* b, double x, double y, double z, double w, double distance);
void ogl2_batch_move_to(PrimBatcher* b, double x, double y, double z, double w, double distance);
void ogl2_batch_move_to_2d(PrimBatcher* b, double x, double y);
void ogl2_batch_move_to_2d_dist(PrimBatcher* b, double x, double y, double distance);
void ogl2_batch_move_to_3d(PrimBatcher* b, double x, double y, double z);
// A direction of a degrees in the x-y plane (w = 0: the vanishing point).
void ogl2_batch_move_to_angle(PrimBatcher* b, double degrees);
void ogl2_batch_line_to(PrimBatcher* b, double x, double y, double z, double w);
void ogl2_batch_line_to_2d(PrimBatcher* b, double x, double y);
void ogl2_batch_line_to_2d_dist(PrimBatcher* b, double x, double y, double distance);
void ogl2_batch_line_to_3d(PrimBatcher* b, double x, double y, double z);
void ogl2_batch_line_to_angle(PrimBatcher* b, double degrees);
void ogl2_batch_segment(PrimBatcher* b, double ax, double ay, double bx, double by);
// n segments; n 0: as many as the working transform wants for r.
void ogl2_batch_circle(PrimBatcher* b, double cx, double cy, double r, int n);
// A circle of r_pixels with two diagonal strokes of 1.5 r either side of the centre.
void ogl2_batch_circle_cross(PrimBatcher* b, double cx, double cy, double r_pixels, const ViewRect& rect);

void ogl2_batch_textured_triangle(PrimBatcher* b, double x0, double y0, double x1, double y1, double x2, double y2,
                                  const TexturedTriangleDesc& desc);
// An annotation fill: its pen, its texture file or image and the corners' texture coordinates.
struct TriangleFill;
void ogl2_batch_fill_triangle(PrimBatcher* b, double x0, double y0, double x1, double y1, double x2, double y2,
                              const TriangleFill* fill);
// n triangles from the centre (n 0: automatic as for the circle).
void ogl2_batch_disc(PrimBatcher* b, double cx, double cy, double r_pixels, const TexturedTriangleDesc& desc,
                     const ViewRect& rect, int n);
