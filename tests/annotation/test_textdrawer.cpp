// Drawing free texts, leaders and 2-D symbols through a draw sink.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "annotation/annview.h"
#include "annotation/secttab.h"
#include "appearance/pen.h"
#include "attributes/partprops.h"
#include "model/partvis.h"
#include "core/mathdeg.h"
#include "support/albumfix.h"
#include "textfix.h"

namespace {

// Runs the symbol, text and leader drawers against a recording sink and compares the recorded
// calls with geometry worked out separately. A project is filled through the text fixture, or
// through raw integer, double and string streams for symbols; one pass then draws it for a view
// kind and optionally an album entity, and the calls are picked out by operation name. Further
// tests skip the sink and ask the placement functions directly for anchors, leader ends, size
// factors and box sides. Leaders depend on their text's box, angle and size mode, so text settings
// show in them too.
struct Draw {
    TextFix f;
    BlockSink rec;
    // Records one pass from scratch: earlier calls are dropped, so counts and indexes refer to the
    // latest pass alone.
    void all(int kind, int sheet = 0, int entity = 0)
    {
        rec.calls.clear();
        const ViewRecord v = view_of_kind(kind);
        symbol_draw_all(f.m, rec.sink(), &v, sheet, entity);
        text_draw_all(f.m, rec.sink(), &v, sheet, entity);
        leader_draw_all(f.m, rec.sink(), &v, sheet, entity);
    }
};

// Symbols from the reader's streams: per symbol view kind, a skipped value, segment and
// text counts; origin and second point; then its segments and texts.
struct SymbolStreamsFix {
    std::vector<int32_t> ints;
    std::vector<double> doubles;
    std::u16string texts, faces;
    // Appends one symbol to the streams. They carry no markers, so the pushed order and the counts
    // in the header must agree: four integers and four doubles for the symbol, two integers and
    // four doubles per segment, one integer and five doubles per text.
    void symbol(int kind, double ox, double oy, const std::vector<int>& pens, int text_count)
    {
        ints.insert(ints.end(), {kind, 0, int(pens.size()), text_count});
        doubles.insert(doubles.end(), {ox, oy, 0, 0});
        for (int pen : pens) {
            ints.insert(ints.end(), {pen, 1});
            doubles.insert(doubles.end(), {0, 0, 10, 0});
        }
        for (int k = 0; k < text_count; ++k) {
            // Texts are numbered across symbols from the size already stored, so if the first
            // symbol has two, T1 and T2, the next one starts at T3. The name has a single digit,
            // which holds up to nine texts.
            const int n = int(texts.size() / SYMBOL_STRING_UNITS) + 1;
            ints.push_back(2);
            doubles.insert(doubles.end(), {double(n), 1, 0, 3, 0});
            std::u16string t = u"T" + std::u16string(1, char16_t(u'0' + n));
            t.resize(SYMBOL_STRING_UNITS);
            texts += t;
            std::u16string face = u"DejaVu Sans";
            face.resize(SYMBOL_STRING_UNITS);
            faces += face;
        }
    }
    // The streams are passed as bare pointers into the members, valid as long as nothing more is
    // appended. A failed assertion leaves just this function, not the calling test.
    void fill(ProjectModel* m, int count)
    {
        symbol_count_set(m, count);
        const SymbolStreams s{ints.data(),  int64_t(ints.size()), doubles.data(), int64_t(doubles.size()),
                              texts.data(), faces.data(),         int64_t(texts.size() / SYMBOL_STRING_UNITS)};
        ASSERT_EQ(symbols_fill(m, &s), 0);
    }
};

}  // namespace

TEST(TextDrawer, TextsDrawOnlyInTheirOwnViewKindAndWithTheTextFlag)
{
    Draw d;
    d.f.text(u"plan", 1);
    d.f.text(u"below", -1);
    d.all(1);
    auto blocks = d.rec.of_op("block");
    ASSERT_EQ(blocks.size(), 1u);
    EXPECT_EQ(blocks[0].text, u"plan");
    EXPECT_EQ(blocks[0].v[2], 3);
    d.all(-1);
    ASSERT_EQ(d.rec.of_op("block").size(), 1u);
    EXPECT_EQ(d.rec.of_op("block")[0].text, u"below");

    d.f.leader(1, 50, 50);
    // The text switch governs leaders as well, so with it off nothing at all is recorded.
    opt_show_texts_set(d.f.m, 0);
    d.all(1);
    EXPECT_TRUE(d.rec.calls.empty());
}

