// Texts and leaders from project files in both layouts, and sections.
#include "anntest.h"

#include "annotation/secttab.h"
#include "annotation/symtab.h"
#include "annotation/texttab.h"
#include "app/options.h"

#include <cstring>

namespace {

// Builds small project files in memory, loads them with ann_load and checks the texts, leaders and
// sections that end up in the model; the symbol tests use no file and hand raw streams to
// symbols_fill. text_scene and section_scene can each write an older or a newer layout, so nearly
// the same source values show what a layout keeps, changes or drops. The damage cases take such a
// scene, spoil one block and expect the load to return 0 with a known number of entries. Entries
// in the model are numbered from 1.
struct SceneText {
    int id, anchor, view, layer, pen, model_units, bold, italic, point_no = 0, part_id = 0;
    double x, y, angle, height, width;
    std::u16string face, text;
};

// The first text carries values outside the usual ranges (layer 0, pen 200, angle -90) to show
// which layout normalises them. The second has ordinary values, a line break in its string and a
// point and part number, which only the older layout stores.
const SceneText kTexts[] = {
    {11, 1, 1, 0, 200, 1, 1, 0, 0, 0, 10, 20, -90, 3, 0.8, u"Arial", u"Sink"},
    {12, 5, 2, 7, 3, 0, 0, 1, 3, 2, -5, 7, 45, 2.5, 1, u"Courier New", u"Wall\nunit"},
};

// The texts of kTexts and two leaders, in the current layout (version < 0: no
// TEXT_VERSION block) or the older one (180).
ProjWriter text_scene(int version, bool strings = true)
{
    ProjWriter w = projscene_row(2).writer();
    const bool older = version == 180;
    std::vector<int32_t> ints, ints3;
    std::vector<double> doubles;
    std::vector<std::u16string> faces;
    std::u16string all;
    // Appends one column, that is the same field of every text, because the blocks are stored
    // column by column. TEXT_INT therefore starts 11, 12, 1, 5, 1, 2: both ids, both anchors, both
    // views. The order of the calls below is the file format.
    auto col = [&](std::vector<int32_t>& v, auto get) {
        for (const SceneText& t : kTexts) v.push_back(get(t));
    };
    auto dcol = [&](auto get) {
        for (const SceneText& t : kTexts) doubles.push_back(get(t));
    };
    col(ints, [](const SceneText& t) { return t.id; });
    col(ints, [](const SceneText& t) { return t.anchor; });
    col(ints, [](const SceneText& t) { return t.view; });
    col(ints, [](const SceneText& t) { return t.layer; });
    col(ints, [](const SceneText& t) { return t.pen; });
    col(ints, [](const SceneText& t) { return t.model_units; });
    // Lengths count UTF-16 units: 4 for the first string and 9 for the second with its line break.
    // TEXT_UNICODE holds the strings without separators, so these lengths are what splits its 13
    // units.
    col(ints, [](const SceneText& t) { return int(t.text.size()); });
    // The older layout has all eleven columns in TEXT_INT, 22 numbers for two texts. The current
    // one stops after seven and moves bold and italic to TEXT_INT3; the point and part numbers are
    // not written at all.
    if (older) {
        col(ints, [](const SceneText& t) { return t.bold; });
        col(ints, [](const SceneText& t) { return t.italic; });
        col(ints, [](const SceneText& t) { return t.point_no; });
        col(ints, [](const SceneText& t) { return t.part_id; });
    } else {
        col(ints3, [](const SceneText& t) { return t.bold; });
        col(ints3, [](const SceneText& t) { return t.italic; });
    }
    dcol([](const SceneText& t) { return t.x; });
    dcol([](const SceneText& t) { return t.y; });
    // The stored block width. 99 is an arbitrary marker: the older layout must give it back, the
    // current one must replace it by a measured width.
    dcol([](const SceneText&) { return 99.0; });
    // This extra column makes seven double columns in the current layout against six in the older
    // one, and shifts angle, height and width by one column.
    if (!older) dcol([](const SceneText&) { return 0.0; });
    dcol([](const SceneText& t) { return t.angle; });
    dcol([](const SceneText& t) { return t.height; });
    dcol([](const SceneText& t) { return t.width; });
    for (const SceneText& t : kTexts) faces.push_back(t.face), all += t.text;

    w.int32s("TEXT_ANZAHL", {2});
    if (version >= 0) w.int32s("TEXT_VERSION", {version, 0});
    w.int32s("TEXT_INT", ints);
    if (!older) w.int32s("TEXT_INT3", ints3);
    w.doubles("TEXT_DOUBLE", doubles);
    w.text_pair("TEXT_TCHAR_UNI_LEN", "TEXT_TCHAR_UNI_TXT", faces);
    if (strings) w.utf16("TEXT_UNICODE", all);
    w.int32s("LEADERS_1_INT", {2});
    // Columns again: text ids 11 and 12, pens 4 and 5, a pair no test reads, then sides 8 and 9.
    // The older layout adds two columns for the attached part and point.
    if (older)
        w.int32s("LEADERS_INT", {11, 12, 4, 5, 2, 3, 8, 9, 1, 2, 1, 2});
    else
        w.int32s("LEADERS_INT", {11, 12, 4, 5, 2, 3, 8, 9});
    // End x is 1 and 2, end y is 3 and 4, and the arrow sizes are 7 and 8 in the last column, so
    // leader 2 ends at y 4 with arrow 8.
    w.doubles("LEADERS_DOUBLE", {1, 2, 3, 4, 5, 6, 7, 8});
    return w;
}

TEST(TextRead, CurrentLayoutWithOrWithoutVersionBlock)
{
    // With -1 the scene has no TEXT_VERSION block, and it must load exactly like version 190. Both
    // byte orders are tried, since each block of numbers and UTF-16 units depends on them.
    for (int version : {-1, 190})
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(version);
            AnnModel m;
            ASSERT_EQ(ann_load(m, text_scene(version), order), 0);
            ASSERT_EQ(text_count_get(m), 2);
            const TextItem* a = text_get(m, 1);
            EXPECT_EQ(a->id, 11);
            EXPECT_EQ(a->layer, 1);  // layer 0 becomes 1 in this layout
            EXPECT_EQ(a->pen, 128);
            EXPECT_DOUBLE_EQ(a->angle, 270);
            EXPECT_EQ(a->flags, TEXT_FLAG_MODEL_UNITS | TEXT_FLAG_BOLD);
            EXPECT_EQ(std::u16string(text_string_get(m, 2)), u"Wall\nunit");
            EXPECT_EQ(std::u16string(text_font_get(m, 2)), u"Courier New");
            EXPECT_EQ(text_get(m, 2)->flags, TEXT_FLAG_ITALIC);
            EXPECT_DOUBLE_EQ(text_get(m, 2)->pos[0], -5);
            EXPECT_DOUBLE_EQ(text_get(m, 2)->height, 2.5);
            // The block width is measured: the widest line, not the stored column.
            EXPECT_NE(text_get(m, 1)->block_width, 99.0);
            // kTexts gives this text part 2, but the current layout has no column for it, so the
            // text is loaded as a free one.
            EXPECT_EQ(text_part_id_get(m, 2), 0);
            EXPECT_EQ(m.m->annotation.last_text_id, 12);
            // Leaders of this layout end at free points.
            ASSERT_EQ(leader_count_get(m), 2);
            const Leader* l = leader_get(m, 2);
            EXPECT_EQ(l->text_id, 12);
            EXPECT_EQ(l->pen, 5);
            EXPECT_EQ(l->side, 9);
            EXPECT_EQ(l->part_id, 0);
            EXPECT_DOUBLE_EQ(l->end[1], 4);
            EXPECT_DOUBLE_EQ(l->arrow, 8);
            EXPECT_EQ(leader_text_index(m, 2), 2);
        }
}

