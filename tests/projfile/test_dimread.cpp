// Dimensions from project files: the layouts tried newest first, what each stores, and
// damaged blocks that cost the dimensions, never the load.
#include "anntest.h"

#include "album/albumsheet.h"
#include "album/sheetent.h"
#include "annotation/dimread.h"
#include "annotation/dimtab.h"
#include "support/failalloc.h"

namespace {

// Dimension numbers count from 1. The result is dereferenced unchecked, so most tests first assert
// how many dimensions were loaded.
const DimRecord* dim(ProjectModel* m, int i) { return dim_record_get(m, 0, i); }

// Base dimension for most tests: linear (kind 6) between points a and b, everything else at the
// scene defaults. The references name no part, which leaves it to the loader to find the part
// holding each point.
SceneDim linear_between(int a, int b)
{
    SceneDim d;
    d.kind = 6;
    d.refs[0] = sref_point(a);
    d.refs[1] = sref_point(b);
    return d;
}

// The scene writer's dimensions come back from each layout and byte order, with the
// conversions of the PLOTTERDATEN1 layout.
TEST(DimRead, SceneDimensionsLoadBackInEveryLayout)
{
    SceneDim d = linear_between(1, 10);
    // Element 0 of a scene reference is the part. Naming parts 1 and 2 here keeps the owner checks
    // below independent of the loader's search for a point stored with part 0.
    d.refs[0][0] = 1, d.refs[1][0] = 2;
    d.id = 7, d.view = 2, d.layer = 4, d.decimals = 3, d.height = 2.5, d.along = 0.25, d.offset = -40, d.ext = -6;
    // At this position PLOTTERDATEN1 counts the distance in text heights, so 2 with the height 2.5
    // loads as 5.0, while the column layout gives back 2.0.
    d.lage = 3, d.distance = 2, d.tol_plus = -0.2;
    d.pens[0] = 5, d.pens[1] = 6, d.pens[2] = 7, d.pens[3] = 8;
    d.font = u"Courier", d.prefix = u"ca. ", d.suffix = u" mm", d.under = u"under";
    // The angle also matters for the legacy layout, whose slots would be dropped if both
    // dimensions were of kind 6.
    SceneDim angle;
    angle.id = 8, angle.kind = 3, angle.layer = 2;
    for (SceneDimLayout layout : {SceneDimLayout::Columns, SceneDimLayout::Plotterdaten,
                                  SceneDimLayout::PlotterdatenAnsi, SceneDimLayout::Legacy})
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(int(layout));
            // The scene is rebuilt for each layout and byte order, and the model is new too, so no
            // value can be left over from the previous round.
            ProjScene s = projscene_row(2);
            s.dimensions = {d, angle};
            s.dim_layout = layout;
            AnnModel m;
            ASSERT_EQ(ann_load(m, s.writer(), order), 0);
            ASSERT_EQ(dim_count_get(m), 2);  // the legacy layout keeps the slots for the angle
            // For the legacy layout the surviving slots are the whole check; the field values
            // below are expected of the other three layouts.
            if (layout == SceneDimLayout::Legacy) continue;
            const bool columns = layout == SceneDimLayout::Columns;
            const DimRecord* r = dim(m, 1);
            EXPECT_EQ(r->kind, 6);
            EXPECT_EQ(r->view_kind, 2);
            EXPECT_EQ(dim(m, 2)->kind, 3);
            EXPECT_EQ(r->layer, 4);
            EXPECT_EQ(dim(m, 2)->layer, 2);
            EXPECT_EQ(r->style.mass_dezimalen, 3);
            EXPECT_EQ(r->style.mass_architektur_notation, 0);
            EXPECT_EQ(r->style.mass_lage, 3);
            EXPECT_EQ(r->style.mass_text_stift, 5);
            EXPECT_EQ(r->style.mass_linien_stift, 6);
            EXPECT_EQ(r->style.mass_hilfslinien_stift, 7);
            EXPECT_EQ(r->style.mass_begrenzungs_stift, 8);
            EXPECT_DOUBLE_EQ(r->style.mass_text_hoehe_mm_oder_inch, 2.5);
            // PLOTTERDATEN1 stores the text distance in text heights and the extension's magnitude.
            EXPECT_DOUBLE_EQ(r->style.mass_text_abstand_mm, columns ? 2.0 : 5.0);
            EXPECT_DOUBLE_EQ(r->style.mass_laenge_abstand, columns ? -6.0 : 6.0);
            // The scene's -0.2 comes back as the magnitude 0.2 from PLOTTERDATEN1. Nothing is
            // checked here for the column layout.
            if (!columns) { EXPECT_DOUBLE_EQ(r->style_texts.mass_toleranz_plus, 0.2); }
            EXPECT_DOUBLE_EQ(r->text_along, 0.25);
            EXPECT_DOUBLE_EQ(r->line_offset, -40);
            EXPECT_EQ(std::u16string(dim_style_font(&r->style)), u"Courier");
            EXPECT_EQ(std::u16string(dim_style_prefix(&r->style_texts)), u"ca. ");
            EXPECT_EQ(std::u16string(dim_style_suffix(&r->style_texts)), u" mm");
            EXPECT_EQ(std::u16string(dim_style_undertext(&r->style_texts)), u"under");
            EXPECT_EQ(r->refs[0].kind, 1);
            EXPECT_EQ(r->refs[0].id, 1);
            EXPECT_EQ(r->refs[0].owner_id, 1);
            EXPECT_EQ(r->refs[1].id, 10);
            EXPECT_EQ(r->refs[1].owner_id, 2);
            EXPECT_EQ(r->refs[2].kind, 0);  // an empty second pair is valid and empties 2 and 3
            // The id is compared for the column layout alone; the PLOTTERDATEN1 layouts get no
            // expectation for it.
            if (columns) { EXPECT_EQ(r->id, 7u); }
        }
    // The kitchen carries two dimensions of the column layout.
    AnnModel m;
    ASSERT_EQ(ann_load(m, projscene_kitchen().writer()), 0);
    ASSERT_EQ(dim_count_get(m), 2);
    EXPECT_EQ(dim(m, 2)->refs[1].owner_id, 20);
    EXPECT_EQ(std::u16string(dim_style_font(&dim(m, 2)->style)), u"Courier");
    // and a plot dimension on its plan sheet, attached to the view.
    const SheetEntity* plot = sheet_entity(m, 1, int(projscene_kitchen().sheets[0].entities.size()));
    // Both pointers are asserted before use, because a missing entity or one without a dimension
    // would otherwise crash the test instead of failing it.
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(plot->dim, nullptr);
    EXPECT_EQ(plot->dim->id, 3u);
    EXPECT_EQ(plot->attached[0], 101);
    EXPECT_EQ(plot->attached[1], 101);
    EXPECT_EQ(plot->dim->refs[1].id, 10);
    EXPECT_EQ(std::u16string(dim_style_font(&plot->dim->style)), u"Courier");
}

