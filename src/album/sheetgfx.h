// The graphics record every sheet entity embeds: sizing its arrays as the album reader
// fills them, and releasing them.
#pragma once
#include <cstdint>

struct SheetGraphics;

// Frees every text item, the item array, the vertex, line, polygon and picture arrays
// and the caches, then zeroes the record.
void sheet_graphics_release(SheetGraphics* g);
// A fresh zeroed array of n + 2 int32 in *slot (the old one freed); 0 or -1.
int sheet_graphics_ints(int32_t** slot, int64_t n);
// Vertex, text item and picture-corner arrays of n + 2 zeroed slots (the old ones
// freed); 0 or -1.
int sheet_graphics_vertices(SheetGraphics* g, int64_t n);
int sheet_graphics_items(SheetGraphics* g, int64_t n);
int sheet_graphics_corners(SheetGraphics* g, int64_t n);
