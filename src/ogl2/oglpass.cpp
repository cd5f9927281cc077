// Face, edge and point passes over the GPU store, with A-buffer transparency.
#include "ogl2/oglpass.h"

#include <GL/glew.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "core/eventlog.h"
#include "core/memscratch.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglchunks.h"
#include "ogl2/oglcube.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglsection.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/ogltrace.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/pentex.h"

namespace {

using namespace ogl2_chunks;

void ogl2_vao_setup_edges(const ShaderProgram* p, const GpuChunkInfo& c, const int32_t* key, int* top)
{
    const int vs = c.stride / 2;
    attrib(p->attr_vertex, 3, GL_FLOAT, false, false, vs, 0, top);
    attrib(p->attr_pattern_u, 1, GL_FLOAT, false, false, vs, 12, top);
    attrib(p->attr_stift_indizes, 4, GL_UNSIGNED_BYTE, true, false, vs, 16, top);
    attrib(p->attr_part_pos, 2, GL_SHORT, true, false, vs, 20, top);
    if (key[0] & EDGE_FACE_NORMALS) normal_attrib(p->attr_face_normal, vs, 24, top);
    else attrib_off(p->attr_face_normal);
}

void vao_setup_points(const ShaderProgram* p, const GpuChunkInfo& c, const int32_t*, int* top)
{
    attrib(p->attr_vertex, 3, GL_FLOAT, false, false, c.stride, 0, top);
    attrib(p->attr_star_radius, 1, GL_UNSIGNED_SHORT, false, false, c.stride, 12, top);
    attrib(p->attr_pen_index, 1, GL_UNSIGNED_SHORT, true, false, c.stride, 14, top);
    attrib(p->attr_part_pos, 2, GL_SHORT, true, false, c.stride, 16, top);
}

int faces_counter, edges_counter;

void head_image_bind(const ShaderProgram* p, const ABuffer& a)
{
    glBindImageTexture(0, a.head_texture, 0, GL_TRUE, 0, GL_READ_WRITE, GL_R32UI);
    if (p->uni_abuffer_list_head >= 0) glUniform1i(p->uni_abuffer_list_head, 0);
}

void data_image_bind(const ShaderProgram* p, const ABuffer& a)
{
    glBindImageTexture(1, a.data_texture, 0, GL_TRUE, 0, GL_READ_WRITE, GL_RGBA32UI);
    if (p->uni_abuffer_udata >= 0) glUniform1i(p->uni_abuffer_udata, 1);
}

}  // namespace

// The transparent faces' run writes fragments into the lists, not into the target:
// both images, the fragment counter, and no depth or colour writes.
void ogl2_program_abuffer_bind_write(const ShaderProgram* p, const ABuffer& a)
{
    if (p->uni_abuffer_width >= 0) glUniform1i(p->uni_abuffer_width, a.data_width);
    if (p->uni_abuffer_size >= 0) glUniform1i(p->uni_abuffer_size, a.data_width * a.data_height);
    head_image_bind(p, a);
    data_image_bind(p, a);
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 0, a.counter_buffer);
    glDepthMask(GL_FALSE);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
}

// The resolve reads the lists: both images, no counter, the masks as they are.
void ogl2_program_abuffer_bind_resolve(const ShaderProgram* p, const ABuffer& a)
{
    if (p->uni_abuffer_width >= 0) glUniform1i(p->uni_abuffer_width, a.data_width);
    head_image_bind(p, a);
    data_image_bind(p, a);
}

// The clear only empties the heads.
void ogl2_program_abuffer_bind_head(const ShaderProgram* p, const ABuffer& a) { head_image_bind(p, a); }

void ogl2_program_abuffer_unbind_head() { glBindImageTexture(0, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32UI); }

void ogl2_program_abuffer_unbind_images()
{
    ogl2_program_abuffer_unbind_head();
    glBindImageTexture(1, 0, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA32UI);
}

// The fragments written are read by the resolve that follows: a barrier before it.
void ogl2_program_abuffer_unbind_write()
{
    ogl2_program_abuffer_unbind_images();
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 0, 0);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_ATOMIC_COUNTER_BARRIER_BIT);
}

