// Texts and leaders of older project files, decoded from their raw records.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "annotation/texttab.h"
#include "appearance/pen.h"
#include "model/model.h"
#include "projfile/pfown.h"
#include "support/projwriter.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Stores v little-endian whatever the host's byte order. The cast to uint32_t makes the shifts
// well defined for negatives, so -16 becomes F0 FF FF FF. The vector must already reach at + 4,
// since nothing here grows it.
void put32(Bytes& b, size_t at, int32_t v)
{
    for (int k = 0; k < 4; ++k) b[at + size_t(k)] = uint8_t(uint32_t(v) >> (8 * k));
}

// Takes the bit pattern with memcpy and writes its low byte first; the eight bytes from at must
// already exist.
void put_double(Bytes& b, size_t at, double v)
{
    uint64_t bits;
    std::memcpy(&bits, &v, 8);
    for (int k = 0; k < 8; ++k) b[at + size_t(k)] = uint8_t(bits >> (8 * k));
}

// The screen font's height (offset 0) differs from the text height (offset 64) on purpose.
Bytes font(double height, int32_t weight, uint8_t italic, const std::string& face)
{
    // The zero fill ends the face name, which starts at offset 28 and must stay under 36 bytes to
    // keep a closing zero before the height at 64.
    Bytes f(80, 0);
    put32(f, 0, -16);
    put_double(f, 64, height);
    put32(f, 16, weight);
    f[20] = italic;
    std::memcpy(f.data() + 28, face.data(), face.size());
    put_double(f, 72, 7.5);
    return f;
}

Bytes text(int32_t font_index, double x, double y, int32_t layer, int32_t colour, double align, const std::string& s)
{
    // The string from offset 40 relies on the zero fill for its end and must stop short of the
    // colour at 304.
    Bytes t(360, 0);
    put32(t, 0, font_index);
    put32(t, 4, 42);
    put_double(t, 8, x);
    put_double(t, 16, y);
    put_double(t, 24, 0);
    put32(t, 32, layer);
    std::memcpy(t.data() + 40, s.data(), s.size());
    put32(t, 304, colour);
    put_double(t, 344, align);
    return t;
}

// Record k belongs to text k, so a text without a leader still needs a record, with the flag at
// offset 0 clear.
Bytes leader(bool on, double x, double y)
{
    Bytes l(56, 0);
    put32(l, 0, on ? 1 : 0);
    put_double(l, 8, x);
    put_double(l, 16, y);
    put32(l, 24, 3);
    put_double(l, 48, 2.5);
    return l;
}

Bytes join(const std::vector<Bytes>& parts)
{
    Bytes out;
    for (const Bytes& p : parts) out.insert(out.end(), p.begin(), p.end());
    return out;
}

// Owns the model for one test; the destructor releases it even when a failed ASSERT returns early.
struct TextModel {
    ProjectModel* m = nullptr;
    TextModel() { model_create(&m, 0); }
    ~TextModel() { model_release(m); }
    operator ProjectModel*() const { return m; }
};

// Each text aims at one case: layer 300, a font with an empty face, font index 7 with only two
// fonts, layer 256, and an empty string. Leader records 2 and 4 are flagged, so leaders 1 and 2
// belong to those texts.
ProjWriter five_texts()
{
    ProjWriter w;
    w.raw_records("NEU_LOGFONTS", 2, join({font(-12.5, 700, 1, "Verdana"), font(10, 400, 0, "")}));
    w.raw_records("NEU_TEXTS", 5,
                  join({text(0, 10, 20, 300, 0x0000FF, 5.5, "Caf\xe9"), text(1, 30, 40, 2, 0x123456, 0, "b"),
                        text(7, 0, 0, 1, 0, 0, "c"), text(0, 50, 60, 256, 0, 0, "d"), text(0, 0, 0, 0, 0, 0, "")}));
    w.raw_records("NEU_LEADERS", 5,
                  join({leader(false, 0, 0), leader(true, 25, 5), leader(false, 0, 0), leader(true, -10, -20),
                        leader(false, 0, 0)}));
    return w;
}

