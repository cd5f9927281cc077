// The transformation uniform block.
#include "ogl2/ogltrafoblk.h"

#include <GL/glew.h>

#include <cstring>

#include "ogl2/oglrect.h"
#include "ogl2/oglview.h"

namespace {

uint32_t trafo_buffer;

void put_f(unsigned char* block, int offset, const double* v, int n)
{
    for (int i = 0; i < n; ++i) {
        const float f = float(v[i]);
        std::memcpy(block + offset + 4 * i, &f, 4);
    }
}

} // namespace

void ogl2_trafo_block_fill(unsigned char* block, const ViewRect& rect, const ViewTransform& vt)
{
    std::memset(block, 0, TRAFO_BLOCK_SIZE);
    const double w = rect.width > 0 ? rect.width : 1, h = rect.height > 0 ? rect.height : 1;
    const double viewport[4] = {w, h, 1 / w, 1 / h};
    put_f(block, 0, viewport, 4);
    double eye4[4], e[3], d[3], r[3], u[3];
    ogl2_view_eye_position(&vt, eye4);
    put_f(block, 32, eye4, 4);
    ogl2_view_eye_point(&vt, e);
    ogl2_view_dir_get(&vt, d);
    ogl2_view_right_get(&vt, r);
    ogl2_view_up_get(&vt, u);
    const double c = vt.kind == VT_ORTHO ? 1.0 : vt.near_dist;
    double corner[4] = {0, 0, 0, 0}, xs[4] = {0, 0, 0, 0}, ys[4] = {0, 0, 0, 0};
    for (int i = 0; i < 3; ++i) {
        corner[i] = e[i] + vt.near_dist * d[i] + c * vt.x0 * r[i] + c * vt.y0 * u[i];
        xs[i] = (vt.x1 - vt.x0) * c / w * r[i];
        ys[i] = (vt.y1 - vt.y0) * c / h * u[i];
    }
    put_f(block, 48, corner, 4);
    put_f(block, 64, xs, 4);
    put_f(block, 80, ys, 4);
    put_f(block, 96, vt.combined, 16);
    std::memcpy(block + 160, vt.combined, 128);
    std::memcpy(block + 288, eye4, 32);
}

void ogl2_trafo_block_upload(const ViewRect& rect, const ViewTransform& vt)
{
    unsigned char block[TRAFO_BLOCK_SIZE];
    ogl2_trafo_block_fill(block, rect, vt);
    if (!trafo_buffer) {
        glGenBuffers(1, &trafo_buffer);
        glBindBufferBase(GL_UNIFORM_BUFFER, 0, trafo_buffer);
    }
    glBindBuffer(GL_UNIFORM_BUFFER, trafo_buffer);
    glBufferData(GL_UNIFORM_BUFFER, TRAFO_BLOCK_SIZE, block, GL_STATIC_DRAW);
    glBindBuffer(GL_UNIFORM_BUFFER, 0);
}

void ogl2_trafo_block_free()
{
    glBindBufferBase(GL_UNIFORM_BUFFER, 0, 0);
    if (trafo_buffer) glDeleteBuffers(1, &trafo_buffer);
    trafo_buffer = 0;
}