namespace {

// Plain edges of solid one-pixel pens are lines the rasteriser draws as they are; the
// geometry stage that widens, dashes and picks silhouettes runs, on software GL, on the
// drawing thread alone and took most of a first frame.
enum EdgeSet { EDGES_ALL, EDGES_WIDENED, EDGES_THIN };

bool edge_key_thin(const int32_t* key) { return !(key[0] & (EDGE_FACE_NORMALS | EDGE_MARKED | EDGE_STYLED)); }

// The one-pixel program when it may draw the thin keys: every pen at most one pixel wide
// (widths are whole pixels), a clip distance left for the near plane, and the vertex
// arrays' attribute locations (a program binary cached before they were fixed may differ);
// else null.
ShaderProgram* thin_edge_program(const ShaderProgram* wide)
{
    const float* widths = ogl2_pen_width_table();
    if (!widths || ogl2_clip_planes_uploaded() >= OGL2_CLIP_MAX) return nullptr;
    for (int pen = 0; pen < PEN_TEXTURE_WIDTH; ++pen)
        if (widths[pen] > 1.0f) return nullptr;
    ShaderProgram* p = nullptr;
    if (!ogl2_program_lines1_get(&p)) return nullptr;
    const bool same = p->attr_vertex == wide->attr_vertex && p->attr_stift_indizes == wide->attr_stift_indizes &&
                      p->attr_part_pos == wide->attr_part_pos;
    return same ? p : nullptr;
}

// One edge program over the chunks of a kind in the mode's classes and the set; the
// program is in use on entry and not on return.
LoopResult edges_draw(GpuObjectStore* store, const ShaderProgram* p, const ViewRenderState* state, int kind, int mode,
                      EdgeSet set)
{
    ogl2_program_use(p, nullptr);
    ogl2_line_alpha_begin(p);
    ogl2_program_set_selection_bits(p);
    ogl2_program_set_explosion(p, state->explode);
    const auto accept = [&](const int32_t* key) {
        return (key[0] & mode & 7) != 0 && (set == EDGES_ALL || edge_key_thin(key) == (set == EDGES_THIN));
    };
    // The one-pixel edges read positions, pens and texels only: welded, each shared end
    // goes through the vertex stage once.
    const bool welded = set == EDGES_THIN && chunks_welded(store, kind, accept);
    LoopResult r = chunk_loop(
        store, p, state, kind, GL_LINES, 2, ogl2_vao_setup_edges, accept,
        [&](const int32_t* key) {
            if (!(key[0] & EDGE_FACE_NORMALS) && p->attr_face_normal >= 0)
                glVertexAttrib4f(GLuint(p->attr_face_normal), 0, 0, 0, 0);
        },
        nullptr, welded ? ogl2_weld_setup_edges : nullptr);
    if (r.unnamed_vao)
        for (int loc : {p->attr_vertex, p->attr_stift_indizes, p->attr_pattern_u, p->attr_part_pos, p->attr_face_normal})
            attrib_off(loc);
    ogl2_line_alpha_end();
    end_program(p);
    return r;
}

} // namespace

void ogl2_view_sides_init(ViewSides* s, const double* m, double width, double height, double margin_px)
{
    // Beyond |x| <= w widened by the margin: x - (1 + mx) w > 0 is a half-space in the
    // world too, so a box is beside when its whole extent about its centre is in it,
    // whatever the corners' w.
    const double mx = width > 0 ? 2 * margin_px / width : 0, my = height > 0 ? 2 * margin_px / height : 0;
    // Planes as (sign of the row, its w factor): right, left, top, bottom.
    const struct {
        int row;
        double sign, w;
    } planes[4] = {{0, 1, 1 + mx}, {0, -1, 1 + mx}, {1, 1, 1 + my}, {1, -1, 1 + my}};
    for (int k = 0; k < 4; ++k) {
        const auto& q = planes[k];
        s->at[k] = q.sign * m[12 + q.row] - q.w * m[15];
        for (int j = 0; j < 3; ++j) s->a[k][j] = q.sign * m[4 * j + q.row] - q.w * m[4 * j + 3];
    }
}

