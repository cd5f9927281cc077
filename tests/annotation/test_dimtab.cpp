// Dimension tables, kinds, styles and length units.
#include <gtest/gtest.h>

#include "album/sheetent.h"
#include "annotation/dimdraw.h"
#include "annotation/dimgeom.h"
#include "annotation/dimunit.h"
#include "dimfix.h"
#include "model/entityids.h"
#include "model/framehook.h"
#include "model/header.h"
#include "support/albumfix.h"

namespace {

// Gives the index of the last record slot, not a count; slot 0 exists too, so the table has one
// slot more.
int slots_of(ProjectModel* m) { return m->annotation.dim_records_last; }

// Counting dimensions with the title flag refreshes the title by the expert-only rule,
// as appending does; without the flag the title is left alone.
TEST(DimTab, CountWithTheTitleFlagRefreshesTheExpertTitle)
{
    // The hooks are plain function pointers, so the lambdas cannot capture and the counters must
    // be static. They are zeroed explicitly because statics keep their values when the test is
    // repeated in one process.
    static int plain, expert;
    plain = expert = 0;
    ModelFrameHooks hooks{};
    hooks.title_update = [](ProjectModel*) { ++plain; };
    hooks.title_update_expert = [](ProjectModel*) { ++expert; };
    const ModelFrameHooks* old = model_frame_hooks_set(&hooks);
    DimFix f;
    EXPECT_EQ(dim_count_set(f.m, 0, 0), 0);
    EXPECT_EQ(expert, 0);
    EXPECT_EQ(dim_append(f.m, 1), 1);
    EXPECT_EQ(dim_count_set(f.m, 1, 1), 1);
    // The former hooks go back before the checks, so later tests do not call these. The expected 2
    // is one refresh from the append and one from the count set with the flag.
    model_frame_hooks_set(old);
    EXPECT_EQ(expert, 2);
    EXPECT_EQ(plain, 0);
}

TEST(DimTab, DeletingKeepsNumbersAndDropsTrailingDeletedSlots)
{
    DimFix f;
    for (int i = 0; i < 5; ++i) f.dim(6, {});
    // A view on a sheet keeps extents that may have taken the dimension in.
    SheetEntity* view = album_fix_entity(f.m, 1, 1, 1);
    ASSERT_NE(view, nullptr);
    view->extents_valid = 1;
    // Deleting inside the table only marks the slot: the count stays 5, the kind reads -1 and the
    // live count falls to 4, so dimensions 4 and 5 keep their numbers. The view's stored extents
    // are invalidated as well.
    dim_delete(f.m, 3, 0);
    EXPECT_EQ(sheet_entity(f.m, 1, 1)->extents_valid, 0);
    EXPECT_EQ(dim_count_get(f.m), 5);
    EXPECT_EQ(dim_kind_get(f.m, 3, 0), -1);
    EXPECT_EQ(dim_count_live(f.m), 4);
    // Slot 4 is still followed by 5, so nothing shrinks yet. Deleting 5 makes 3, 4 and 5 one
    // deleted run at the end, and the count falls to 2.
    dim_delete(f.m, 4, 0);
    dim_delete(f.m, 5, 0);  // 3 and 4 go with it
    EXPECT_EQ(dim_count_get(f.m), 2);
    EXPECT_EQ(dim_kind_get(f.m, 2, 0), 6);
}

TEST(DimTab, ResetStartsTheDrawingFromTheInitialPlane)
{
    DimFix f;
    f.dim(6, {});
    const int d = f.dim(6, {});
    // A reset meets slots that own nothing yet: the slot is released first.
    dim_release(f.m, d);
    DimDrawCache* c = dim_draw_cache_get(f.m, 0, d);
    ASSERT_NE(c, nullptr);
    // Values a fresh cache would not have, so the checks below prove that the reset rewrote them.
    // The initial plane has its origin at 0, the normal (0, -1, 0) and identity matrices both
    // ways.
    c->computed = 1;
    c->plane.origin.x = 5;
    dim_reset(f.m, d, 0);
    EXPECT_EQ(c->computed, 0);
    EXPECT_EQ(c->plane.origin.x, 0);
    EXPECT_EQ(c->plane.normal.y, -1);
    EXPECT_EQ(c->plane.normal.z, 0);
    const double identity[9] = {1, 0, 0, 0, 1, 0, 0, 0, 1};
    for (int k = 0; k < 9; ++k) {
        EXPECT_EQ(c->plane.to_plane[k], identity[k]) << k;
        EXPECT_EQ(c->plane.to_world[k], identity[k]) << k;
    }
}

TEST(DimTab, KindThirtyEightCounterIsTheModelsOwn)
{
    DimFix f;
    kind38_last_id_set(f.m, 41);
    // The counter is the model's last id for kind 38 seen by another name; the neighbouring kind
    // 39 stays at 0.
    EXPECT_EQ(kind38_last_id_get(f.m), 41);
    EXPECT_EQ(model_entity_last_id(f.m, 38), 41);
    EXPECT_EQ(model_entity_last_id(f.m, 39), 0);
}

TEST(DimTab, AppendGrowsAllThreeTablesTenBeforeTheEnd)
{
    DimFix f;
    ASSERT_EQ(dim_reserve(f.m, 30), 0);
    AnnotationTables& t = f.m->annotation;
    // With capacity 30 and 20 dimensions the next append is ten short of the end, which triggers
    // growth by 50 to 80. All three tables must then reach index 81, since they are indexed by the
    // same dimension number.
    t.dim_capacity = 30;
    dim_count_set(f.m, 20, 0);
    ASSERT_GE(dim_append(f.m, 0), 21);
    EXPECT_GE(t.dim_records_last + 1, 82);
    EXPECT_GE(t.dim_text_slots_last + 1, 82);
    EXPECT_GE(t.dim_draw_caches_last + 1, 82);
    EXPECT_EQ(t.dim_capacity, 80);
    EXPECT_GE(slots_of(f.m), 81);
}

// The three tables follow the model's array rule: doubling from 32 slots, halving when
// mostly unused, freed at 0.
TEST(DimTab, TablesResizeByTheModelsArrayRule)
{
    // The order of the cases matters, as each starts from the size before it. Asking for 20 after
    // 256 slots halves to 64 and stops there, although 32 would hold them; asking for 0 frees the
    // tables and leaves the last index at 0.
    DimFix f;
    AnnotationTables& t = f.m->annotation;
    struct Case {
        int n, last;
    } cases[] = {{1, 31}, {40, 63}, {200, 255}, {20, 63}, {0, 0}};
    for (const Case& k : cases) {
        ASSERT_EQ(model_dim_tables_reserve(f.m, k.n), 0) << k.n;
        ASSERT_EQ(dim_draw_table_resize(t.dim_draw_caches, t.dim_draw_caches_last, k.n), 0) << k.n;
        EXPECT_EQ(t.dim_records_last, k.last) << k.n;
        EXPECT_EQ(t.dim_text_slots_last, k.last) << k.n;
        EXPECT_EQ(t.dim_draw_caches_last, k.last) << k.n;
    }
    EXPECT_EQ(t.dim_records, nullptr);
    EXPECT_EQ(t.dim_draw_caches, nullptr);
    // A size that cannot be had returns an error and leaves the table empty; the code tells which
    // reserve failed, -8001 for records and texts, -8002 for the draw caches.
    EXPECT_EQ(model_dim_tables_reserve(f.m, 0x7fffffff), -8001);
    EXPECT_EQ(dim_draw_table_resize(t.dim_draw_caches, t.dim_draw_caches_last, 0x7fffffff), -8002);
    EXPECT_EQ(t.dim_draw_caches, nullptr);
}

TEST(DimTab, LayersMarksAndMissingRecords)
{
    DimFix f;
    const int d = f.dim(6, {});
    for (int bad : {0, 300}) {
        f.m->annotation.dim_records[d].layer = bad;
        EXPECT_EQ(dim_layer_get(f.m, d, 0), 1);
        EXPECT_EQ(f.m->annotation.dim_records[d].layer, 1);  // repaired in place
    }
    ASSERT_NE(album_fix_entity(f.m, 1, 1, -23), nullptr);
    ASSERT_EQ(sheet_entity_dim_records_alloc_at(f.m, 1, 1), 0);
    // Sheet dimension 1 still reads layer 1 after 9 was set, while the model dimension below keeps
    // its 9.
    dim_layer_set(f.m, 1, 9, 1);
    EXPECT_EQ(dim_layer_get(f.m, 1, 1), 1);
    dim_layer_set(f.m, d, 9, 0);
    EXPECT_EQ(dim_layer_get(f.m, d, 0), 9);

    // The swap returns the former mark and stores the new one, so the first call gives 0 and
    // leaves 2.
    EXPECT_EQ(dim_mark_swap(f.m, d, 2, 0), 0u);
    EXPECT_EQ(dim_mark_swap(f.m, 0, 5, 0), 0u);  // dimension 0: nothing
    EXPECT_EQ(dim_mark_get(f.m, d, 0), 2u);
    EXPECT_EQ(dim_marks_clear_all(f.m), 1);
    EXPECT_EQ(dim_mark_get(f.m, d, 0), 0u);

    // Deliberately left unset: even when the record is missing, the call must clear all three
    // references before it returns -1.
    DimRef refs[3];
    EXPECT_EQ(dim_refs3_get(f.m, 99, 0, refs), -1);
    EXPECT_EQ(refs[2].kind, 0);
    EXPECT_EQ(dim_kind_get(f.m, 99, 0), -1);
    EXPECT_EQ(dim_layer_get(f.m, 99, 0), 1);
}

TEST(DimTab, ParameterCopiesAreDeep)
{
    DimFix f;
    const int a = f.dim(6, {}), b = f.dim(6, {});
    const double pos[2] = {0.25, 0.75};
    dim_param_positions_set(f.m, a, 0, 2, pos);
    dim_param_name_set(f.m, a, 0, u"W");
    DimParam copy{};
    ASSERT_EQ(dim_param_copy_get(f.m, a, 0, &copy), 0);
    ASSERT_EQ(dim_param_copy_set(f.m, b, 0, &copy), 0);
    // Both the intermediate copy and the source are released before b is read, so b passes only if
    // it owns its name and its positions.
    dim_param_release(&copy);
    dim_release(f.m, a);
    EXPECT_STREQ(reinterpret_cast<const char*>(dim_param_name_peek(f.m, b, 0)), reinterpret_cast<const char*>(u"W"));
    ASSERT_EQ(dim_param_peek(f.m, b, 0)->position_count, 2);
    EXPECT_EQ(dim_param_peek(f.m, b, 0)->positions[1], 0.75);
}

// Kinds, styles and units, one row each.
TEST(DimKindsStylesUnits, Table)
{
    // Kinds 19 and 32 both fold down by 14, to 5 and 18, while 33 stays as it is.
    EXPECT_EQ(dim_kind_normalize(19), 5);
    EXPECT_EQ(dim_kind_normalize(32), 18);
    EXPECT_EQ(dim_kind_normalize(33), 33);

    DimFix f;
    const int d = f.dim(25, {});
    EXPECT_EQ(dim_kind_draw_class(f.m, d, 0), 40);
    EXPECT_EQ(dim_is_linear(f.m, d, 0), 0);

    DimStyle s{};
    DimStyleTexts t{};
    dim_style_defaults(&s, &t, 1);
    // Pens run from 1 to 128, and one outside falls back to 1 instead of the nearer end, so 129
    // gives 1. Decimals differ: 12 is limited to 9.
    for (auto [in, out] : {std::pair{0, 1}, {-5, 1}, {129, 1}, {128, 128}}) {
        dim_text_pen_set(f.m, d, in, 0);
        EXPECT_EQ(dim_style_get(f.m, d, 0)->mass_text_stift, out) << in;
        dim_style_term_pen_set(&s, in);
        EXPECT_EQ(s.mass_begrenzungs_stift, out) << in;
    }
    dim_decimals_set(f.m, d, 12, 0);
    EXPECT_EQ(dim_style_get(f.m, d, 0)->mass_dezimalen, 9);
    dim_style_term_type_set(&s, 0);
    EXPECT_EQ(dim_style_term_type(&s), 1);
    dim_tol_minus_set(f.m, d, -0.2, 0);
    EXPECT_EQ(dim_style_texts_get(f.m, d, 0)->mass_toleranz_minus, 0.2);
    // Assigning replaces the whole style, so the 9 decimals set above give way to the default 1.
    // The dimension keeps its own copy, and the local style is released afterwards.
    ASSERT_EQ(dim_style_assign(f.m, d, 0, &s, &t), 0);
    EXPECT_EQ(dim_style_get(f.m, d, 0)->mass_dezimalen, 1);
    dim_style_release(&s);
    dim_style_texts_release(&t);

    model_unit_set(f.m, u"inch");
    // The height is in inches and the distance in millimetres: 0.125 inch is 3.175 mm. Position 3
    // gives -(3.175 + 1) = -4.175, and position 2 gives half the height, -1.5875.
    dim_text_height_set(f.m, d, 0.125, 0);
    dim_unit_flag_set(f.m, d, 0, 0);
    dim_text_position_apply(f.m, d, 1, 3, 0, 0);
    EXPECT_NEAR(dim_style_get(f.m, d, 0)->mass_text_abstand_mm, -4.175, 1e-12);
    dim_text_position_apply(f.m, d, 1, 2, 0, 0);
    EXPECT_NEAR(dim_style_get(f.m, d, 0)->mass_text_abstand_mm, -1.5875, 1e-12);
    EXPECT_NEAR(dim_len_from_mm(f.m, 25.4), 1, 1e-12);

    EXPECT_EQ(dim_unit_meters_by_name(u"ft"), 0.30479999999999996);
    // Names are matched by exact case, so the capital letter makes this an unknown unit, which
    // counts as a millimetre, 0.001 m.
    EXPECT_EQ(dim_unit_meters_by_name(u"Inch"), 0.001);
    EXPECT_EQ(dim_unit_default_decimals(u"dm"), -1);
    EXPECT_EQ(dim_unit_name_valid(u"km"), 0);

    HeapModel mm;
    model_unit_set(mm, u"mm");
    EXPECT_DOUBLE_EQ(dim_area_to_display(mm, 1e6), 1);
    EXPECT_DOUBLE_EQ(dim_volume_to_litres(mm, 1e6), 1);
    EXPECT_DOUBLE_EQ(dim_volume_to_m3(mm, 1e9), 1);
    EXPECT_EQ(dim_len_to_mm(mm, 7), 7);
    HeapModel metres;
    model_unit_set(metres, u"m");
    model_scale_set(metres, 20);
    // A metre has 1000 mm, so scale 20 gives 20 / 1000 = 0.02 and the inverse 50. Without a sheet
    // the view scale equals this model factor.
    EXPECT_DOUBLE_EQ(dim_model_scale_factor(metres), 0.02);
    EXPECT_DOUBLE_EQ(dim_view_scale_get(metres, 0, 0, 0), 0.02);
    EXPECT_DOUBLE_EQ(dim_view_scale_inverse(metres, 0, 0, 0), 50);
}

// The drawing scale of view b on sheet d, d the override sheet when it is set, else the
// sheet given; the project scale for d = 0. Over the 10 mm of a centimetre. Sheets 1
// and 2 hold view 2 at scales 20 and 50; view 1 of sheet 2 at 80; the project 1:5.
TEST(DimUnits, ViewScaleOfTheSheetOrItsOverride)
{
    HeapModel cm;
    model_unit_set(cm, u"cm");
    model_scale_set(cm, 5);
    ASSERT_NE(album_fix_entity(cm, 1, 2, 1), nullptr);
    ASSERT_NE(album_fix_entity(cm, 2, 2, 1), nullptr);
    sheet_entity(cm, 1, 2)->scale = 20;
    sheet_entity(cm, 2, 2)->scale = 50;
    sheet_entity(cm, 2, 1)->kind = 1;
    sheet_entity(cm, 2, 1)->scale = 80;
    struct Case {
        int sheet, view, override_sheet;
        double scale;
    };
    // The override wins even when the sheet is 0, and it looks up the same view number on its own
    // sheet. With neither sheet set, the view number is ignored and the project's 5 applies.
    const Case cases[] = {{1, 2, 0, 20}, {1, 2, 2, 50}, {0, 2, 2, 50}, {2, 2, 1, 20},
                          {2, 1, 0, 80}, {0, 2, 0, 5},  {0, 0, 0, 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sheet << " " << c.view << " " << c.override_sheet);
        EXPECT_DOUBLE_EQ(dim_view_scale_get(cm, c.sheet, c.view, c.override_sheet), c.scale / 10);
        EXPECT_DOUBLE_EQ(dim_view_scale_inverse(cm, c.sheet, c.view, c.override_sheet), 10 / c.scale);
        // The length function takes no override sheet, so only rows without one can be compared.
        // For sheet 1, view 2 a length of 3 becomes 3 * 20 / 10 = 6.
        if (c.override_sheet == 0) {  // a length turned into model lengths of the view
            EXPECT_DOUBLE_EQ(dim_len_scaled(cm, 0, 3, c.sheet, c.view), 3 * c.scale / 10);
        }
    }
    // A length kept as it is, or turned into model lengths of view 2 on sheet 2.
    EXPECT_EQ(dim_len_scaled(cm, 1, 3, 2, 2), 3);
    EXPECT_DOUBLE_EQ(dim_len_scaled(cm, 0, 3, 2, 2), 15);
}

TEST(DimKindsStylesUnits, AlbumViewsTurnedAboutNinetyExchangeTheViewAxes)
{
    DimFix f;
    SheetEntity* view = album_fix_entity(f.m, 1, 1, 1);
    ASSERT_NE(view, nullptr);
    ASSERT_NE(album_fix_entity(f.m, 1, 2, -23), nullptr);
    // Fetched again because adding the second entity may have moved the sheet's entities, which
    // would leave the earlier pointer dangling.
    view = sheet_entity(f.m, 1, 1);
    ASSERT_EQ(sheet_entity_dim_records_alloc_at(f.m, 1, 2), 0);
    const DimSelector sel{1, 1, 2, 1};
    struct Row {
        double rotation;
        int kind, expect;
    };
    // Kinds 0 and 1 change places near a quarter turn either way, 90, 100 or 270 degrees, but not
    // at 30 or 180. Kind 2 belongs to no view axis and stays 2.
    for (Row r : {Row{90, 0, 1}, {90, 1, 0}, {100, 1, 0}, {180, 1, 1}, {270, 0, 1}, {90, 2, 2}, {30, 1, 1}}) {
        view->rotation = r.rotation;
        dim_kind_set(f.m, 2, r.kind, 1);
        EXPECT_EQ(dim_kind_for_view(f.m, &sel), r.expect) << r.rotation << " " << r.kind;
    }
    dim_kind_set(f.m, 2, 1, 1);
    const DimSelector model_sel{0, 0, 2, 2};
    EXPECT_EQ(dim_kind_for_view(f.m, &model_sel), -1);  // no such model dimension
}

}  // namespace
