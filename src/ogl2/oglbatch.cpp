#include <GL/glew.h>

#include "ogl2/oglbatch.h"

#include "core/memheap.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/penfixed.h"
#include "ogl2/pentex.h"

#include <cstdint>
#include <cstring>

namespace {

void identity(double* m)
{
    std::memset(m, 0, 16 * sizeof(double));
    m[0] = m[5] = m[10] = m[15] = 1;
}

// The buffer bound (or client memory) and the offset of byte 0 of its data.
const char* vertex_base(const GlArrayBuffer& b)
{
    glBindBuffer(GL_ARRAY_BUFFER, b.name);
    return b.name ? nullptr : static_cast<const char*>(b.data);
}

int vertex_count(const GeomBatch& b) { return b.vertices.byte_count / 24; }

// Arrays and matrix of a line batch; returns the vertex count.
int lines_begin(const GeomBatch& b)
{
    glUseProgram(0);
    ogl2_pen_color_lookup_fixed();
    ogl2_linetype_begin_fixed();
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (b.use_matrix) glMultMatrixd(b.matrix);
    glPolygonMode(GL_FRONT_AND_BACK, GL_LINE);
    const int n = vertex_count(b);
    const char* base = vertex_base(b.vertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, base);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(1, GL_FLOAT, 0, base + size_t(n) * 12);
    glClientActiveTexture(GL_TEXTURE1);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(1, GL_FLOAT, 0, base + size_t(n) * 16);
    glClientActiveTexture(GL_TEXTURE0);
    return n;
}

void lines_end()
{
    glClientActiveTexture(GL_TEXTURE1);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glClientActiveTexture(GL_TEXTURE0);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPolygonMode(GL_FRONT_AND_BACK, GL_FILL);
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
    glLineWidth(1);
    ogl2_linetype_end();
    ogl2_linetype_end_fixed();
}

// A range's vertices inside the batch's data.
bool range_ok(const GeomBatchRange& r, int n)
{
    return r.first_vertex >= 0 && r.vertex_count > 0 && r.first_vertex <= n - r.vertex_count;
}

bool sprites_available()
{
    return (GLEW_VERSION_2_0 || GLEW_ARB_point_sprite) && (GLEW_VERSION_1_3 || GLEW_ARB_multitexture);
}

}  // namespace

void ogl2_geom_batch_init(GeomBatch& b)
{
    identity(b.matrix);
    b.use_matrix = 0;
    b.built = 0;
    b.range_count = 0;
    b.ranges = nullptr;
    b.class_mask = 0;
    ogl2_array_buffer_init(&b.vertices);
}

void ogl2_geom_batch_reset(GeomBatch& b)
{
    mem_heap_free(b.ranges);
    ogl2_array_buffer_free(&b.vertices);
    ogl2_geom_batch_init(b);
}

int ogl2_geom_batch_draw_classes(double linetype_scale, const GeomBatch& b, const double* origin, double scale,
                                 int filter)
{
    glUseProgram(0);
    if (!(filter & b.class_mask)) return 1;
    const int n = lines_begin(b);
    // Scale about the origin.
    const double m[16] = {scale, 0, 0, 0, 0, scale, 0, 0, 0, 0, scale, 0,
                          origin[0] * (1 - scale), origin[1] * (1 - scale), origin[2] * (1 - scale), 1};
    glMultMatrixd(m);
    bool stencil = false;
    for (int i = 0; i < b.range_count; ++i) {
        const GeomBatchRange& r = b.ranges[i];
        if ((r.classes & 0x7 & ~filter) || !range_ok(r, n)) continue;
        const float width = ogl2_pen_gl_line_width(r.pen, r.width_extra);
        ogl2_linetype_texture_bind(r.linetype, linetype_scale, width);
        if (!stencil) {
            stencil = true;
            glEnable(GL_STENCIL_TEST);
            glStencilMask(0x20);
            glStencilFunc(GL_ALWAYS, 0x20, 0xFFFFFFFFu);
            glStencilOp(GL_KEEP, GL_KEEP, GL_REPLACE);
        }
        glDrawArrays(GL_LINES, r.first_vertex, r.vertex_count);
    }
    if (stencil) {
        glStencilFunc(GL_ALWAYS, 0, 0xFFFFFFFFu);
        glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
        glStencilMask(0xFFFFFFFFu);
        glDisable(GL_STENCIL_TEST);
    }
    lines_end();
    return 0;
}

