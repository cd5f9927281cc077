// Face metrics and their cache, and the boxes of measured runs and blocks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "annotation/textextent.h"
#include "annotation/textlines.h"
#include "annotation/texttab.h"
#include "platform/fontface.h"

namespace {

// The cache is process-wide: each test starts from an empty one.
struct TextMeasure : ::testing::Test {
    void SetUp() override { text_metrics_free(); }
    void TearDown() override { text_metrics_free(); }
};

// Names differ for i from 0 to 675: 27, for example, ends in Bb. They need not exist as fonts,
// since the cache keeps an entry per requested name.
std::u16string face_name(int i)
{
    std::u16string s = u"No Such Face ";
    s += char16_t(u'A' + i / 26);
    s += char16_t(u'a' + i % 26);
    return s;
}

TextDrawParams run(const char16_t* text, int anchor, double height)
{
    TextDrawParams p{};
    p.text = text;
    p.anchor_kind = anchor;
    p.face = u"DejaVu Sans";
    p.height = height;
    p.pen = 1;
    return p;
}

}  // namespace

TEST_F(TextMeasure, CacheGrowsAtHalfFullAndKeepsStylesApart)
{
    EXPECT_EQ(text_metrics_cache_slots(), 0);
    // The table grows when an insertion would fill more than half of it: 16 entries still fit 32
    // slots, the 17th doubles them to 64 and the 33rd to 128.
    const struct { int distinct, slots; } steps[] = {{1, 32}, {16, 32}, {17, 64}, {32, 64}, {33, 128}};
    int made = 0;
    for (const auto& s : steps) {
        // Pairs of entries share a face and differ in the bold flag alone, so a key that ignored
        // the style would end with about half the count.
        for (; made < s.distinct; ++made) text_metrics_get(face_name(made / 2).c_str(), made % 2, 0);
        EXPECT_EQ(text_metrics_cache_slots(), s.slots) << s.distinct << " entries";
        EXPECT_EQ(text_metrics_cache_count(), s.distinct);
    }
    // Every entry is still found after the table grew twice.
    for (int i = 0; i < made; ++i) text_metrics_get(face_name(i / 2).c_str(), i % 2, 0);
    // Looking them all up again must add nothing; an entry lost in the move to a larger table
    // would be inserted anew and raise the count.
    EXPECT_EQ(text_metrics_cache_count(), 33);

    text_metrics_free();
    const FontMetrics regular = text_metrics_get(u"DejaVu Sans", 0, 0);
    const FontMetrics bold = text_metrics_get(u"DejaVu Sans", 1, 0);
    EXPECT_EQ(text_metrics_cache_count(), 2);
    EXPECT_NE(regular.avg_char_width, bold.avg_char_width);
}

// An annotation text in a face the machine lacks takes the generic sans-serif family,
// which this system (the fonts scripts/install-deps sets up) answers with DejaVu Sans: not
// the office face's metric twin that laid-out texts of the 3-D view fall back to.
TEST_F(TextMeasure, UnknownFaceAnswersWithSansSerif)
{
    const FontMetrics unknown = text_metrics_get(u"Face That Is Not There", 0, 0);
    const FontMetrics sans = text_metrics_get(u"DejaVu Sans", 0, 0);
    const FontMetrics office = text_metrics_get(u"Arial", 0, 0);
    EXPECT_GT(unknown.typo_ascent, 0);
    EXPECT_EQ(unknown.typo_ascent, sans.typo_ascent);
    EXPECT_EQ(unknown.line_spacing, sans.line_spacing);
    EXPECT_EQ(unknown.avg_char_width, sans.avg_char_width);
    // The office face has another average width, so the equalities above really tell the two
    // fallbacks apart.
    EXPECT_NE(unknown.avg_char_width, office.avg_char_width);
    FontFace* face = nullptr;
    FontMetrics m{};
    // The result is 1 when another face had to stand in and 0 when the named one was found.
    EXPECT_EQ(text_font_create(u"Face That Is Not There", 0, 0, &face, &m), 1);
    EXPECT_EQ(text_font_create(u"DejaVu Sans", 0, 0, &face, &m), 0);
}

