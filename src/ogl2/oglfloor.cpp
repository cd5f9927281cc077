// Floor, shadow and ortho-grid passes on the plane program.
#include <GL/glew.h>

#include "ogl2/oglfloor.h"

#include "appearance/pen.h"
#include "appearance/pentheme.h"
#include "core/colour.h"
#include "core/mathdeg.h"
#include "geometry/oglmatrix.h"
#include "geometry/oglview.h"
#include "model/options.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglaxes.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglpass.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/pentex.h"

#include <algorithm>
#include <cmath>

namespace {

bool edge_on(double component) { return !(std::fabs(component) >= math_tolerance); }

// The plane program, in use; null when it cannot be built.
const ShaderProgram* plane_program_use()
{
    ShaderProgram* p = nullptr;
    if (!ogl2_program_plane_shadow_get(&p)) return nullptr;
    ogl2_program_use(p, nullptr);
    return p;
}

void colour_linear(const double* rgba, float* out)
{
    for (int k = 0; k < 4; ++k) out[k] = float(rgba[k]);
    ogl2_srgb_decode_fast(out);
}

void field_colours_set(const ShaderProgram* p, const double* c0, const double* c1)
{
    float f[8];
    colour_linear(c0, f);
    colour_linear(c1, f + 4);
    if (p->FieldColors >= 0) glUniform4fv(p->FieldColors, 2, f);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

bool grid_and_chequered(const DisplayRecord& d)
{
    return (d.render_flags & (RENDER_GRID | RENDER_GRID_CHEQUERED)) == (RENDER_GRID | RENDER_GRID_CHEQUERED);
}

void polygon_offset_lines(ProjectModel* model)
{
    const double w = std::max(ogl2_line_width_get(model), double(ogl2_pen_width_get(1)));
    glPolygonOffset(float(w * 0.5), 2.0f);
    glEnable(GL_POLYGON_OFFSET_FILL);
}

// Base uniforms of the floor (axes x and y), grid lines unless the ortho grid has them.
void floor_uniforms(ProjectModel* model, const ShaderProgram* p, const DisplayRecord& d, int ortho_grid_drawn)
{
    ogl2_floor_uniforms_base(model, 1, p);
    if ((d.render_flags & RENDER_GRID) && !ortho_grid_drawn) ogl2_floor_uniforms_grid(model, p);
}

// The field colours where the shadow bit is set, then (interactive view only) the
// outside colours where it is clear; mask picks the stencil bits both must match.
void fields_and_outside(ProjectModel* model, const ShaderProgram* p, const DisplayRecord& d, const ViewTransform* vt,
                        const ViewAxes* axes, unsigned mask)
{
    glEnable(GL_BLEND);
    ogl2_floor_uniforms_fields(model, p, d);
    glStencilFunc(GL_EQUAL, 0x10, mask);
    ogl2_floor_plane_draw(p, vt, &axes->floor, axes->floor_component);
    if (d.render_mode == RENDER_MODE_VIEW) {
        ogl2_floor_uniforms_outside(model, p, d);
        glStencilFunc(GL_EQUAL, 0, mask);
        ogl2_floor_plane_draw(p, vt, &axes->floor, axes->floor_component);
    }
    glDisable(GL_BLEND);
}

// Signs of the near and far clip distances, 0 for one that must cut nothing.
void clip_signs(const ShaderProgram* p, float near_sign, float far_sign)
{
    if (p->uni_clip_sign >= 0) glUniform2f(p->uni_clip_sign, near_sign, far_sign);
}

void stencil_keep_on()
{
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    glEnable(GL_STENCIL_TEST);
}

}  // namespace

void ogl2_floor_plane_draw(const ShaderProgram* p, const ViewTransform* vt, const AxisFrame* frame, double component)
{
    double w = vt->x1 - vt->x0;
    if (!(w >= math_tolerance)) w = 1;
    const double r = (component > 0 ? -1 : 1) * w * 0x1p-16;
    const double* n = frame->axis3;
    const double* u = frame->axis1;
    const double* v = frame->axis2;
    float data[6][8] = {};
    for (int k = 0; k < 3; ++k) data[0][k] = float(frame->origin[k] + r * n[k]);
    data[0][3] = data[0][7] = 1;
    const double* dirs[5] = {u, v, u, v, u};
    const int signs[5] = {1, 1, -1, -1, 1};
    for (int i = 0; i < 5; ++i) {
        for (int k = 0; k < 3; ++k) data[i + 1][k] = float(signs[i] * dirs[i][k]);
        data[i + 1][4 + (i & 1)] = float(signs[i]);
    }
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    const bool attribs = p && p->program && p->attr_vertex >= 0;
    if (attribs) {
        glVertexAttribPointer(GLuint(p->attr_vertex), 4, GL_FLOAT, GL_FALSE, 32, data[0]);
        glEnableVertexAttribArray(GLuint(p->attr_vertex));
        if (p->attr_texcoord >= 0) {
            glVertexAttribPointer(GLuint(p->attr_texcoord), 4, GL_FLOAT, GL_FALSE, 32, data[0] + 4);
            glEnableVertexAttribArray(GLuint(p->attr_texcoord));
        }
    } else {
        glEnableClientState(GL_VERTEX_ARRAY);
        glVertexPointer(4, GL_FLOAT, 32, data[0]);
    }
    glDrawArrays(GL_TRIANGLE_FAN, 0, 6);
    if (attribs) {
        glDisableVertexAttribArray(GLuint(p->attr_vertex));
        if (p->attr_texcoord >= 0) glDisableVertexAttribArray(GLuint(p->attr_texcoord));
    } else {
        glDisableClientState(GL_VERTEX_ARRAY);
    }
}

void ogl2_floor_uniforms_base(ProjectModel* model, int view_kind, const ShaderProgram* p)
{
    const float zeros[8] = {};
    if (p->FieldColors >= 0) glUniform4fv(p->FieldColors, 2, zeros);
    if (p->LineColor >= 0) glUniform4fv(p->LineColor, 1, zeros);
    if (p->LineWidth >= 0) glUniform1f(p->LineWidth, 1.0f);
    const int k = std::abs(view_kind);
    const int a1 = k == 3 ? 2 : 1;
    const int a2 = (k == 2 || k == 3) ? 3 : 2;
    const double s1 = opt_grid_step_get(model, a1), s2 = opt_grid_step_get(model, a2);
    float inv[2] = {1, 1};
    if (s1 > math_tolerance && s2 > math_tolerance) inv[0] = float(1 / s1), inv[1] = float(1 / s2);
    if (p->RasterSizeInv >= 0) glUniform2fv(p->RasterSizeInv, 1, inv);
}

void ogl2_floor_uniforms_grid(ProjectModel* model, const ShaderProgram* p)
{
    unsigned char bgra[4];
    ogl2_pen_color_bytes(pen_special_id(8), bgra);
    float c[4] = {bgra[2] / 255.0f, bgra[1] / 255.0f, bgra[0] / 255.0f, bgra[3] / 255.0f};
    ogl2_srgb_decode_fast(c);
    if (p->LineColor >= 0) glUniform4fv(p->LineColor, 1, c);
    if (p->LineWidth >= 0) glUniform1f(p->LineWidth, float(opt_grid_line_width_get(model)));
}

void ogl2_floor_colour(ProjectModel* model, const DisplayRecord& d, double* rgba, int level)
{
    if (d.render_mode != RENDER_MODE_VIEW) {
        rgba[0] = rgba[1] = rgba[2] = 0;
        rgba[3] = 0.25;
        return;
    }
    double r, g, b, h, s, l;
    pen_theme_blend_25_26(model, &r, &g, &b);
    math_rgb_to_hsl(&h, &s, &l, r, g, b);
    l = std::max(0.0, l - 0.1 * level);
    s *= std::pow(0.5, level);
    math_hsl_to_rgb(&rgba[0], &rgba[1], &rgba[2], h, s, l);
    rgba[3] = 0.4;
}

void ogl2_floor_uniforms_fields(ProjectModel* model, const ShaderProgram* p, const DisplayRecord& d)
{
    double c0[4], c1[4];
    ogl2_floor_colour(model, d, c0, 2);
    ogl2_floor_colour(model, d, c1, grid_and_chequered(d) ? 3 : 2);
    field_colours_set(p, c0, c1);
}

void ogl2_floor_uniforms_outside(ProjectModel* model, const ShaderProgram* p, const DisplayRecord& d)
{
    double c0[4], c1[4];
    ogl2_floor_colour(model, d, c0, 0);
    c0[3] = 0.4;
    if (grid_and_chequered(d)) ogl2_floor_colour(model, d, c1, 1);
    else std::copy(c0, c0 + 4, c1);
    field_colours_set(p, c0, c1);
}

int ogl2_box_plane_side(const double* plane, const double* box)
{
    if (box[0] > box[3]) return -1;
    double low = plane[3], high = plane[3], size = std::fabs(plane[3]);
    for (int i = 0; i < 3; ++i) {
        const double a = plane[i] * box[i], b = plane[i] * box[3 + i];
        low += std::min(a, b), high += std::max(a, b);
        size += std::max(std::fabs(a), std::fabs(b));
    }
    // The GL sees the vertices in single precision and takes the distances so: a box
    // this near the plane may have a vertex on either side.
    const double slack = size * 1e-5;
    return low > slack ? 1 : high < -slack ? -1 : 0;
}

namespace {

struct PlaneSide {
    const double* plane;
    int side;
};

int box_on_side(const double* box, void* ctx)
{
    const auto* s = static_cast<const PlaneSide*>(ctx);
    return ogl2_box_plane_side(s->plane, box) == s->side;
}

// The winding the shadow leaves out of closed parts so that their faces turned towards
// the light stay, seen from eye (x y z w, w 0 for a direction) after the projection onto
// plane; light_side is the sign of the light's side of it. 0 for an eye or light in it.
GLenum shadow_cull_face(const double* plane, double light_side, const double* eye)
{
    // Along the light onto the floor, a face of normal m turns into one of normal
    // n (m . l) / (n . l): a face towards the light (m . l > 0) keeps its turn to the eye
    // where the eye is on the light's side of the floor and is seen from behind where not.
    const double eye_side = plane[0] * eye[0] + plane[1] * eye[1] + plane[2] * eye[2] + plane[3] * eye[3];
    if (eye_side == 0 || light_side == 0 || !std::isfinite(eye_side)) return 0;
    return (eye_side > 0) == (light_side > 0) ? GL_BACK : GL_FRONT;
}

// The faces of the parts on one side: closed parts' with the winding cull leaves out (a
// line along the light that meets such a part first enters it through a face turned
// towards the light, also above a cut), the rest with both sides.
void shadow_faces_draw(GpuObjectStore* store, const ViewRenderState* state, const double* clip, PlaneSide* side,
                       GLenum cull)
{
    if (cull == 0) {
        ogl2_pass_depth_prepass_of(store, state, 0, clip, box_on_side, side);
        return;
    }
    glEnable(GL_CULL_FACE);
    glCullFace(cull);
    ogl2_pass_depth_prepass_of(store, state, 0, clip, box_on_side, side, GPU_SLOT_CLOSED, GPU_SLOT_CLOSED);
    glDisable(GL_CULL_FACE);
    ogl2_pass_depth_prepass_of(store, state, 0, clip, box_on_side, side, GPU_SLOT_CLOSED, 0);
}

}  // namespace

void ogl2_shadow_project(GpuObjectStore* store, const ViewRect* rect, ViewTransform* vt, const ViewAxes* axes,
                         const ViewRenderState* state, const double* light)
{
    const AxisFrame& f = axes->floor;
    const double* n = f.axis3;
    const double plane[4] = {n[0], n[1], n[2], -(n[0] * f.origin[0] + n[1] * f.origin[1] + n[2] * f.origin[2])};
    // The planar projection along the light: S = (plane . L) I - L plane^T. Applied in
    // model space after the model-view, which equals the eye-space matrix before it.
    const double dot = plane[0] * light[0] + plane[1] * light[1] + plane[2] * light[2] + plane[3] * light[3];
    double shadow[16];
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) shadow[4 * c + r] = (r == c ? dot : 0) - light[r] * plane[c];
    ViewTransform copy = *vt;
    ogl2_view_overlay_projection(&copy);
    ogl2_matrix_postmultiply(copy.modelview, shadow);
    copy.state &= ~uint32_t(VT_COMBINED_OK);
    ogl2_matrix_load(rect, &copy);
    const double k = n[0] * (light[0] - light[3] * f.origin[0]) + n[1] * (light[1] - light[3] * f.origin[1]) +
                     n[2] * (light[2] - light[3] * f.origin[2]);
    if (!(std::fabs(k) > math_tolerance)) {
        ogl2_pass_depth_prepass(store, state, 0, nullptr);
    } else {
        // Only what lies on the light's side of the floor casts a shadow on it.
        const double s = k > 0 ? 1 : -1;
        const double keep[4] = {s * n[0], s * n[1], s * n[2], state->depth_range * 0.0001 + s * plane[3]};
        // The plane cuts only the parts it passes through; those wholly on the light's
        // side are drawn by the build without clip distances (software GL carries them
        // through its vertex pipeline for every vertex), those wholly behind not at all
        // (every range of faces has its box).
        PlaneSide whole{keep, 1}, cut{keep, 0};
        double eye[4];
        ogl2_view_eye_position(vt, eye);
        const GLenum cull = shadow_cull_face(plane, s, eye);
        shadow_faces_draw(store, state, nullptr, &whole, cull);
        shadow_faces_draw(store, state, keep, &cut, cull);
    }
    ogl2_matrix_load(rect, vt);
}

