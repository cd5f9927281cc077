// The graphics record every sheet entity embeds (a HatchPattern): sizing its arrays as
// the album reader fills them, releasing them, and the named fields the album keeps in
// each text item's value bytes.
#pragma once
#include <cstdint>

#include "appearance/hatchpat.h"

// An album text item's fields, stored in the item's value bytes.
struct SheetTextFields {
    int32_t anchor;
    int32_t pen;
    int32_t style;  // bit 0 the block width applies, bit 2 bold, bit 3 italic
    int32_t spare;
    double x, y, block_width, angle;
    double height, width_value;
    char16_t font[32];
};
static_assert(sizeof(SheetTextFields) == sizeof(HatchPatternText::values), "the fields fill the value bytes");

SheetTextFields sheet_text_fields(const HatchPatternText* t);
void sheet_text_fields_set(HatchPatternText* t, const SheetTextFields& f);

// Changes an item's fields in place: fn(SheetTextFields*).
template <class Fn>
void sheet_text_edit(HatchPatternText* t, Fn fn)
{
    SheetTextFields f = sheet_text_fields(t);
    fn(&f);
    sheet_text_fields_set(t, f);
}

// Frees every text item, the item array, the vertex, line, polygon and picture arrays,
// then zeroes the record.
void sheet_graphics_release(HatchPattern* g);
// A fresh zeroed array of n + 2 int32 in *slot (the old one freed); 0 or -1.
int sheet_graphics_ints(int32_t** slot, int64_t n);
// Vertex, text item and picture-frame arrays of n + 2 zeroed slots (the old ones
// freed); 0 or -1. The counts stay as they are.
int sheet_graphics_vertices(HatchPattern* g, int64_t n);
int sheet_graphics_items(HatchPattern* g, int64_t n);
int sheet_graphics_corners(HatchPattern* g, int64_t n);
// Room for text items 1..n, keeping the ones there are and making the count n when it
// was smaller; 0 or -1 (nothing changed).
int sheet_graphics_items_grow(HatchPattern* g, int n);
// Corner c (0..3) of picture i: the two values of its frame.
double* sheet_graphics_corner(HatchPattern* g, int i, int c);
