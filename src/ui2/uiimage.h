// Themed images: rounded button and panel images rendered per (kind, DPI, state) from
// rings of theme colours, kept in premultiplied BGRA pixel buffers and drawn as nine
// slices, so one small image serves any button size.
#pragma once
#include <cstdint>

// State bits of a variant.
enum : int { UI2_IMG_HOT = 1, UI2_IMG_PRESSED = 2, UI2_IMG_FOCUSED = 4 };

struct ThemeImage {
    int half_side;   // n: the image is (2n + 1) x (2n + 1) pixels, the centre at (n, n)
    int pixel_pitch; // 4
    int row_pitch;   // n x 8 + 4
    uint8_t* bits;   // premultiplied B, G, R, A rows, top-down (mem_heap)
    int pad_left, pad_top, pad_right, pad_bottom;
};

// One ring of an image, from the centre outward.
struct RingBand {
    double width;         // pixels
    double inner[4];      // red, green, blue, alpha 0..1
    double outer[4];
    int blend_mode;       // 0 solid (the inner colour throughout), 2 eased
};
enum : int { UI2_RING_MAX = 8 };

// The ring description of a kind (1..5) at a DPI and state; the count of rings, 0 for
// a kind without images. Padding (each side) goes to *padding.
int ui2_ring_bands(int kind, int dpi, int state, RingBand* bands, int* padding);
// Renders the rings into the image (its buffer is replaced when the size changes).
// 1, or -8001 when the buffer cannot be had (the image is left as it was).
int ui2_ring_image_render(ThemeImage* image, const RingBand* bands, int count);
// Releases the image's buffer.
void ui2_theme_image_clear(ThemeImage* image);

// Registers a user of the images of (kind, DPI): 1, or -8001 (nothing registered).
int ui2_theme_images_acquire(int kind, int dpi);
// Drops a reference; the last one frees the set. Nothing for a set never acquired.
void ui2_theme_images_release(int kind, int dpi);
// The variant (state & 15) of an acquired set, rendered on first use; null when the
// set does not exist or building failed (not retried until the next invalidation).
const ThemeImage* ui2_theme_image_get(int kind, int dpi, int state);
// Every variant is rendered again on its next use (the theme colours changed).
void ui2_theme_images_invalidate();
// References held on (kind, DPI); 0 when none.
int ui2_theme_images_refs(int kind, int dpi);

// One slice of the nine-slice drawing: source rectangle in the image, destination
// rectangle relative to the drawn rectangle's top-left.
struct ThemeSlice {
    int sx, sy, sw, sh;
    int dx, dy, dw, dh;
};
// The nine slices of drawing the image over w x h pixels (corners, edges, centre);
// slices with an empty destination are left out. Returns the count.
int ui2_theme_image_slices(const ThemeImage* image, int w, int h, ThemeSlice* slices);
// Composes the image over w x h premultiplied BGRA pixels (row pitch w x 4), source
// over what is there. 0, or -8003 for a bad argument.
int ui2_theme_image_compose(const ThemeImage* image, int w, int h, uint8_t* pixels);