int ogl2_view_sides_beside(const ViewSides* s, const double* box)
{
    if (box[0] > box[3]) return 1;
    // Tested at the centre plus the extent, not at eight corners: this runs for every
    // part of every pass.
    const double c[3] = {(box[0] + box[3]) / 2, (box[1] + box[4]) / 2, (box[2] + box[5]) / 2};
    const double e[3] = {(box[3] - box[0]) / 2, (box[4] - box[1]) / 2, (box[5] - box[2]) / 2};
    for (int k = 0; k < 4; ++k) {
        double at = s->at[k], reach = 0;
        for (int j = 0; j < 3; ++j) {
            at += s->a[k][j] * c[j];
            reach += std::abs(s->a[k][j]) * e[j];
        }
        if (at - reach > 0) return 1;
    }
    return 0;
}

int ogl2_pass_depth_prepass(GpuObjectStore* store, const ViewRenderState* state, int kind, const double* plane)
{
    return ogl2_pass_depth_prepass_of(store, state, kind, plane, nullptr, nullptr);
}

int ogl2_pass_depth_prepass_of(GpuObjectStore* store, const ViewRenderState* state, int kind, const double* plane,
                               int (*keep)(const double* box, void* ctx), void* ctx, uint32_t slot_mask,
                               uint32_t slot_want)
{
    // The plane first: the getter picks the build that writes clip distances by it.
    if (plane) ogl2_clip_plane_push(plane);
    ShaderProgram* p = nullptr;
    // Depth and stencil need the positions only: from the welded streams when every face
    // chunk has one, each shared corner through the vertex stage once.
    const bool welded =
        chunks_welded(store, GEOM_FACES, [](const int32_t*) { return true; }) && ogl2_program_faces2_depth_get(&p);
    if (!welded && !ogl2_program_faces2_basic_get(&p)) {
        if (plane) ogl2_clip_plane_pop();
        return -1;
    }
    if (kind == 1 || kind == 2) {
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
        glEnable(GL_DEPTH_TEST);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(float(state->edge_pen_width * 0.8), 2.0f);
    }
    ogl2_clip_distances_enable();
    begin_program(p, state);
    if (kind != 2) glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    const RangeTest also{keep, ctx, slot_mask, slot_want};
    chunk_loop(store, p, state, GEOM_FACES, GL_TRIANGLES, 3, ogl2_vao_setup_faces, [](const int32_t*) { return true; },
               [](const int32_t*) {}, keep || slot_mask ? &also : nullptr, welded ? ogl2_weld_setup_faces : nullptr);
    end_program(p);
    if (kind != 2) glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    if (kind == 1 || kind == 2) {
        glDisable(GL_CULL_FACE);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_POLYGON_OFFSET_FILL);
    }
    ogl2_clip_distances_disable();
    if (plane) ogl2_clip_plane_pop();
    return 0;
}

int ogl2_pass_faces(GpuObjectStore* store, uint32_t flags, const ViewRenderState* state, ABuffer& abuffer, int run,
                    int split)
{
    const bool materials = (flags & RENDER_MATERIALS) != 0;
    ShaderProgram* p = nullptr;
    const bool built = run == 1 ? ogl2_program_faces2_abuffer_get(&p)
                       : materials ? ogl2_program_faces2_get(&p)
                                   : ogl2_program_faces2_pen_get(&p);
    if (!built) return -1;
    begin_program(p, state);
    glEnable(GL_DEPTH_TEST);
    const bool clipped = ogl2_clip_box_active(state->clip);
    if (clipped) ogl2_clip_distances_enable();
    if (run == 1) {
        ogl2_program_abuffer_bind_write(p, abuffer);
        if (p->uni_alpha_min >= 0) glUniform1f(p->uni_alpha_min, (flags & RENDER_XRAY) ? 0.35f : 1.0f);
    } else if (!clipped) {
        // Without a clip box nothing shows a part's inside: back faces go.
        glEnable(GL_CULL_FACE);
        glCullFace(GL_BACK);
    }
    ogl2_face_textures_bind(p);
    if (!materials) glBindBufferBase(GL_UNIFORM_BUFFER, UNI_MATERIAL_BINDING, ogl2_ubo_material_default());
    uint32_t last_buffer = ~0u, last_texture = ~0u;
    LoopResult r = chunk_loop(
        store, p, state, GEOM_FACES, GL_TRIANGLES, 3, ogl2_vao_setup_faces,
        [&](const int32_t* key) { return !split || ((key[2] & FACE_KEY_TRANSPARENT) != 0) == (run == 1); },
        [&](const int32_t* key) {
            if (!materials) return;
            const uint32_t buffer = uint32_t(key[1]) ? uint32_t(key[1]) : ogl2_ubo_material_default();
            if (buffer != last_buffer) glBindBufferBase(GL_UNIFORM_BUFFER, UNI_MATERIAL_BINDING, buffer);
            if (uint32_t(key[0]) != last_texture) glBindTexture(GL_TEXTURE_2D, uint32_t(key[0]));
            last_buffer = buffer, last_texture = uint32_t(key[0]);
        });
    statistics("OpenGL Statistics Faces", &faces_counter, r);
    glBindBufferBase(GL_UNIFORM_BUFFER, UNI_MATERIAL_BINDING, 0);
    ogl2_face_textures_unbind();
    if (run == 1) ogl2_program_abuffer_unbind_write();
    end_program(p);
    ogl2_clip_distances_disable();
    glDisable(GL_CULL_FACE);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_DEPTH_TEST);
    return 0;
}

