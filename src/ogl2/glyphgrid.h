// The 32 x 32 grid over a glyph's box that tells the glyph program which outline
// curves reach each cell and the winding number at the cell's left edge on its
// row's centre line.
#pragma once
#include <cstdint>

inline constexpr int glyph_grid_size = 32;
// A cell list longer than this cannot be stored; such a cell is solid by its winding.
inline constexpr int glyph_cell_count_max = 31;

// Cell word: bits 0-4 texels in the cell's list, bits 5-9 winding + 16, bits 10-31 the
// index of the list's first texel in the page's outline buffer.
inline uint32_t glyph_cell_count(uint32_t word) { return word & 31u; }
inline int glyph_cell_winding(uint32_t word) { return int((word >> 5) & 31u) - 16; }
inline uint32_t glyph_cell_first(uint32_t word) { return word >> 10; }

struct GlyphGrid {
    uint32_t words[glyph_grid_size * glyph_grid_size];  // row after row, row 0 at the bottom
    uint16_t* lists;   // texels of the cells' own lists, to follow the outline; core heap
    int list_count;    // texels
    int list_capacity;
};

// Builds the grid of an outline of n texels stored from base_offset on. A cell whose
// curves are one consecutive run of the outline points into the outline itself (from
// the texel before the run); a cell with several runs gets its own list behind the
// outline, each run led by a contour-start texel. 0 or -8001 (grid emptied).
int ogl2_glyph_grid_build(GlyphGrid* grid, const uint16_t* texels, int n, uint32_t base_offset);
void ogl2_glyph_grid_free(GlyphGrid* grid);
