// PNG readers (file and memory) and the PNG writer to memory, on libpng. libpng reports
// errors by longjmp to the setjmp of the call; no message is ever shown.
#include "appearance/img.h"

#include <cstring>

#include <png.h>

#include "core/file.h"
#include "core/memheap.h"
#include "core/pixels.h"
#include "appearance/uititle.h"

namespace {

// Does not return, as libpng demands of an error handler; control resumes at the setjmp in
// read_png or img_memory_png_write, which then cleans up.
void img_png_error_exit(png_structp png, png_const_charp) { png_longjmp(png, 1); }
void warning_drop(png_structp, png_const_charp) {}
// libpng's own blocks come from the core heap too, where a failed request is a failed read.
png_voidp heap_alloc(png_structp, png_alloc_size_t bytes) { return mem_heap_malloc(bytes); }
void heap_free(png_structp, png_voidp block) { mem_heap_free(block); }

// A read position over bytes owned by the caller; at never exceeds size.
struct MemorySource {
    const uint8_t* data;
    size_t size, at;
};

void memory_read(png_structp png, png_bytep out, png_size_t n)
{
    auto* s = static_cast<MemorySource*>(png_get_io_ptr(png));
    // Comparing with the remaining bytes avoids the overflow that at + n could have. png_error
    // jumps away, so the copy below runs only when all n bytes exist.
    if (s->size - s->at < n) png_error(png, "img_memory_png_read unexpected end of file.");
    std::memcpy(out, s->data + s->at, n);
    s->at += n;
}

// State that must survive a longjmp lives here, not in locals of the setjmp frame.
struct PngRead {
    png_structp png = nullptr;
    png_infop info = nullptr;
    uint8_t* out = nullptr;
    png_bytep* rows = nullptr;
};

// Brings every colour type to 8-bit B, G, R, A, so that each pixel takes 4 bytes. Grey at 8 bits
// without tRNS, for example, has its value repeated three times and gets 0xFF as alpha.
void transforms(png_structp png, png_infop info)
{
    const int type = png_get_color_type(png, info);
    if (type == PNG_COLOR_TYPE_PALETTE) png_set_palette_to_rgb(png);
    // Scales the samples as well as widening them: a 1-bit 1 becomes 255.
    if (type == PNG_COLOR_TYPE_GRAY && png_get_bit_depth(png, info) < 8) png_set_expand_gray_1_2_4_to_8(png);
    bool alpha = (type & PNG_COLOR_MASK_ALPHA) != 0;
    if (png_get_valid(png, info, PNG_INFO_tRNS)) {
        png_set_tRNS_to_alpha(png);
        alpha = true;
    }
    png_set_strip_16(png);
    png_set_packing(png);
    png_set_bgr(png);
    // Only for pictures with no alpha from either the colour type or tRNS; otherwise the real
    // alpha fills the fourth byte.
    if (!alpha) png_set_filler(png, 0xFF, PNG_FILLER_AFTER);
    if (type == PNG_COLOR_TYPE_GRAY || type == PNG_COLOR_TYPE_GRAY_ALPHA) png_set_gray_to_rgb(png);
    // Must follow all the requests above: it makes png_get_rowbytes report the transformed row
    // size that decode checks.
    png_read_update_info(png, info);
}

// Runs inside the setjmp frame of the caller.
int decode(PngRead* r, ImageInfo* info, void** pixels)
{
    // Lifts libpng's own lower default limits on the sides, leaving the decision to img_size_ok.
    png_set_user_limits(r->png, 0x7fffffff, 0x7fffffff);
    // Only the pixels, the palette, tRNS and pHYs are used: every other chunk is skipped
    // unread. libpng would allocate some (sPLT, text, pCAL, eXIf) at the length their
    // header announces before reading them, gigabytes from a file of a hundred bytes.
    static const png_byte kept[] = {'p', 'H', 'Y', 's', '\0'};
    // This call covers the optional chunks libpng knows as well, so the exception for pHYs has to
    // come second; in the reverse order pHYs would be skipped and the resolution would stay 0.
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_NEVER, nullptr, -1);
    png_set_keep_unknown_chunks(r->png, PNG_HANDLE_CHUNK_AS_DEFAULT, kept, 1);
    png_read_info(r->png, r->info);
    const png_uint_32 w = png_get_image_width(r->png, r->info), h = png_get_image_height(r->png, r->info);
    if (!img_size_ok(w, h)) return -3;
    info->width = int(w);
    info->height = int(h);
    // With null pixels only the header is read, giving size and resolution without decoding.
    if (pixels) {
        transforms(r->png, r->info);
        // The rows below are spaced 4 bytes per pixel apart, so a longer row would run over its
        // neighbour or the end of the block.
        if (png_get_rowbytes(r->png, r->info) != size_t(w) * 4) return -3;
        r->out = static_cast<uint8_t*>(img_pixels_alloc(int(w), int(h), 0));
        r->rows = static_cast<png_bytep*>(mem_heap_malloc(size_t(h) * sizeof(png_bytep)));
        if (!r->out || !r->rows) return -3;
        // PNG stores the top row first and the image is kept bottom up, so the pointers run
        // backwards: with h = 3, row 0 is written to the third row of the block.
        for (png_uint_32 i = 0; i < h; ++i) r->rows[i] = r->out + size_t(h - 1 - i) * size_t(w) * 4;
        // Takes all row pointers at once because an interlaced picture visits the rows in several
        // passes.
        png_read_image(r->png, r->rows);
        png_read_end(r->png, nullptr);
    }
    png_uint_32 xppm, yppm;
    int unit;
    // Dots per metre become dots per inch: 2835 gives 72.009. Unequal axes or an unknown unit
    // leave the resolution at its cleared value.
    if (png_get_pHYs(r->png, r->info, &xppm, &yppm, &unit) && unit == PNG_RESOLUTION_METER && xppm == yppm)
        info->resolution = xppm * 0.0254;
    return 0;
}