int ogl2_pass_shadow_plane(GpuObjectStore* store, const ViewRect* rect, const ViewRecord*, ViewTransform* vt,
                           const ViewAxes* axes, const DisplayRecord& display, const ViewRenderState* state)
{
    if (edge_on(axes->floor_component)) return 1;
    double light[4];
    ogl2_sun_direction(light, display.sun_setting);
    light[3] = 0;
    glStencilMask(0x10);
    glStencilFunc(GL_NEVER, 0x10, 0xFF);
    glStencilOp(GL_REPLACE, GL_REPLACE, GL_REPLACE);
    glEnable(GL_STENCIL_TEST);
    glColor3f(1, 0, 0);
    ogl2_shadow_project(store, rect, vt, axes, state, light);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(~0u);
    return 0;
}

void ogl2_pass_floor_grid(ProjectModel* model, const DisplayRecord& d, const ViewTransform* vt, const ViewAxes* axes,
                          int ortho_grid_drawn)
{
    if (edge_on(axes->floor_component)) return;
    const ShaderProgram* p = plane_program_use();
    if (!p) return;
    floor_uniforms(model, p, d, ortho_grid_drawn);
    stencil_keep_on();
    // Depth 1 and an equal test: only pixels nothing has drawn yet.
    glDepthRange(1, 1);
    glDepthFunc(GL_EQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_CLAMP);
    glEnable(GL_CLIP_DISTANCE1);
    clip_signs(p, 0, -1);
    fields_and_outside(model, p, d, vt, axes, 0x10);
    ogl2_program_unuse(p);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_CLAMP);
    glDepthRange(0, 1);
    glDepthFunc(GL_LESS);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CLIP_DISTANCE1);
}

