// Reflection cube map from the PNG resources.
#include "ogl2/oglcube.h"

#include <GL/glew.h>

#include "appearance/img.h"
#include "core/pixels.h"
#include "core/resource.h"
#include "core/timeline.h"

namespace {

uint32_t cube_texture;
bool draw_build_failed;  // the resources are built in: a failure stays until the next free

// Resource names of the faces in the order of the GL cube-map targets.
const char16_t* const face_names[6] = {u"44066", u"44067", u"44069", u"44068", u"44070", u"44071"};

int face_define(int face, const unsigned char* data, size_t size)
{
    if (!data) return -1;
    ImageInfo info{};
    void* pixels = nullptr;
    if (img_memory_png_read_image(data, size, &info, &pixels) < 0 || !pixels) return -1;
    int rc = 0;
    if (info.format != 0 || info.width != info.height || info.width <= 0)
        rc = -1;  // cube faces are square sRGB pictures
    else
        glTexImage2D(GLenum(GL_TEXTURE_CUBE_MAP_POSITIVE_X + face), 0, GL_SRGB8, info.width, info.height, 0, GL_BGRA,
                     GL_UNSIGNED_BYTE, pixels);
    mem_aligned_free(pixels);
    return rc;
}

} // namespace

uint32_t ogl2_reflection_cube_get() { return cube_texture; }

void ogl2_reflection_cube_free()
{
    if (cube_texture) glDeleteTextures(1, &cube_texture);
    cube_texture = 0;
    draw_build_failed = false;
}

uint32_t ogl2_cube_map_from_png(const unsigned char* const data[6], const size_t size[6], uint32_t* made)
{
    glEnable(GL_TEXTURE_CUBE_MAP_SEAMLESS);
    GLuint texture = 0;
    glGenTextures(1, &texture);
    if (made) *made = texture;
    glBindTexture(GL_TEXTURE_CUBE_MAP, texture);
    int face = 0;
    while (face < 6 && face_define(face, data[face], size[face]) == 0) ++face;
    if (face < 6) {
        // A partial cube map is of no use and would leak with every retry.
        glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
        glDeleteTextures(1, &texture);
        return 0;
    }
    glGenerateMipmap(GL_TEXTURE_CUBE_MAP);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_CUBE_MAP, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    return texture;
}

uint32_t ogl2_png_resources_load()
{
    if (cube_texture) return cube_texture;
    const unsigned char* data[6] = {};
    size_t size[6] = {};
    for (int i = 0; i < 6; ++i)
        if (resource_find(u"PNG", face_names[i], 0, &data[i], &size[i]) != 0) data[i] = nullptr;
    cube_texture = ogl2_cube_map_from_png(data, size, nullptr);
    return cube_texture;
}

uint32_t ogl2_reflection_cube_for_draw()
{
    if (cube_texture || draw_build_failed) return cube_texture;
    GLint bound = 0, unpack = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    if (unpack) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    draw_build_failed = ogl2_png_resources_load() == 0;
    timeline_mark("reflection cube");
    if (unpack) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpack));
    glBindTexture(GL_TEXTURE_CUBE_MAP, GLuint(bound));
    return cube_texture;
}