// Reads from memory when it is given, else from f, which the caller closes. Returns -1 if libpng's
// objects cannot be created and -3 if decoding fails; on failure info is cleared and no block is
// handed over.
int read_png(FILE* f, const MemorySource* memory, ImageInfo* info, void** pixels)
{
    *info = ImageInfo{};
    if (pixels) *pixels = nullptr;
    auto* r = new PngRead;
    // A private copy, so reading advances this position and not the caller's.
    MemorySource source = memory ? *memory : MemorySource{};
    int rc = -1;
    r->png = png_create_read_struct_2(PNG_LIBPNG_VER_STRING, nullptr, img_png_error_exit, warning_drop, nullptr,
                                      heap_alloc, heap_free);
    if (r->png) r->info = png_create_info_struct(r->png);
    if (r->png && r->info) {
        if (setjmp(png_jmpbuf(r->png)) == 0) {
            if (memory) png_set_read_fn(r->png, &source, memory_read);
            else png_init_io(r->png, f);
            rc = decode(r, info, pixels);
        } else {
            rc = -3;
        }
    }
    png_destroy_read_struct(r->png ? &r->png : nullptr, r->info ? &r->info : nullptr, nullptr);
    mem_heap_free(r->rows);
    // Ownership of the block passes to the caller only on success.
    if (rc == 0 && pixels) *pixels = r->out;
    else mem_aligned_free(r->out);
    if (rc < 0) *info = ImageInfo{};
    delete r;
    return rc;
}

// Growing output block: at bytes are written out of room allocated.
struct MemorySink {
    uint8_t* start = nullptr;
    size_t room = 0, at = 0;
};

// Kept on the heap like PngRead, so the rows and the partial output can still be freed after a
// jump.
struct PngWrite {
    png_structp png = nullptr;
    png_infop info = nullptr;
    png_bytep* rows = nullptr;
    MemorySink sink;
};

// Memory needs no flush, but given a null callback libpng would use its default one, which treats
// the sink as a FILE.
void flush_nothing(png_structp) {}

}  // namespace

// Grows the block to twice its size (2048 at first), doubling until everything fits.
void img_memory_png_write_data(png_structp png, png_bytep data, png_size_t n)
{
    auto* s = static_cast<MemorySink*>(png_get_io_ptr(png));
    if (s->room - s->at < n) {
        // An empty sink asked for 5000 bytes tries 2048, then 4096, and settles on 8192.
        size_t room = s->room * 2 < 2050 ? 2048 : s->room * 2;
        while (room - s->at < n) room *= 2;
        // Held in a separate pointer because a failed realloc leaves the old block allocated; the
        // sink still owns it and the writer frees it after the jump.
        auto* grown = static_cast<uint8_t*>(mem_heap_realloc(s->start, room));
        if (!grown) png_error(png, "img_memory_png_write_data failed to allocate memory.");
        s->start = grown;
        s->room = room;
    }
    std::memcpy(s->start + s->at, data, n);
    s->at += n;
}

