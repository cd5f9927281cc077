// The drawing target of every annotation drawer: a header whose table of twelve
// operations a sink fills, followed by the pen position and the path length that dashed
// lines take as the phase of their pattern. A sink changes behaviour by pointing at
// another table; operations 3 and 9 may be absent (null), and callers test them first.
// Coordinates are the view's two-dimensional ones.
#pragma once
#include <cstdint>

struct DrawSink;
struct ImageInfo;
struct TextDrawParams;
struct TextBlockParams;
struct TextExtentCache;

// How a triangle or polygon is filled, passed unchanged to a plot device.
struct TriangleFill {
    int32_t pen;               // fill colour, and the outline pen of the fallback
    const char16_t* texture;   // texture file, or null
    const ImageInfo* image;    // an image in memory when there is no file or it cannot load
    const uint8_t* pixels;
    double uvw[3][3];          // texture coordinates of corners 1, 2 and 3
    int32_t edges;             // outline fallback: 1 corner 1-2, 2 corner 2-3, 4 corner 3-1
};

struct DrawSinkTable {
    void (*set_pen)(DrawSink* sink, int pen);                                           // 0
    void (*set_line_type)(DrawSink* sink, int line_type);                               // 1: 1 solid
    void (*set_line_width)(DrawSink* sink, double width);                               // 2: pixels
    void (*extra)(DrawSink* sink, int value);                                           // 3: may be absent
    void (*move_to)(DrawSink* sink, double x, double y);                                // 4
    void (*line_to)(DrawSink* sink, double x, double y);                                // 5
    void (*move_phase)(DrawSink* sink, double x, double y, double phase);               // 6
    void (*line_phase)(DrawSink* sink, double x, double y, double phase);               // 7
    void (*triangle)(DrawSink* sink, double x1, double y1, double x2, double y2, double x3, double y3,
                     const TriangleFill* fill);                                         // 8
    // 1 drawn, 0 when the target cannot (the caller fills triangles through 8). Points are
    // x, y pairs; each index appears once. May be absent.
    int (*polygon)(DrawSink* sink, int count, const int* indexes, const double* points,
                   const TriangleFill* fill);                                           // 9
    void (*text)(DrawSink* sink, double x, double y, const TextDrawParams* params,
                 TextExtentCache* cache);                                               // 10
    void (*text_block)(DrawSink* sink, double x, double y, const TextBlockParams* params,
                       TextExtentCache* cache);                                         // 11
};

struct DrawSink {
    const DrawSinkTable* table;
    double x, y;    // reached by the last move or line
    double length;  // walked since the last move
};

// Zeroes the header.
void sink_clear(DrawSink* sink);
// The table that only walks paths (4 and 5), point (0, 0), length 0: the first step of
// every sink's set-up. Never draw into a sink that holds it alone.
void sink_base_init(DrawSink* sink);
const DrawSinkTable* sink_base_table();