TEST(TextDrawer, PlaceholdersAreExpandedAndSelectedTextsTakeTheHighlightPen)
{
    Draw d;
    const int i = d.f.text(u"$DATE");
    d.f.text(u"cost $ 5 ");  // a "$" that names nothing stays
    text_select_set(d.f.m, i, 1);
    d.all(1);
    const auto blocks = d.rec.of_op("block");
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_NE(blocks[0].text, u"$DATE");
    EXPECT_FALSE(blocks[0].text.empty());
    EXPECT_EQ(blocks[0].v[2], pen_special_id_16());
    EXPECT_EQ(blocks[0].v[2], 144);
    EXPECT_EQ(blocks[1].text, u"cost $ 5 ");
    EXPECT_EQ(blocks[1].v[2], 3);
}

TEST(TextDrawer, HiddenPartHidesItsTextAndLeader)
{
    Draw d;
    d.f.points({{0, 0, 0}, {10, 0, 0}});
    const int i = d.f.text(u"a");
    // The text names its part by id 7, while the visibility below is set by index 1; both mean the
    // same part.
    text_part_id_set(d.f.m, i, 7);
    text_point_no_set(d.f.m, i, 2);
    d.f.leader(i, 50, 50);
    d.all(1);
    EXPECT_EQ(d.rec.count("block"), 1);
    EXPECT_EQ(d.rec.count("triangle"), 1);
    attr_part_visibility_set(d.f.m, 1, PART_HIDDEN);
    d.all(1);
    EXPECT_EQ(d.rec.count("block"), 0);
    EXPECT_EQ(d.rec.count("triangle"), 0);
}

TEST(LeaderDrawer, ArrowTipOnTheEndAndTheLineStoppingAtTheBaseOfTheHead)
{
    Draw d;
    const int i = d.f.text(u"Label", 1, 0, 0);
    d.f.leader(i, 100, 40, 3, 0, 1);  // attach side 1: the box's bottom-left corner
    d.all(1);
    const auto tris = d.rec.of_op("triangle");
    ASSERT_EQ(tris.size(), 1u);
    const std::vector<double>& t = tris[0].v;
    EXPECT_DOUBLE_EQ(t[0], 100);
    EXPECT_DOUBLE_EQ(t[1], 40);
    const double r = 3 * text_size_factor(d.f.m, i, 0, 0);
    // Both base corners r from the tip, 24 degrees apart.
    for (int k : {2, 4}) EXPECT_NEAR(std::hypot(t[k] - 100, t[k + 1] - 40), r, 1e-9);
    const double a1 = math_direction_deg(t[2] - 100, t[3] - 40), a2 = math_direction_deg(t[4] - 100, t[5] - 40);
    // Shifting by 180 around the normalisation gives the signed difference between -180 and 180,
    // so directions of 350 and 14 differ by 24 and not by 336.
    EXPECT_NEAR(std::fabs(math_angle_norm360(a2 - a1 + 180) - 180), 24, 1e-9);

    const auto lines = d.rec.of_op("line");
    ASSERT_EQ(lines.size(), 2u);
    const double* end = lines[1].v.data();
    // The head is an isosceles triangle with 12 degrees on either side of its axis, so the middle
    // of its base lies r times cos 12 from the tip: about 2.934 for r = 3.
    EXPECT_NEAR(std::hypot(end[0] - 100, end[1] - 40), r * math_cos_deg(12), 1e-9);
    // It stops in the middle of the head's base.
    EXPECT_NEAR(end[0], (t[2] + t[4]) / 2, 1e-9);
    EXPECT_NEAR(end[1], (t[3] + t[5]) / 2, 1e-9);
    const auto moves = d.rec.of_op("move");
    ASSERT_EQ(moves.size(), 1u);
    const TextItem* item = text_get(d.f.m, i);
    EXPECT_NEAR(moves[0].v[0], item->box[0][0], 1e-9);
    EXPECT_NEAR(moves[0].v[1], item->box[0][1], 1e-9);
}

