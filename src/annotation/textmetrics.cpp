// Face metrics per em, read from the face's OS/2 and hhea tables through the font layer,
// and the process-wide cache that keeps them per face and style.
#include "annotation/textparams.h"

#include "core/enc.h"
#include "core/hash.h"
#include "core/memheap.h"
#include "platform/fontface.h"

#include <algorithm>
#include <cstring>

namespace {

// At most the 32 units of a stored face name count.
constexpr int face_name_max = 32;

FontMetrics metrics_from_tables(const FontTables& t)
{
    double em = t.units_per_em;
    // The ascent of a text metric is the Windows ascent; its external leading is what
    // the hhea line gap leaves above the Windows ascent and descent.
    double leading = std::max(0, t.hhea_line_gap - (t.win_ascent + t.win_descent - t.hhea_ascender +
                                                    t.hhea_descender));
    FontMetrics m;
    m.text_ascent = t.win_ascent / em;
    m.text_ascent_leading = (t.win_ascent + leading) / em;
    m.typo_ascent = t.typo_ascender / em;
    m.typo_descent = t.typo_descender / em;
    m.avg_char_width = t.avg_char_width / em;
    m.line_spacing = (t.hhea_ascender - t.hhea_descender + t.hhea_line_gap) / em;
    return m;
}

constexpr int recent_faces = 8;

struct RecentFace {
    FontFace* face;        // null: empty slot
    unsigned generation;   // of the font layer that answered
    int bold, italic, length;
    int status;            // font_face_get's: 1 when the name is unknown
    char16_t name[face_name_max];
    FontMetrics metrics;
};

RecentFace g_recent[recent_faces];
unsigned g_recent_next;

} // namespace

void text_face_family(const char16_t* face, char* out)
{
    int n = 0;
    if (face)
        while (n < face_name_max && face[n]) ++n;
    size_t bytes = enc_utf16_to_utf8(face, size_t(n), out, text_face_family_size - 1);
    out[bytes < size_t(text_face_family_size) ? bytes : text_face_family_size - 1] = 0;
}

int text_font_create(const char16_t* face, int bold, int italic, FontFace** out, FontMetrics* metrics)
{
    bold = bold ? 1 : 0;
    italic = italic ? 1 : 0;
    int n = 0;
    if (face)
        while (n < face_name_max && face[n]) ++n;
    unsigned generation = font_faces_generation();
    for (RecentFace& r : g_recent)
        if (r.face && r.generation == generation && r.bold == bold && r.italic == italic && r.length == n &&
            (n == 0 || std::memcmp(r.name, face, size_t(n) * sizeof(char16_t)) == 0)) {
            *out = r.face;
            *metrics = r.metrics;
            return r.status;
        }
    char family[text_face_family_size];
    text_face_family(face, family);
    FontFace* f = nullptr;
    int rc = font_face_get(&f, family, bold, italic);
    if (rc < 0) return rc;
    RecentFace& slot = g_recent[g_recent_next++ % recent_faces];
    slot.face = f;
    slot.generation = generation;
    slot.bold = bold, slot.italic = italic, slot.length = n, slot.status = rc;
    if (n) std::memcpy(slot.name, face, size_t(n) * sizeof(char16_t));
    slot.metrics = metrics_from_tables(*font_face_tables(f));
    *out = f;
    *metrics = slot.metrics;
    return rc;
}

void text_metrics_fill(const char16_t* face, int bold, int italic, FontMetrics* out)
{
    FontFace* f = nullptr;
    if (text_font_create(face, bold, italic, &f, out) < 0) *out = FontMetrics{};
}

