// Pictures shown as textures (material textures, picture hatchings, batcher bitmaps,
// view backgrounds), loaded once per file and kind and kept in one process-wide cache.
// Adding a picture starts a watch on its file; a change of the file reloads it. Also
// the three textures built into the program: a dither matrix, a star sprite and a soft
// shadow corner.
#pragma once
#include <cstdint>

enum : int { TEXCACHE_KIND_PICTURE = 1, TEXCACHE_KIND_BACKGROUND = 3 };

// Adds a picture: 1 when it was cached already, 0 after adding it (also when the file
// cannot be read: the entry then has texture 0), -8001 out of memory, -8003 for an
// empty or over-long path. Paths are kept and compared as given.
int ogl2_texture_cache_load(const char16_t* path, int kind, int use_glu);
// GL texture of a cached picture, 0 when it is not cached or could not be read; the
// aspect ratio (width / height) is written only for a hit.
uint32_t ogl2_texture_cache_lookup(const char16_t* path, int kind, double* aspect);
// The file of a cached picture changed: every entry of the path is loaded again into
// its own texture name, which the faces built with it hold; an entry whose file cannot
// be read now keeps its last picture. The number of entries reloaded.
int ogl2_texture_cache_file_changed(const char16_t* path);
void ogl2_texture_cache_free();
int ogl2_texture_cache_count();
// The window that the watches of pictures loaded from now on report to (the main
// window; null, without a window, watches without reporting). Returns the previous one.
void* ogl2_texture_watch_window_set(void* window);
void* ogl2_texture_watch_window_get();
// UI thread: takes every waiting file change of the watch window and reloads the cached
// pictures and the background picture of the changed files in the shared context. The
// number of pictures reloaded (the views want a redraw when it is positive).
int ogl2_texture_watch_drain();

struct BuiltinTextures {
    uint32_t dither;  // 16 x 16, four independent permutations of 0..255
    uint32_t star;    // 32 x 32 star sprite, made on first use
    uint32_t shadow;  // 256 x 256 shadow corner
};
extern BuiltinTextures ogl2_builtin_textures;
// The dither matrix and the shadow corner; the star waits for its first use.
void ogl2_builtin_textures_create();
// The star, made in the current context on the first call (its mipmaps cost the driver a
// shader compile that the first picture need not wait for); the context's 2-D binding and
// unpack state are left as they were.
uint32_t ogl2_builtin_star_texture();
void ogl2_builtin_textures_free();
// Pixel data of the built-ins, for their tests: dither 1024 BGRA bytes, star 4096, shadow 65536 alpha bytes.
void ogl2_builtin_dither_pixels(uint8_t* out);
void ogl2_builtin_star_pixels(uint8_t* out);
void ogl2_builtin_shadow_pixels(uint8_t* out);