void ogl2_a_buffer_create(ABuffer& a, int width, int height)
{
    a = ABuffer{width, height, width, 4 * height, 0, 0, 0};
    GLuint names[2] = {};
    glGenTextures(2, names);
    a.data_texture = names[0], a.head_texture = names[1];
    std::vector<uint32_t> zeros(size_t(width) * height, 0u);
    glBindTexture(GL_TEXTURE_2D, a.head_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, width, height, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, zeros.data());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, a.data_texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, a.data_width, a.data_height, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glBindTexture(GL_TEXTURE_2D, 0);
    const GLuint zero = 0;
    glGenBuffers(1, &a.counter_buffer);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, a.counter_buffer);
    glBufferData(GL_ATOMIC_COUNTER_BUFFER, 4, &zero, GL_DYNAMIC_COPY);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
}

void ogl2_a_buffer_free(ABuffer& a)
{
    if (a.data_texture) glDeleteTextures(1, &a.data_texture);
    if (a.head_texture) glDeleteTextures(1, &a.head_texture);
    if (a.counter_buffer) glDeleteBuffers(1, &a.counter_buffer);
    a = ABuffer{};
}

int ogl2_a_buffer_resolve(const FrameBufferBinding& binding, ABuffer& a)
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_abuffer_resolve_get(&p)) return 0;
    glEnable(GL_BLEND);
    glBlendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    ogl2_program_use(p, nullptr);
    ogl2_program_abuffer_bind_resolve(p, a);
    if (p->uni_max_samples >= 0) glUniform1i(p->uni_max_samples, binding.window_samples > 1 ? binding.window_samples : 1);
    ogl2_fullscreen_fan_draw();
    ogl2_program_abuffer_unbind_images();
    ogl2_program_unuse(p);
    glDisable(GL_BLEND);
    return 0;
}

int ogl2_a_buffer_clear(ABuffer& a)
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_abuffer_clear_get(&p)) return 0;
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    ogl2_program_use(p, nullptr);
    ogl2_program_abuffer_bind_head(p, a);
    ogl2_fullscreen_fan_draw();
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);
    ogl2_program_abuffer_unbind_head();
    ogl2_program_unuse(p);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glDepthMask(GL_TRUE);
    return 0;
}

int ogl2_pass_edges(GpuObjectStore* store, const ViewRenderState* state, double pen_scale, int mode)
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_lines2_get(&p)) return -1;
    const bool hidden = (mode & EDGE_MODE_HIDDEN) != 0;
    const int kind = hidden ? GEOM_HIDDEN_EDGES : GEOM_EDGES;
    ShaderProgram* thin = thin_edge_program(p);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_CLAMP);
    ogl2_depth_range_lines();
    if (hidden) {
        glDepthFunc(GL_GREATER);
        glDepthMask(GL_FALSE);
    }
    ogl2_program_use(p, nullptr);
    if (p->uni_linetype_ref_width_ou >= 0)
        glUniform1f(p->uni_linetype_ref_width_ou, float(state->pattern_length / (pen_scale > 0 ? pen_scale : 1)));
    LoopResult r = edges_draw(store, p, state, kind, mode, thin ? EDGES_WIDENED : EDGES_ALL);
    if (thin) {
        // The near plane in the slot after the clip planes (the program writes it there).
        const int planes = ogl2_clip_planes_uploaded();
        ogl2_clip_distances_enable();
        glEnable(GLenum(GL_CLIP_DISTANCE0 + planes));
        // On whole pixels, as the widened thin pens are: multisampled, a line running
        // between two rows of pixels would half cover both and look stippled.
        const bool multisampled = ogl2_multisample_is_on();
        if (multisampled) glDisable(GL_MULTISAMPLE);
        const LoopResult t = edges_draw(store, thin, state, kind, mode, EDGES_THIN);
        if (multisampled) glEnable(GL_MULTISAMPLE);
        glDisable(GLenum(GL_CLIP_DISTANCE0 + planes));
        ogl2_clip_distances_disable();
        r.batches += t.batches, r.primitives += t.primitives;
    }
    statistics("OpenGL Statistics Edges", &edges_counter, r);
    if (hidden) {
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
    }
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_CLAMP);
    glDepthRange(0, 1);
    return 0;
}

