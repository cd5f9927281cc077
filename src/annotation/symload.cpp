// The 2-D symbols from the project reader's streams: the texts run first, the font faces
// second, 256 units per field.
#include "annotation/annblocks.h"
#include "annotation/symtab.h"

int symbol_streams_load(ProjectModel* model, int int_count, int double_count, int text_count, const int32_t* ints,
                        const double* doubles, const char16_t* faces, const char16_t* texts)
{
    const SymbolStreams s{ints, int_count, doubles, double_count, texts, faces, text_count};
    return symbols_fill(model, &s);
}
