// View backgrounds: gradient, panorama and the model's picture.
#include "ogl2/oglbackground.h"

#include <GL/glew.h>

#include <cmath>

#include "appearance/camset.h"
#include "appearance/oglcolor.h"
#include "appearance/pen.h"
#include "core/matrix.h"
#include "model/model.h"
#include "model/picture.h"
#include "ogl2/oglaxes.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/oglpass.h"
#include "ogl2/oglprogtab.h"
#include "geometry/oglrect.h"
#include "ogl2/ogltexcache.h"
#include "geometry/oglview.h"

namespace {

enum { PANORAMA_PATH_CHARS = 1024 };

void pen_linear(ProjectModel* model, int special, float* out)
{
    double r, g, b;
    pen_color_get(model, pen_special_id(special), PEN_KIND_SCREEN, &r, &g, &b);
    ogl2_srgb_decode(&r, &g, &b);
    out[0] = float(r), out[1] = float(g), out[2] = float(b);
}

void dither_bind(const ShaderProgram* p)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, ogl2_builtin_textures.dither);
    if (p->uni_dither_texture >= 0) glUniform1i(p->uni_dither_texture, 0);
}

void draw_state_end(const ShaderProgram* p)
{
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, 0);
    ogl2_program_unuse(p);
    glDepthMask(GL_TRUE);
    glDisable(GL_FRAMEBUFFER_SRGB);
}

int panorama_path(ProjectModel* model, char16_t* path)
{
    return scene_background_texture_path(model, path, PANORAMA_PATH_CHARS) == 0 && path[0] ? 0 : -1;
}

void load_matrices(const ViewTransform& vt)
{
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadMatrixd(vt.projection);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadMatrixd(vt.modelview);
}

void restore_matrices()
{
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(GL_MODELVIEW);
    glPopMatrix();
}

} // namespace

int ogl2_view_background_gradient(ProjectModel* model, const double* sub)
{
    ShaderProgram* p;
    if (!ogl2_program_background_get(&p)) return 0;
    float bottom[3], top[3];
    pen_linear(model, PEN_BACKGROUND_BOTTOM, bottom);
    pen_linear(model, PEN_BACKGROUND_TOP, top);
    glDepthMask(GL_FALSE);
    glEnable(GL_FRAMEBUFFER_SRGB);
    ogl2_program_use(p, nullptr);
    glUniform4f(p->uni_color_bl, bottom[0], bottom[1], bottom[2], 1);
    glUniform4f(p->uni_color_br, bottom[0], bottom[1], bottom[2], 1);
    glUniform4f(p->uni_color_tl, top[0], top[1], top[2], 1);
    glUniform4f(p->uni_color_tr, top[0], top[1], top[2], 1);
    dither_bind(p);
    const float l = sub ? float(sub[0]) : 0, b = sub ? float(sub[1]) : 0;
    const float r = sub ? float(sub[2]) : 1, t = sub ? float(sub[3]) : 1;
    const float position[8] = {-1, -1, 1, -1, 1, 1, -1, 1};
    const float coords[8] = {l, b, r, b, r, t, l, t};
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (p->attr_vertex >= 0) {
        glEnableVertexAttribArray(GLuint(p->attr_vertex));
        glVertexAttribPointer(GLuint(p->attr_vertex), 2, GL_FLOAT, GL_FALSE, 0, position);
    }
    if (p->attr_texcoord >= 0) {
        glEnableVertexAttribArray(GLuint(p->attr_texcoord));
        glVertexAttribPointer(GLuint(p->attr_texcoord), 2, GL_FLOAT, GL_FALSE, 0, coords);
    }
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    if (p->attr_vertex >= 0) glDisableVertexAttribArray(GLuint(p->attr_vertex));
    if (p->attr_texcoord >= 0) glDisableVertexAttribArray(GLuint(p->attr_texcoord));
    draw_state_end(p);
    return 0;
}

void ogl2_view_inverse_mvp(float out[16], const ViewTransform& transform)
{
    ViewTransform vt = transform;
    ogl2_view_combined_update(&vt);
    double inverse[16];
    if (math_mat_inverse(vt.combined, inverse, 4) < 0)
        for (int i = 0; i < 16; ++i) inverse[i] = i % 5 == 0 ? 1 : 0;
    for (int i = 0; i < 16; ++i) out[i] = float(inverse[i]);
}

