// Font faces of the text layer: fontconfig finds a face file by family and style,
// FreeType reads its tables, outlines and coverage, HarfBuzz shapes text with it.
// Faces and matches are cached for the run and released together at exit.
// UI thread only.
#pragma once
#include <cstdint>

// The family that stands in for a family the system does not have: the system's generic
// sans-serif face, whatever fontconfig makes of it.
inline constexpr const char* font_generic_family = "sans-serif";

// Styles that fontconfig asks us to fake because the family lacks them.
enum : int { FONT_SYNTH_BOLD = 1, FONT_SYNTH_OBLIQUE = 2 };

struct FontFace;

// Where a face comes from; two faces are the same when all three are equal.
struct FontFaceId {
    const char* path;  // owned by the face
    int index;         // face index inside the file (collections, named instances)
    int synth;         // FONT_SYNTH_* flags
};

// A face's metric table values in design units.
struct FontTables {
    int units_per_em;
    int win_ascent, win_descent;           // OS/2 usWinAscent, usWinDescent
    int typo_ascender, typo_descender;     // OS/2 sTypoAscender, sTypoDescender
    int avg_char_width;                    // OS/2 xAvgCharWidth
    int hhea_ascender, hhea_descender, hhea_line_gap;
};

// The face for a family and style. Returns 0 when the family itself or a substitute
// fontconfig binds to it answered (its metric twin: "Liberation Sans" for "Arial"),
// 1 when it is unknown and the generic family answered, -8010 when neither has a face,
// -8001 out of memory. Answers (misses too) are cached per family and style.
int font_face_get(FontFace** out, const char* family, int bold, int italic);
// The face of a file, opened once per (path, index, synth). 0, -8006 when FreeType
// or HarfBuzz cannot read it, -8001.
int font_face_open(FontFace** out, const char* path, int index, int synth);
// Releases every face and cached answer (exit, tests).
void font_faces_release();
// Changes whenever font_faces_release ran: callers that keep face pointers check it.
unsigned font_faces_generation();

FontFaceId font_face_id(const FontFace* face);
const FontTables* font_face_tables(const FontFace* face);

// One shaped glyph, design units; offsets are HarfBuzz's (x right, y up).
struct FontShapedGlyph {
    uint32_t glyph;
    uint32_t cluster;  // index into the whole text of the first UTF-16 unit of its cluster
    int32_t advance;
    int32_t x_offset;
    int32_t y_offset;
};

// Glyphs of a shaped range in logical order (first character first), also for
// right-to-left text, whose glyphs then run leftwards.
struct FontShapeResult {
    int count;
    int rtl;       // 1 when the range's script guess reads right to left
    int capacity;
    FontShapedGlyph* glyphs;  // owned, core heap
};

// Shapes text[start, start + length) with the features lnum, kern, rlig, liga,
// clig and calt on, the rest of the text serving as context. 0 or -8001, -8003.
int font_shape(FontShapeResult* out, FontFace* face, const char16_t* text, int text_length,
               int start, int length);
void font_shape_result_free(FontShapeResult* result);

// Receives a glyph outline in design units, y up; every contour starts with
// move_to and is closed by its last segment.
struct FontOutlineSink {
    void (*move_to)(void* user, double x, double y);
    void (*line_to)(void* user, double x, double y);
    void (*conic_to)(void* user, double cx, double cy, double x, double y);
    void (*cubic_to)(void* user, double c1x, double c1y, double c2x, double c2y, double x, double y);
};

// The exact black box of a glyph's unhinted outline, design units, y up.
struct FontGlyphBox {
    double left, bottom, width, height;
};

// 0, or 1 when the glyph has no outline (a space: the box is all zero); -8002 for a
// glyph the face does not have.
int font_glyph_box(FontFace* face, uint32_t glyph, FontGlyphBox* box);
// Walks the unhinted outline through the sink. 0, -8002.
int font_glyph_outline(FontFace* face, uint32_t glyph, const FontOutlineSink* sink, void* user);
// Rasterises the unhinted outline with linear coverage into size x size bytes (row 0
// at the bottom), each design point p placed at p * scale + (dx, dy) pixels; the
// pixels are cleared first. 0, -8002, -8003.
int font_glyph_render(FontFace* face, uint32_t glyph, double scale, double dx, double dy,
                      uint8_t* pixels, int size);

// The desktop's subpixel order from fontconfig's defaults: 1 RGB, 2 BGR, 0 otherwise.
int font_default_pixel_geometry();
