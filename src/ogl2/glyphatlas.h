// The glyph atlas of the glyph renderer: per font face, pages of glyphs, each glyph
// stored twice, as a 128 x 128 coverage bitmap with its mip chain (one layer of the
// page's bitmap array) and as its outline of quadratic curves with a 32 x 32 grid of
// per-cell curve lists (one layer of the grid array, texels in the page's outline
// buffer). Faces are keyed by file, face index and synthetic style. Glyphs are
// rasterised once per face and only ever added until the atlas is released.
// UI thread only, with the shared GL context current.
#pragma once
#include <cstdint>

#include "core/rbtree.h"

struct FontFace;

inline constexpr int glyph_bitmap_size = 128;
inline constexpr int glyph_bitmap_levels = 8;
// Outlines longer than this keep only their bitmap.
inline constexpr int glyph_outline_max = 4096;
// Cell words address texels with 22 bits: no page holds more.
inline constexpr int64_t glyph_page_texels_max = int64_t(1) << 22;

struct GlyphPage {
    GlyphPage* next;          // ring of the face's pages
    int glyph_count;
    int64_t outline_used;     // texels
    unsigned bitmap_tex;      // GL_TEXTURE_2D_ARRAY, GL_R8, 128 x 128, 8 levels
    int bitmap_layers;
    unsigned grid_tex;        // GL_TEXTURE_2D_ARRAY, GL_R32UI, 32 x 32
    int grid_layers;
    unsigned buffer_tex;      // GL_TEXTURE_BUFFER over the outline buffer, GL_RGBA16
    unsigned buffer;
    int64_t capacity;         // texels
};

struct GlyphRecord {
    RbNode node;
    uint32_t glyph;
    int layer;                // -1: the glyph has no black box (a space) and no slot
    GlyphPage* page;
    float left, bottom, width, height;  // black box in em units, y up
    char16_t chars[3];        // first units of its cluster, for diagnostics
    int64_t outline_first;    // its texels (outline, then cell lists) in the page's buffer
    int outline_count;        // 0: bitmap only
};

inline constexpr int glyph_recent_size = 256;

struct GlyphFace {
    RbNode node;
    GlyphRecord* recent[glyph_recent_size];  // glyphs found lately, by glyph index mod 256
    char* key;                // file, face index and style
    int key_length;
    FontFace* font;           // the face it was last found for
    unsigned generation;      // of the font layer that made that face
    GlyphPage* tail;          // the page after the tail is the current one
    RbNode* glyphs;
};

struct GlyphRenderer {
    int ready;
    RbNode* faces;
    unsigned read_framebuffer;
    int page_glyph_limit;
    int64_t page_outline_limit;
    uint8_t* raster;          // 128 x 128 coverage of the glyph being rasterised
    GlyphFace* recent_faces[8];  // face records found lately, tried by font face before the key
    GlyphRecord** run_glyphs; // the glyph records and positions handed to a run callback
    float* run_positions;
    int run_capacity;
    int64_t rasterized;       // glyphs put into the atlas (misses)
    int64_t hits;             // glyphs found there
};

GlyphRenderer* ogl2_glyph_renderer_get();

// Start-up, shared context current: the rasteriser, the limits (glyphs per page
// min(GL_MAX_ARRAY_TEXTURE_LAYERS, GL_MAX_TEXTURE_BUFFER_SIZE / 16), outline texels
// per page min(GL_MAX_TEXTURE_BUFFER_SIZE / 8, 2^22)) and the read framebuffer.
// 0, or -8001 with nothing kept.
int ogl2_glyph_atlas_create(GlyphRenderer* renderer);
// Exit, shared context current: every face, page and GL object; the record is cleared.
void ogl2_glyph_atlas_release(GlyphRenderer* renderer);
// Lowers the page limits (tests); 0 keeps a limit. Values above the GL limits are ignored.
void ogl2_glyph_atlas_limits_set(GlyphRenderer* renderer, int glyphs, int64_t texels);

// The face record of a font face, made on first use. 0, -8001.
int ogl2_glyph_face_get(GlyphRenderer* renderer, FontFace* font, GlyphFace** out);
// Room for the records and positions of a run of n glyphs. 0, -8001.
int ogl2_glyph_run_scratch(GlyphRenderer* renderer, int n);
// The glyph record, rasterised into the atlas on first use. 0, -8001, -8008.
int ogl2_glyph_get(GlyphRenderer* renderer, GlyphFace* face, uint32_t glyph, const char16_t* cluster,
                   int cluster_length, GlyphRecord** out);

// A free layer in the face's current page, opening a page when the current one is
// full (glyph limit, or fewer than 4096 outline texels left) and growing the page's
// arrays from 64 layers by doubling. 0, -8001.
int ogl2_glyph_page_slot(GlyphRenderer* renderer, GlyphFace* face, GlyphPage** page, int* layer);
// Puts a new glyph record into the atlas: its black box, and unless the box is empty
// a slot with its bitmap, outline and grid. 0, -8001, -8008.
int ogl2_glyph_rasterize(GlyphRenderer* renderer, GlyphFace* face, GlyphRecord* glyph);
// Stores an outline and its grid in the glyph's page. 0 stored; 1 not stored (over
// 4096 texels, or the page cannot address it), the glyph keeping its bitmap; -8001.
int ogl2_glyph_outline_store(GlyphRenderer* renderer, GlyphRecord* glyph, const uint16_t* texels, int n);