TEST(LeaderDrawer, KneeLeavesTheSideAwayFromTheText)
{
    Draw d;
    const int i = d.f.text(u"Label", 1, 0, 0);
    d.f.leader(i, -60, 50, 3, 2, 2);  // left middle: the knee points left
    d.all(1);
    const auto moves = d.rec.of_op("move");
    const auto lines = d.rec.of_op("line");
    ASSERT_EQ(lines.size(), 2u);
    ASSERT_EQ(moves.size(), 1u);
    const double k = 2 * text_size_factor(d.f.m, i, 0, 0);
    // The stroke starts at the left middle of the box and the knee lies k further left at the same
    // height, because the text is not turned.
    const double kx = moves[0].v[0] - k, ky = moves[0].v[1];
    EXPECT_NEAR(lines[0].v[0], kx, 1e-9);
    EXPECT_NEAR(lines[0].v[1], ky, 1e-9);
    // The arrow head and the last stretch point from the end at the knee, not at the text.
    const double r = 3 * text_size_factor(d.f.m, i, 0, 0);
    const double dir = math_direction_deg(kx + 60, ky - 50);
    const auto tris = d.rec.of_op("triangle");
    ASSERT_EQ(tris.size(), 1u);
    const double head[6] = {-60, 50, -60 + r * math_cos_deg(dir - 12), 50 + r * math_sin_deg(dir - 12),
                            -60 + r * math_cos_deg(dir + 12), 50 + r * math_sin_deg(dir + 12)};
    for (int c = 0; c < 6; ++c) EXPECT_NEAR(tris[0].v[size_t(c)], head[c], 1e-9) << c;
    EXPECT_NEAR(lines[1].v[0], -60 + r * math_cos_deg(12) * math_cos_deg(dir), 1e-9);
    EXPECT_NEAR(lines[1].v[1], 50 + r * math_cos_deg(12) * math_sin_deg(dir), 1e-9);
    EXPECT_DOUBLE_EQ(leader_knee_angle(d.f.m, i, 1), 180);
    leader_side_set(d.f.m, 1, 6);
    text_angle_set(d.f.m, i, 300);
    // Side 6 is the top middle, where the knee turns a quarter from the text: 300 + 90 = 390,
    // brought back to 30.
    EXPECT_DOUBLE_EQ(leader_knee_angle(d.f.m, i, 1), 30);
}

TEST(LeaderDrawer, OnlyTheLeadersOwnMarkSelectsItsPen)
{
    Draw d;
    const int a = d.f.text(u"a");
    const int b = d.f.text(u"b");
    const int la = d.f.leader(a, 50, 50);
    d.f.leader(b, 60, 60);
    text_select_set(d.f.m, b, 1);
    leader_mark_set(d.f.m, la, 1);
    d.all(1);
    std::vector<int> pens;
    // Text pens travel inside the block calls, so the pen calls here come from the leaders. The
    // marked leader takes 144; the other keeps pen 4 although its text is selected.
    for (const SinkCall& c : d.rec.of_op("pen")) pens.push_back(int(c.v[0]));
    EXPECT_EQ(pens, (std::vector<int>{144, 4}));

    // A leader whose text id names no text is not drawn.
    leader_text_id_set(d.f.m, la, 999);
    d.all(1);
    EXPECT_EQ(d.rec.count("triangle"), 1);
}

TEST(SymbolDrawer, HexPensAndTextsSharedOutInOrder)
{
    Draw d;
    SymbolStreamsFix s;
    s.symbol(1, 0, 0, {65, 49, 7}, 2);
    s.symbol(1, 0, 0, {}, 3);
    s.fill(d.f.m, 2);
    opt_show_symbols_set(d.f.m, 1);
    d.all(1);
    std::vector<int> pens;
    for (const SinkCall& c : d.rec.of_op("pen")) pens.push_back(int(c.v[0]));
    // 65 and 49 are the character codes of A and 1, read as hex digits with the values 10 and 1; 7
    // is no such code and stays as it is.
    EXPECT_EQ(pens, (std::vector<int>{10, 1, 7}));
    std::vector<std::u16string> texts;
    for (const SinkCall& c : d.rec.of_op("text")) texts.push_back(c.text);
    // The texts lie in one shared sequence: the first symbol uses two, so the second must begin at
    // T3, which needs the counts of the symbols before it.
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"T1", u"T2", u"T3", u"T4", u"T5"}));
    EXPECT_EQ(symbol_text_count(d.f.m, 1), 2);
    EXPECT_EQ(symbol_text_count(d.f.m, 2), 3);

    d.all(2);  // another view kind
    EXPECT_EQ(d.rec.count("text"), 0);
    opt_show_symbols_set(d.f.m, 0);
    d.all(1);
    EXPECT_EQ(d.rec.count("text"), 0);
}