void ogl2_view_background_panorama(ProjectModel* model, const ViewTransform& transform)
{
    float inverse[16];
    ogl2_view_inverse_mvp(inverse, transform);
    ShaderProgram* p;
    glDepthMask(GL_FALSE);
    if (scene_background_type_get(model) == 1) {
        char16_t path[PANORAMA_PATH_CHARS];
        const uint32_t texture =
            panorama_path(model, path) == 0 ? ogl2_texture_cache_lookup(path, TEXCACHE_KIND_BACKGROUND, nullptr) : 0;
        if (!ogl2_program_panorama_texture_ldr_get(&p)) {
            glDepthMask(GL_TRUE);
            return;
        }
        glEnable(GL_FRAMEBUFFER_SRGB);
        ogl2_program_use(p, nullptr);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(p->uni_pano_texture, 0);
        glUniform1f(p->uni_pano_angle, float(scene_background_angle_get(model) * M_PI / 180.0));
    } else {
        if (!ogl2_program_panorama_colors_get(&p)) {
            glDepthMask(GL_TRUE);
            return;
        }
        double lower[3], upper[3];
        scene_background_colors_get(model, upper, lower);
        ogl2_srgb_decode(&lower[0], &lower[1], &lower[2]);
        ogl2_srgb_decode(&upper[0], &upper[1], &upper[2]);
        ogl2_program_use(p, nullptr);
        glUniform1f(p->uni_pano_angle, 0);
        glUniform3f(p->uni_pano_north_linear_srgb, float(upper[0]), float(upper[1]), float(upper[2]));
        glUniform3f(p->uni_pano_south_linear_srgb, float(lower[0]), float(lower[1]), float(lower[2]));
        dither_bind(p);
    }
    glUniformMatrix4fv(p->uni_model_view_proj_inverse, 1, GL_FALSE, inverse);
    ogl2_fullscreen_fan_draw();
    draw_state_end(p);
}

int ogl2_view_background_picture(ProjectModel* model, const ViewAxes& axes, const ViewRect& rect,
                                 const ViewTransform& transform)
{
    // The bounds may answer 0 without writing them (no current picture).
    double x = 0, y = 0, width = 0, height = 0;
    if (const int rc = model_picture_bounds(model, &x, &y, &width, &height); rc < 0) return rc;
    const unsigned texture = ogl2_picture_texture_get();
    if (!texture) return -1;
    if (!(width > 0 && height > 0)) return 0;
    ViewTransform vt = transform;
    ogl2_view_depth_flatten(&vt);
    ogl2_view_projection_update(&vt);
    glEnable(GL_FRAMEBUFFER_SRGB);
    glDepthMask(GL_FALSE);
    glViewport(rect.x, rect.y, rect.width, rect.height);
    load_matrices(vt);
    // Corners origin + X x-axis + Y y-axis, counter-clockwise from (x, y).
    const double at[4][2] = {{x, y}, {x + width, y}, {x + width, y + height}, {x, y + height}};
    float corners[12];
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 3; ++i)
            corners[3 * k + i] = float(axes.origin[i] + at[k][0] * axes.axes[0][i] + at[k][1] * axes.axes[1][i]);
    const float coords[8] = {0, 0, 1, 0, 1, 1, 0, 1};
    ShaderProgram* null_program;
    ogl2_shader_null_get(&null_program);
    ogl2_program_use(null_program, nullptr);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, texture);
    glEnable(GL_TEXTURE_2D);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glEnableClientState(GL_VERTEX_ARRAY);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(3, GL_FLOAT, 0, corners);
    glTexCoordPointer(2, GL_FLOAT, 0, coords);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glDisableClientState(GL_VERTEX_ARRAY);
    glDisableClientState(GL_TEXTURE_COORD_ARRAY);
    restore_matrices();
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDepthMask(GL_TRUE);
    glDisable(GL_FRAMEBUFFER_SRGB);
    return 0;
}

int ogl2_view_background_draw(ProjectModel* model, const DisplayRecord* display, const ViewAxes* axes,
                              const ViewRect& rect, const ViewTransform* transform, const double* sub)
{
    if (transform && display && (display->render_flags & RENDER_PANORAMA)) {
        ogl2_view_background_panorama(model, *transform);
    } else if (const int rc = ogl2_view_background_gradient(model, sub); rc < 0) {
        return rc;
    }
    if (axes && transform && model_picture_count(model) > 0) {
        const int rc = ogl2_view_background_picture(model, *axes, rect, *transform);
        if (rc < 0) return rc;
    }
    return 0;
}

void ogl2_view_background_draw(const DisplayRecord* display, const ViewAxes* axes, const ViewRect* rect,
                               const ViewTransform* transform)
{
    const ViewRect whole{0, 0, 0, 0, 1};
    ogl2_view_background_draw(model_static(), display, axes, rect ? *rect : whole, rect ? transform : nullptr,
                              nullptr);
}

int ogl2_background_prepare(ProjectModel* model, const DisplayRecord* display)
{
    if (!display || !(display->render_flags & RENDER_PANORAMA) || scene_background_type_get(model) != 1) return 0;
    char16_t path[PANORAMA_PATH_CHARS];
    if (panorama_path(model, path) == 0) ogl2_texture_cache_load(path, TEXCACHE_KIND_BACKGROUND, 0);
    return 0;
}
