// The graphics record that every album sheet entity embeds: its 2-D graphics or symbol
// (vertices, lines, filled polygons, placed pictures and text items), or a label's
// items. All arrays are 1-based and owned by the record.
#pragma once
#include <cstdint>

struct SheetGfxPoint {
    double x, y;
};

struct SheetTextItem {
    char16_t* text;  // owned; null for an empty text
    int32_t anchor;
    double x, y, block_width, angle;
    int32_t pen;
    int32_t style;  // bit 0 the block width applies, bit 2 bold, bit 3 italic
    double height, width_value;
    char16_t font[32];
};

enum : int { SHEET_GFX_NAME_UNITS = 260 };

struct SheetGraphics {
    int32_t kind;
    int32_t id;
    char16_t* source_path;  // owned, or null
    int32_t vertex_count;
    int32_t vertices_last;
    SheetGfxPoint* vertices;
    double bounds[4];  // x min, x max, y min, y max
    int32_t line_count;
    int32_t lines_last;
    int32_t* line_starts;
    int32_t* line_ends;
    int32_t* line_types;
    int32_t* line_pens;
    // Polygons: corner counts and pens per polygon, and one shared list of vertex
    // numbers holding the corners of polygon 1, then polygon 2, ...
    int32_t polygon_count;
    int32_t polygon_flags;  // 1 fill the polygons, 2 draw no lines
    int32_t* polygon_sizes;
    int32_t* polygon_pens;
    int32_t* polygon_vertices;
    int32_t spare;
    int32_t picture_count;
    int32_t* picture_refs;  // file-reference ids
    SheetGfxPoint (*picture_corners)[4];
    char16_t name[SHEET_GFX_NAME_UNITS];
    int32_t text_count;
    int32_t texts_last;
    SheetTextItem* texts;
    void* cache[2];
    int32_t cache_size;
};
