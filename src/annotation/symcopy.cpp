#include "annotation/symcopy.h"

#include <algorithm>
#include <cstring>

#include "annotation/anntables.h"
#include "annotation/symtab.h"
#include "model/options.h"
#include "core/memheap.h"
#include "model/model.h"

namespace {

// A 1-based array of n items (slot 0 unused, as the reader makes them).
template <class T> T* array_copy(const T* from, int n)
{
    T* to = static_cast<T*>(mem_heap_calloc(size_t(n) + 1, sizeof(T)));
    if (to && from && n > 0) std::memcpy(to + 1, from + 1, sizeof(T) * size_t(n));
    return to;
}

}  // namespace

int symbols_append_from(ProjectModel* model, ProjectModel* other)
{
    // Only records that exist are copied: a count read from a damaged file may claim more.
    const int a = symbol_count_get(model);
    const int n = std::min(symbol_count_get(other), other->annotation.symbols ? other->annotation.symbols_last : 0);
    if (n <= 0) return 0;
    if (a < 0 || n > 0x7ffffffe - a) return -8001;
    const int last = model->annotation.symbols_last;
    if (a + n > last && !symbols_grow(model, last, a + n)) return -8001;
    for (int i = 1; i <= n; ++i) {
        const Symbol2D* from = symbol_get(other, i);
        Symbol2D* to = &model->annotation.symbols[a + i];
        if (!from) continue;
        // A slot above the count may still hold a failed earlier append's arrays.
        mem_heap_free(to->segments);
        mem_heap_free(to->texts);
        *to = *from;
        const int segments = from->segments ? std::max(from->segment_count, 0) : 0;
        const int texts = from->texts ? std::max(from->text_count, 0) : 0;
        to->segment_count = segments;
        to->text_count = texts;
        to->segments = array_copy(from->segments, segments);
        to->texts = array_copy(from->texts, texts);
        if (!to->segments || !to->texts) return -8001;  // slots above the count go with the table
    }
    symbol_count_set(model, a + n);
    opt_show_symbols_set(model, 1);
    return 0;
}