int ogl2_geom_batch_draw_pen(double linetype_scale, const GeomBatch& b, int pen, int linetype)
{
    const int n = lines_begin(b);
    float width = 1;
    if (pen) {
        // One pen for every line: its number stands in for the per-vertex coordinates.
        glClientActiveTexture(GL_TEXTURE0);
        glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        glMultiTexCoord1f(GL_TEXTURE0, float(pen));
        width = ogl2_pen_width_get(pen);
        glLineWidth(width);
    }
    const bool bound_once = pen && linetype;
    if (bound_once) ogl2_linetype_texture_bind(linetype, linetype_scale, width);
    for (int i = 0; i < b.range_count; ++i) {
        const GeomBatchRange& r = b.ranges[i];
        if ((r.classes & 0x8) || !range_ok(r, n)) continue;
        if (!pen) width = ogl2_pen_gl_line_width(r.pen, r.width_extra);
        if (!bound_once) ogl2_linetype_texture_bind(linetype ? linetype : r.linetype, linetype_scale, width);
        glDrawArrays(GL_LINES, r.first_vertex, r.vertex_count);
    }
    lines_end();
    return 0;
}

void ogl2_point_batch_init(PointBatch& b)
{
    identity(b.matrix);
    b.use_matrix = 0;
    b.counts[0] = b.counts[1] = b.counts[2] = 0;
    ogl2_array_buffer_init(&b.vertices);
}

void ogl2_point_batch_reset(PointBatch& b)
{
    ogl2_array_buffer_free(&b.vertices);
    ogl2_point_batch_init(b);
}

int ogl2_point_batch_draw(const PointBatch& b, const double* point, int groups)
{
    // Never past the vertex data, whatever the counts say.
    const int64_t available = b.vertices.byte_count / 16;
    int64_t first[3], count[3], total = 0;
    bool any = false;
    for (int g = 0; g < 3; ++g) {
        first[g] = total;
        count[g] = b.counts[g] > 0 ? b.counts[g] : 0;
        total += count[g];
        if (total > available) count[g] = available > first[g] ? available - first[g] : 0;
        any = any || ((groups >> g & 1) && count[g] > 0);
    }
    if (!any) return 0;
    glUseProgram(0);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glTranslated(point[0], point[1], point[2]);
    if (b.use_matrix) glMultMatrixd(b.matrix);
    const char* base = vertex_base(b.vertices);
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(3, GL_FLOAT, 16, base);
    glClientActiveTexture(GL_TEXTURE0);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(1, GL_FLOAT, 16, base + 12);
    for (int g = 0; g < 3; ++g)
        if ((groups >> g & 1) && count[g] > 0) glDrawArrays(GL_POINTS, GLint(first[g]), GLsizei(count[g]));
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    glDisableClientState(GL_VERTEX_ARRAY);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glPopMatrix();
    return 0;
}

void ogl2_point_sprites_begin(float size)
{
    const float dpi = ogl2_current_dpi_get();
    glPointSize((dpi > 0 ? dpi : 96) / 96.0f * size);
    if (!sprites_available()) return;
    const uint32_t star = ogl2_builtin_star_texture();
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, star);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_POINT_SPRITE);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_TRUE);
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GLint(ogl2_point_sprite_origin()));
    ogl2_fixed_alpha_cut_begin();
    glActiveTexture(GL_TEXTURE0);
}

void ogl2_point_sprites_end()
{
    if (!sprites_available()) return;
    glActiveTexture(GL_TEXTURE1);
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_POINT_SPRITE);
    glTexEnvi(GL_POINT_SPRITE, GL_COORD_REPLACE, GL_FALSE);
    ogl2_fixed_alpha_cut_end();
    glActiveTexture(GL_TEXTURE0);
}
