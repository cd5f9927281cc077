// TIFF reader on libtiff: RGBA image read and the resolution tags.
#include "appearance/img.h"

#include <cmath>
#include <string>

#include <tiffio.h>
#include <unistd.h>

#include "core/file.h"
#include "core/filenative.h"
#include "core/mathdeg.h"
#include "core/pixels.h"

namespace {

void silent(const char*, const char*, va_list) {}

double resolution(TIFF* t)
{
    float x = 0, y = 0;
    // libtiff keeps both values under one field: a missing one reads as 0.
    const bool has_x = TIFFGetField(t, TIFFTAG_XRESOLUTION, &x) == 1 && x > math_tolerance;
    const bool has_y = TIFFGetField(t, TIFFTAG_YRESOLUTION, &y) == 1 && y > math_tolerance;
    double r = has_x ? x : (has_y ? y : 0);
    if (has_x && has_y && std::fabs(double(x) - double(y)) > math_tolerance) r = 0;
    uint16_t unit = 0;
    if (TIFFGetField(t, TIFFTAG_RESOLUTIONUNIT, &unit) == 1 && unit == RESUNIT_CENTIMETER) r *= 2.54;
    return r > math_tolerance ? r : 0;
}

}  // namespace

int img_tiff_handlers_silence()
{
    TIFFSetErrorHandler(silent);
    TIFFSetWarningHandler(silent);
    return 0;
}

int img_tiff_read(const char16_t* path, ImageInfo* info, void** pixels)
{
    *info = ImageInfo{};
    if (pixels) *pixels = nullptr;
    // The handlers are silenced at start-up; a test or tool that skipped it must not print.
    static const int silenced = img_tiff_handlers_silence();
    (void)silenced;
    const std::string native = file_native_path(path);
    const int fd = file_native_open_fd(native.c_str(), 0);
    if (fd < 0) return -1;
    // TIFFClose closes the descriptor; a failed TIFFFdOpen leaves it open.
    TIFF* t = TIFFFdOpen(fd, native.c_str(), "r");
    if (!t) {
        close(fd);
        return -1;
    }
    uint32_t w = 0, h = 0;
    int rc = 0;
    if (TIFFGetField(t, TIFFTAG_IMAGEWIDTH, &w) != 1 || TIFFGetField(t, TIFFTAG_IMAGELENGTH, &h) != 1 ||
        !img_size_ok(w, h))
        rc = -1;
    uint8_t* out = nullptr;
    if (rc == 0 && pixels) {
        out = static_cast<uint8_t*>(img_pixels_alloc(int(w), int(h), 0));
        if (!out) rc = -2;
        else if (TIFFReadRGBAImageOriented(t, w, h, reinterpret_cast<uint32_t*>(out), ORIENTATION_BOTLEFT, 0) != 1)
            rc = -3;
        else mem_pixels_swap_rb(out, int(w * h));
    }
    if (rc == 0) {
        info->width = int(w);
        info->height = int(h);
        info->resolution = resolution(t);
        if (pixels) *pixels = out;
    } else {
        mem_aligned_free(out);
    }
    TIFFClose(t);
    return rc;
}
