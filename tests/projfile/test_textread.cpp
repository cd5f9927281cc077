// Texts and leaders from project files in both layouts, and sections.
#include "anntest.h"

#include "annotation/annblocks.h"
#include "annotation/annview.h"
#include "annotation/dimfix.h"
#include "annotation/sectbox.h"
#include "annotation/secttab.h"
#include "geometry/oglview.h"
#include "annotation/symtab.h"
#include "annotation/annview.h"
#include "annotation/drawsink.h"
#include "annotation/texttab.h"
#include "geometry/oglview.h"
#include "model/options.h"

#include <cstring>

namespace {

// Two texts and two leaders, in the current layout (version < 0: no TEXT_VERSION block)
// or the older one (180).
SceneNotes text_notes(int version, bool strings = true)
{
    SceneNotes n;
    // Layer 0, pen 200 and angle -90 lie outside the usual ranges on purpose: the current layout
    // brings them to 1, 128 and 270, while the older one keeps the layer and pen as stored.
    SceneText a{11, 1, 1, 0, 200, 1, 1, 0, 0, 0, 10, 20, -90, 3, 0.8, u"Arial", u"Sink"};
    SceneText b{12, 5, 2, 7, 3, 0, 0, 1, 3, 2, -5, 7, 45, 2.5, 1, u"Courier New", u"Wall\nunit"};
    n.texts = {a, b};
    // A leader names its text by id, not by position: id 11 is text 1 and id 12 is text 2.
    n.leaders = {{11, 4, 2, 8, 1, 1, 1, 3, 5, 7}, {12, 5, 3, 9, 2, 2, 2, 4, 6, 8}};
    n.text_version = version;
    n.text_strings = strings;
    return n;
}

ProjWriter text_scene(int version, bool strings = true)
{
    ProjScene s = projscene_row(2);
    s.notes = text_notes(version, strings);
    return s.writer();
}

TEST(TextRead, CurrentLayoutWithOrWithoutVersionBlock)
{
    // The same expectations hold for all four loads, two versions in two byte orders, so a file
    // without the version block must read exactly like version 190.
    for (int version : {-1, 190})
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(version);
            AnnModel m;
            ASSERT_EQ(ann_load(m, text_scene(version), order), 0);
            ASSERT_EQ(text_count_get(m), 2);
            const TextItem* a = text_get(m, 1);
            EXPECT_EQ(a->id, 11);
            EXPECT_EQ(a->layer, 1);  // layer 0 becomes 1 in this layout
            // The pen is clamped, not folded: 200 folded into 1..128 would give 72.
            EXPECT_EQ(a->pen, 128);
            // The stored -90 comes back as the same direction within one positive turn, -90 + 360.
            EXPECT_DOUBLE_EQ(a->angle, 270);
            EXPECT_EQ(a->flags, TEXT_FLAG_MODEL_UNITS | TEXT_FLAG_BOLD);
            EXPECT_EQ(std::u16string(text_string_get(m, 2)), u"Wall\nunit");
            EXPECT_EQ(std::u16string(text_font_get(m, 2)), u"Courier New");
            EXPECT_EQ(text_get(m, 2)->flags, TEXT_FLAG_ITALIC);
            EXPECT_DOUBLE_EQ(text_get(m, 2)->pos[0], -5);
            EXPECT_DOUBLE_EQ(text_get(m, 2)->height, 2.5);
            // The block width is measured: the widest line, not the stored column.
            EXPECT_NE(text_get(m, 1)->block_width, 99.0);
            // The scene ties this text to part 2, as the older layout shows, but the current
            // layout reads it as tied to no part.
            EXPECT_EQ(text_part_id_get(m, 2), 0);
            // The numbering goes on from the ids in the file, so it stands at 12 and not at the
            // count of two; a new text then cannot take id 12 again.
            EXPECT_EQ(m.m->annotation.last_text_id, 12);
            // Leaders of this layout end at free points.
            ASSERT_EQ(leader_count_get(m), 2);
            const Leader* l = leader_get(m, 2);
            EXPECT_EQ(l->text_id, 12);
            EXPECT_EQ(l->pen, 5);
            EXPECT_EQ(l->side, 9);
            // As with the texts, the part the scene gives this leader is dropped, and the end
            // point alone places it.
            EXPECT_EQ(l->part_id, 0);
            EXPECT_DOUBLE_EQ(l->end[1], 4);
            EXPECT_DOUBLE_EQ(l->arrow, 8);
            EXPECT_EQ(leader_text_index(m, 2), 2);
        }
}

