#include "ogl2/gpuweld.h"

#include <cstring>

#include "core/memscratch.h"

namespace {

// A welded vertex as 32-bit words (every piece is whole words).
struct Key {
    uint32_t w[8];
};

void cut(const WeldLayout& l, const unsigned char* full, Key* out)
{
    int n = 0;
    for (int k = 0; k < l.pieces; ++k)
        for (int b = 0; b < l.piece[k].bytes; b += 4) std::memcpy(&out->w[n++], full + l.piece[k].from + b, 4);
}

uint32_t hash_words(const Key& key, int words)
{
    uint64_t h = 0x9e3779b97f4a7c15ull;
    for (int i = 0; i < words; ++i) h = (h ^ key.w[i]) * 0xff51afd7ed558ccdull;
    return uint32_t(h >> 32);
}

bool same_words(const uint32_t* a, const Key& key, int words)
{
    for (int i = 0; i < words; ++i)
        if (a[i] != key.w[i]) return false;
    return true;
}

// Corners from first with the texel of corner first; from: the texel's place in a full
// vertex (-1: all corners one run).
int64_t texel_run(const unsigned char* data, int vertex_size, int from, int64_t first, int64_t corners)
{
    if (from < 0) return corners - first;
    uint32_t t;
    std::memcpy(&t, data + first * vertex_size + from, 4);
    int64_t n = 1;
    for (; first + n < corners; ++n) {
        uint32_t u;
        std::memcpy(&u, data + (first + n) * vertex_size + from, 4);
        if (u != t) break;
    }
    return n;
}

} // namespace

WeldLayout ogl2_weld_layout_faces(int vertex_size)
{
    // Texel (2 shorts) then position (3 floats): the first 16 bytes of a face vertex.
    if (vertex_size < 16) return WeldLayout{};
    return WeldLayout{3, 16, 0, 1, {{0, 16}}};
}

WeldLayout ogl2_weld_layout_edges(int vertex_size)
{
    // Position (0, 12 bytes), pens (16, 4) and texel (20, 4); the dash coordinate at 12
    // is left out, as the one-pixel edges are never dashed.
    if (vertex_size < 24) return WeldLayout{};
    return WeldLayout{2, 20, 16, 2, {{0, 12}, {16, 8}}};
}

int ogl2_weld_index_size(const WeldLayout& l, int elements)
{
    if (l.per_element <= 0 || l.size <= 0 || l.size > 32 || elements <= 0) return 0;
    const int64_t corners = int64_t(elements) * l.per_element;
    if (corners > (int64_t(1) << 30)) return 0;
    return corners > 65536 ? 4 : 2;
}

namespace {

// The texel's place in a full vertex (-1: none); false for a layout that does not fit.
bool layout_fits(const WeldLayout& l, int stride, int* from)
{
    if (l.per_element <= 0 || stride <= 0 || stride % l.per_element != 0) return false;
    if (l.size <= 0 || l.size > 32 || l.size % 4 != 0) return false;
    const int vertex_size = stride / l.per_element;
    int bytes = 0;
    *from = -1;
    for (int k = 0; k < l.pieces; ++k) {
        const auto& q = l.piece[k];
        if (q.from < 0 || q.bytes <= 0 || q.bytes % 4 != 0 || q.from + q.bytes > vertex_size) return false;
        if (l.texel >= bytes && l.texel + 4 <= bytes + q.bytes) *from = q.from + (l.texel - bytes);
        bytes += q.bytes;
    }
    return bytes == l.size;
}

uint32_t index_at(const void* indices, int size, int64_t v)
{
    return size == 2 ? static_cast<const uint16_t*>(indices)[v] : static_cast<const uint32_t*>(indices)[v];
}

} // namespace

int ogl2_weld_indices(const WeldLayout& l, const unsigned char* data, int elements, int stride, int index_size,
                      void* indices)
{
    int from;
    if (elements <= 0 || !layout_fits(l, stride, &from) || ogl2_weld_index_size(l, elements) != index_size) return -1;
    const int vertex_size = stride / l.per_element, words = l.size / 4;
    const int64_t corners = int64_t(elements) * l.per_element;
    auto* narrow = static_cast<uint16_t*>(indices);
    auto* wide = static_cast<uint32_t*>(indices);
    // Per run of one part's corners a table twice as large as the run (a slot holds a
    // run's distinct index + 1) and the run's distinct vertices; the rooms stay with
    // the thread for the next chunk.
    thread_local MemScratch<uint32_t> table_room, vertex_room;
    int64_t distinct = 0;
    Key key;
    for (int64_t first = 0; first < corners;) {
        const int64_t n = texel_run(data, vertex_size, from, first, corners);
        int64_t capacity = 16;
        while (capacity < 2 * n) capacity *= 2;
        uint32_t* table = table_room.get(capacity);
        uint32_t* seen = vertex_room.get(n * words);
        if (!table || !seen) return -1;
        std::memset(table, 0, size_t(capacity) * sizeof(uint32_t));
        const uint32_t mask = uint32_t(capacity - 1);
        uint32_t run_distinct = 0;
        for (int64_t v = first; v < first + n; ++v) {
            cut(l, data + v * vertex_size, &key);
            uint32_t local = 0;
            for (uint32_t at = hash_words(key, words) & mask;; at = (at + 1) & mask) {
                if (table[at] == 0) {
                    local = run_distinct++;
                    std::memcpy(seen + int64_t(local) * words, key.w, size_t(l.size));
                    table[at] = local + 1;
                    break;
                }
                if (same_words(seen + int64_t(table[at] - 1) * words, key, words)) {
                    local = table[at] - 1;
                    break;
                }
            }
            const uint32_t index = uint32_t(distinct) + local;
            if (index_size == 4) wide[v] = index;
            else narrow[v] = uint16_t(index);
        }
        distinct += run_distinct;
        first += n;
    }
    return int(distinct);
}

void ogl2_weld_vertices(const WeldLayout& l, const unsigned char* data, int elements, int stride, int index_size,
                        const void* indices, unsigned char* vertices)
{
    int from;
    if (elements <= 0 || !layout_fits(l, stride, &from)) return;
    const int vertex_size = stride / l.per_element;
    const int64_t corners = int64_t(elements) * l.per_element;
    // Distinct indices come in the order of their first corners: each is written once.
    uint32_t next = 0;
    Key key;
    for (int64_t v = 0; v < corners; ++v) {
        if (index_at(indices, index_size, v) != next) continue;
        cut(l, data + v * vertex_size, &key);
        std::memcpy(vertices + int64_t(next) * l.size, key.w, size_t(l.size));
        ++next;
    }
}
