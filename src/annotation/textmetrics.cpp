// Face metrics per em, read from the face's OS/2 and hhea tables through the font layer.
#include "annotation/textparams.h"

#include "core/enc.h"
#include "platform/fontface.h"

#include <algorithm>
#include <string>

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

} // namespace

std::string text_face_family(const char16_t* face)
{
    int n = 0;
    if (face)
        while (n < face_name_max && face[n]) ++n;
    return enc_utf8_from_wide(face ? face : u"", n);
}

FontMetrics text_metrics_get(const char16_t* face, int bold, int italic)
{
    FontFace* f = nullptr;
    if (font_face_get(&f, text_face_family(face).c_str(), bold, italic) < 0) return FontMetrics{};
    return metrics_from_tables(*font_face_tables(f));
}