TEST(TextRead, AFaceTooLongForItsFieldIsCutTo31Units)
{
    ProjScene s = projscene_row(2);
    s.notes = text_notes(-1);
    const std::u16string face = u"Courier New Extra Condensed Semibold Oblique";
    // Guards the test's own data: with a shorter name nothing would be cut and the check below
    // would prove nothing.
    ASSERT_GT(face.size(), 32u);
    s.notes.texts[1].face = face;
    AnnModel m;
    ASSERT_EQ(ann_load(m, s.writer()), 0);
    ASSERT_EQ(text_count_get(m), 2);
    // The field holds 32 units, the last one for the closing zero. The name has 44, so it ends in
    // "Condensed Sem".
    EXPECT_EQ(std::u16string(text_font_get(m, 2)), face.substr(0, 31));
    EXPECT_EQ(std::u16string(text_font_get(m, 1)), u"Arial");
}

TEST(TextRead, OlderLayoutKeepsWhatItStores)
{
    AnnModel m;
    ASSERT_EQ(ann_load(m, text_scene(180)), 0);
    ASSERT_EQ(text_count_get(m), 2);
    // These raw fields must be checked before text_layer_get is called, because that call changes
    // the stored layer.
    EXPECT_EQ(text_get(m, 1)->layer, 0);
    EXPECT_EQ(text_get(m, 1)->pen, 200);
    EXPECT_DOUBLE_EQ(text_get(m, 1)->block_width, 99.0);
    // A text on layer 0 takes the current layer when it is first asked for. The next line shows
    // that the getter also writes the answer back into the item, so a later change of the current
    // layer no longer moves it.
    EXPECT_EQ(text_layer_get(m, 1), opt_current_layer_get(m));
    EXPECT_EQ(text_get(m, 1)->layer, opt_current_layer_get(m));
    // Unlike the current layout, this one keeps the tie to a part and to a numbered point on it,
    // for texts and leaders alike.
    EXPECT_EQ(text_point_no_get(m, 2), 3);
    EXPECT_EQ(text_part_id_get(m, 2), 2);
    ASSERT_EQ(leader_count_get(m), 2);
    EXPECT_EQ(leader_get(m, 1)->part_id, 1);
    EXPECT_EQ(leader_get(m, 2)->point_no, 2);
}

TEST(TextRead, WithoutStringsTheOlderLayoutHasNoTexts)
{
    // The two layouts part ways here: the current one keeps both texts with empty strings, the
    // older one drops the texts altogether, and neither fails the load.
    AnnModel current, older;
    ASSERT_EQ(ann_load(current, text_scene(190, false)), 0);
    ASSERT_EQ(text_count_get(current), 2);
    EXPECT_EQ(std::u16string(text_string_get(current, 1)), u"");
    ASSERT_EQ(ann_load(older, text_scene(180, false)), 0);
    EXPECT_EQ(text_count_get(older), 0);
}

