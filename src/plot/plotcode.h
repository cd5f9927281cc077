// QR code and Code 128 images of sheet texts as 32-bit pixels (blue, green, red,
// alpha) for a plot device's pixel-image position.
#pragma once
#include <cstdint>

struct ImageInfo;

// The QR symbol (byte mode, level H, the text as UTF-8 after a byte order mark) with
// module x module pixels per module and no quiet zone; bytes_per_pixel 4, negative for
// rows bottom first. Dark modules opaque black, light ones opaque white. 0 with the
// pixels (free with mem_heap_free) and the side; -1 for a missing, empty or unencodable
// text; -2 out of memory; -8003 for another pixel size.
int qr_code_pixels(const char16_t* text, int bytes_per_pixel, uint8_t** pixels, int* side, int module);
// The Code 128 image, one pixel per module, no quiet zone: bars in the colour (blue,
// green, red bytes) and opaque, gaps white and transparent. 0 with the image (free the
// pixels with mem_aligned_free); -1 when the writer rejects the text or memory runs out.
int barcode_image(ImageInfo* info, uint8_t** pixels, const char16_t* text, const uint8_t* bgr);
