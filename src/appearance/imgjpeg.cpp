// JPEG reader on libjpeg: RGB output, JFIF density as resolution, Exif orientation.
#include "appearance/img.h"

#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>

#include "core/file.h"
#include "core/pixels.h"

namespace {

// libjpeg sees only the base member. img_jpeg_error_exit casts that pointer back to this struct to
// reach the jump buffer, so base must stay the first member.
struct ErrorManager {
    jpeg_error_mgr base;
    jmp_buf back;
};

// Messages are formatted and dropped: a broken file must not print or end the program.
void img_jpeg_output_message(j_common_ptr cinfo)
{
    char text[JMSG_LENGTH_MAX];
    (*cinfo->err->format_message)(cinfo, text);
}

// libjpeg requires that this handler does not return. The jump lands at the setjmp in
// img_jpeg_read, where the read becomes -2.
[[noreturn]] void img_jpeg_error_exit(j_common_ptr cinfo)
{
    img_jpeg_output_message(cinfo);
    std::longjmp(reinterpret_cast<ErrorManager*>(cinfo->err)->back, 1);
}

// Everything the decoder touches after setjmp lives here, not in locals.
struct JpegRead {
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    uint8_t* out = nullptr;
    int orientation = 0;
};

// Runs under the caller's setjmp, so a libjpeg error leaves from the middle. The buffer is
// therefore stored in j->out at once, where the caller can free it.
int decode(JpegRead* j, FILE* f, ImageInfo* info)
{
    jpeg_decompress_struct* c = &j->cinfo;
    jpeg_stdio_src(c, f);
    // Exif data sits in APP1 markers, which libjpeg discards unless told to keep them before the
    // header is read.
    jpeg_save_markers(c, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(c, TRUE);
    c->out_color_space = JCS_RGB;
    jpeg_calc_output_dimensions(c);
    // Before the decompressor sizes its buffers for the image.
    if (!img_size_ok(c->output_width, c->output_height)) return -2;
    const int w = int(c->output_width), h = int(c->output_height);
    // The buffer has 4 bytes per pixel while decoding fills 3, which leaves room for the expansion
    // to BGRA in place.
    j->out = static_cast<uint8_t*>(img_pixels_alloc(w, h, 0));
    if (!j->out) return -3;
    jpeg_start_decompress(c);
    if (c->output_components != 3) return -2;
    while (c->output_scanline < c->output_height) {
        // JPEG rows come top down and are stored bottom up: with h = 4, scanline 0 goes to row 3.
        JSAMPROW row = j->out + size_t(h - 1 - int(c->output_scanline)) * size_t(w) * 3;
        jpeg_read_scanlines(c, &row, 1);
    }
    // Must precede jpeg_finish_decompress, which releases the marker list.
    for (jpeg_saved_marker_ptr m = c->marker_list; m; m = m->next)
        if (m->marker == JPEG_APP0 + 1) img_exif_orientation_find(m->data, m->data_length, &j->orientation);
    jpeg_finish_decompress(c);
    mem_pixels_rgb_to_bgra(j->out, w * h);
    info->width = w;
    info->height = h;
    // Unit 1 is dots per inch and unit 2 dots per centimetre: 118 per cm gives 299.72 per inch.
    info->resolution = c->density_unit == 1 ? c->X_density : c->density_unit == 2 ? c->X_density * 2.54 : 0;
    return 0;
}

}  // namespace

int img_jpeg_read(const char16_t* path, ImageInfo* info, void** pixels)
{
    *info = ImageInfo{};
    *pixels = nullptr;
    FILE* f = file_open_read(path, 4);
    if (!f) return -1;
    auto* j = new JpegRead;
    j->cinfo.err = jpeg_std_error(&j->err.base);
    j->err.base.error_exit = img_jpeg_error_exit;
    j->err.base.output_message = img_jpeg_output_message;
    int rc;
    if (setjmp(j->err.back) == 0) {
        jpeg_create_decompress(&j->cinfo);
        rc = decode(j, f, info);
    } else {
        rc = -2;
    }
    jpeg_destroy_decompress(&j->cinfo);
    std::fclose(f);
    if (rc == 0 && j->orientation) {
        void* px = j->out;
        rc = img_exif_orient(j->orientation, info, &px);
        // The turn may hand back another block, so the pointer is stored again before it is passed
        // on or freed.
        j->out = static_cast<uint8_t*>(px);
    }
    if (rc == 0) *pixels = j->out;
    else {
        mem_aligned_free(j->out);
        *info = ImageInfo{};
    }
    delete j;
    return rc;
}