void ogl2_pass_floor_depth_mark(ProjectModel* model, const ViewTransform* vt, const ViewAxes* axes)
{
    if (edge_on(axes->floor_component)) return;
    const ShaderProgram* p = plane_program_use();
    if (!p) return;
    ogl2_floor_uniforms_base(model, 1, p);
    clip_signs(p, 0, 0);
    glColorMask(GL_FALSE, GL_FALSE, GL_FALSE, GL_FALSE);
    glDepthMask(GL_FALSE);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_CLAMP);
    // Bit 0x20 where the plane fails the depth test: faces lie in front of the floor.
    glStencilMask(0x20);
    glStencilFunc(GL_ALWAYS, 0x20, 0xFF);
    glStencilOp(GL_KEEP, GL_REPLACE, GL_KEEP);
    glEnable(GL_STENCIL_TEST);
    polygon_offset_lines(model);
    ogl2_floor_plane_draw(p, vt, &axes->floor, axes->floor_component);
    ogl2_program_unuse(p);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_STENCIL_TEST);
    glStencilMask(~0u);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_CLAMP);
    glDepthFunc(GL_LESS);
    glDepthMask(GL_TRUE);
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
}

void ogl2_pass_floor_after_points(ProjectModel* model, const DisplayRecord& d, const ViewTransform* vt,
                                  const ViewAxes* axes, int ortho_grid_drawn)
{
    if (edge_on(axes->floor_component)) return;
    const ShaderProgram* p = plane_program_use();
    if (!p) return;
    floor_uniforms(model, p, d, ortho_grid_drawn);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_DEPTH_TEST);
    glEnable(GL_DEPTH_CLAMP);
    glDepthMask(GL_FALSE);
    stencil_keep_on();
    glEnable(GL_CLIP_DISTANCE0);
    glEnable(GL_CLIP_DISTANCE1);
    clip_signs(p, 1, 1);
    polygon_offset_lines(model);
    fields_and_outside(model, p, d, vt, axes, 0x30);
    ogl2_program_unuse(p);
    glDisable(GL_POLYGON_OFFSET_FILL);
    glDisable(GL_STENCIL_TEST);
    glDepthFunc(GL_LESS);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_DEPTH_CLAMP);
    glDepthMask(GL_TRUE);
    glDisable(GL_CLIP_DISTANCE0);
    glDisable(GL_CLIP_DISTANCE1);
}

