// Cutting a face file down to the glyphs a document uses, for embedding.
#pragma once
#include <cstdint>
#include <string>

// The face at index of the file at path reduced to glyph 0 and the glyphs given, each
// keeping its glyph id (so codes that name glyph ids stay valid), as a font file of its
// own. 0; -8006 when HarfBuzz cannot read or cut it; -8001 out of memory.
int font_file_subset(const char* path, int index, const uint32_t* glyphs, int count, std::string* out);
