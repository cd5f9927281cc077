// Face metrics per em, read from the face's OS/2 and hhea tables through the font layer.
#include "annotation/textparams.h"

#include "core/enc.h"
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

int text_face_find(const char16_t* face, int bold, int italic, FontFace** out, FontMetrics* metrics)
{
    bold = bold ? 1 : 0;
    italic = italic ? 1 : 0;
    int n = 0;
    if (face)
        while (n < face_name_max && face[n]) ++n;
    unsigned generation = font_faces_generation();
    for (RecentFace& r : g_recent)
        if (r.face && r.generation == generation && r.bold == bold && r.italic == italic && r.length == n &&
            std::memcmp(r.name, face, size_t(n) * sizeof(char16_t)) == 0) {
            *out = r.face;
            *metrics = r.metrics;
            return 0;
        }
    char family[text_face_family_size];
    text_face_family(face, family);
    FontFace* f = nullptr;
    int rc = font_face_get(&f, family, bold, italic);
    if (rc < 0) return rc;
    RecentFace& slot = g_recent[g_recent_next++ % recent_faces];
    slot.face = f;
    slot.generation = generation;
    slot.bold = bold, slot.italic = italic, slot.length = n;
    if (n) std::memcpy(slot.name, face, size_t(n) * sizeof(char16_t));
    slot.metrics = metrics_from_tables(*font_face_tables(f));
    *out = f;
    *metrics = slot.metrics;
    return 0;
}

FontMetrics text_metrics_get(const char16_t* face, int bold, int italic)
{
    FontFace* f = nullptr;
    FontMetrics m{};
    if (text_face_find(face, bold, italic, &f, &m) < 0) return FontMetrics{};
    return m;
}
