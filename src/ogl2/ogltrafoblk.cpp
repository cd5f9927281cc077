/*
 * Holds per-frame state shared by the render passes. Loading the matrices updates the combined
 * transform, sets the fixed-function stacks and uploads the uniform block, of which a CPU copy is
 * kept. The GPU timer is a ring of queries: begin and end bracket a view, and collect later
 * fetches finished results without waiting. The light functions only compute values.
 */
#include <GL/glew.h>

#include "ogl2/ogltrafoblk.h"

#include "model/options.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglprogtab.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"

#include <cmath>
#include <cstring>

namespace {

GLuint trafo_buffer = 0;
TrafoBlock uploaded{};  // the passes cull against the transform the programs read

enum { TIMER_RING = 16 };
GLuint queries[TIMER_RING];
bool timer_made = false;
int timer_next = 0, timer_waiting = 0, timer_active = 0;

bool has_timer() { return timer_made && ogl2_gl_has_extension("GL_ARB_timer_query", 3, 3); }

}  // namespace

void ogl2_trafo_block_fill(TrafoBlock* b, const ViewRect* rect, const ViewTransform* vt)
{
    // Clears padding0 too, which nothing below fills.
    std::memset(b, 0, sizeof *b);
    const double w = rect->width, h = rect->height;
    b->viewport[0] = (float)w;
    b->viewport[1] = (float)h;
    b->viewport[2] = w > 0 ? (float)(1 / w) : 0;
    b->viewport[3] = h > 0 ? (float)(1 / h) : 0;
    double eye4[4], eye[3], dir[3], right[3], up[3];
    ogl2_view_eye_position(vt, eye4);
    ogl2_view_eye_point(vt, eye);
    ogl2_view_dir_get(vt, dir);
    ogl2_view_right_get(vt, right);
    ogl2_view_up_get(vt, up);
    // The window x0..x1, y0..y1 is scaled by the near distance except in an orthographic view. The
    // view plane vectors then give the near plane's corner and the step of one pixel: with x0 =
    // -1, x1 = 1, near distance 2 and width 800, viewplane_u is 0.005 long.
    const double c = vt->kind == VT_ORTHO ? 1 : vt->near_dist;
    for (int i = 0; i < 3; ++i) {
        b->viewplane_ori[i] = (float)(eye[i] + vt->near_dist * dir[i] + c * vt->x0 * right[i] + c * vt->y0 * up[i]);
        b->viewplane_u[i] = w > 0 ? (float)((vt->x1 - vt->x0) * c / w * right[i]) : 0;
        b->viewplane_v[i] = h > 0 ? (float)((vt->y1 - vt->y0) * c / h * up[i]) : 0;
    }
    for (int i = 0; i < 4; ++i) {
        b->eye_pos_f[i] = (float)eye4[i];
        b->eye_pos_d[i] = eye4[i];
    }
    for (int i = 0; i < 16; ++i) {
        b->trafo_total_f[i] = (float)vt->combined[i];
        b->trafo_total_d[i] = vt->combined[i];
    }
}

void ogl2_trafo_block_upload(const ViewRect* rect, const ViewTransform* vt)
{
    TrafoBlock block;
    ogl2_trafo_block_fill(&block, rect, vt);
    if (!trafo_buffer) {
        glGenBuffers(1, &trafo_buffer);
        // The indexed binding is made once; later uploads only replace the buffer's storage.
        glBindBufferBase(GL_UNIFORM_BUFFER, OGL2_BINDING_TRAFO, trafo_buffer);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, trafo_buffer);
    glBufferData(GL_UNIFORM_BUFFER, sizeof block, &block, GL_STATIC_DRAW);
    uploaded = block;
}

const TrafoBlock* ogl2_trafo_block_current() { return &uploaded; }

void ogl2_matrix_load(const ViewRect* viewport, ViewTransform* vt)
{
    // Must come first, because the block copies vt->combined.
    ogl2_view_combined_update(vt);
    glMatrixMode(GL_PROJECTION);
    glLoadMatrixd(vt->projection);
    glMatrixMode(GL_MODELVIEW);
    glLoadMatrixd(vt->modelview);
    ogl2_trafo_block_upload(viewport, vt);
}