// The six ratios against the face file's own tables as an independent reader gives them.
TEST_F(TextMeasure, MetricsAreTheFaceTablesPerEm)
{
    FontFace* face = nullptr;
    FontMetrics m{};
    ASSERT_EQ(text_font_create(u"DejaVu Sans", 0, 0, &face, &m), 0);
    // The script gets the very file the library opened, so both sides read the same tables.
    const std::string path = font_face_id(face).path;
    // The script prints six values per em, in the order the array of our own values uses below.
    // The leading is the line gap less what the Windows ascent and descent already add beyond the
    // face's own, and never below 0. repr keeps enough digits for the same double to be read back,
    // which the strict comparison needs.
    const std::string cmd =
        "/usr/bin/python3 -c \"from fontTools.ttLib import TTFont\nimport sys\nf = TTFont(sys.argv[1])\n"
        "o, h, e = f['OS/2'], f['hhea'], f['head'].unitsPerEm\n"
        "lead = max(0, h.lineGap - (o.usWinAscent + o.usWinDescent - h.ascent + h.descent))\n"
        "print(' '.join(repr(v / e) for v in (o.usWinAscent, o.usWinAscent + lead, o.sTypoAscender,"
        " o.sTypoDescender, o.xAvgCharWidth, h.ascent - h.descent + h.lineGap)))\" '" +
        path + "' 2>/dev/null";
    FILE* pipe = popen(cmd.c_str(), "r");
    ASSERT_TRUE(pipe);
    double v[6] = {};
    const int n = std::fscanf(pipe, "%lf %lf %lf %lf %lf %lf", &v[0], &v[1], &v[2], &v[3], &v[4], &v[5]);
    pclose(pipe);
    // Without Python or its font module the pipe yields no numbers, so the test is skipped instead
    // of failing.
    if (n != 6) GTEST_SKIP() << "python3-fonttools is not installed (scripts/install-deps)";
    const FontMetrics got = text_metrics_get(u"DejaVu Sans", 0, 0);
    const double mine[6] = {got.text_ascent, got.text_ascent_leading, got.typo_ascent,
                            got.typo_descent, got.avg_char_width, got.line_spacing};
    for (int i = 0; i < 6; ++i) EXPECT_DOUBLE_EQ(mine[i], v[i]) << "ratio " << i;
}

TEST_F(TextMeasure, AnchorKindsPlaceTheBox)
{
    const FontMetrics m = text_metrics_get(u"DejaVu Sans", 0, 0);
    // The text height equals the typographic ascent, so the em is height over ascent: with an
    // ascent of 0.8, height 10 would mean an em of 12.5.
    const double em = 10 / m.typo_ascent;
    TextExtent b;
    TextDrawParams p = run(u"Hxg", 12, 10);
    text_extent_get(&p, &b);
    EXPECT_NEAR(b.y1, m.text_ascent * em, 1e-9) << "the baseline lies on the anchor";
    EXPECT_NEAR(b.y1 - b.y0, m.line_spacing * em, 1e-9);
    EXPECT_EQ(b.x0, 0);
    EXPECT_GT(b.x1, 0);
    p.anchor_kind = 5;
    text_extent_get(&p, &b);
    EXPECT_NEAR(b.x0, -b.x1, 1e-9);
    EXPECT_NEAR(b.y0, -b.y1, 1e-9);
    // Kind 7 puts the lower right corner on the anchor, so the box extends left and up from it.
    p.anchor_kind = 7;
    text_extent_get(&p, &b);
    EXPECT_NEAR(b.x1, 0, 1e-9);
    EXPECT_NEAR(b.y0, 0, 1e-9);
}

TEST_F(TextMeasure, LinesAndWidthValues)
{
    // The longer line measured alone is the reference: a text of several lines is as wide as its
    // widest one, wherever that stands.
    const double second = text_run_width(u"ABCDEFG", u"DejaVu Sans", 5, 0, 0, 0);
    EXPECT_DOUBLE_EQ(text_run_width(u"AB\nABCDEFG", u"DejaVu Sans", 5, 0, 0, 0), second);
    // The carriage return of a CR LF pair is no part of the line, on the widest line too.
    EXPECT_DOUBLE_EQ(text_block_width_max(u"AB\r\nABCDEFG", u"DejaVu Sans", 5, 0), second);
    EXPECT_DOUBLE_EQ(text_block_width_max(u"ABCDEFG\r\nAB", u"DejaVu Sans", 5, 0), second);
    EXPECT_DOUBLE_EQ(text_run_width(u"ABCDEFG\r\nAB", u"DejaVu Sans", 5, 0, 0, 0), second);
    EXPECT_EQ(text_block_width_max(u"", u"DejaVu Sans", 5, 0), 0);

    TextExtent one, trailing, two;
    TextDrawParams p = run(u"ABC", 1, 5);
    text_extent_get(&p, &one);
    p.text = u"ABC\n";
    text_extent_get(&p, &trailing);
    p.text = u"ABC\nD";
    text_extent_get(&p, &two);
    EXPECT_DOUBLE_EQ(trailing.y1, one.y1) << "a trailing line feed adds no line";
    EXPECT_NEAR(two.y1, 2 * one.y1, 1e-9);

    // Width value 0 keeps the natural width; the face's own ratio too; twice it doubles.
    const FontMetrics m = text_metrics_get(u"DejaVu Sans", 0, 0);
    const double natural = m.avg_char_width / m.typo_ascent;
    EXPECT_NEAR(text_run_width(u"ABCDEFG", u"DejaVu Sans", 5, natural, 0, 0), second, 1e-9);
    EXPECT_NEAR(text_run_width(u"ABCDEFG", u"DejaVu Sans", 5, 2 * natural, 0, 0), 2 * second, 1e-9);
}

