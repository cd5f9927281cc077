// Least body until the sheet placeholders land: the text is copied unchanged.
#include "plot/plotxform.h"

#include <cstring>

#include "core/memheap.h"

char16_t* plot_text_expand(ProjectModel*, const char16_t* text, int, int, int, int, int)
{
    if (!text) return nullptr;
    size_t n = 0;
    while (text[n]) ++n;
    auto* copy = static_cast<char16_t*>(mem_heap_malloc((n + 1) * sizeof(char16_t)));
    if (copy) std::memcpy(copy, text, (n + 1) * sizeof(char16_t));
    return copy;
}