void ogl2_trafo_block_free()
{
    if (!trafo_buffer) return;
    glBindBufferBase(GL_UNIFORM_BUFFER, OGL2_BINDING_TRAFO, 0);
    glDeleteBuffers(1, &trafo_buffer);
    trafo_buffer = 0;
}

void ogl2_gpu_timer_create()
{
    if (timer_made) return;
    glGenQueries(TIMER_RING, queries);
    timer_made = true;
    timer_next = timer_waiting = timer_active = 0;
}

void ogl2_gpu_timer_free()
{
    if (timer_made) glDeleteQueries(TIMER_RING, queries);
    timer_made = false;
    timer_next = timer_waiting = timer_active = 0;
}

void ogl2_gpu_timer_begin()
{
    // Without the ring (before start-up or after exit) there is no query to run.
    if (!timer_made || timer_active || timer_waiting >= TIMER_RING || !has_timer()) return;
    glBeginQuery(GL_TIME_ELAPSED, queries[timer_next]);
    timer_active = 1;
}

void ogl2_gpu_timer_end()
{
    if (!timer_active || !has_timer()) return;
    glEndQuery(GL_TIME_ELAPSED);
    timer_active = 0;
    ++timer_waiting;
    timer_next = (timer_next + 1) % TIMER_RING;
}

int64_t ogl2_gpu_timer_collect()
{
    if (timer_active || !has_timer()) return 0;
    int64_t result = 0;
    while (timer_waiting > 0) {
        // The oldest waiting query: with timer_next 2 and 3 waiting, (2 - 3 + 16) % 16 = 15.
        const GLuint q = queries[(timer_next - timer_waiting + TIMER_RING) % TIMER_RING];
        GLint available = 0;
        glGetQueryObjectiv(q, GL_QUERY_RESULT_AVAILABLE, &available);
        // Reading an unfinished result would block until the GPU catches up; this query and the
        // newer ones wait for the next call.
        if (!available) break;
        GLuint64 ns = 0;
        glGetQueryObjectui64v(q, GL_QUERY_RESULT, &ns);
        result = (int64_t)ns;
        --timer_waiting;
    }
    return result;
}

int ogl2_gpu_timer_waiting() { return timer_waiting; }
int ogl2_gpu_timer_running() { return timer_active; }

int ogl2_gpu_timer_made() { return timer_made ? 1 : 0; }

double ogl2_light_ambient_get(ProjectModel* model, float* color)
{
    double a = opt_ambient_light_get(model);
    // Written as a negation so that NaN becomes 0 as well.
    if (!(a >= 0)) a = 0;
    if (a > 1) a = 1;
    color[0] = color[1] = color[2] = (float)a;
    color[3] = 1;
    return a;
}

void ogl2_light_sky_default(float* color)
{
    color[0] = color[1] = color[2] = 0.5f;
    color[3] = 1;
}

void ogl2_sun_direction(double* out, int preset)
{
    static const double presets[10][3] = {{-1, -3, 2}, {1, -2, 3}, {3, -1, 2}, {2, 1, 3},  {1, 3, 2},
                                          {-1, 2, 3},  {-3, 1, 2}, {-1, 2, -3}, {1, 3, -2}, {-2, -1, 3}};
    // Presets 1..9 use rows 0..8, everything else the last row. Preset 1 is (-1, -3, 2) divided by
    // the square root of 14.
    const double* d = presets[preset >= 1 && preset <= 9 ? preset - 1 : 9];
    const double n = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (int i = 0; i < 3; ++i) out[i] = d[i] / n;
    // out needs room for four values; w = 0 marks a direction rather than a position.
    out[3] = 0;
}

void ogl2_sun_direction_f(float* out, int preset)
{
    double d[4];
    ogl2_sun_direction(d, preset);
    for (int i = 0; i < 4; ++i) out[i] = (float)d[i];
}