TEST(SymbolDrawer, PositionsFollowTheScaleWhileTextHeightsStay)
{
    Draw d;
    SymbolStreamsFix s;
    s.symbol(1, 100, 200, {1}, 1);
    s.fill(d.f.m, 1);
    opt_show_symbols_set(d.f.m, 1);
    opt_show_texts_set(d.f.m, 0);  // symbols do not depend on it
    // The recorder's own text entry is replaced to keep the height and anchor kind, giving v as x,
    // y, height, anchor kind. The lambda captures nothing, so it converts to a plain function
    // pointer, and it reaches the recorder through the sink.
    d.rec.table.text = [](DrawSink* sink, double x, double y, const TextDrawParams* p, TextExtentCache*) {
        RecSink::of(sink)->calls.push_back({"text", {x, y, p->height, double(p->anchor_kind)}, p->text});
    };
    for (double scale : {1.0, 4.0}) {
        model_scale_set(d.f.m, scale);
        // k multiplies coordinates inside the symbol but not its origin. With k = 4 the text at
        // (1, 1) would land on (104, 204) and the segment's end at x 140, while the height stays
        // 3.
        const double k = dim_view_scale_get(d.f.m, 0, 0, 0);
        d.all(1);
        const auto texts = d.rec.of_op("text");
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_DOUBLE_EQ(texts[0].v[0], 100 + k * 1);
        EXPECT_DOUBLE_EQ(texts[0].v[1], 200 + k * 1);
        EXPECT_DOUBLE_EQ(texts[0].v[2], 3);
        EXPECT_EQ(texts[0].v[3], 12);
        const auto lines = d.rec.of_op("line");
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_DOUBLE_EQ(lines[0].v[0], 100 + k * 10);
    }
}

// Album views made from a section show texts and leaders only when the section is drawn
// from the model (source mode 1); other album views and the 3D view always do.
TEST(TextDrawer, SectionViewsShowTextsOnlyForModelSections)
{
    struct Case {
        int entity_kind, source, drawn;
    } cases[] = {{-4, 1, 1}, {-4, 2, 0}, {1, 2, 1}};
    for (const Case& c : cases) {
        Draw d;
        d.f.leader(d.f.text(u"note"), 50, 50);
        ASSERT_EQ(model_section_tables_reserve(d.f.m, 3), 0);
        sect_count_set(d.f.m, 2);
        sect_id_set(d.f.m, 1, 31);
        sect_id_set(d.f.m, 2, 32);
        // Section 1 is a model section in every case while the view names id 32. If the drawer
        // took the first section instead of looking up the id, the second case would still draw.
        sect_source_set(d.f.m, 1, 1);
        sect_source_set(d.f.m, 2, c.source);
        SheetEntity* e = album_fix_entity(d.f.m, 1, 2, c.entity_kind);
        ASSERT_NE(e, nullptr);
        e->section_id = 32;
        d.all(1, 1, 2);
        EXPECT_EQ(d.rec.count("block"), c.drawn) << c.entity_kind << " " << c.source;
        EXPECT_EQ(d.rec.count("triangle"), c.drawn) << c.entity_kind << " " << c.source;
    }
}