int ogl2_pass_edges_and_section_lines(ProjectModel*, const DisplayRecord* display, const ViewRenderState* state)
{
    if (display->plot_options & 0x2) return 0;
    ogl2_pass_edges(ogl2_gpu_store(), state, display->pen_scale, (display->render_flags & RENDER_EDGES) ? 7 : 6);
    ogl2_trace_marker("render_ogl2_proj _one_sample 6");
    if (state->clip_box_active) ogl2_pass_section_lines(ogl2_gpu_store(), state);
    return 0;
}

void ogl2_pass_point_kind(const DisplayRecord* display, const ViewRenderState* state, int mode, int kind)
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_point_get(&p)) return;
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    ogl2_clip_distances_enable();
    // The state cache knows whether this view draws multisampled; GL_MULTISAMPLE itself
    // stays on in a single-sample target, where coverage from alpha does nothing.
    const int ms = ogl2_multisample_is_on();
    if (ms) {
        glEnable(GL_SAMPLE_ALPHA_TO_COVERAGE);
        glEnable(GL_SAMPLE_ALPHA_TO_ONE);
    }
    ogl2_program_use(p, nullptr);
    glEnable(GL_POINT_SPRITE);
    glEnable(GL_PROGRAM_POINT_SIZE);
    // The program draws the star from gl_PointCoord itself: the origin is fixed, unlike the
    // fixed-function sprites, which follow the driver's own.
    glPointParameteri(GL_POINT_SPRITE_COORD_ORIGIN, GL_LOWER_LEFT);
    if (p->uni_dpi_scaling >= 0) glUniform1f(p->uni_dpi_scaling, float(display->dots_factor * display->dpi / 96.0));
    if (p->uni_use_alpha >= 0) glUniform1i(p->uni_use_alpha, ms);
    if (p->uni_point_shape >= 0) glUniform1i(p->uni_point_shape, (mode & 0x8) ? 1 : 0);
    ogl2_program_set_selection_bits(p);
    ogl2_program_set_explosion(p, state->explode);
    chunk_loop(ogl2_gpu_store(), p, state, kind, GL_POINTS, 1, vao_setup_points,
               [&](const int32_t* key) { return (key[0] & mode & 7) != 0; }, [](const int32_t*) {});
    for (int loc : {p->attr_vertex, p->attr_star_radius, p->attr_pen_index, p->attr_part_pos}) attrib_off(loc);
    end_program(p);
    glDisable(GL_SAMPLE_ALPHA_TO_COVERAGE);
    glDisable(GL_SAMPLE_ALPHA_TO_ONE);
    ogl2_clip_distances_disable();
    glDisable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
}

void ogl2_pass_points(const DisplayRecord* display, const ViewRenderState* state, int mode)
{
    ogl2_pass_point_kind(display, state, mode, GEOM_POINTS);
}

void ogl2_pass_reference_points(const DisplayRecord* display, const ViewRenderState* state, int mode)
{
    ogl2_pass_point_kind(display, state, mode, GEOM_REFPOINTS);
}

void ogl2_vertex_index_draw(unsigned mode, int count)
{
    GLuint vao = 0;
    glGenVertexArrays(1, &vao);
    glBindVertexArray(vao);
    glDrawArrays(mode, 0, count);
    glBindVertexArray(0);
    glDeleteVertexArrays(1, &vao);
}

void ogl2_fullscreen_fan_draw() { ogl2_vertex_index_draw(GL_TRIANGLE_FAN, 4); }
