// Textures from pictures: resampled on the GPU through a framebuffer, or scaled by GLU.
#include <GL/glew.h>

#include <GL/glu.h>

#include "ogl2/ogltarget.h"

#include "appearance/img.h"
#include "ogl2/oglbuffer.h"
#include "ogl2/oglstate.h"

#include <climits>
#include <cstring>
#include <vector>

namespace {

void source_upload(GLuint source, const uint8_t* pixels, int width, int height)
{
    const int bytes = 4 * width * height;
    GlPixelBuffer pbo = {};
    ogl2_pixel_buffer_create(&pbo, bytes);
    void* mapped = ogl2_pixel_buffer_map(&pbo, bytes);
    const void* data = pixels;
    if (mapped) {
        std::memcpy(mapped, pixels, size_t(bytes));
        data = ogl2_pixel_buffer_unmap(&pbo);
    } else {
        ogl2_pixel_buffer_unmap(&pbo);
        ogl2_pixel_buffer_unbind(&pbo);
    }
    glBindTexture(GL_TEXTURE_2D, source);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
    ogl2_pixel_buffer_unbind(&pbo);
    ogl2_pixel_buffer_free(&pbo);
}

int gpu_path(const uint8_t* pixels, int width, int height, int max_size, GLuint source, GLuint mip, GLuint result)
{
    GLint saved_fbo = 0, viewport[4];
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &saved_fbo);
    glGetIntegerv(GL_VIEWPORT, viewport);
    GLint max_texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
    // Capabilities the resampling draw must not inherit from the caller.
    const GlCapsOff caps{GL_SCISSOR_TEST, GL_BLEND, GL_DEPTH_TEST};
    ogl2_multisample_disable();
    glEnable(GL_FRAMEBUFFER_SRGB);

    int pw = ogl2_pow2_nearest(width), ph = ogl2_pow2_nearest(height);
    while (max_texture > 0 && (pw > max_texture || ph > max_texture)) pw = (pw + 1) / 2, ph = (ph + 1) / 2;
    int sw = pw, sh = ph, dropped = 0;
    while (max_size > 0 && (sw > max_size || sh > max_size)) sw = (sw + 1) / 2, sh = (sh + 1) / 2, ++dropped;

    glBindTexture(GL_TEXTURE_2D, mip);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, pw, ph, 0, GL_BGRA, GL_UNSIGNED_BYTE, nullptr);
    glGenerateMipmap(GL_TEXTURE_2D);
    source_upload(source, pixels, width, height);

    GLuint fbo = 0;
    glGenFramebuffers(1, &fbo);
    glFinish();
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mip, 0);
    glViewport(0, 0, pw, ph);
    glUseProgram(0);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    const float quad[16] = {-1, -1, 0, 0, 1, -1, 1, 0, 1, 1, 1, 1, -1, 1, 0, 1};
    ogl2_client_quad_draw(quad, 4, 0);

    glBindTexture(GL_TEXTURE_2D, mip);
    glGenerateMipmap(GL_TEXTURE_2D);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, mip, dropped);
    glBindTexture(GL_TEXTURE_2D, result);
    glFinish();
    glCopyTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 0, 0, sw, sh, 0);
    glGenerateMipmap(GL_TEXTURE_2D);
    glFinish();

    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, 0, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, GLuint(saved_fbo));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    glDeleteFramebuffers(1, &fbo);
    glDisable(GL_FRAMEBUFFER_SRGB);
    return dropped > 0 ? 1 : 0;
}

int glu_path(const uint8_t* pixels, int width, int height, int max_size, GLuint mip, GLuint result)
{
    GLint pack = 0;
    glGetIntegerv(GL_PACK_ROW_LENGTH, &pack);
    glPixelStorei(GL_PACK_ROW_LENGTH, 0);
    glBindTexture(GL_TEXTURE_2D, mip);
    int rc = -1;
    if (gluBuild2DMipmaps(GL_TEXTURE_2D, GL_RGBA, width, height, GL_BGRA, GL_UNSIGNED_BYTE, pixels) == 0) {
        auto level_size = [](int level, GLint* w, GLint* h) {
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_WIDTH, w);
            glGetTexLevelParameteriv(GL_TEXTURE_2D, level, GL_TEXTURE_HEIGHT, h);
        };
        int first = 0;
        GLint w = 0, h = 0;
        level_size(0, &w, &h);
        while (max_size > 0 && (w > max_size || h > max_size) && (w > 1 || h > 1)) level_size(++first, &w, &h);
        std::vector<uint8_t> level(size_t(w) * size_t(h) * 4);
        for (int k = 0;; ++k) {
            glBindTexture(GL_TEXTURE_2D, mip);
            level_size(first + k, &w, &h);
            if (w < 1 || h < 1) break;
            glGetTexImage(GL_TEXTURE_2D, first + k, GL_BGRA, GL_UNSIGNED_BYTE, level.data());
            glBindTexture(GL_TEXTURE_2D, result);
            glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, level.data());
            if (w == 1 && h == 1) break;
        }
        rc = first > 0 ? 1 : 0;
    }
    glPixelStorei(GL_PACK_ROW_LENGTH, pack);
    return rc;
}

}  // namespace

int ogl2_pow2_nearest(int v)
{
    long long p = 1;
    while (p < INT_MAX / 2 && 2 * p - v < v - p) p *= 2;
    return int(p);
}

int ogl2_texture_exact_from_bitmap(const uint8_t* pixels, const ImageInfo& info, uint32_t& out_texture)
{
    const int width = info.width, height = info.height;
    if (!pixels || info.format != 0 || width < 1 || height < 1 || width > INT_MAX / 4 / height) return -1;
    GLint max_texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
    if (max_texture > 0 && (width > max_texture || height > max_texture)) return -1;
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // In the colour space of the resampled pictures, so that both kinds draw alike.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, width, height, 0, GL_BGRA, GL_UNSIGNED_BYTE, pixels);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    out_texture = name;
    return 0;
}

int ogl2_texture_from_bitmap(const uint8_t* pixels, const ImageInfo& info, int max_size, int wrap_mode,
                             uint32_t& out_texture, int use_glu)
{
    const int width = info.width, height = info.height;
    if (!pixels || info.format != 0 || width < 1 || height < 1 || width > INT_MAX / 4 / height) return -1;
    GLint max_texture = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &max_texture);
    // A picture wider than a texture can hold only reaches the GPU through GLU's scaler.
    if (!use_glu && max_texture > 0 && (width > max_texture || height > max_texture)) use_glu = 1;
    glEnable(GL_TEXTURE_2D);
    const GLuint given = out_texture;
    GLuint names[3];
    glGenTextures(given ? 2 : 3, names);
    if (given) names[2] = given;
    const GLuint source = names[0], mip = names[1], result = names[2];
    const int rc = use_glu ? glu_path(pixels, width, height, max_size, mip, result)
                           : gpu_path(pixels, width, height, max_size, source, mip, result);
    glBindTexture(GL_TEXTURE_2D, result);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_REPEAT);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap_mode == 3 ? GL_CLAMP_TO_EDGE : GL_REPEAT);
    glBindTexture(GL_TEXTURE_2D, 0);
    glDeleteTextures(2, names);
    glDisable(GL_TEXTURE_2D);
    if (rc < 0) {
        if (!given) glDeleteTextures(1, &names[2]);
        return -1;
    }
    out_texture = result;
    return rc;
}
