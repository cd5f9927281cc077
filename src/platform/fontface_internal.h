// The face record shared by the font layer's files (not for other folders).
#pragma once
#include "platform/fontface.h"

#include <ft2build.h>
#include FT_FREETYPE_H
#include <hb.h>

struct FontFace {
    char* path;           // core heap
    int index;
    int synth;
    FT_Face ft;
    hb_font_t* hb;
    FontTables tables;
    double slant;         // x shear of a synthetic oblique (fontconfig's matrix)
    uint32_t loaded;      // glyph in the FreeType slot, with synth applied; UINT32_MAX none
};

// Loads the unscaled, unhinted glyph into the face's slot with its synthetic style
// applied; a glyph already there is kept. 0 or -8002.
int font_glyph_load(FontFace* face, uint32_t glyph);