// An attached text sits at its stored offset from the part point; a leader attached to a
// part point ends on it, one whose number lies past the part's points keeps its stored end.
TEST(TextPlacement, AttachedTextsAndLeadersFollowTheirPartPoint)
{
    TextFix f;
    f.points({{1, 2, 3}, {10, 20, 5}});
    const int free_text = f.text(u"free", 1, 4, 6);
    const int i = f.text(u"on part", 1, 4, 6);
    text_part_id_set(f.m, i, 7);
    text_point_no_set(f.m, i, 2);
    // Starting from -1 shows that the call writes zeros for a text without a part point rather
    // than leaving the outputs alone.
    double px = -1, py = -1, ax, ay;
    EXPECT_EQ(text_attach_point_view(f.m, free_text, &px, &py, 0, 0), 0);
    EXPECT_EQ(px, 0);
    EXPECT_EQ(py, 0);
    text_anchor_view(f.m, free_text, &ax, &ay, 0, 0);
    EXPECT_DOUBLE_EQ(ax, 4);
    EXPECT_DOUBLE_EQ(ay, 6);

    ASSERT_EQ(text_attach_point_view(f.m, i, &px, &py, 0, 0), 1);
    EXPECT_NEAR(px, 10, 1e-9);  // the plan view looks down the z axis
    EXPECT_NEAR(py, 20, 1e-9);
    text_anchor_view(f.m, i, &ax, &ay, 0, 0);
    EXPECT_NEAR(ax, 14, 1e-9);
    EXPECT_NEAR(ay, 26, 1e-9);

    const int on_point = leader_append(f.m, text_id_get(f.m, i), 2, 7, 50, 60, 1, LeaderStyle{4, 1, 0, 3});
    const int past = leader_append(f.m, text_id_get(f.m, i), 3, 7, 50, 60, 1, LeaderStyle{4, 1, 0, 3});
    double ex, ey;
    leader_end_point_view(f.m, on_point, &ex, &ey, 0, 0);
    EXPECT_NEAR(ex, 10, 1e-9);
    EXPECT_NEAR(ey, 20, 1e-9);
    leader_end_point_view(f.m, past, &ex, &ey, 0, 0);
    EXPECT_DOUBLE_EQ(ex, 50);
    EXPECT_DOUBLE_EQ(ey, 60);

    // An album view that explodes along x moves both by the part's offset: its box
    // centre x (5.5) times the factor.
    SheetEntity* view = album_fix_entity(f.m, 1, 1, 1);
    ASSERT_NE(view, nullptr);
    // The points span x 1 to 10, so the centre is 5.5. With factor 1 the text's anchor goes to 10
    // + 4 + 5.5 = 19.5 and the leader's end to 10 + 5.5 = 15.5; y has no factor and stays.
    view->explosion[0] = 1;
    text_anchor_view(f.m, i, &ax, &ay, 1, 1);
    EXPECT_NEAR(ax, 19.5, 1e-9);
    EXPECT_NEAR(ay, 26, 1e-9);
    leader_end_point_view(f.m, on_point, &ex, &ey, 1, 1);
    EXPECT_NEAR(ex, 15.5, 1e-9);
    EXPECT_NEAR(ey, 20, 1e-9);
}

// Knee and arrow sizes: texts sized in model units keep them in model units (inches for
// an imperial project); others follow the view's scale.
TEST(TextPlacement, SizeFactorByUnitAndSizeMode)
{
    struct Case {
        const char16_t* unit;
        int model_units;
        double factor;
    } cases[] = {{u"mm", 1, 1}, {u"mm", 0, 4}, {u"inch", 1, 1 / 25.4}, {u"inch", 0, 4}};
    for (const Case& c : cases) {
        TextFix f;
        model_unit_set(f.m, c.unit);
        model_scale_set(f.m, 4);
        f.text(u"other");
        const int i = f.text(u"sized");
        text_size_model_set(f.m, i, c.model_units);
        EXPECT_NEAR(text_size_factor(f.m, i, 0, 0), c.factor, 1e-12) << int(c.unit[0]) << " " << c.model_units;
    }
}

// The nine attach sides on a stored box, and the knee's turn from the text's angle.
TEST(LeaderDrawer, SidesOfTheBoxAndTheKneeTurnBySide)
{
    TextFix f;
    const int i = f.text(u"box");
    TextItem* t = text_get(f.m, i);
    const double box[4][2] = {{0, 0}, {10, 0}, {10, 4}, {0, 4}};  // bottom left, counter-clockwise
    // Overwriting the computed box puts the sides on round numbers that do not depend on the font.
    // It is left unturned although the text's angle becomes 30: the side points come from the
    // corners, the knee from the angle.
    std::memcpy(t->box, box, sizeof box);
    text_angle_set(f.m, i, 30);
    const int l = f.leader(i, 50, 50);
    // Sides 1 to 3 climb the left edge, 4 to 6 the middle and 7 to 9 the right edge. From the
    // angle 30 the knee turns by 180 on the left (210), by -90 at the bottom middle (300), by 90
    // at the top middle (120) and not at all for the rest.
    struct Case {
        int side;
        double x, y, knee;
    } const cases[] = {{1, 0, 0, 210}, {2, 0, 2, 210}, {3, 0, 4, 210}, {4, 5, 0, 300}, {5, 5, 2, 30},
                       {6, 5, 4, 120}, {7, 10, 0, 30}, {8, 10, 2, 30}, {9, 10, 4, 30}};
    for (const Case& c : cases) {
        double x = -1, y = -1;
        text_box_side_point(f.m, i, c.side, &x, &y);
        EXPECT_DOUBLE_EQ(x, c.x) << c.side;
        EXPECT_DOUBLE_EQ(y, c.y) << c.side;
        leader_side_set(f.m, l, c.side);
        EXPECT_DOUBLE_EQ(leader_knee_angle(f.m, i, l), c.knee) << c.side;
    }
}