TEST(TextRead, OlderLayoutKeepsWhatItStores)
{
    AnnModel m;
    ASSERT_EQ(ann_load(m, text_scene(180)), 0);
    ASSERT_EQ(text_count_get(m), 2);
    // Layer 0 and pen 200 arrive here as stored; the current layout would have turned them into 1
    // and 128.
    EXPECT_EQ(text_get(m, 1)->layer, 0);
    EXPECT_EQ(text_get(m, 1)->pen, 200);
    EXPECT_DOUBLE_EQ(text_get(m, 1)->block_width, 99.0);
    // The getter replaces the layer 0 by the current layer and writes it back into the record. The
    // check of the raw 0 must therefore come before this call, and the next line reads the changed
    // field.
    EXPECT_EQ(text_layer_get(m, 1), opt_current_layer_get(m));
    EXPECT_EQ(text_get(m, 1)->layer, opt_current_layer_get(m));
    EXPECT_EQ(text_point_no_get(m, 2), 3);
    EXPECT_EQ(text_part_id_get(m, 2), 2);
    ASSERT_EQ(leader_count_get(m), 2);
    EXPECT_EQ(leader_get(m, 1)->part_id, 1);
    EXPECT_EQ(leader_get(m, 2)->point_no, 2);
}

TEST(TextRead, WithoutStringsTheOlderLayoutHasNoTexts)
{
    AnnModel current, older;
    ASSERT_EQ(ann_load(current, text_scene(190, false)), 0);
    ASSERT_EQ(text_count_get(current), 2);
    // Without TEXT_UNICODE the current layout still keeps both texts, with empty strings, although
    // their length columns say 4 and 9. The older layout drops the texts altogether.
    EXPECT_EQ(std::u16string(text_string_get(current, 1)), u"");
    ASSERT_EQ(ann_load(older, text_scene(180, false)), 0);
    EXPECT_EQ(text_count_get(older), 0);
}