int img_png_read(const char16_t* path, ImageInfo* info, void** pixels)
{
    FILE* f = file_open_read(path, 4);
    if (!f) {
        *info = ImageInfo{};
        if (pixels) *pixels = nullptr;
        return -1;
    }
    const int rc = read_png(f, nullptr, info, pixels);
    std::fclose(f);
    return rc;
}

int img_memory_png_read_image(const void* data, size_t size, ImageInfo* info, void** pixels)
{
    // Null data counts as zero bytes, so the first read raises an error and the result is -3.
    const MemorySource source{static_cast<const uint8_t*>(data), data ? size : 0, 0};
    return read_png(nullptr, &source, info, pixels);
}

// Takes bottom-up BGRA bytes, 4 per pixel even without alpha. On success the caller owns *block, a
// core heap block; on failure both outputs stay null and 0. The result is -1 if libpng's objects
// cannot be created, else -3 for bad input or a failed write.
int img_memory_png_write(uint8_t** block, size_t* length, const ImageInfo* info, const void* pixels, int with_alpha,
                         int compact)
{
    *block = nullptr;
    *length = 0;
    if (!info || !pixels || info->format != 0 || info->width < 1 || info->height < 1) return -3;
    auto* w = new PngWrite;
    int rc = -1;
    w->png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, img_png_error_exit, warning_drop);
    if (w->png) w->info = png_create_info_struct(w->png);
    if (w->png && w->info) {
        // Set before setjmp so that a jump back finds -3; it becomes 0 only after the last libpng
        // call that can fail.
        rc = -3;
        if (setjmp(png_jmpbuf(w->png)) == 0) {
            if (compact) {
                png_set_filter(w->png, 0, PNG_FILTER_SUB);
                // Level 0 makes zlib store the data uncompressed, so this branch saves time rather
                // than bytes.
                png_set_compression_level(w->png, 0);
                png_set_compression_strategy(w->png, 3);
            }
            png_set_write_fn(w->png, &w->sink, img_memory_png_write_data, flush_nothing);
            png_set_IHDR(w->png, w->info, png_uint_32(info->width), png_uint_32(info->height), 8,
                         with_alpha ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                         PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
            const double dots = info->resolution * 39.37007874015748 + 0.5;
            // Dots per inch become rounded dots per metre: 72 gives 2835. Negative, NaN or too
            // large values give 0, which the reader turns back into resolution 0.
            const png_uint_32 ppm = dots > 0 && dots < 4e9 ? png_uint_32(dots) : 0;
            png_set_pHYs(w->png, w->info, ppm, ppm, PNG_RESOLUTION_METER);
            char title[256];
            ui2_app_title_utf8(title, sizeof title);
            png_text text{};
            text.compression = PNG_TEXT_COMPRESSION_NONE;
            text.key = const_cast<char*>("Software");
            text.text = title;
            png_set_text(w->png, w->info, &text, 1);
            w->rows = static_cast<png_bytep*>(mem_heap_malloc(size_t(info->height) * sizeof(png_bytep)));
            if (w->rows) {
                const auto* px = static_cast<const uint8_t*>(pixels);
                // Points at the rows in reverse, since PNG wants the top row first. libpng
                // transforms its own copy of each row, so the caller's pixels stay unchanged
                // despite the cast.
                for (int i = 0; i < info->height; ++i)
                    w->rows[i] = const_cast<png_bytep>(px + size_t(info->height - 1 - i) * size_t(info->width) * 4);
                png_set_rows(w->png, w->info, w->rows);
                // Without alpha the fourth byte is dropped from each pixel, matching the RGB type
                // declared in the header.
                png_write_png(w->png, w->info,
                              PNG_TRANSFORM_BGR | (with_alpha ? 0 : PNG_TRANSFORM_STRIP_FILLER_AFTER), nullptr);
                rc = 0;
            }
        }
    }
    png_destroy_write_struct(w->png ? &w->png : nullptr, w->info ? &w->info : nullptr);
    mem_heap_free(w->rows);
    if (rc == 0) {
        *block = w->sink.start;
        *length = w->sink.at;
    } else {
        mem_heap_free(w->sink.start);
    }
    delete w;
    return rc;
}
