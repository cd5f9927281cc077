// Stand-in until the render targets land: the picture halved (every other texel) until
// it fits, uploaded with generated mip levels.
#include "ogl2/ogltarget.h"

#include <GL/glew.h>

#include <vector>

#include "appearance/img.h"

int ogl2_texture_from_bitmap(const uint8_t* pixels, const ImageInfo& info, int max_size, int wrap_mode,
                             uint32_t& out_texture, int)
{
    int w = info.width, h = info.height, step = 1;
    if (w < 1 || h < 1 || !pixels) return -1;
    while (max_size > 0 && (w > max_size || h > max_size)) w = (w + 1) / 2, h = (h + 1) / 2, step *= 2;
    std::vector<uint8_t> scaled;
    const uint8_t* data = pixels;
    if (step > 1) {
        scaled.resize(size_t(w) * h * 4);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 4; ++c)
                    scaled[(size_t(y) * w + x) * 4 + c] = pixels[(size_t(y * step) * info.width + x * step) * 4 + c];
        data = scaled.data();
    }
    glGenTextures(1, &out_texture);
    glBindTexture(GL_TEXTURE_2D, out_texture);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, w, h, 0, GL_BGRA, GL_UNSIGNED_BYTE, data);
    glGenerateMipmap(GL_TEXTURE_2D);
    const GLint wrap = wrap_mode == 1 ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    return step > 1 ? 1 : 0;
}