void ogl2_pass_floor_over_model(ProjectModel* model, const DisplayRecord& d, const ViewTransform* vt,
                                const ViewAxes* axes, int ortho_grid_drawn)
{
    if (edge_on(axes->floor_component)) return;
    const ShaderProgram* p = plane_program_use();
    if (!p) return;
    floor_uniforms(model, p, d, ortho_grid_drawn);
    glEnable(GL_DEPTH_CLAMP);
    glEnable(GL_CLIP_DISTANCE0);
    clip_signs(p, -1, 0);
    stencil_keep_on();
    fields_and_outside(model, p, d, vt, axes, 0x10);
    glDisable(GL_STENCIL_TEST);
    glDisable(GL_CLIP_DISTANCE0);
    glDisable(GL_DEPTH_CLAMP);
    ogl2_program_unuse(p);
}

void ogl2_pass_ortho_grid(ProjectModel* model, const DisplayRecord&, int view_kind, const ViewTransform* vt,
                          const ViewAxes* axes)
{
    if (edge_on(axes->view_plane_component)) return;
    ShaderProgram* p = nullptr;
    if (!ogl2_program_plane_shadow_get(&p)) return;
    glEnable(GL_DEPTH_CLAMP);
    ogl2_program_use(p, nullptr);
    ogl2_floor_uniforms_base(model, view_kind, p);
    ogl2_floor_uniforms_grid(model, p);
    clip_signs(p, 0, 0);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    glEnable(GL_BLEND);
    ogl2_floor_plane_draw(p, vt, &axes->view_plane, axes->view_plane_component);
    glDisable(GL_BLEND);
    glDisable(GL_DEPTH_CLAMP);
    ogl2_program_unuse(p);
}
