// Keys of measured text extents: what enters the key and what does not.
#include "annotation/textextent.h"

#include <gtest/gtest.h>

namespace {

// Tests when two text records share a measurement key. A base label is varied one field at a time:
// turn and pen must leave the key alone, while content, face, style and anchor kind must change
// it. The variant that also returns a ratio gives the same key, plus the box width relative to the
// text's size.
TextDrawParams label()
{
    TextDrawParams p{};
    p.text = u"Door";
    p.face = u"DejaVu Sans";
    p.anchor_kind = 3;
    p.height = 20;
    p.box_width = 100;
    return p;
}

TEST(TextKey, EqualRecordsEqualKeysAndEachFieldCounts)
{
    const TextDrawParams base = label();
    TextDrawParams same = label();
    same.angle = 45;  // position and turn do not change the measured extent
    same.pen = 9;
    EXPECT_EQ(text_extent_key(&same), text_extent_key(&base));
    const struct {
        const char* what;
        void (*change)(TextDrawParams*);
    } rows[] = {
        {"bold", [](TextDrawParams* p) { p->bold = 1; }},
        {"italic", [](TextDrawParams* p) { p->italic = 1; }},
        {"alignment", [](TextDrawParams* p) { p->anchor_kind = 5; }},
        {"face", [](TextDrawParams* p) { p->face = u"DejaVu Serif"; }},
        {"text", [](TextDrawParams* p) { p->text = u"Doors"; }},
        {"null face", [](TextDrawParams* p) { p->face = nullptr; }},
    };
    for (const auto& r : rows) {
        TextDrawParams p = label();
        r.change(&p);
        EXPECT_NE(text_extent_key(&p), text_extent_key(&base)) << r.what;
    }
}

TEST(TextKey, RatioOfBoxWidthToHeightOrFontSize)
{
    TextDrawParams p = label();
    double ratio = 0;
    EXPECT_EQ(text_extent_key_ratio(&p, &ratio), text_extent_key(&p));
    EXPECT_DOUBLE_EQ(ratio, 5.0);
    p.height = 0;
    p.font_size = 4;
    text_extent_key_ratio(&p, &ratio);
    // A height gives 100 / 20 = 5. Without one the font size divides instead and the sign flips,
    // -100 / 4 = -25, so the two kinds of size stay apart. With neither, the ratio is 0 rather
    // than a division by zero.
    EXPECT_DOUBLE_EQ(ratio, -25.0);
    p.font_size = 0;
    text_extent_key_ratio(&p, &ratio);
    EXPECT_EQ(ratio, 0.0);
}

}  // namespace
