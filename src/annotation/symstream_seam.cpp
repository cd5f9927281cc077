// Stand-in until the 2-D symbols are built: the streams are kept as given, so that the
// readers that hand them over can be checked.
#include <vector>

#include "annotation/annblocks.h"
#include "annotation/symstream_seam.h"

namespace {
SymbolStreamsSeen seen;
}

int symbol_streams_load(ProjectModel*, int int_count, int double_count, int text_count, const int32_t* ints,
                        const double* doubles, const char16_t* texts2, const char16_t* texts1)
{
    seen.ints.assign(ints, ints + int_count);
    seen.doubles.assign(doubles, doubles + double_count);
    seen.texts1.assign(texts1, texts1 + size_t(text_count) * 256);
    seen.texts2.assign(texts2, texts2 + size_t(text_count) * 256);
    ++seen.calls;
    return 0;
}

const SymbolStreamsSeen& symbol_streams_seam_seen() { return seen; }