TEST(TextRead, DamagedCountsNeverReadPastTheirBlocks)
{
    // Expected counts depend on which block is spoiled. With 3 units left for strings of 13, or 5
    // of the 14 doubles, both texts and both leaders survive. An impossible text count leaves no
    // texts, and no leaders either, though the leader blocks are intact.
    struct Case {
        const char* what;
        void (*damage)(ProjWriter&);
        int texts, leaders;
    } cases[] = {
        {"a text count beyond TEXT_INT",
         [](ProjWriter& w) {
             // The old block is removed first so that the file holds a single count. Seven columns
             // of 1 << 28 numbers still fit a signed 32-bit count, but their size in bytes does
             // not, which also tests the width of the bounds check.
             w.remove("TEXT_ANZAHL");
             w.int32s("TEXT_ANZAHL", {1 << 28});
         },
         0, 0},
        {"string lengths beyond TEXT_UNICODE", [](ProjWriter& w) { w.find("TEXT_UNICODE")->count = 3; }, 2, 2},
        {"a leader count beyond LEADERS_INT",
         [](ProjWriter& w) {
             // A thousand leaders would need 4000 numbers in four columns where LEADERS_INT has 8.
             // Only the leaders are lost; the texts keep their count.
             w.remove("LEADERS_1_INT");
             w.int32s("LEADERS_1_INT", {1000});
         },
         2, 0},
        {"a short double column", [](ProjWriter& w) { w.find("TEXT_DOUBLE")->count = 5; }, 2, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjWriter w = text_scene(190);
        c.damage(w);
        AnnModel m;
        ASSERT_EQ(ann_load(m, w), 0);
        EXPECT_EQ(text_count_get(m), c.texts);
        EXPECT_EQ(leader_count_get(m), c.leaders);
    }
}

// One section of the older form: no ASS_SCHNITT_INT1.
ProjWriter section_scene(bool newer)
{
    ProjWriter w = projscene_row(2).writer();
    w.int32s("ASS_SCHNITT_ANZ", {1, 0});
    //                 type pen end split s33 s34 pen2 layer plane view body s36 s39 s40 dims style s43
    w.int32s("ASS_SCHNITT_INT", {2, 5, 1, 0, 0, 0, 6, 0, 7, -4, 2, 0, 0, 0, 3, 1, 0});
    // The newer form adds blocks and leaves the older ones as they are. Body id 1 here competes
    // with body 2 in ASS_SCHNITT_INT, and the tests expect the newer value to win.
    if (newer) {
        // body id, model units, source, bold, italic, ten style values, id, cut count, cut ids
        w.int32s("ASS_SCHNITT_INT1", {1, 1, 2, 1, 0, 12, 200, 3, 4, 5, 1, 1, 1, 2, 0, 5, 1, 2});
    }
    w.int32s("ASS_SCHNITT_INT2", {7});
    // Padding puts the tested values at fixed places: 150, the plane offset, at index 15 and the
    // title offset 4, 6 at indexes 21 and 22. Changing a resize moves everything behind it.
    std::vector<double> d = {0, 10, 20, 30, 3.5, 0.9};
    d.resize(d.size() + 9, 0);
    d.push_back(150);
    d.resize(d.size() + 5, 0);
    d.insert(d.end(), {4, 6});
    w.doubles("ASS_SCHNITT_DOUB", d);
    w.doubles("MODL_ASS_POSITION", {100, 200});
    w.text_pair("ASS_SCHNITT_UNI_LEN", "ASS_SCHNITT_UNI_TXT", {u"A", u"Arial", u"Section"});
    if (newer) {
        w.doubles("ASS_SCHNITT_DOUBLE1", {2.5, 0.8, 1, 0, 0, 3, 5});
        w.text_pair("ASS_SCHN_1_UNI_LEN", "ASS_SCHN_1_UNI_TXT", {u"Courier"});
        w.int32s("ASS_SCHNITT_INT3", {1});
        std::vector<double> d2(12, 0);
        // The 30 at index 12 is the line angle that the newer section must show.
        d2.insert(d2.end(), {30, 1, 2, 3, 0, 0, 0});
        w.doubles("ASS_SCHNITT_DOUBLE2", d2);
    }
    return w;
}

TEST(SectRead, OlderSectionTakesItsBodyFromTheIndexAndCutsAllParts)
{
    AnnModel m;
    ASSERT_EQ(ann_load(m, section_scene(false)), 0);
    ASSERT_EQ(sect_count_get(m), 1);
    const AssocSection* s = sect_get(m, 1);
    EXPECT_EQ(s->id, 1);
    EXPECT_EQ(s->view_kind, 1);  // |-4| > 3
    EXPECT_EQ(s->layer, 1);      // 0 becomes 1
    EXPECT_EQ(s->with_dims, 1);
    EXPECT_TRUE(sect_has_body_id(m, 1, 2));
    EXPECT_EQ(sect_body_count(m, 1), 1);
    // The list is filled for the caller, who has to free it. The older form stores no cut ids, so
    // both parts of the scene are listed.
    IntList cut{};
    sect_cut_ids_get(m, 1, &cut);
    EXPECT_EQ(cut.count, 2);
    list_int_free(&cut);
    EXPECT_DOUBLE_EQ(s->plane_offset, 150);
    EXPECT_DOUBLE_EQ(s->title_offset[1], 6);
    EXPECT_DOUBLE_EQ(s->title_pos[0], 100);
    EXPECT_EQ(std::u16string(sect_title_get(m, 1)), u"Section");
    char16_t title[128];
    sect_title_text(m, 1, title, 1);
    EXPECT_EQ(std::u16string(title), u"Section A-A");
    // Part 2 is the body of section 1. Part 1 is merely cut by it, so it belongs to no section,
    // which reads as 0.
    EXPECT_EQ(sect_of_part(m, 2), 1);
    EXPECT_EQ(sect_of_part(m, 1), 0);
}

TEST(SectRead, NewerSectionCarriesIdsListsAndStyle)
{
    AnnModel m;
    ASSERT_EQ(ann_load(m, section_scene(true)), 0);
    ASSERT_EQ(sect_count_get(m), 1);
    const AssocSection* s = sect_get(m, 1);
    EXPECT_EQ(s->id, 5);
    EXPECT_EQ(s->source, 2);
    EXPECT_EQ(s->model_units, 1);
    // None of the ten stored style values is 9, so this number shows that the load does not simply
    // copy the style.
    EXPECT_EQ(s->style.mass_dezimalen, 9);
    EXPECT_EQ(s->style.mass_text_stift, 1);
    EXPECT_EQ(std::u16string(dim_style_font(&s->style)), u"Courier");
    EXPECT_TRUE(sect_has_body_id(m, 1, 1));
    EXPECT_EQ(s->cut_count, 1);
    EXPECT_EQ(s->cut_ids.count, 1);
    EXPECT_DOUBLE_EQ(s->line_angle, 30);
    double normal[3];
    sect_view_normal_get(m, 1, normal);
    EXPECT_DOUBLE_EQ(normal[2], 1);  // stored as (0, 0, 0)
}

TEST(SectRead, DamagedSectionsNeverFailTheLoad)
{
    // Counts that cannot be right give no sections. Cutting ASS_SCHNITT_INT1 from 18 to 17 numbers
    // loses just the one cut id, and removing the text lengths loses just the strings, so the
    // section remains in both cases.
    struct Case {
        const char* what;
        void (*damage)(ProjWriter&);
        int count;
    } cases[] = {
        {"a count beyond ASS_SCHNITT_INT",
         [](ProjWriter& w) {
             w.remove("ASS_SCHNITT_ANZ");
             w.int32s("ASS_SCHNITT_ANZ", {1 << 30, 0});
         },
         0},
        {"a negative count",
         [](ProjWriter& w) {
             w.remove("ASS_SCHNITT_ANZ");
             w.int32s("ASS_SCHNITT_ANZ", {-3, 0});
         },
         0},
        {"cut ids beyond ASS_SCHNITT_INT1", [](ProjWriter& w) { w.find("ASS_SCHNITT_INT1")->count = 17; }, 1},
        {"no texts", [](ProjWriter& w) { w.remove("ASS_SCHNITT_UNI_LEN"); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ProjWriter w = section_scene(true);
        c.damage(w);
        AnnModel m;
        ASSERT_EQ(ann_load(m, w), 0);
        EXPECT_EQ(sect_count_get(m), c.count);
    }
}

// The symbol streams as the project reader hands them over.
struct Streams {
    std::vector<int32_t> ints;
    std::vector<double> doubles;
    std::vector<char16_t> texts, faces;
    // Adds one text and its face, each in a zero-padded slot of SYMBOL_STRING_UNITS units, so
    // string k starts at k times that size in both arrays. Both strings must be shorter than a
    // slot, as the copy checks nothing.
    void text(const char16_t* t, const char16_t* f)
    {
        std::vector<char16_t> a(SYMBOL_STRING_UNITS, 0), b(SYMBOL_STRING_UNITS, 0);
        std::memcpy(a.data(), t, std::char_traits<char16_t>::length(t) * 2);
        std::memcpy(b.data(), f, std::char_traits<char16_t>::length(f) * 2);
        texts.insert(texts.end(), a.begin(), a.end());
        faces.insert(faces.end(), b.begin(), b.end());
    }
    // The view borrows the vectors' memory. It has to be taken again after any change to them, as
    // the shorter-stream test does.
    SymbolStreams view() const
    {
        return {ints.data(), int64_t(ints.size()), doubles.data(), int64_t(doubles.size()), texts.data(), faces.data(),
                int64_t(texts.size() / SYMBOL_STRING_UNITS)};
    }
};

TEST(Symbols, FillTakesPensTextsAndFacesInStreamOrder)
{
    Streams s;
    // Symbol 1: three segments, two texts; symbol 2: no segment, three texts.
    s.ints = {1, 0, 3, 2, 65, 1, 49, 2, 7, 3, 4, 5, -2, 0, 0, 3, 6, 7, 8};
    // Each symbol takes four doubles, then four for each segment and five for each text: 4 + 12 +
    // 10 = 26 for symbol 1 and 4 + 15 = 19 for symbol 2.
    s.doubles = {10, 20, 0, 0};
    for (int k = 0; k < 3; ++k) s.doubles.insert(s.doubles.end(), {0, 0, 1, 1});
    for (int k = 0; k < 2; ++k) s.doubles.insert(s.doubles.end(), {1, 2, 0, 2.5, 0});
    s.doubles.insert(s.doubles.end(), {5, 6, 0, 0});
    for (int k = 0; k < 3; ++k) s.doubles.insert(s.doubles.end(), {1, 2, 0, 2.5, 0});
    const char16_t* names[] = {u"t1", u"t2", u"t3", u"t4", u"t5"};
    for (const char16_t* n : names) s.text(n, u"Arial");
    AnnModel m;
    // The streams do not say how many symbols they hold; the fill takes that number from the
    // model, so it must be set first.
    symbol_count_set(m, 2);
    const SymbolStreams v = s.view();
    ASSERT_EQ(symbols_fill(m, &v), 0);
    const Symbol2D* a = symbol_get(m, 1);
    ASSERT_EQ(a->segment_count, 3);
    EXPECT_EQ(a->segments[1].pen, 10);
    EXPECT_EQ(a->segments[2].pen, 1);
    EXPECT_EQ(a->segments[3].pen, 7);
    ASSERT_EQ(a->text_count, 2);
    EXPECT_EQ(std::u16string(a->texts[2].text), u"t2");
    const Symbol2D* b = symbol_get(m, 2);
    EXPECT_EQ(b->view_kind, -2);
    ASSERT_EQ(b->text_count, 3);
    // Strings are used up across symbols: t1 and t2 went to symbol 1, so the first text of symbol
    // 2 is t3.
    EXPECT_EQ(std::u16string(b->texts[1].text), u"t3");
    EXPECT_EQ(std::u16string(b->texts[3].text), u"t5");
    EXPECT_EQ(b->texts[3].pen, 8);
}

TEST(Symbols, StreamsShorterThanTheirCountsStopTheFill)
{
    Streams s;
    s.ints = {1, 0, 1000, 0};  // a thousand segments announced, none there
    s.doubles = {0, 0, 0, 0};
    AnnModel m;
    symbol_count_set(m, 2);
    SymbolStreams v = s.view();
    EXPECT_EQ(symbols_fill(m, &v), -1);
    // The failed symbol must not keep the announced thousand, or later loops would run over
    // segments that do not exist. Symbol 2 is not reached.
    EXPECT_EQ(symbol_get(m, 1)->segment_count, 0);
    EXPECT_EQ(symbol_get(m, 2)->segments, nullptr);

    // A negative segment count is refused as well.
    s.ints = {1, 0, -1, 0};
    v = s.view();
    EXPECT_EQ(symbols_fill(m, &v), -1);

    // With no symbols to fill nothing is read, so the same bad stream now gives success.
    symbol_count_set(m, 0);
    EXPECT_EQ(symbols_fill(m, &v), 0);
}

}  // namespace
