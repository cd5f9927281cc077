// The primitive batcher: one block of vertices, drawn through the fixed-function
// pipeline whenever the run must end.
#include <GL/glew.h>

#include "ogl2/primbatch.h"

#include <cmath>
#include <cstring>

#include "annotation/drawsink.h"
#include "appearance/img.h"
#include "core/matrix.h"
#include "core/memheap.h"
#include "geometry/oglmatrix.h"
#include "geometry/viewproj.h"
#include "ogl2/oglaxes.h"
#include "ogl2/oglbatch.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltarget.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/penfixed.h"
#include "ogl2/pentex.h"
#include "ogl2/primline.h"

namespace {

// The array set-ups below use literal byte offsets into this layout: pen lies at 16 and extra at
// 20, so moving a member means changing those offsets too.
struct Vertex {
    float x, y, z, w, pen;
    float extra[3];  // lines: dash distance; triangles: s q, t aspect q, q
};
static_assert(sizeof(Vertex) == PRIM_VERTEX_BYTES, "the arrays read 32-byte vertices");

// The vertex at write holds the current point but is not counted as pending: a run covers only the
// bytes from start up to write.
Vertex* current(PrimBatcher* b) { return reinterpret_cast<Vertex*>(b->write); }

void run_draw(PrimBatcher* b);

// Pending vertices are drawn before the kind changes, because run_draw picks its drawing path from
// b->kind.
void kind_set(PrimBatcher* b, int kind)
{
    if (b->kind == kind) return;
    run_draw(b);
    b->kind = kind;
}

void matrices_load(const ViewTransform& vt)
{
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(vt.projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(vt.modelview);
}

// With a buffer bound, base is null and the pointers become byte offsets into that buffer. A
// tex_offset of 16 selects the pen, 20 the extra floats.
void arrays_begin(const char* base, int tex_size, int tex_offset)
{
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(4, GL_FLOAT, PRIM_VERTEX_BYTES, base);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(tex_size, GL_FLOAT, PRIM_VERTEX_BYTES, base + tex_offset);
}

void arrays_end()
{
    glClientActiveTexture(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
}

// Unit 0 reads the pen and unit 1 the dash distance, one float each, for both the line program and
// the fixed-function path.
void line_arrays_begin(const char* base)
{
    arrays_begin(base, 1, 16);
    if (GLEW_ARB_multitexture) {
        glClientActiveTexture(GL_TEXTURE1);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glTexCoordPointer(1, GL_FLOAT, PRIM_VERTEX_BYTES, base + 20);
        glClientActiveTexture(GL_TEXTURE0);
    }
}

void ogl2_batch_draw_lines(const PrimBatcher* b, const char* base, int n)
{
    ogl2_pen_color_lookup_fixed();
    ogl2_linetype_begin_fixed();
    line_arrays_begin(base);
    glLineWidth(b->line_width);
    ogl2_linetype_texture_bind(b->linetype, b->line_scale, b->line_width);
    glDrawArrays(GL_LINES, 0, n);
    arrays_end();
    glLineWidth(1);
    ogl2_linetype_end();
    ogl2_linetype_end_fixed();
}

// The line program draws what the fixed-function set-up above draws, and its state
// stays set into the next run. False when it cannot (no program, pen colours not made
// yet): the set-up above draws them then.
bool draw_lines_program(const PrimBatcher* b, const char* base, int n)
{
    // The dash texture starts as 0, which the line program takes as a solid line. Line types 0 and
    // 1 leave it so.
    PrimLineDraw d{ogl2_pen_texture_name(TEX_UNIT_PEN_COLOR), 0, b->line_scale, b->line_width,
                   ogl2_multisample_is_on(), &b->working, &b->saved};
    // Leaving before any array is enabled lets the caller go straight to the fixed-function path.
    if (!d.pen_texture || !GLEW_ARB_multitexture) return false;
    if (b->linetype > 1) {
        d.dash_texture = ogl2_linetype_texture_for_width(b->linetype, b->line_width);
        d.dash_scale = b->line_scale * ogl2_linetype_pattern_scale(b->linetype);
    }
    // The pointers must be set before the draw call: they capture the buffer bound now, and
    // starting the line state unbinds GL_ARRAY_BUFFER without disturbing them.
    line_arrays_begin(base);
    const int drawn = ogl2_prim_lines_draw(d, n);
    arrays_end();
    return drawn != 0;
}

// Projective texture coordinates (s q, t q, q) arrive as (s, t, r, 1): the texture
// matrix moves r into q.
void ogl2_batch_draw_triangles(const PrimBatcher* b, const char* base, int n)
{
    glEnable(GL_FRAMEBUFFER_SRGB);
    if (b->triangle_texture) {
        glActiveTexture(GL_TEXTURE0);
        glEnable(GL_TEXTURE_2D);
        glBindTexture(GL_TEXTURE_2D, b->triangle_texture);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
        // Column by column, this turns (s, t, r, 1) into (s, t, 0, r). A corner with u 0.5, v
        // 0.25, q 2 and aspect 1 is stored as (1, 0.5, 2), becomes (1, 0.5, 0, 2), and after the
        // division by q samples (0.5, 0.25).
        static const double r_to_q[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0};
        glMatrixMode(GL_TEXTURE);
        glPushMatrix();
        glLoadMatrixd(r_to_q);
        glMatrixMode(GL_MODELVIEW);
        arrays_begin(base, 3, 20);
    } else {
        ogl2_pen_color_lookup_fixed();
        arrays_begin(base, 1, 16);
    }
    glDrawArrays(GL_TRIANGLES, 0, n);
    arrays_end();
    glDisable(GL_FRAMEBUFFER_SRGB);
    // This tests the same field as the set-up, so each branch undoes its own state. 2D texturing
    // left enabled would take precedence over a 1D texture on the same unit.
    if (b->triangle_texture) {
        glMatrixMode(GL_TEXTURE);
        glPopMatrix();
        glMatrixMode(GL_MODELVIEW);
        glBindTexture(GL_TEXTURE_2D, 0);
        glDisable(GL_TEXTURE_2D);
    } else {
        ogl2_linetype_end_fixed();
    }
}

// Points as sprites of the batcher's point size in their pens' colours. None of the
// batcher's writers makes points today; a block that holds them is drawn so.
void ogl2_batch_draw_points(const PrimBatcher* b, const char* base, int n)
{
    ogl2_pen_color_lookup_fixed();
    arrays_begin(base, 1, 16);
    ogl2_point_sprites_begin(b->point_size);
    glDrawArrays(GL_POINTS, 0, n);
    ogl2_point_sprites_end();
    arrays_end();
    ogl2_linetype_end_fixed();
}

// At most 4096 pixels spread over the picture: the cost per triangle stays bounded
// and a different picture at a reused address is still told apart.
uint64_t pixels_hash(const uint8_t* pixels, const ImageInfo& info)
{
    const int64_t count = int64_t(info.width) * info.height;
    // The pixel block must hold width x height x 16 bytes for format 1 and width x height x 4 for
    // other formats, since samples are read up to its end.
    const int bytes = info.format == 1 ? 16 : 4;
    // The division rounds down: 1024 x 1024 pixels give a step of 256 and 4096 samples, while 8191
    // pixels give a step of 1 and are all read.
    const int64_t step = count > 4096 ? count / 4096 : 1;
    // Each byte is xored in before the multiplication, so the order of the bytes counts. Unsigned
    // overflow simply wraps.
    uint64_t h = 1469598103934665603ull;
    for (int64_t i = 0; i < count; i += step)
        for (int k = 0; k < bytes; ++k) h = (h ^ pixels[i * bytes + k]) * 1099511628211ull;
    return h;
}

// The texture of a descriptor: its picture file from the cache, else its bitmap (the
// own one-entry cache), else 0 for the pen colour.
uint32_t texture_choose(PrimBatcher* b, const TexturedTriangleDesc& d, double* aspect)
{
    *aspect = 1.0;
    // Loading and uploading bind textures of their own.
    if (d.picture || d.pixels) ogl2_prim_line_state_end();
    // A picture that the cache cannot deliver falls through to the bitmap, with the aspect set
    // back to 1.
    if (d.picture) {
        ogl2_texture_cache_load(d.picture, TEXCACHE_KIND_PICTURE, 0);
        if (uint32_t t = ogl2_texture_cache_lookup(d.picture, TEXCACHE_KIND_PICTURE, aspect)) return t;
        *aspect = 1.0;
    }
    // Empty or negative sizes stop here, before the aspect division and the hash.
    if (!d.pixels || !d.image || d.image->width < 1 || d.image->height < 1) return 0;
    *aspect = double(d.image->width) / d.image->height;
    // The hash is taken on every call, even for an unchanged pointer, so that pixels rewritten in
    // place are noticed as far as the samples reach.
    const uint64_t hash = pixels_hash(d.pixels, *d.image);
    if (b->own_texture && d.pixels == b->own_pixels && d.image->width == b->own_width &&
        d.image->height == b->own_height && hash == b->own_hash)
        return b->own_texture;
    // Pending triangles may still use the texture about to go.
    if (b->own_texture && b->triangle_texture == b->own_texture) {
        run_draw(b);
        b->triangle_texture = 0;
    }
    if (b->own_texture) glDeleteTextures(1, &b->own_texture);
    // Cleared before the upload: if that fails, the cache test above cannot match a deleted
    // texture, and the triangle falls back to its pen colour.
    b->own_texture = 0;
    uint32_t t = 0;
    if (ogl2_texture_from_bitmap(d.pixels, *d.image, 1024, 1, t, 1) < 0) return 0;
    b->own_texture = t, b->own_pixels = d.pixels;
    b->own_width = d.image->width, b->own_height = d.image->height, b->own_hash = hash;
    return t;
}

void triangle_put(PrimBatcher* b, const double (*xy)[2], const TexturedTriangleDesc& d, uint32_t texture,
                  double aspect)
{
    kind_set(b, PRIM_TRIANGLES);
    // A triangle writes four vertices, 128 bytes, but advances by only 96. From an empty block the
    // last one to fit starts at byte 16032 and ends its fourth vertex at 16160, below the limit of
    // 16192; that makes 168 triangles a run.
    if (b->write + 124 >= b->limit) run_draw(b);
    // One run has one texture, so the pending triangles are drawn with the old one before the
    // field changes.
    if (texture != b->triangle_texture) {
        run_draw(b);
        b->triangle_texture = texture;
    }
    // Taken only now, because each flush above moves write back to the start of the block.
    Vertex* v = current(b);
    for (int i = 0; i < 3; ++i) {
        // Coordinates are stored multiplied by q, for the division when sampling. A 200 x 100
        // bitmap has aspect 2, so v 0.5 with q 1 is stored as 1.0.
        const PrimTexCorner& c = d.corner[i];
        v[i] = Vertex{float(xy[i][0]), float(xy[i][1]), 0, 1, float(d.pen),
                      {float(c.u * c.q), float(aspect * c.v * c.q), float(c.q)}};
    }
    // The first corner becomes the current point, so the vertex at write is defined when run_draw
    // carries it over.
    v[3] = v[0];
    b->write += 3 * PRIM_VERTEX_BYTES;
}

// Draws what the block holds. The batcher's own flushes: a run of lines leaves the line
// state set for the next one.
void run_draw(PrimBatcher* b)
{
    // A null start (failed initialisation or a freed batcher) and an empty run both end here,
    // without counting a draw call.
    if (!b->start || b->write == b->start) return;
    const int bytes = int(b->write - b->start) & ~3;
    b->stream.byte_count = bytes;
    b->stream.data = b->start;
    // Uploaded, the arrays read offset 0 of the bound buffer; else the block itself.
    const bool streamed = ogl2_array_buffer_upload(&b->stream, GL_STREAM_DRAW, 0) == 0;
    b->stream.data = nullptr;
    const char* base = streamed ? nullptr : reinterpret_cast<const char*>(b->start);
    const int n = bytes / PRIM_VERTEX_BYTES;
    // The program is tried for lines only. When it declines, the same vertices go through the
    // fixed-function path.
    if (b->kind != PRIM_LINES || !draw_lines_program(b, base, n)) {
        // Fixed-function matrices only: no program, so the transformation block of
        // the passes stays as it was.
        ogl2_prim_line_state_end();
        // The binding must be in place before the draw functions set their array pointers, which
        // are read as offsets or as addresses depending on it.
        glBindBuffer(GL_ARRAY_BUFFER, streamed ? b->stream.name : 0);
        glUseProgram(0);
        matrices_load(b->working);
        if (b->kind == PRIM_TRIANGLES) ogl2_batch_draw_triangles(b, base, n);
        else if (b->kind == PRIM_POINTS) ogl2_batch_draw_points(b, base, n);
        else ogl2_batch_draw_lines(b, base, n);
        // The caller's matrices return at once on this path; after the line program they return
        // when the line state ends.
        matrices_load(b->saved);
    }
    if (b->stream.name) glBindBuffer(GL_ARRAY_BUFFER, 0);
    ++b->draw_calls;
    // The current point goes on at the start: a polyline continues across flushes.
    std::memmove(b->start, b->write, PRIM_VERTEX_BYTES);
    b->write = b->start;
}

int segments_for(const PrimBatcher* b, double r, int n) { return n > 0 ? n : view_circle_segments(&b->working, r); }

} // namespace

int ogl2_batch_init(ProjectModel* model, PrimBatcher* b, double line_scale, const ViewRect& rect,
                    const ViewTransform& transform)
{
    // Another batcher's lines may still hold the state; building line types binds textures.
    ogl2_prim_line_state_end();
    // Zeroing comes before the allocation, so after a failure start is null and flushing or
    // freeing the batcher does nothing.
    std::memset(b, 0, sizeof *b);
    auto* block = static_cast<unsigned char*>(mem_heap_malloc(PRIM_BLOCK_BYTES));
    if (!block) return -1;
    b->line_scale = line_scale;
    b->start = b->write = block;
    b->limit = block + PRIM_BLOCK_USED;
    *current(b) = Vertex{0, 0, 0, 1, 1, {0, 0, 0}};
    b->kind = PRIM_LINES;
    b->pen = 1;
    b->linetype = 1;
    b->line_width = 1.0f;
    b->point_size = 7.0f;
    // The stream buffer starts with a store of the whole block.
    ogl2_array_buffer_init(&b->stream);
    b->stream.byte_count = PRIM_BLOCK_BYTES;
    ogl2_array_buffer_upload(&b->stream, GL_STREAM_DRAW, GL_UPLOAD_UNBIND);
    b->stream.byte_count = 0;
    if (model) ogl2_linetype_textures_build(model);
    b->rect = rect;
    // Two copies are kept: working is what the batcher draws with and may be altered, saved is
    // what the GL matrices are set back to.
    b->saved = b->working = transform;
    ogl2_view_combined_update(&b->saved);
    // Overlays are never cut by the scene's depth range.
    ogl2_view_overlay_projection(&b->working);
    ogl2_view_combined_update(&b->working);
    return 0;
}

int ogl2_batch_init_view(ProjectModel* model, PrimBatcher* b, const ViewRect& rect, const ViewTransform& transform,
                         const DisplayRecord& display)
{
    return ogl2_batch_init(model, b, display.pen_scale, rect, transform);
}

int ogl2_batch_init_screen(ProjectModel* model, PrimBatcher* b, const ViewRect& rect,
                           const ViewTransform& transform, const DisplayRecord& display)
{
    if (ogl2_batch_init_view(model, b, rect, transform, display) < 0) return -1;
    math_mat_identity(b->working.modelview, 4);
    b->working.kind = VT_ORTHO;
    // The projection kind and the modelview have both changed, so both flags are cleared before
    // the matrices are brought up to date. The saved transform keeps the scene's values.
    b->working.state &= ~uint32_t(VT_PROJECTION_OK | VT_COMBINED_OK);
    ogl2_view_overlay_projection(&b->working);
    ogl2_view_combined_update(&b->working);
    return 0;
}

int ogl2_batch_init_plot(ProjectModel* model, PrimBatcher* b, const ViewRect& rect, const ViewTransform& transform)
{
    // A dash distance of 40 units becomes 40 x 0.025 = 1 before the line type's own pattern scale
    // applies.
    return ogl2_batch_init(model, b, 0.025, rect, transform);
}

int ogl2_batch_init_user_axes(ProjectModel* model, PrimBatcher* b, const ViewRect& rect,
                              const ViewTransform& transform, const ViewAxes& axes, const DisplayRecord& display)
{
    if (ogl2_batch_init_view(model, b, rect, transform, display) < 0) return -1;
    ogl2_batch_flush(b);
    // Starts again from the saved transform, dropping the overlay projection made during
    // initialisation; it is applied anew below, once the modelview is final.
    b->working = b->saved;
    // Column-major: the axes are the first three columns and the origin is the fourth. With origin
    // (10, 0, 0) and first axis (0, 1, 0), the point (2, 0, 0) maps to (10, 2, 0).
    const double m[16] = {axes.axes[0][0], axes.axes[0][1], axes.axes[0][2], 0,
                          axes.axes[1][0], axes.axes[1][1], axes.axes[1][2], 0,
                          axes.axes[2][0], axes.axes[2][1], axes.axes[2][2], 0,
                          axes.origin[0],  axes.origin[1],  axes.origin[2],  1};
    ogl2_matrix_postmultiply(b->working.modelview, m);
    b->working.state &= ~uint32_t(VT_COMBINED_OK);
    ogl2_view_overlay_projection(&b->working);
    ogl2_view_combined_update(&b->working);
    return 0;
}

void ogl2_batch_free(PrimBatcher* b)
{
    if (!b->start) return;
    // Pending triangles may use the own texture, so they are drawn before it is deleted.
    ogl2_batch_flush(b);
    if (b->own_texture) glDeleteTextures(1, &b->own_texture);
    b->stream.data = nullptr;  // the block is freed below, not with the buffer
    ogl2_array_buffer_free(&b->stream);
    mem_heap_free(b->start);
    std::memset(b, 0, sizeof *b);
}

void ogl2_batch_flush(PrimBatcher* b)
{
    run_draw(b);
    ogl2_prim_line_state_end();
}

void ogl2_batch_pen_set(PrimBatcher* b, int pen, int with_width)
{
    b->pen = pen;
    if (with_width) ogl2_batch_line_width_set(b, pen, 0);
}

void ogl2_batch_line_width_set(PrimBatcher* b, int pen, int addend)
{
    // Pen 0 with addend 3 gives 3; a pen of width 0.5 with addend 0 is raised to 1.
    const float w = std::fmax(1.0f, (pen ? ogl2_pen_width_get(pen) : 0.0f) + float(addend));
    if (w == b->line_width) return;
    run_draw(b);
    b->line_width = w;
}

void ogl2_batch_line_type_set(PrimBatcher* b, int index)
{
    if (index != b->linetype) {
        run_draw(b);
        b->linetype = index;
    }
    // Fetched after the possible flush, which moves the current point to the start of the block;
    // only its distance is reset, not its position.
    current(b)->extra[0] = 0;
}

void ogl2_batch_vertex_add(PrimBatcher* b, double x, double y, double z, double w, double distance)
{
    kind_set(b, PRIM_LINES);
    // A segment writes up to 96 bytes from write and advances by 64, so a run started on an empty
    // block holds 252 segments.
    if (b->write + 92 >= b->limit) run_draw(b);
    Vertex* v = current(b);
    // The pen may have changed since the current point was stored, so the segment's first vertex
    // takes the new one and the segment has a single colour.
    v[0].pen = float(b->pen);
    v[1] = Vertex{float(x), float(y), float(z), float(w), float(b->pen), {float(distance), 0, 0}};
    // The end point is stored again as the next current point. A polyline A, B, C thus lies in the
    // block as A B B C, the pairs GL_LINES needs, with C once more at write.
    v[2] = v[1];
    b->write += 2 * PRIM_VERTEX_BYTES;
}

void ogl2_batch_move_to(PrimBatcher* b, double x, double y, double z, double w, double distance)
{
    // Changing the kind may flush and move write, so it comes before the store. The store does not
    // advance write: repeated moves draw nothing.
    kind_set(b, PRIM_LINES);
    *current(b) = Vertex{float(x), float(y), float(z), float(w), float(b->pen), {float(distance), 0, 0}};
}

void ogl2_batch_move_to_2d(PrimBatcher* b, double x, double y) { ogl2_batch_move_to(b, x, y, 0, 1, 0); }
void ogl2_batch_move_to_2d_dist(PrimBatcher* b, double x, double y, double d) { ogl2_batch_move_to(b, x, y, 0, 1, d); }
void ogl2_batch_move_to_3d(PrimBatcher* b, double x, double y, double z) { ogl2_batch_move_to(b, x, y, z, 1, 0); }

void ogl2_batch_move_to_angle(PrimBatcher* b, double degrees)
{
    const double a = degrees * M_PI / 180;
    ogl2_batch_move_to(b, std::cos(a), std::sin(a), 0, 0, 0);
}

void ogl2_batch_line_to(PrimBatcher* b, double x, double y, double z, double w)
{
    const Vertex c = *current(b);
    double d = 0;
    // The length is added to the distance so far: from (0, 0) at distance 2 to (3, 4) gives 7.
    // Solid types store 0. The w values play no part, so an end at infinity is measured by its raw
    // coordinates.
    if (b->linetype > 1) d = c.extra[0] + std::sqrt((x - c.x) * (x - c.x) + (y - c.y) * (y - c.y) + (z - c.z) * (z - c.z));
    ogl2_batch_vertex_add(b, x, y, z, w, d);
}

void ogl2_batch_line_to_2d(PrimBatcher* b, double x, double y) { ogl2_batch_line_to(b, x, y, 0, 1); }
// The caller's distance is stored as given instead of being measured from the current point.
void ogl2_batch_line_to_2d_dist(PrimBatcher* b, double x, double y, double d) { ogl2_batch_vertex_add(b, x, y, 0, 1, d); }
void ogl2_batch_line_to_3d(PrimBatcher* b, double x, double y, double z) { ogl2_batch_line_to(b, x, y, z, 1); }

void ogl2_batch_line_to_angle(PrimBatcher* b, double degrees)
{
    const double a = degrees * M_PI / 180;
    ogl2_batch_line_to(b, std::cos(a), std::sin(a), 0, 0);
}

void ogl2_batch_segment(PrimBatcher* b, double ax, double ay, double bx, double by)
{
    // Each segment starts at distance 0, so its dash pattern begins afresh.
    ogl2_batch_move_to_2d(b, ax, ay);
    ogl2_batch_line_to_2d(b, bx, by);
}

void ogl2_batch_circle(PrimBatcher* b, double cx, double cy, double r, int n)
{
    n = segments_for(b, r, n);
    ogl2_batch_move_to_2d(b, cx + r, cy);
    // With n = 8 the step is 45 degrees; the last pass reaches 360 and closes the circle on its
    // first point, to within rounding.
    const double step = 360.0 / n;
    double a = 0;
    for (int k = 1; k <= n; ++k) {
        a += step;
        ogl2_batch_line_to_2d(b, cx + r * std::cos(a * M_PI / 180), cy + r * std::sin(a * M_PI / 180));
    }
}

void ogl2_batch_circle_cross(PrimBatcher* b, double cx, double cy, double r_pixels, const ViewRect& rect)
{
    const double r = ogl2_pixels_to_units(r_pixels, rect.width, &b->working);
    ogl2_batch_circle(b, cx, cy, r, 0);
    // For r = 10, d is about 10.61 along each axis, which puts the stroke ends 15 from the centre.
    const double d = 1.5 * r * M_SQRT1_2;
    ogl2_batch_segment(b, cx - d, cy - d, cx + d, cy + d);
    ogl2_batch_segment(b, cx - d, cy + d, cx + d, cy - d);
}

void ogl2_batch_fill_triangle(PrimBatcher* b, double x0, double y0, double x1, double y1, double x2, double y2,
                              const TriangleFill* f)
{
    // A null fill draws nothing.
    if (!f) return;
    TexturedTriangleDesc d{f->pen, f->texture, f->image, f->pixels, {}};
    for (int k = 0; k < 3; ++k) d.corner[k] = PrimTexCorner{f->uvw[k][0], f->uvw[k][1], f->uvw[k][2]};
    ogl2_batch_textured_triangle(b, x0, y0, x1, y1, x2, y2, d);
}

void ogl2_batch_textured_triangle(PrimBatcher* b, double x0, double y0, double x1, double y1, double x2, double y2,
                                  const TexturedTriangleDesc& desc)
{
    double aspect;
    // Chosen before any vertex is written, since replacing the own texture can flush the block. It
    // also sets aspect on every path.
    const uint32_t texture = texture_choose(b, desc, &aspect);
    const double xy[3][2] = {{x0, y0}, {x1, y1}, {x2, y2}};
    triangle_put(b, xy, desc, texture, aspect);
}

void ogl2_batch_disc(PrimBatcher* b, double cx, double cy, double r_pixels, const TexturedTriangleDesc& desc,
                     const ViewRect& rect, int n)
{
    const double r = ogl2_pixels_to_units(r_pixels, rect.width, &b->working);
    n = segments_for(b, r, n);
    double aspect;
    // One choice serves the whole disc, so the bitmap is hashed once rather than for each
    // triangle.
    const uint32_t texture = texture_choose(b, desc, &aspect);
    for (int i = 0; i < n; ++i) {
        // Both angles come from the index rather than a running sum, so neighbouring triangles
        // compute the same rim point and leave no gap. With n = 4, i = 1 spans 90 to 180 degrees.
        const double a0 = i * 360.0 / n * M_PI / 180, a1 = (i + 1) * 360.0 / n * M_PI / 180;
        const double xy[3][2] = {
            {cx, cy}, {cx + r * std::cos(a0), cy + r * std::sin(a0)}, {cx + r * std::cos(a1), cy + r * std::sin(a1)}};
        // Each triangle gets the same three texture corners, the first at the centre, so a picture
        // repeats in every sector.
        triangle_put(b, xy, desc, texture, aspect);
    }
}
