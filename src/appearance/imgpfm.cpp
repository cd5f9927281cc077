// Portable Float Map reader: "PF" (colour) or "Pf" (grey), width and height, a scale
// whose sign gives the byte order, then rows of 4-byte floats from the bottom up.
#include "appearance/img.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "blockfile/bfcontainer.h"
#include "core/file.h"
#include "core/pixels.h"

namespace {

int img_pfm_stdio_read(void* buffer, size_t bytes, size_t* got, void* stream)
{
    FILE* f = static_cast<FILE*>(stream);
    *got = std::fread(buffer, 1, bytes, f);
    if (*got == bytes) return 0;
    return std::feof(f) ? -8009 : -1;
}

// One header line of at most 63 characters (the end of the file also ends it).
int header_line(char* line, ImgReadFn read, void* stream)
{
    int n = 0;
    for (;;) {
        char c;
        size_t got;
        const int rc = read(&c, 1, &got, stream);
        if (rc == -8009) break;
        if (rc < 0) return rc;
        if (c == '\n') break;
        if (n < 63) line[n++] = c;
    }
    line[n] = 0;
    return 0;
}

struct PfmHeader {
    int width, height, channels;
    bool little_endian;
};

int img_pfm_header_read(PfmHeader* h, ImgReadFn read, void* stream)
{
    char line[64];
    if (int rc = header_line(line, read, stream); rc < 0) return rc;
    if (line[0] != 'P' || (line[1] != 'F' && line[1] != 'f')) return -8008;
    h->channels = line[1] == 'F' ? 3 : 1;
    if (int rc = header_line(line, read, stream); rc < 0) return rc;
    if (std::sscanf(line, "%d %d", &h->width, &h->height) != 2) return -8008;
    if (int rc = header_line(line, read, stream); rc < 0) return rc;
    float scale;
    if (std::sscanf(line, "%f", &scale) != 1) return -8008;
    h->little_endian = scale < 0;
    if (h->width < 1 || h->height < 1) return -8008;
    return 0;
}

}  // namespace

int img_pfm_decode(ImageInfo* info, void** pixels, ImgReadFn read, void* stream, int64_t stream_bytes)
{
    *info = ImageInfo{};
    *pixels = nullptr;
    PfmHeader h{};
    if (int rc = img_pfm_header_read(&h, read, stream); rc < 0) return rc;
    // Sizes in 64 bits, the image within the cap first: the samples must be in the stream.
    if (!img_size_ok(h.width, h.height)) return -8008;
    const int64_t sample_bytes = int64_t(h.width) * h.height * h.channels * 4;
    if (stream_bytes >= 0 && sample_bytes > stream_bytes) return -8009;
    auto* out = static_cast<float*>(img_pixels_alloc(h.width, h.height, 1));
    if (!out) return -8001;
    const size_t n = size_t(h.width) * size_t(h.height);
    size_t got;
    if (int rc = read(out, n * size_t(h.channels) * 4, &got, stream); rc < 0) {
        mem_aligned_free(out);
        return rc;
    }
    const bool machine_little = [] {
        const uint16_t one = 1;
        uint8_t b;
        std::memcpy(&b, &one, 1);
        return b == 1;
    }();
    if (h.little_endian != machine_little) projfile_swap_array(out, 4, int(n * size_t(h.channels)), 0);
    // Expand from the last pixel back so nothing is overwritten before it is read.
    for (size_t i = n; i-- > 0;) {
        const float r = out[i * h.channels], g = out[i * h.channels + (h.channels == 3 ? 1 : 0)],
                    b = out[i * h.channels + (h.channels == 3 ? 2 : 0)];
        out[4 * i] = r;
        out[4 * i + 1] = g;
        out[4 * i + 2] = b;
        out[4 * i + 3] = 1.0f;
    }
    info->format = 1;
    info->width = h.width;
    info->height = h.height;
    *pixels = out;
    return 0;
}

int img_pfm_read(const char16_t* path, ImageInfo* info, void** pixels)
{
    *info = ImageInfo{};
    *pixels = nullptr;
    FILE* f = file_open_read(path, 4);
    if (!f) return -1;
    int64_t size = -1;
    if (fseeko(f, 0, SEEK_END) == 0) size = ftello(f);
    fseeko(f, 0, SEEK_SET);
    const int rc = img_pfm_decode(info, pixels, img_pfm_stdio_read, f, size);
    std::fclose(f);
    return rc;
}