TEST_F(TextMeasure, SlotsMeasureOnlyChangedTexts)
{
    TextExtentCache slot{};
    TextDrawParams p = run(u"1250", 12, 2.5);
    TextExtent small, large;
    text_run_extent_cached(&p, &small, &slot);
    // The counter is read after the slot's first fill, so the comparisons below see new
    // measurements alone.
    const int64_t before = text_measure_count();
    p.height = 5;
    text_run_extent_cached(&p, &large, &slot);
    EXPECT_EQ(text_measure_count(), before) << "a new height needs no measurement";
    // The slot's extent scales with the height: going from 2.5 to 5 doubles the right edge.
    EXPECT_NEAR(large.x1, 2 * small.x1, 1e-9);
    p.text = u"1251";
    text_run_extent_cached(&p, &large, &slot);
    EXPECT_EQ(text_measure_count(), before + 1);

    TextBlockParams b{};
    b.text = u"one two three four five six seven";
    b.anchor_kind = 7;
    b.face = u"DejaVu Sans";
    b.height = 5;
    b.block_width = 50;
    TextExtentCache bslot{};
    TextExtent box;
    text_block_extent_cached(&b, &box, &bslot);
    const int64_t blocks = text_measure_count();
    // 50 / 5 and 100 / 10 both give 10, so the line breaks cannot change and the slot serves
    // again. 120 / 10 gives 12, where another word might fit, so the text must be measured anew.
    b.height = 10, b.block_width = 100;  // same ratio
    text_block_extent_cached(&b, &box, &bslot);
    EXPECT_EQ(text_measure_count(), blocks);
    b.block_width = 120;
    text_block_extent_cached(&b, &box, &bslot);
    EXPECT_EQ(text_measure_count(), blocks + 1);
}

TEST_F(TextMeasure, BlockWrapsInsideItsSquare)
{
    TextBlockParams b{};
    b.text = u"one two three four five six seven eight nine ten";
    b.anchor_kind = 7;
    b.face = u"DejaVu Sans";
    b.height = 5;
    b.block_width = 50;
    // The lines a 50 wide square holds at height 5: each fits, and the next word would not.
    const std::vector<std::u16string> lines{u"one two three", u"four five six", u"seven eight", u"nine ten"};
    // Each entry is the matching line plus the next word. Asserting these widths first makes an
    // unexpected font fail here, at the assumption, and not in the box checks below.
    const std::vector<std::u16string> longer{u"one two three four", u"four five six seven", u"seven eight nine"};
    auto width = [](const std::u16string& t) { return text_run_width(t.c_str(), u"DejaVu Sans", 5, 0, 0, 0); };
    double widest = 0;
    for (const std::u16string& l : lines) {
        ASSERT_LE(width(l), 50) << std::string(l.begin(), l.end());
        widest = std::max(widest, width(l));
    }
    for (const std::u16string& l : longer) ASSERT_GT(width(l), 50) << std::string(l.begin(), l.end());

    TextExtent box;
    text_block_extent_get(&b, &box);
    const FontMetrics m = text_metrics_get(u"DejaVu Sans", 0, 0);
    // The spacing is given per em, and the em is height 5 over the typographic ascent.
    const double line = m.line_spacing * 5 / m.typo_ascent;
    EXPECT_NEAR(box.x1, 0, 1e-9) << "right edge on the anchor";
    EXPECT_NEAR(box.x0, -widest, 1e-9) << "as wide as the widest line";
    EXPECT_NEAR(box.y1 - box.y0, 4 * line, 1e-9) << "four lines";
    EXPECT_NEAR(box.y0, 0, 1e-9) << "bottom of the square on the anchor";
    // A word wider than the square breaks between characters rather than overflow.
    b.text = u"WWWWWWWWWWWWWWWWWWWW";
    text_block_extent_get(&b, &box);
    EXPECT_GE(box.x0, -50 - 1e-9);
}