TEST(TextRead, DamagedCountsNeverReadPastTheirBlocks)
{
    struct Case {
        const char* what;
        // A plain function pointer is enough, because the lambdas in the table capture nothing and
        // get the writer as their argument.
        void (*damage)(ProjWriter&);
        // What must survive the damage: a false text count costs the texts and the leaders with
        // them, a false leader count only the leaders, and short string or double blocks cost no
        // record at all.
        int texts, leaders;
    } cases[] = {
        {"a text count beyond TEXT_INT",
         [](ProjWriter& w) {
             // The true count goes out first, so that the file carries only the false one. 1 << 28
             // is chosen large: multiplied by eight columns it already exceeds a 32-bit int.
             w.remove("TEXT_ANZAHL");
             w.int32s("TEXT_ANZAHL", {1 << 28});
         },
         0, 0},
        {"string lengths beyond TEXT_UNICODE", [](ProjWriter& w) { w.find("TEXT_UNICODE")->count = 3; }, 2, 2},
        {"a leader count beyond LEADERS_INT",
         [](ProjWriter& w) {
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
        // The load as a whole still succeeds; damage in the notes may cost notes, never the
        // project.
        ASSERT_EQ(ann_load(m, w), 0);
        EXPECT_EQ(text_count_get(m), c.texts);
        EXPECT_EQ(leader_count_get(m), c.leaders);
    }
}

// One section; the older form has no ASS_SCHNITT_INT1.
ProjWriter section_scene(bool newer)
{
    // Both forms are written from the same default section, so differences between the next two
    // tests come from the form alone.
    ProjScene s = projscene_row(2);
    s.notes.sections = {SceneSection{}};
    s.notes.sections_newer = newer;
    return s.writer();
}

TEST(SectRead, OlderSectionTakesItsBodyFromTheIndexAndCutsAllParts)
{
    AnnModel m;
    ASSERT_EQ(ann_load(m, section_scene(false)), 0);
    ASSERT_EQ(sect_count_get(m), 1);
    const AssocSection* s = sect_get(m, 1);
    // The older form gives the section its position as id; the newer form of the same section
    // brings id 5.
    EXPECT_EQ(s->id, 1);
    EXPECT_EQ(s->view_kind, 1);  // |-4| > 3
    EXPECT_EQ(s->layer, 1);      // 0 becomes 1
    EXPECT_EQ(s->with_dims, 1);
    // The body comes from a part index here, which leads to part 2. The newer form reads ids
    // instead and arrives at body 1.
    EXPECT_TRUE(sect_has_body_id(m, 1, 2));
    EXPECT_EQ(sect_body_count(m, 1), 1);
    // The list starts empty, is filled by the getter and belongs to the caller, who has to free
    // it. With no cut list in the file, it names both parts of the row.
    IntList cut{};
    sect_cut_ids_get(m, 1, &cut);
    EXPECT_EQ(cut.count, 2);
    list_int_free(&cut);
    EXPECT_DOUBLE_EQ(s->plane_offset, 150);
    EXPECT_DOUBLE_EQ(s->title_offset[1], 6);
    EXPECT_DOUBLE_EQ(s->title_pos[0], 100);
    EXPECT_EQ(std::u16string(sect_title_get(m, 1)), u"Section");
    char16_t title[128];
    // The stored title stays the bare word; the section's letters are added only when the text is
    // composed.
    sect_title_text(m, 1, title, 1);
    EXPECT_EQ(std::u16string(title), u"Section A-A");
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
    EXPECT_EQ(s->style.mass_dezimalen, 9);
    EXPECT_EQ(s->style.mass_text_stift, 1);
    EXPECT_EQ(std::u16string(dim_style_font(&s->style)), u"Courier");
    EXPECT_TRUE(sect_has_body_id(m, 1, 1));
    // The newer form lists the parts to cut, so just one is cut instead of all, and the count must
    // agree with the length of the id list.
    EXPECT_EQ(s->cut_count, 1);
    EXPECT_EQ(s->cut_ids.count, 1);
    EXPECT_DOUBLE_EQ(s->line_angle, 30);
    double normal[3];
    // A zero vector has no direction, so the getter answers with the z axis in its place.
    sect_view_normal_get(m, 1, normal);
    EXPECT_DOUBLE_EQ(normal[2], 1);  // stored as (0, 0, 0)
}

TEST(SectRead, DamagedSectionsNeverFailTheLoad)
{
    struct Case {
        const char* what;
        void (*damage)(ProjWriter&);
        // Only a count that cannot be true removes the sections. With cut ids or titles missing,
        // the section itself stays.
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

// The section reader's result and what each optional block adds, read straight into a
// model that a whole load of the same file gave its parts. Two sections; the second is
// checked so that columns are taken element by element.
TEST(SectRead, ResultsAndOptionalBlocks)
{
    struct Case {
        const char* what;
        bool newer;
        void (*change)(ProjWriter&);
        // The result tells how much was found: 0 for the older form, 2 for the newer, 3 when
        // ASS_SCHNITT_INT4 brings body lists, -1 when a needed block is missing or short.
        // Positions is 1 when the title positions were read and 0 when they were not.
        int result, positions;
        // All values are those of section 2. A cut count of -1 means that every part is cut. In
        // the body list case, {0, 2, 2, 1} reads as no body for section 1 and two for section 2,
        // followed by their ids 2 and 1.
        int pen, second_pen, cut_count, body_count;
        // The offset is 6 as written. Cutting ASS_SCHNITT_DOUB to 42 values leaves 21 columns of
        // two sections; dx is then gone, and dy is not taken without it, so 0 remains.
        double offset_dy;
    } cases[] = {
        {"older file", false, [](ProjWriter&) {}, 0, 1, 5, 6, -1, 1, 6},
        {"newer file", true, [](ProjWriter&) {}, 2, 1, 5, 6, 1, 1, 6},
        {"body lists of their own",
         true,
         [](ProjWriter& w) { w.int32s("ASS_SCHNITT_INT4", {0, 2, 2, 1}); },
         3, 1, 5, 6, 1, 2, 6},
        {"pens folded into 1..128",
         true,
         [](ProjWriter& w) {
             // One pen for each section, and the second is the one checked: 130 - 128 = 2 here,
             // and 257 - 256 = 1 in the next block.
             w.int32s("STIFTFLEX_ASSSCHNI", {1, 130});
             w.int32s("STIFTFLEX_ASSLIN", {1, 257});
         },
         2, 1, 2, 1, 1, 1, 6},
        {"no title positions", true, [](ProjWriter& w) { w.remove("MODL_ASS_POSITION"); }, 2, 0, 5, 6, 1, 1, 6},
        {"no dx column: no title offset, and the rest is read",
         true,
         [](ProjWriter& w) { w.find("ASS_SCHNITT_DOUB")->count = 42; },
         2, 1, 5, 6, 1, 1, 0},
        {"older file without ASS_SCHNITT_INT2: no bodies or cut lists taken",
         false,
         [](ProjWriter& w) { w.remove("ASS_SCHNITT_INT2"); },
         -1, 1, 5, 6, 0, 0, 6},
        {"newer file with a short DOUBLE1", true, [](ProjWriter& w) { w.find("ASS_SCHNITT_DOUBLE1")->count = 3; },
         -1, 1, 5, 6, 1, 1, 6},
    };
    for (const Case& c : cases)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(c.what);
            ProjScene scene = projscene_row(2);
            SceneSection second{};
            // Differs from the first section's body, so a reader that took the wrong element of
            // the column would be noticed.
            second.body_index = 1;
            scene.notes.sections = {SceneSection{}, second};
            scene.notes.sections_newer = c.newer;
            ProjWriter w = scene.writer();
            c.change(w);
            AnnModel m;
            // The full load has to come first, since the section reader alone brings no parts, and
            // bodies and default title positions depend on them.
            ASSERT_EQ(ann_load(m, w, order), 0);
            PwOpened f(w, order);
            ASSERT_EQ(f.rc, 0);
            // Neither of the two expected answers, so the check below also proves that the reader
            // sets it.
            int positions = -7;
            EXPECT_EQ(sect_blocks_read(f.stream, m, &positions, f.r()), c.result);
            EXPECT_EQ(positions, c.positions);
            // The second read replaces the sections of the first: there are two, not four. That
            // holds for a result of -1 as well, which leaves the sections in place.
            ASSERT_EQ(sect_count_get(m), 2);
            EXPECT_EQ(sect_pen_get(m, 2), c.pen);
            EXPECT_EQ(sect_get(m, 2)->second_pen, c.second_pen);
            EXPECT_EQ(sect_cut_count_get(m, 2), c.cut_count);
            EXPECT_EQ(sect_body_count(m, 2), c.body_count);
            EXPECT_DOUBLE_EQ(sect_get(m, 2)->title_offset[1], c.offset_dy);
            if (c.result == 0) {
                EXPECT_TRUE(sect_has_body_id(m, 2, 1));
            }
            if (c.result == 3) {
                EXPECT_TRUE(sect_has_body_id(m, 2, 1) && sect_has_body_id(m, 2, 2));
            }
            // Title positions as written, or the defaults about the body parts in their place.
            double pos[2], want[2] = {100, 200};
            sect_title_pos_raw_get(m, 2, pos);
            if (c.positions == 0) {
                // Without the stored positions the expected point is worked out by the same
                // default rule, with the title offset (4, 6) of these sections.
                ASSERT_EQ(sect_title_pos_default(m, 2, want, 4, 6), 0);
            }
            EXPECT_DOUBLE_EQ(pos[0], want[0]);
            EXPECT_DOUBLE_EQ(pos[1], want[1]);
        }
}

// An older section of plane kind 2 as the reader leaves it (id 1, every part cut) shows its
// marker in the views across its plane and none in the views along it.
TEST(SectRead, OlderSectionMarkerShowsAcrossItsPlane)
{
    ProjScene scene = projscene_row(2);
    SceneSection cut{};
    cut.plane_kind = 2;
    cut.end_style = 0;
    scene.notes.sections = {cut};
    scene.notes.sections_newer = false;
    AnnModel m;
    ASSERT_EQ(ann_load(m, scene.writer()), 0);
    // A count of -1 stands for every part, so the marker has to be drawn without any list of cut
    // parts.
    ASSERT_EQ(sect_cut_count_get(m, 1), -1);
    opt_show_section_lines_set(m, 1);
    for (int kind : {1, -1, 2, -2, 3, -3}) {
        // A fresh recorder for each view keeps the counts from adding up over the six kinds.
        RecSink rec;
        ViewRecord view{};
        view.kind = kind;
        sect_lines_draw(m, rec.sink(), &view, nullptr, 0, 0);
        // Views 2 and -2 look along the plane from its two sides. The other four see it edge on,
        // as one line with a text at each end.
        const bool across = kind != 2 && kind != -2;
        EXPECT_EQ(rec.count("line_phase"), across ? 1 : 0) << kind;
        EXPECT_EQ(rec.count("text"), across ? 2 : 0) << kind;
    }
}

// The sample kitchen carries a note with its leader, a section and a symbol in every layout and
// byte order; each loads back as written.
TEST(NotesRead, KitchenLoadsBackItsNotesInEveryLayout)
{
    // Three versions, two string encodings and two byte orders make twelve loads that must agree
    // in everything except the cut list.
    for (int version : {190, 180, -1})
        for (bool ansi : {false, true})
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(version);
            SCOPED_TRACE(ansi ? "ANSI" : "UTF-16");
            ProjScene s = projscene_kitchen();
            s.notes.text_version = version;
            // The form of the sections follows the text version, so 180 stands for a file that is
            // older throughout.
            s.notes.sections_newer = version != 180;
            s.notes.ansi = ansi;
            AnnModel m;
            ASSERT_EQ(ann_load(m, s.writer(), order), 0);
            ASSERT_EQ(text_count_get(m), 1);
            EXPECT_EQ(std::u16string(text_string_get(m, 1)), u"Sink\nunder worktop");
            EXPECT_DOUBLE_EQ(text_get(m, 1)->pos[1], 900);
            EXPECT_EQ(std::u16string(text_font_get(m, 1)), u"Arial");
            ASSERT_EQ(leader_count_get(m), 1);
            EXPECT_EQ(leader_text_index(m, 1), 1);
            EXPECT_DOUBLE_EQ(leader_get(m, 1)->end[1], 600);
            ASSERT_EQ(sect_count_get(m), 1);
            EXPECT_EQ(sect_id_get(m, 1), 1);
            EXPECT_TRUE(sect_has_body_id(m, 1, 1));
            EXPECT_EQ(std::u16string(sect_title_get(m, 1)), u"Section");
            IntList cut{};
            sect_cut_ids_get(m, 1, &cut);
            // Newer files list the cut parts; older ones cut every part.
            EXPECT_EQ(cut.count, version == 180 ? model_part_count(m) : 3);
            list_int_free(&cut);
            ASSERT_EQ(symbol_count_get(m), 1);
            const Symbol2D* north = symbol_get(m, 1);
            ASSERT_EQ(north->segment_count, 1);
            // Segments and texts of a symbol are numbered from 1, so with a count of 1 the only
            // record is at index 1.
            EXPECT_EQ(north->segments[1].pen, 7);
            EXPECT_DOUBLE_EQ(north->segments[1].end[1], 20);
            EXPECT_DOUBLE_EQ(north->origin[0], 2000);
            ASSERT_EQ(north->text_count, 1);
            EXPECT_EQ(std::u16string(north->texts[1].text), u"N");
            EXPECT_EQ(std::u16string(north->texts[1].face), u"Arial");
            EXPECT_DOUBLE_EQ(north->texts[1].pos[1], 22);
        }
}

// The symbol streams as the project reader hands them over.
struct Streams {
    std::vector<int32_t> ints;
    std::vector<double> doubles;
    std::vector<char16_t> texts, faces;
    // Each string takes a fixed slot of SYMBOL_STRING_UNITS, padded with zeros, and must be
    // shorter than that to keep its end. Texts and faces grow together, so slot k of one belongs
    // to slot k of the other.
    void text(const char16_t* t, const char16_t* f)
    {
        std::vector<char16_t> a(SYMBOL_STRING_UNITS, 0), b(SYMBOL_STRING_UNITS, 0);
        std::memcpy(a.data(), t, std::char_traits<char16_t>::length(t) * 2);
        std::memcpy(b.data(), f, std::char_traits<char16_t>::length(f) * 2);
        texts.insert(texts.end(), a.begin(), a.end());
        faces.insert(faces.end(), b.begin(), b.end());
    }
    // Hands out bare pointers into the vectors: the Streams object must outlive the view, and
    // after any change to it a new view has to be taken.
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
    // Four doubles for each symbol, four for each segment and five for each text, in the same
    // order as the integers.
    s.doubles = {10, 20, 0, 0};
    for (int k = 0; k < 3; ++k) s.doubles.insert(s.doubles.end(), {0, 0, 1, 1});
    for (int k = 0; k < 2; ++k) s.doubles.insert(s.doubles.end(), {1, 2, 0, 2.5, 0});
    s.doubles.insert(s.doubles.end(), {5, 6, 0, 0});
    for (int k = 0; k < 3; ++k) s.doubles.insert(s.doubles.end(), {1, 2, 0, 2.5, 0});
    const char16_t* names[] = {u"t1", u"t2", u"t3", u"t4", u"t5"};
    for (const char16_t* n : names) s.text(n, u"Arial");
    AnnModel m;
    // The streams do not say how many symbols they hold, so the count must be set before the fill.
    symbol_count_set(m, 2);
    const SymbolStreams v = s.view();
    ASSERT_EQ(symbols_fill(m, &v), 0);
    const Symbol2D* a = symbol_get(m, 1);
    ASSERT_EQ(a->segment_count, 3);
    // Stored pens 65 and 49 come out as 10 and 1, while 7 stays 7.
    EXPECT_EQ(a->segments[1].pen, 10);
    EXPECT_EQ(a->segments[2].pen, 1);
    EXPECT_EQ(a->segments[3].pen, 7);
    ASSERT_EQ(a->text_count, 2);
    EXPECT_EQ(std::u16string(a->texts[2].text), u"t2");
    const Symbol2D* b = symbol_get(m, 2);
    EXPECT_EQ(b->view_kind, -2);
    ASSERT_EQ(b->text_count, 3);
    // The strings run on through all symbols: symbol 1 used two, so symbol 2 starts at the third.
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
    EXPECT_EQ(symbol_get(m, 1)->segment_count, 0);
    // Only the symbols the streams can hold get records, however many are announced.
    EXPECT_EQ(symbol_count_get(m), 1);
    EXPECT_EQ(symbol_get(m, 2), nullptr);
    // The four integers hold one header, so even a count of 1 << 30 must end with one record and
    // not with memory for all of them.
    symbol_count_set(m, 1 << 30);
    EXPECT_EQ(symbols_fill(m, &v), -1);
    EXPECT_EQ(symbol_count_get(m), 1);

    // A negative segment count stops the fill just like one that is too large. The view is taken
    // anew because the vector was assigned.
    s.ints = {1, 0, -1, 0};
    v = s.view();
    EXPECT_EQ(symbols_fill(m, &v), -1);

    // With no symbols to fill, what the streams contain does not matter and the fill succeeds.
    symbol_count_set(m, 0);
    EXPECT_EQ(symbols_fill(m, &v), 0);
}

}  // namespace

namespace {

// What the text, leader and symbol drawers send: text strings, and arrow tips.
struct NoteSink {
    // Must stay the first member: of() turns the DrawSink pointer a drawer passes back into the
    // NoteSink around it, which works only while both share one address.
    DrawSink base{};
    DrawSinkTable table{};
    std::vector<std::u16string> texts;
    std::vector<std::array<double, 2>> tips;
    static NoteSink* of(DrawSink* s) { return reinterpret_cast<NoteSink*>(s); }
    NoteSink()
    {
        // The table starts out all null, so calls whose data is of no interest still need an empty
        // function to land in.
        table.move_to = [](DrawSink*, double, double) {};
        table.line_to = [](DrawSink*, double, double) {};
        table.set_pen = [](DrawSink*, int) {};
        table.set_line_type = [](DrawSink*, int) {};
        // Only the first point is kept, which is the tip of the arrow.
        table.triangle = [](DrawSink* s, double x, double y, double, double, double, double, const TriangleFill*) {
            of(s)->tips.push_back({x, y});
        };
        table.text = [](DrawSink* s, double, double, const TextDrawParams* p, TextExtentCache*) {
            of(s)->texts.push_back(p->text);
        };
        table.text_block = [](DrawSink* s, double, double, const TextBlockParams* p, TextExtentCache*) {
            of(s)->texts.push_back(p->text);
        };
        // Points into this same object, so a sink has to be used where it was built; a copy would
        // still refer to the first one's table.
        base.table = &table;
    }
};

}  // namespace

TEST(NotesRead, KitchenNotesDrawInTheirPlanView)
{
    AnnModel m;
    ASSERT_EQ(ann_load(m, projscene_kitchen().writer()), 0);
    EXPECT_EQ(opt_show_symbols_get(m), 1);  // a project with symbols shows them
    // The load lays the texts out: their stored boxes serve picking before any drawing.
    ASSERT_NE(text_get(m, 1), nullptr);
    EXPECT_EQ(text_get(m, 1)->box_valid, 1);
    EXPECT_GT(text_get(m, 1)->box[1][0] - text_get(m, 1)->box[0][0], 0);
    opt_show_texts_set(m, 1);  // the viewer's display switch, not the file's
    NoteSink sink;
    ViewRecord plan;
    ogl2_view_record_init(&plan);
    // Set after the init, which would otherwise overwrite it.
    plan.kind = 1;
    // The order of these calls is the order of the recorded strings below: the symbol's "N" comes
    // before the note.
    symbol_draw_all(m, &sink.base, &plan, 0, 0);
    text_draw_all(m, &sink.base, &plan, 0, 0);
    leader_draw_all(m, &sink.base, &plan, 0, 0);
    EXPECT_EQ(sink.texts, (std::vector<std::u16string>{u"N", u"Sink\nunder worktop"}));
    ASSERT_EQ(sink.tips.size(), 1u);
    // The tip lies at the leader's free end, whose y of 600 the load test above checks too.
    EXPECT_DOUBLE_EQ(sink.tips[0][0], 300);
    EXPECT_DOUBLE_EQ(sink.tips[0][1], 600);
}