// The metrics cache: open addressing over three parallel arrays, keyed by the style
// bytes and the face as 32 units, so that each face and style reaches the font layer once.
namespace {

struct MetricsKey {
    uint8_t bold, italic;
    char16_t face[face_name_max];
};
static_assert(sizeof(MetricsKey) == 66, "the key is hashed and compared whole");

struct TextMetricsCache {
    uint32_t* hashes = nullptr;  // 0: empty slot
    MetricsKey* keys = nullptr;
    FontMetrics* values = nullptr;
    int mask = -1;
    int count = 0;
    int last_hit = -1;
    FontMetrics fallback{};  // the answer while the table cannot grow
};

TextMetricsCache g_metrics;

MetricsKey key_make(const char16_t* face, int bold, int italic)
{
    MetricsKey k;
    std::memset(&k, 0, sizeof k);
    k.bold = bold ? 1 : 0;
    k.italic = italic ? 1 : 0;
    int n = 0;
    if (face)
        while (n < face_name_max && face[n]) ++n;
    // A name that fills the buffer has no room for its end: it counts as no name.
    if (n < face_name_max && n) std::memcpy(k.face, face, size_t(n) * sizeof(char16_t));
    return k;
}

// The slot of key h in a table of mask + 1 slots: its own, or the empty one it belongs in.
int probe(const uint32_t* hashes, const MetricsKey* keys, int mask, uint32_t h, const MetricsKey& k)
{
    int i = int(h & uint32_t(mask));
    const int step = int((h >> 16) & uint32_t(mask)) | 1;
    while (hashes[i] && !(hashes[i] == h && std::memcmp(&keys[i], &k, sizeof k) == 0)) i = (i + step) & mask;
    return i;
}

// Room for one more entry: 0, or -8001 with the table as it was.
int metrics_reserve(TextMetricsCache* c)
{
    const int size = c->mask + 1;
    if (size >= 2 * (c->count + 1)) return 0;
    int n = std::max(32, 2 * size);
    while (n <= 2 * c->count) n *= 2;
    auto* hashes = static_cast<uint32_t*>(mem_heap_calloc(size_t(n), sizeof(uint32_t)));
    auto* keys = static_cast<MetricsKey*>(mem_heap_calloc(size_t(n), sizeof(MetricsKey)));
    auto* values = static_cast<FontMetrics*>(mem_heap_calloc(size_t(n), sizeof(FontMetrics)));
    if (!hashes || !keys || !values) {
        mem_heap_free(hashes), mem_heap_free(keys), mem_heap_free(values);
        return -8001;
    }
    for (int i = 0; i < size; ++i) {
        if (!c->hashes[i]) continue;
        const int j = probe(hashes, keys, n - 1, c->hashes[i], c->keys[i]);
        hashes[j] = c->hashes[i], keys[j] = c->keys[i], values[j] = c->values[i];
    }
    mem_heap_free(c->hashes), mem_heap_free(c->keys), mem_heap_free(c->values);
    c->hashes = hashes, c->keys = keys, c->values = values;
    c->mask = n - 1;
    return 0;
}

bool same_key(const TextMetricsCache& c, int i, const MetricsKey& k)
{
    return i >= 0 && std::memcmp(&c.keys[i], &k, sizeof k) == 0;
}

}  // namespace

FontMetrics text_metrics_get(const char16_t* face, int bold, int italic)
{
    TextMetricsCache& c = g_metrics;
    const MetricsKey k = key_make(face, bold, italic);
    if (same_key(c, c.last_hit, k)) return c.values[c.last_hit];
    const uint32_t h = hash_superfast(&k, sizeof k, 0);
    if (c.mask >= 0) {
        const int i = probe(c.hashes, c.keys, c.mask, h, k);
        if (c.hashes[i]) return c.values[c.last_hit = i];
    }
    FontMetrics m;
    text_metrics_fill(k.face, k.bold, k.italic, &m);
    if (metrics_reserve(&c) < 0) {
        c.last_hit = -1;
        c.fallback = m;
        return c.fallback;
    }
    const int i = probe(c.hashes, c.keys, c.mask, h, k);
    c.hashes[i] = h, c.keys[i] = k, c.values[i] = m;
    ++c.count;
    c.last_hit = i;
    return m;
}

void text_metrics_free()
{
    TextMetricsCache& c = g_metrics;
    mem_heap_free(c.hashes), mem_heap_free(c.keys), mem_heap_free(c.values);
    c.hashes = nullptr, c.keys = nullptr, c.values = nullptr;
    c.mask = -1, c.count = 0, c.last_hit = -1;
}

int text_metrics_cache_slots() { return g_metrics.mask + 1; }
int text_metrics_cache_count() { return g_metrics.count; }