// Each case alters one fresh linear dimension between points 1 and 2, loads it through the
// PLOTTERDATEN1 layout and checks the record that results. A new conversion rule needs just one
// more row with its set and check functions.
TEST(DimRead, PlotterdatenConversions)
{
    struct Case {
        const char* what;
        // Plain function pointers accept the lambdas only while these capture nothing, so a case
        // gets all its input from its argument.
        void (*set)(SceneDim&);
        void (*check)(const DimRecord*);
    };
    const Case cases[] = {
        {"decimals -3: 3 and architectural", [](SceneDim& d) { d.decimals = -3; },
         [](const DimRecord* r) {
             // The sign and the magnitude carry separate facts: -3 means three decimals with the
             // architectural notation switched on.
             EXPECT_EQ(r->style.mass_dezimalen, 3);
             EXPECT_EQ(r->style.mass_architektur_notation, 1);
         }},
        {"decimals 12: 9", [](SceneDim& d) { d.decimals = 12; },
         [](const DimRecord* r) {
             // Too many decimals are limited to 9 rather than rejected, and a positive number
             // leaves the architectural notation off.
             EXPECT_EQ(r->style.mass_dezimalen, 9);
             EXPECT_EQ(r->style.mass_architektur_notation, 0);
         }},
        {"position 2: distance in text heights", [](SceneDim& d) { d.lage = 2, d.distance = 0.5, d.height = 3; },
         [](const DimRecord* r) { EXPECT_DOUBLE_EQ(r->style.mass_text_abstand_mm, 1.5); }},
        {"position 0 keeps its distance", [](SceneDim& d) { d.lage = 0, d.distance = 0.5; },
         [](const DimRecord* r) {
             // Position 2 in the case above turns 0.5 text heights of 3 into 1.5; here the stored
             // 0.5 is expected back unchanged.
             EXPECT_EQ(r->style.mass_lage, 0);
             EXPECT_DOUBLE_EQ(r->style.mass_text_abstand_mm, 0.5);
         }},
        {"position -3 becomes 3", [](SceneDim& d) { d.lage = -3, d.distance = 0.5; },
         [](const DimRecord* r) {
             // The record gets the position without its sign, while the distance comes back as the
             // stored 0.5.
             EXPECT_EQ(r->style.mass_lage, 3);
             EXPECT_DOUBLE_EQ(r->style.mass_text_abstand_mm, 0.5);
         }},
        {"pens outside 1..128 give 1", [](SceneDim& d) { d.pens[0] = 0, d.pens[1] = 129; },
         [](const DimRecord* r) {
             // 0 and 129 are the nearest values outside the range at either end. Both fall back to
             // pen 1; they are not limited to the nearer bound, which would give 128 for 129.
             EXPECT_EQ(r->style.mass_text_stift, 1);
             EXPECT_EQ(r->style.mass_linien_stift, 1);
         }},
        {"an invalid second pair keeps references 2, 3 = 0, 1",
         [](SceneDim& d) {
             d.refs_again[0] = sref_refpoint(1, 5);  // part 1 has one reference point
             d.refs_again[1] = sref_point(7);
         },
         [](const DimRecord* r) {
             // One bad reference rejects the whole pair. Point 7 is valid by itself, as the next
             // case shows, yet reference 3 repeats reference 1 instead of taking it.
             EXPECT_EQ(r->refs[2].id, r->refs[0].id);
             EXPECT_EQ(r->refs[3].id, r->refs[1].id);
         }},
        {"a valid second pair replaces references 2, 3",
         [](SceneDim& d) {
             d.refs_again[0] = sref_refpoint(2, 1);
             d.refs_again[1] = sref_point(7);
         },
         [](const DimRecord* r) {
             // Kind 16 marks a reference point of a part, whereas an ordinary point loads as kind
             // 1.
             EXPECT_EQ(r->refs[2].kind, 16);
             EXPECT_EQ(r->refs[2].owner_id, 2);
             EXPECT_EQ(r->refs[3].id, 7);
         }},
        {"a stored point with part 0 takes the part holding it", [](SceneDim& d) { d.refs[1] = sref_point(10); },
         [](const DimRecord* r) {
             // Both points were stored without a part. Point 1 is found in part 1 and point 10 in
             // part 2.
             EXPECT_EQ(r->refs[0].owner_id, 1);
             EXPECT_EQ(r->refs[1].owner_id, 2);
         }},
        {"points 4 and 5 when both are given", [](SceneDim& d) { d.points45[0] = 3, d.points45[1] = 4; },
         [](const DimRecord* r) {
             EXPECT_EQ(r->refs[4].id, 3);
             EXPECT_EQ(r->refs[5].id, 4);
         }},
        {"a circle takes three points", [](SceneDim& d) { d.kind = 4, d.circle[0] = 1, d.circle[1] = 2, d.circle[2] = 3; },
         [](const DimRecord* r) {
             // Point 3 can reach reference 2 only from the circle's own list, since the base
             // dimension names points 1 and 2.
             EXPECT_EQ(r->refs[0].kind, 1);
             EXPECT_EQ(r->refs[2].id, 3);
         }},
        {"an angle takes the points of two edges", [](SceneDim& d) { d.kind = 3, d.edges[0] = 1, d.edges[1] = 2; },
         [](const DimRecord* r) {
             // Two edges with two end points each fill references 0 to 3, all of them as ordinary
             // points of kind 1.
             for (int j = 0; j < 4; ++j) EXPECT_EQ(r->refs[j].kind, 1) << j;
         }},
        {"a 40-character font keeps the font", [](SceneDim& d) { d.font = std::u16string(40, u'F'); },
         [](const DimRecord* r) { EXPECT_EQ(std::u16string(dim_style_font(&r->style)), u"Arial"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SceneDim d = linear_between(1, 2);
        // The change has to come before the scene is built from d, because the loader sees only
        // what the writer stored.
        c.set(d);
        AnnModel m;
        ASSERT_EQ(ann_load(m, ann_scene_with_dims({d})), 0);
        ASSERT_EQ(dim_count_get(m), 1);
        c.check(dim(m, 1));
    }
}

// Without SCHNITT_MASS_UINT the later blocks are not read: pens stay, texts are parsed.
TEST(DimRead, WithoutSectionPointsPensStayAndTextsAreParsed)
{
    SceneDim d = linear_between(1, 2);
    // This text asks for a parameter named B with three divisions and the preset 600.
    d.text = u"??B/3(600)";
    ProjWriter w = ann_scene_with_dims({d});
    // Pen 77 is a decoy: it would show up in the record if the block were read, but the text pen
    // is expected to stay 2.
    w.int32s("STIFTFLEX_MASS_TEXT", {77});
    AnnModel m;
    ASSERT_EQ(ann_load(m, w), 0);
    const DimRecord* r = dim(m, 1);
    EXPECT_EQ(r->style.mass_text_stift, 2);
    EXPECT_EQ(r->flags & 2, 2);
    EXPECT_EQ(std::u16string(r->param.param_name), u"B");
    ASSERT_EQ(r->param.position_count, 3);
    // Three divisions give three positions, and the middle one lies halfway along the line at 0.5.
    EXPECT_DOUBLE_EQ(r->param.positions[1], 0.5);

    // With the section points, the pen blocks are read and folded into 1..128.
    w.int32s("SCHNITT_MASS_UINT", std::vector<int32_t>(7, 0));
    w.int32s("SCHNITT_MASS_INT2", std::vector<int32_t>(7, 0));
    // The writer is reused, so the block holding 77 is taken out before its replacement goes in.
    w.remove("STIFTFLEX_MASS_TEXT");
    // 133 lies above the highest pen number 128 and is folded by subtracting 128, which gives pen
    // 5.
    w.int32s("STIFTFLEX_MASS_TEXT", {133});
    AnnModel m2;
    ASSERT_EQ(ann_load(m2, w), 0);
    EXPECT_EQ(dim(m2, 1)->style.mass_text_stift, 5);
}

// The file holds the dimension twice, in PLOTTERDATEN1 with layer 9 and in columns with layer 3,
// so the layer shows which one was read. Columns win when the reference count in their head equals
// MASS_PUNKT_ZAHL, or six where that block is absent. Otherwise the loader falls back to
// PLOTTERDATEN1 and the load still succeeds.
TEST(DimRead, ColumnsFirstUnlessTheReferenceCountDiffers)
{
    SceneDim d = linear_between(1, 2);
    d.layer = 9;
    // The same dimension in the column layout, with other values.
    SceneDim columnar = d;
    // The values differ from those of d, so a field taken from the wrong layout is noticed.
    columnar.layer = 3, columnar.id = 42, columnar.along = 0.75, columnar.pens[0] = 11, columnar.decimals = 4;
    columnar.ext = 7, columnar.prefix = u"approx. ", columnar.name_mode = 2, columnar.param_seq = 5, columnar.flags = 2;
    columnar.refs[0] = sref_point(3, 1), columnar.refs[1] = sref_point(4, 1);
    struct Case {
        const char* what;
        // head is the reference count the column block states about itself, and n is the one
        // MASS_PUNKT_ZAHL gives if written. With head 6 and n 4 the columns are passed over,
        // although six would do without that block.
        int head, n;
        bool with_count_block, columnar;
    } cases[] = {
        {"six references, no MASS_PUNKT_ZAHL", 6, 6, false, true},
        {"four references as MASS_PUNKT_ZAHL says", 4, 4, true, true},
        {"a head other than MASS_PUNKT_ZAHL", 6, 4, true, false},
        {"a head other than six", 5, 5, false, false},
    };
    for (const Case& c : cases)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(c.what);
            ProjWriter w = ann_scene_with_dims({d});
            pw_mass_columns(w, {columnar}, DimColumnsForm{"MASS_", c.n, c.head, {}, {}});
            if (c.with_count_block) w.int32s("MASS_PUNKT_ZAHL", {c.n});
            AnnModel m;
            ASSERT_EQ(ann_load(m, w, order), 0);
            const DimRecord* r = dim(m, 1);
            // After a fallback the layer alone is enough to prove that the columns were ignored.
            if (!c.columnar) {
                EXPECT_EQ(r->layer, 9);
                continue;
            }
            EXPECT_EQ(r->layer, 3);
            EXPECT_EQ(r->id, 42u);
            EXPECT_EQ(r->refs[1].id, 4);
            EXPECT_EQ(r->refs[1].owner_id, 1);
            EXPECT_DOUBLE_EQ(r->text_along, 0.75);
            EXPECT_EQ(r->style.mass_text_stift, 11);
            EXPECT_EQ(r->style.mass_dezimalen, 4);
            EXPECT_DOUBLE_EQ(r->style.mass_laenge_abstand, 7);
            EXPECT_EQ(std::u16string(dim_style_prefix(&r->style_texts)), u"approx. ");
            EXPECT_EQ(r->param.name_mode, 2);
            EXPECT_EQ(r->param.param_seq, 5);
            EXPECT_EQ(r->flags, 2);
        }
}

// The parameter texts: one per dimension in order; a pair with fewer texts than
// dimensions leaves the rest empty, and an empty name clears it.
TEST(DimRead, ParameterTextsOnePerDimension)
{
    ProjScene s = projscene_row(2);
    s.dimensions = {linear_between(1, 2), linear_between(2, 3), linear_between(3, 4)};
    s.dim_layout = SceneDimLayout::Columns;
    ProjWriter w = s.writer();
    // Two presets for three dimensions: the third must end up with an empty text, neither a repeat
    // of the second nor a failed read.
    w.text_pair("BEM_PARAVOR_UNI_LEN", "BEM_PARAVOR_UNI_TXT", {u"ca. ", u"~"});
    w.text_pair("BEM_PARABEZ_UNI_LEN", "BEM_PARABEZ_UNI_TXT", {u"L1", u"", u"L3"});
    AnnModel m;
    ASSERT_EQ(ann_load(m, w), 0);
    ASSERT_EQ(dim_count_get(m), 3);
    const struct {
        // A null name stands for a cleared one, which the record may hold either as a null pointer
        // or as an empty text.
        const char16_t *preset, *name;
    } want[] = {{u"ca. ", u"L1"}, {u"~", nullptr}, {u"", u"L3"}};
    for (int i = 1; i <= 3; ++i) {
        const DimParam& p = dim(m, i)->param;
        // A null preset turns into "-", which matches no expected text. The third dimension must
        // therefore hold a real empty text, not a null pointer.
        EXPECT_EQ(std::u16string(p.preset_text ? p.preset_text : u"-"), want[i - 1].preset) << i;
        if (want[i - 1].name) EXPECT_EQ(std::u16string(p.param_name ? p.param_name : u"-"), want[i - 1].name) << i;
        else EXPECT_TRUE(!p.param_name || !p.param_name[0]) << i;
    }
}

// Damaged dimension blocks cost the dimensions, never the load or the process.
TEST(DimRead, DamagedBlocksNeverFailTheLoad)
{
    struct Case {
        const char* what;
        void (*damage)(ProjWriter&);
        // Dimensions expected after the load. Unreadable contents leave the announced slots in
        // place, so the count stays 2; it drops to 0 only in the case where no layout has a
        // dimension block left.
        int count;
    };
    // PLOTTERDATEN1 holds 44 values for each dimension, so two need 88, and the first case
    // declares 87.
    const Case cases[] = {
        {"PLOTTERDATEN1 one value short", [](ProjWriter& w) { w.find("PLOTTERDATEN1")->count = 2 * 44 - 1; }, 2},
        {"NEUMASS2 missing", [](ProjWriter& w) { w.remove("NEUMASS2"); }, 2},
        {"text table of fewer strings",
         [](ProjWriter& w) {
             // Lengths and text belong together, so both blocks go before the shorter pair is
             // written.
             w.remove("NEUMASS_UNI_LEN");
             w.remove("NEUMASS_UNI_TXT");
             w.text_pair("NEUMASS_UNI_LEN", "NEUMASS_UNI_TXT", {u"Arial"});
         },
         2},
        {"text lengths beyond the text block",
         [](ProjWriter& w) {
             w.remove("NEUMASS_UNI_LEN");
             // The text block itself stays as it was, while twelve lengths of 1000 now announce
             // 12000 characters, far more than it holds.
             w.int32s("NEUMASS_UNI_LEN", std::vector<int32_t>(12, 1000));
         },
         2},
        {"a dimension count beyond every dimension block",
         [](ProjWriter& w) {
             w.remove("PLOTTERDATEN1");
         },
         0},
    };
    for (const Case& c : cases)
        for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
            SCOPED_TRACE(c.what);
            ProjWriter w = ann_scene_with_dims({linear_between(1, 2), linear_between(3, 4)});
            c.damage(w);
            AnnModel m;
            ASSERT_EQ(ann_load(m, w, order), 0);
            EXPECT_EQ(dim_count_get(m), c.count);
        }
}

// A file in the oldest layout: the info block announces the dimensions and the
// BEMASSUNG blocks hold one record of the given kind for each. Info elements are
// counted from 1 here (element k at info[k - 1]); the last one is the part-name width.
ProjWriter legacy_scene(const std::vector<int>& kinds, int values, int style_ints = 5, int style_doubles = 5,
                        int name_width = 0)
{
    ProjScene s = projscene_row(2);
    // The scene only announces the number of dimensions; their records are added by pw_bemassung
    // further down.
    s.dims = int(kinds.size());
    ProjWriter w = s.writer();
    std::vector<SceneDim> dims(kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) dims[i].kind = kinds[i];
    std::vector<int32_t> info(19, 0);
    // The info block written by the scene is emptied first, otherwise the new elements would
    // follow the old ones instead of replacing them.
    w.find("INFO")->chunks.clear();
    // In the one-based count info[7] is element 8, the number of dimensions, which has to match
    // the records written below.
    info[1] = 16, info[2] = 24, info[3] = 12, info[4] = 48, info[5] = 2, info[7] = int(kinds.size());
    // info[17] must agree with the values given to pw_bemassung. The style counts are not passed
    // on, so a count above 5 announces more than BEMASSUNG2 or BEMASSUNG3 contains.
    info[11] = style_ints, info[12] = style_doubles, info[17] = values, info[18] = name_width;
    w.find("INFO")->add_int32(info);
    pw_bemassung(w, dims, values);
    return w;
}

// Readable blocks with nothing but kind 6 give up their slots: {6, 6} ends with 0 dimensions. One
// other kind keeps all of them, so {6, 3} ends with 2, not 1. When the announced sizes do not fit
// the layout, as with 30 values or 6 style numbers, the slots stay even for kind 6.
TEST(DimRead, LegacyBlocksKeepTheSlotsOnlyWhenADimensionIsThere)
{
    struct Case {
        const char* what;
        std::vector<int> kinds;
        int values, count;
        // The defaults describe style blocks that fit. A name width of 256 must not be mistaken
        // for the number of values per dimension, so that row expects the same 0 as the row
        // without it.
        int style_ints = 5, style_doubles = 5, name_width = 0;
    } cases[] = {
        {"all kind 6", {6, 6}, 25, 0},
        {"a kind 3 among them", {6, 3}, 25, 2},
        {"a kind 1 with its coordinate", {1}, 25, 1},
        {"fewer values per dimension", {6}, 10, 0},
        {"more values than the layout has", {6}, 30, 1},
        {"a newer file's part-name width after them", {6, 6}, 25, 0, 5, 5, 256},
        {"more style ints than BEMASSUNG2 holds", {6, 6}, 25, 2, 6, 5},
        {"more style doubles than BEMASSUNG3 holds", {6, 6}, 25, 2, 5, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        AnnModel m;
        ASSERT_EQ(ann_load(m, legacy_scene(c.kinds, c.values, c.style_ints, c.style_doubles, c.name_width)), 0);
        EXPECT_EQ(dim_count_get(m), c.count);
    }
}

// Without room to test the slots the announced dimensions are dropped, not kept as
// they are when a block is unreadable.
TEST(DimRead, LegacyBlocksWithoutMemoryDropTheSlots)
{
    // With enough memory this mix keeps both slots, so a count of 0 can only come from the failed
    // allocation.
    const ProjWriter w = legacy_scene({6, 3}, 25);
    for (bool starved : {false, true}) {
        SCOPED_TRACE(starved ? "out of memory" : "memory enough");
        // The file is opened before allocations start to fail, which confines the shortage to the
        // dimension reader.
        PwOpened f(w, PwOrder::Little);
        ASSERT_EQ(f.rc, 0);
        AnnModel m;
        // ann_load is bypassed here, so the two announced slots have to be set up by hand.
        dim_count_set(m, 2, 0);
        {
            // The inner block ends the shortage before the count is checked.
            FailAlloc fail(starved ? 1 : 0, true);
            dim_records_read(f.stream, m, f.r());
        }
        EXPECT_EQ(dim_count_get(m), starved ? 0 : 2);
    }
}

// A question mark makes the text a parameter, a slash gives the divisions and a bracket starts the
// preset. Divisions are cut to a whole number and are at least 1: "2,9" gives 2 and "0,5" gives 1.
// In "?*Ab{c$x" the star and the dollar become flags, the brace turns into a question mark and the
// name ends at the dollar.
TEST(DimParse, TextsAsOneTable)
{
    struct Case {
        const char16_t* text;
        // name_mode is 0 for one question mark, 1 for two or for an exclamation mark, and 2 for a
        // plain name; an empty text has 0 as well.
        int is_param, name_mode, divisions, star, dollar;
        const char16_t* name;
        const char16_t* preset;
    } cases[] = {
        {u"??B/3(600)", 1, 1, 3, 0, 0, u"B", u"600"},
        {u"?Width", 1, 0, 1, 0, 0, u"Width", u""},
        {u"!Height", 0, 1, 1, 0, 0, u"Height", u""},
        {u"Depth", 0, 2, 1, 0, 0, u"Depth", u""},
        {u"", 0, 0, 1, 0, 0, u"", u""},
        {u"?*Ab{c$x", 1, 0, 1, 1, 1, u"Ab?c", u""},
        {u"?L(12", 1, 0, 1, 0, 0, u"L", u"1"},
        {u"?L/2,9", 1, 0, 2, 0, 0, u"L", u""},
        {u"?L/0,5", 1, 0, 1, 0, 0, u"L", u""},
        {u"a?b", 1, 0, 1, 0, 0, u"?b", u""},
    };
    for (const Case& c : cases) {
        // Narrowing each character loses nothing, since the texts in the table are plain ASCII.
        SCOPED_TRACE(std::string(c.text, c.text + std::char_traits<char16_t>::length(c.text)));
        DimTextParse p;
        dim_text_parse(c.text, &p);
        EXPECT_EQ(p.is_param, c.is_param);
        EXPECT_EQ(p.name_mode, c.name_mode);
        EXPECT_EQ(p.divisions, c.divisions);
        EXPECT_EQ(p.star, c.star);
        EXPECT_EQ(p.has_dollar, c.dollar);
        EXPECT_EQ(std::u16string(p.name), std::u16string(c.name));
        EXPECT_EQ(std::u16string(p.preset), std::u16string(c.preset));
    }
}

TEST(DimParse, OnlyLiveLinearDimensionsGetParameters)
{
    SceneDim lin = linear_between(1, 2), angle = linear_between(1, 2), width = linear_between(1, 2);
    lin.text = u"??B/3(600)";
    // The angle has a valid parameter text, so its missing name below is due to its kind and not
    // to the text.
    angle.kind = 3, angle.text = u"?A";
    width.text = u"?Width", width.along = 1.5;
    AnnModel m;
    ASSERT_EQ(ann_load(m, ann_scene_with_dims({lin, angle, width})), 0);
    // The angle uses up no number: the first linear dimension gets 1 and the third dimension gets
    // 2.
    EXPECT_EQ(dim(m, 1)->param.param_seq, 1);
    EXPECT_EQ(dim(m, 2)->param.param_name, nullptr);
    EXPECT_EQ(dim(m, 2)->flags, 0);
    EXPECT_EQ(dim(m, 3)->param.param_seq, 2);
    EXPECT_EQ(dim(m, 3)->param.position_mode, 1);
    ASSERT_EQ(dim(m, 3)->param.position_count, 1);
    EXPECT_DOUBLE_EQ(dim(m, 3)->param.positions[0], 0.5);  // the text position lies outside 0..1
    // The parameter acts on every part, the last first.
    ASSERT_EQ(dim(m, 1)->param.param_parts.count, 2);
    EXPECT_EQ(dim(m, 1)->param.param_parts.items[1], 2);
}

// Parameter numbers follow the highest number any dimension holds, its own and later
// ones included, in dimension order; angle and deleted dimensions keep theirs.
TEST(DimParse, ParameterNumbersFollowTheHighestHeld)
{
    SceneDim lin = linear_between(1, 2), angle = linear_between(1, 2);
    angle.kind = 3;
    AnnModel m;
    // The load numbers the parameters itself, so the starting numbers and the deletion are put in
    // afterwards, before the parser is run again.
    ASSERT_EQ(ann_load(m, ann_scene_with_dims({lin, angle, lin, lin, lin, lin})), 0);
    ASSERT_EQ(dim_count_get(m), 6);
    // The highest number held is 30, by dimension 4 itself, so numbering goes on at 31. Dimensions
    // 1, 3, 4 and 6 get 31 to 34, while the angle keeps 7 and the deleted one keeps 20.
    const int before[] = {0, 7, 3, 30, 20, 0};
    for (int i = 1; i <= 6; ++i) dim_record_get(m, 0, i)->param.param_seq = before[i - 1];
    dim_record_get(m, 0, 5)->kind = -1;  // deleted
    // One slot more than the six dimensions, because they count from 1. All texts are empty, which
    // shows that a number is given even without a parameter text.
    std::vector<char16_t> texts(size_t(7) * DIM_TEXT_SLOT_UNITS, 0);
    dim_texts_parse(m, texts.data());
    const int after[] = {31, 7, 32, 33, 20, 34};
    for (int i = 1; i <= 6; ++i) EXPECT_EQ(dim(m, i)->param.param_seq, after[i - 1]) << "dimension " << i;
}

}  // namespace
