// Bitmap cursors: program cursors drawn as bitmap resources, made into cursors once and
// kept for the life of the process, so that a cursor can be set on every mouse move
// without loading anything. UI thread only.
#pragma once
#include <cstdint>

class wxCursor;
class wxImage;
struct ImageInfo;

// The picture as a cursor takes it: black pixels transparent (black is the mask colour),
// every other pixel kept; the hotspot at (hot_x, hot_y).
wxImage img_cursor_image(const wxImage& image, int hot_x, int hot_y);
// A cursor made from the picture that way; null when it cannot be made. The caller owns it.
wxCursor* img_cursor_from_bitmap(const wxImage& image, int hot_x, int hot_y);
// The hotspot of a bitmap: its centre in integer halves; (0, 0) without a description.
void cursor_hotspot_of(const ImageInfo* info, int* hot_x, int* hot_y);

// The cursor of bitmap resource id (a PNG resource named by the decimal id); null when
// the bitmap cannot be loaded or the cursor made, and nothing is kept then. On a miss the
// bitmap's description goes to *info (when given); on a hit it is left untouched. The
// cache keeps the cursor.
const wxCursor* cursor_from_bitmap_cached(uint32_t id, ImageInfo* info);
int cursor_cache_count();
// Destroys every cached cursor (at exit, before the toolkit goes).
void cursor_cache_free();