TEST(PfText, LegacyTextsAndLeaders)
{
    TextModel m;
    // Set before the read, because a text's pen is found by its colour: 0x0000FF, with red in the
    // low byte, matches this pen.
    pen_screen_color_set(m, 3, 1.0, 0.0, 0.0);
    PwOpened f(five_texts(), PwOrder::Little);
    int fonts = 0, texts = 0;
    ASSERT_EQ(projfile_read_font_counts(f.stream, &fonts, &texts, f.r()), 0);
    EXPECT_EQ(fonts, 2);
    ASSERT_EQ(texts, 5);
    ASSERT_EQ(projfile_read_texts(f.stream, fonts, texts, m, f.r()), 0);
    ASSERT_EQ(text_count_get(m), 5);
    const TextItem* t1 = text_get(m, 1);
    EXPECT_EQ(std::u16string(t1->string), u"Caf\u00e9");  // Windows-1252
    EXPECT_EQ(std::u16string(text_font_get(m, 1)), u"Verdana");
    EXPECT_EQ(text_layer_get(m, 1), 1);  // 300 is no layer
    EXPECT_EQ(text_pen_get(m, 1), 3);
    EXPECT_EQ(text_flags_get(m, 1), 1 | TEXT_FLAG_BOLD | TEXT_FLAG_ITALIC);  // centred, bold, italic
    // The stored -12.5 loses its sign, and the screen height of -16 plays no part.
    EXPECT_EQ(text_height_get(m, 1), 12.5);
    EXPECT_EQ(text_height_get(m, 2), 10);
    EXPECT_EQ(text_width_factor_get(m, 1), 7.5);
    EXPECT_EQ(text_view_kind_get(m, 1), 42);
    EXPECT_EQ(text_id_get(m, 1), 1);
    EXPECT_GT(text_block_width_get(m, 1), 0);
    EXPECT_EQ(std::u16string(text_font_get(m, 2)), u"Arial");  // empty face name
    EXPECT_EQ(text_pen_get(m, 2), 1);                          // no pen has that colour
    EXPECT_EQ(text_flags_get(m, 2), 0);
    EXPECT_EQ(std::u16string(text_font_get(m, 3)), u"Arial");  // font index beyond the fonts
    EXPECT_EQ(text_layer_get(m, 4), 256);
    // New texts are numbered after the older ones.
    EXPECT_EQ(m.m->annotation.last_text_id, 5);

    ASSERT_EQ(projfile_read_leaders(f.stream, texts, m, f.r()), 0);
    ASSERT_EQ(leader_count_get(m), 2);
    const Leader* l1 = leader_get(m, 1);
    EXPECT_EQ(l1->text_id, 2);
    EXPECT_EQ(leader_text_index(m, 1), 2);
    EXPECT_EQ(l1->side, 1);
    // The stored point is subtracted from the text's position: text 2 stands at (30, 40), so 30 -
    // 25 = 5 and 40 - 5 = 35.
    EXPECT_EQ(l1->end[0], 5);
    EXPECT_EQ(l1->end[1], 35);
    EXPECT_EQ(l1->pen, 3);
    EXPECT_EQ(l1->arrow, 2.5);
    EXPECT_EQ(leader_get(m, 2)->text_id, 4);
    EXPECT_EQ(leader_get(m, 2)->side, 7);
    EXPECT_EQ(text_anchor_get(m, 4), 9);  // leader point left of the origin
    EXPECT_EQ(text_anchor_get(m, 2), 12);
}

TEST(PfText, BlocksThatDoNotMatchTheirCountsAreRefused)
{
    // 720 bytes are exactly two 360-byte records, so none of these counts fits; 0x7fffffff times
    // 360 also leaves the 32-bit range.
    const struct {
        const char* what;
        int32_t texts;
        size_t bytes;
    } rows[] = {
        {"more bytes than records", 1, 720},
        {"fewer bytes than records", 3, 720},
        {"huge count", 0x7fffffff, 720},
        {"negative count", -1, 720},
    };
    for (const auto& r : rows) {
        ProjWriter w;
        w.raw_records("NEU_LOGFONTS", 1, font(10, 400, 0, "A"));
        w.raw_records("NEU_TEXTS", r.texts, Bytes(r.bytes, 0));
        TextModel m;
        PwOpened f(w, PwOrder::Little);
        int fonts = 0, texts = 0;
        // Reading the counts still succeeds; the mismatch comes out only when the records
        // themselves are read.
        ASSERT_EQ(projfile_read_font_counts(f.stream, &fonts, &texts, f.r()), 0) << r.what;
        EXPECT_EQ(projfile_read_texts(f.stream, fonts, texts, m, f.r()), -1) << r.what;
        EXPECT_EQ(text_count_get(m), 0) << r.what;
        EXPECT_EQ(projfile_read_leaders(f.stream, texts, m, f.r()), -1) << r.what;
    }
    // No leader flagged: no leaders.
    ProjWriter w = five_texts();
    // The five-record block makes way for a single record that agrees with the count of 1 passed
    // below, so the clear flag is what leads to -1.
    w.remove("NEU_LEADERS");
    w.raw_records("NEU_LEADERS", 1, leader(false, 0, 0));
    TextModel m;
    PwOpened f(w, PwOrder::Little);
    EXPECT_EQ(projfile_read_leaders(f.stream, 1, m, f.r()), -1);
}

}  // namespace
