#include "core/pixels.h"

#include "core/memheap.h"

#include <cstddef>
#include <cstdint>

void* mem_image_alloc(int width, int height, int kind)
{
    // The pixel count is formed in 64 bits: a 32-bit product could wrap and give a
    // buffer smaller than the image that is decoded into it.
    if (width < 0 || height < 0) return nullptr;
    uint64_t pixels = static_cast<uint64_t>(width) * static_cast<uint64_t>(height);
    uint64_t bytes = kind == 0 ? pixels * 4 : (kind == 1 ? pixels * 16 : 0);
    if (bytes > SIZE_MAX / 2) return nullptr;
    // The C heap aligns every block to 16 bytes on this platform, enough for both kinds.
    static_assert(alignof(std::max_align_t) >= 16);
    return mem_heap_malloc(static_cast<size_t>(bytes));
}

void mem_aligned_free(void* buffer) { mem_heap_free(buffer); }

int file_is_hdr_extension(const char16_t* extension)
{
    if (!extension) return 0;
    static const char* const names[] = {".hdr", ".pfm", ".exr"};
    for (const char* name : names) {
        int i = 0;
        for (; name[i]; ++i) {
            char16_t c = extension[i];
            if (c >= u'A' && c <= u'Z') c = static_cast<char16_t>(c - u'A' + u'a');
            if (c != static_cast<char16_t>(name[i])) break;
        }
        if (!name[i] && extension[i] == 0) return 1;
    }
    return 0;
}

void mem_pixels_rgb_to_bgra(unsigned char* data, int n)
{
    for (int i = n - 1; i >= 0; --i) {
        unsigned char c0 = data[3 * i], c1 = data[3 * i + 1], c2 = data[3 * i + 2];
        data[4 * i] = c2;
        data[4 * i + 1] = c1;
        data[4 * i + 2] = c0;
        data[4 * i + 3] = 255;
    }
}

void mem_pixels_swap_rb(unsigned char* data, int n)
{
    for (int i = 0; i < n; ++i) {
        unsigned char t = data[4 * i];
        data[4 * i] = data[4 * i + 2];
        data[4 * i + 2] = t;
    }
}

void mem_pixels_opaque(unsigned char* data, int n)
{
    for (int i = 0; i < n; ++i) data[4 * i + 3] = 255;
}