// A wrapped line starts at its first word: the blanks at the break belong to no line.
TEST_F(TextMeasure, WrappedLinesStartAtTheirFirstWord)
{
    FontFace* face = nullptr;
    FontMetrics m{};
    ASSERT_EQ(text_font_create(u"DejaVu Sans", 0, 0, &face, &m), 0);
    // Gives the width in ems of a text that forms one line; wrap 0 means no wrapping, and -1 marks
    // a text that came out as another number of lines. The lines are freed before returning, so
    // callers own nothing.
    auto ems = [&](const char16_t* t) {
        TextLines l;
        EXPECT_EQ(text_lines_build(&l, t, face, m, 0), 0);
        const double w = l.count == 1 ? l.lines[0].width : -1;
        text_lines_free(&l);
        return w;
    };
    const double one = ems(u"one"), two = ems(u"two");
    // A wrap of one + 0.01 holds the first word with little to spare, so the break must come
    // before the second. In the third row the second word starts at unit 6, after space, tab and
    // space, and the two trailing blanks are left out of its length 3. In the last row the CR LF
    // at units 7 and 8 belongs to neither line.
    const struct {
        const char16_t* text;
        double wrap;
        std::vector<std::vector<int>> lines;  // start, length
    } rows[] = {
        {u"one two", one + 0.01, {{0, 3}, {4, 3}}},
        {u"one   two", one + 0.01, {{0, 3}, {6, 3}}},
        {u"one \t two  ", one + 0.01, {{0, 3}, {6, 3}}},
        {u"one two\r\ntwo", 0, {{0, 7}, {9, 3}}},
    };
    for (const auto& r : rows) {
        TextLines l;
        ASSERT_EQ(text_lines_build(&l, r.text, face, m, r.wrap), 0);
        ASSERT_EQ(size_t(l.count), r.lines.size());
        for (int i = 0; i < l.count; ++i) {
            EXPECT_EQ(l.lines[i].start, r.lines[size_t(i)][0]) << i;
            EXPECT_EQ(l.lines[i].length, r.lines[size_t(i)][1]) << i;
        }
        EXPECT_NEAR(l.lines[l.count - 1].width, two, 1e-12);
        // Right-aligned, the last line ends on the anchor and starts its own width left of it.
        double box[4];
        text_format_align_run(&l, 9, box);
        EXPECT_NEAR(l.lines[l.count - 1].x, -two, 1e-12);
        text_lines_free(&l);
    }
}

TEST_F(TextMeasure, CornersTurnWithAngleOrAxes)
{
    const TextExtent box{0, 0, 2, 1};
    double c[8];
    text_block_corners(c, 2, 10, 20, &box, 90);
    // Corners are x, y pairs, counter-clockwise from the lower left. At scale 2 the corner (2, 1)
    // becomes (4, 2), the quarter turn makes it (-2, 4), and adding (10, 20) puts it on (8, 24).
    const double turned[8] = {10, 20, 10, 24, 8, 24, 8, 20};
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(c[i], turned[i], 1e-12) << i;

    TextDrawParams p{};
    p.offset_x = 1;
    double by_angle[8], by_axes[8];
    text_run_corners(by_angle, 1, 0, 0, &box, &p);
    p.axes_explicit = 1;
    // The second axis points down the text, hence -1 for an unturned text with y up.
    p.x_axis[0] = 1, p.y_axis[1] = -1;
    text_run_corners(by_axes, 1, 0, 0, &box, &p);
    for (int i = 0; i < 8; ++i) EXPECT_NEAR(by_axes[i], by_angle[i], 1e-12) << i;
    EXPECT_EQ(by_angle[0], 1) << "moved by the offset first";
    // Turned axes stand where the same turn by angle puts the box: the first axis along
    // the angle, the second (down the text) a quarter turn after it clockwise.
    for (const double a : {90.0, 180.0, 270.0, 30.0}) {
        const double co = std::cos(a * M_PI / 180), si = std::sin(a * M_PI / 180);
        TextDrawParams q{};
        // Offsets in both directions, together with the oblique 30 degrees, expose swapped axes or
        // signs that a single quarter turn could hide.
        q.offset_x = 1, q.offset_y = 0.5;
        q.angle = a;
        text_run_corners(by_angle, 3, 4, 5, &box, &q);
        q.angle = 0;
        q.axes_explicit = 1;
        q.x_axis[0] = co, q.x_axis[1] = si;
        q.y_axis[0] = si, q.y_axis[1] = -co;
        text_run_corners(by_axes, 3, 4, 5, &box, &q);
        for (int i = 0; i < 8; ++i) EXPECT_NEAR(by_axes[i], by_angle[i], 1e-12) << a << " corner value " << i;
    }

    double e[8];
    // Read as four corners from the lower left, the cleared values form an inverted box, with
    // minima hugely positive and maxima hugely negative. Taking the minimum or maximum with a
    // first real corner then yields that corner.
    extent4_clear(e);
    for (int i : {0, 1, 3, 6}) EXPECT_GT(e[i], 1e300) << i;
    for (int i : {2, 4, 5, 7}) EXPECT_LT(e[i], -1e300) << i;
}
