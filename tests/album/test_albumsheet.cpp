/*
 * Checks the sheets of an album and the entities on them: how stored values read back, which
 * defaults stand in for bad pens, sheets and entities, and who owns the memory. The Page tests
 * share one prepared sheet, whose pens and margins differ from the model's values so that the
 * source of a result shows. The other tests build their own model and free it at the end. Several
 * drive the arrays directly through growth, shrinking and failed allocations, where a slip would
 * leak or free twice.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "annotation/textparams.h"
#include "annotation/texttab.h"
#include "annotation/textview.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetentget.h"
#include "annotation/dimtab.h"
#include "annotation/textextent.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/model.h"
#include "model/options.h"
#include "support/albumfix.h"
#include "support/failalloc.h"

#include <algorithm>
#include <string>
#include <vector>

namespace {

// Sheet 1: A4 landscape in plot units, margins 400/200/400/200, insets 100 each, a
// width and colour table for its first 3 pens. The model's pens 1..128 are pen / 10 mm.
struct Page : ::testing::Test {
    // The constructor takes s once for its own set-up; the test that adds more sheets asks
    // sheet_get again for each access.
    ProjectModel m{};
    AlbumSheet* s = nullptr;
    Page()
    {
        album_sheet_add(&m);
        s = sheet_get(&m, 1);
        s->paper[0] = 11880, s->paper[1] = 8400;
        const double margins[4] = {400, 200, 400, 200};
        // Margins count from the paper's edges and insets from the margins, both in plot units.
        for (int k = 0; k < 4; ++k) s->margins[k] = margins[k], s->insets[k] = 100;
        // Both tables have room for SHEET_PEN_SLOTS pens, but own_pen_count decides how many of
        // them count as the sheet's own.
        s->pen_widths = static_cast<double*>(mem_heap_calloc(SHEET_PEN_SLOTS, sizeof(double)));
        s->pen_colours = static_cast<double(*)[3]>(mem_heap_calloc(SHEET_PEN_SLOTS, sizeof(double[3])));
        s->own_pen_count = 3;
        // Model widths (0.1, 0.2, 0.3) and sheet widths (2, 4, 6) differ for the same pen, so a
        // width tells which table it came from.
        for (int p = 1; p <= 128; ++p) m.appearance.pens.width[p] = p / 10.0;
        for (int p = 1; p <= 3; ++p) sheet_set_pen_width(&m, 1, p, 2.0 * p);
    }
    ~Page() override { model_free_all(&m); }
    // The result starts at -1 in all four places, so a getter that writes nothing is told apart
    // from one that writes zeros.
    std::vector<double> rect(void (*get)(ProjectModel*, int, double*), int sheet = 1)
    {
        std::vector<double> r(4, -1.0);
        get(&m, sheet, r.data());
        return r;
    }
};

}  // namespace

TEST_F(Page, PenWidthsComeFromTheSheetUpToItsOwnCount)
{
    // Pen 4 lies past the sheet's three pens and takes the model's 4 / 10 = 0.4. Numbers outside
    // 1..128 read as pen 1, and they do so before the table is chosen: 200 gives the sheet's 2.0,
    // not the model's 0.1.
    const struct {
        int pen;
        double width;
    } rows[] = {{1, 2.0}, {3, 6.0}, {4, 0.4}, {200, 2.0}, {0, 2.0}, {-5, 2.0}};
    for (const auto& r : rows) EXPECT_DOUBLE_EQ(sheet_pen_width(&m, 1, r.pen), r.width) << r.pen;
    EXPECT_DOUBLE_EQ(sheet_pen_width(&m, 9, 4), 0.4);  // no sheet: the model's pen
}

TEST_F(Page, PenColoursAndTheirBounds)
{
    double r = 0, g = 0, b = 0;
    // Sheet 7 does not exist, and the answer is a middle grey rather than untouched variables.
    sheet_pen_colour(&m, 7, 2, &r, &g, &b);
    EXPECT_EQ(std::vector<double>({r, g, b}), std::vector<double>({0.5, 0.5, 0.5}));
    sheet_set_pen_colour(&m, 1, 2, 0.1, 0.2, 0.3);
    // One component above 1 refuses the whole colour, so red stays 0.1 instead of being clamped to
    // 1.
    sheet_set_pen_colour(&m, 1, 2, 1.2, 0.2, 0.3);  // out of range: ignored
    sheet_set_pen_colour(&m, 1, 0, 0.7, 0.7, 0.7);  // pen 0 is pen 1
    sheet_pen_colour(&m, 1, 2, &r, &g, &b);
    EXPECT_EQ(std::vector<double>({r, g, b}), std::vector<double>({0.1, 0.2, 0.3}));
    // Reading bounds the pen as setting does: -3 becomes pen 1, which the call for pen 0 has set
    // to 0.7.
    sheet_pen_colour(&m, 1, -3, &r, &g, &b);
    EXPECT_EQ(r, 0.7);
}

TEST_F(Page, RectanglesFollowTheFrameMode)
{
    // Left, low, right and high edge: 11880 - 400 = 11480 and 8400 - 200 = 8200, and the inner
    // rectangle lies another 100 inside on each side.
    const std::vector<double> margin{400, 200, 11480, 8200}, inner{500, 300, 11380, 8100};
    EXPECT_EQ(rect(sheet_margin_rect), margin);
    EXPECT_EQ(rect(sheet_inner_rect), inner);
    // Only mode 1 draws inside the insets; 0 and 2 both use the margin rectangle.
    for (int mode : {0, 2}) {
        sheet_set_frame_mode(&m, 1, mode);
        EXPECT_EQ(rect(sheet_drawing_area), margin) << mode;
    }
    sheet_set_frame_mode(&m, 1, 1);
    EXPECT_EQ(rect(sheet_drawing_area), inner);
    EXPECT_EQ(rect(sheet_drawing_area, 4), std::vector<double>(4, -1.0));  // a bad sheet writes nothing
    std::vector<double> r = margin;
    // A4 is 297 mm wide, so 11880 units make 40 to the millimetre and the 80 units are half of the
    // 4 mm pen. Each edge moves by 84: 400 becomes 484 and 11480 becomes 11396.
    sheet_rect_inset_by_pen(&m, 1, 2, r.data());  // 4 mm: 80 units, plus 4
    EXPECT_EQ(r, (std::vector<double>{484, 284, 11396, 8116}));
}

TEST_F(Page, PrinterSettingsAreCopiedBothWays)
{
    uint8_t block[48] = {};
    block[36] = 40, block[38] = 8;
    // held must start zeroed, because each copy first frees what the target already holds.
    SheetPrinterSettings given{block, 48}, held{};
    sheet_set_printer(&m, 0, u"none", &given);  // the pseudo-sheet keeps no printer
    sheet_printer_settings_copy(&m, 1, &held);
    EXPECT_EQ(held.bytes, nullptr);
    sheet_set_printer(&m, 1, u"Plotter", &given);
    sheet_printer_settings_copy(&m, 1, &held);
    ASSERT_EQ(held.size, 48);
    EXPECT_EQ(held.bytes[36], 40);
    char16_t name[SHEET_TEXT_UNITS];
    sheet_printer_name_copy(&m, 1, name);
    EXPECT_EQ(std::u16string(name), u"Plotter");
    // Null settings drop the stored block while the name is replaced, so the next copy leaves held
    // empty and the test has nothing to free.
    sheet_set_printer(&m, 1, u"Other", nullptr);
    sheet_printer_settings_copy(&m, 1, &held);  // frees the previous copy
    EXPECT_EQ(held.bytes, nullptr);
}

// Sheets 1..3 with ids 5, 9, 5: lookups search from the last sheet, switches and pens
// answer their stored value or their fixed default.
TEST_F(Page, LookupsAndStoredSwitches)
{
    album_sheet_add(&m);
    album_sheet_add(&m);
    const int ids[] = {5, 9, 5};
    for (int k = 1; k <= 3; ++k) sheet_set_id(&m, k, ids[k - 1]);
    // Sheets 1 and 3 share id 5, and the search from the end finds 3.
    EXPECT_EQ(sheet_index_by_id(&m, 5), 3);
    EXPECT_EQ(sheet_index_by_id(&m, 9), 2);
    EXPECT_EQ(sheet_index_by_id(&m, 4), 0);
    sheet_make_current(&m, 2);
    EXPECT_EQ(model_current_sheet_id_get(&m), 9);  // the id is kept, not the index
    EXPECT_EQ(sheet_current_index(&m), 2);
    // The current sheet is stored as an id, so a sheet with id 0 could not be found again. Both
    // this call and the one for missing sheet 8 leave sheet 2 current.
    sheet_set_id(&m, 1, 0);
    sheet_make_current(&m, 1);  // a sheet without id changes nothing
    sheet_make_current(&m, 8);
    EXPECT_EQ(sheet_current_index(&m), 2);

    // Only a stored 1 means raster; other non-zero values do not count as true.
    const struct {
        int stored, raster;
    } raster[] = {{1, 1}, {2, 0}, {0, 0}, {-1, 0}};
    for (const auto& r : raster) {
        sheet_get(&m, 2)->print_as_raster = r.stored;
        EXPECT_EQ(sheet_print_as_raster(&m, 2), r.raster) << r.stored;
    }
    // Zero and negative pens read as 1, while a missing sheet reads 0, so the two cases stay
    // distinct.
    const struct {
        int stored, pen;
    } header[] = {{0, 1}, {-4, 1}, {7, 7}};
    for (const auto& h : header) {
        sheet_set_header_pen(&m, 3, h.stored);
        EXPECT_EQ(sheet_header_pen(&m, 3), h.pen) << h.stored;
    }
    EXPECT_EQ(sheet_header_pen(&m, 4), 0);
    // The pseudo-sheet answers no grid even when its record holds 50.
    sheet_get(&m, 0)->grid = 50, sheet_get(&m, 2)->grid = 50;
    EXPECT_EQ(sheet_grid(&m, 0), 0.0);
    EXPECT_EQ(sheet_grid(&m, 2), 50.0);
    sheet_set_footer_pen(&m, 4, 3);  // a bad index stores nothing and answers 0
    EXPECT_EQ(sheet_footer_pen(&m, 4), 0);
    // Callers print the copy as it is: a bad index gives an empty name, never stale bytes.
    str_copy_bounded(sheet_get(&m, 2)->name, u"Fronts", SHEET_TEXT_UNITS);
    char16_t name[8] = u"stale";
    sheet_name_copy(&m, 2, name, 8);
    EXPECT_EQ(std::u16string(name), u"Fronts");
    std::copy_n(u"stale", 6, name);
    sheet_name_copy(&m, 4, name, 8);
    EXPECT_EQ(std::u16string(name), u"");
}

TEST(SheetEntityCache, StaleExtentsAreComputedAndStayStale)
{
    ProjectModel m{};
    // The fixture leaves the extents stale, so asking for the rectangle has to measure the text.
    SheetEntity* text = album_fix_entity(&m, 1, 1, -10);
    SheetEntity* view = album_fix_entity(&m, 1, 2, 1);
    text->text_height = 10;
    str_set_copy(&text->text, u"M");
    double r[4];
    sheet_entity_extents_rect(&m, 1, 1, r);
    // The annotation side's text box of the element.
    double box[8];
    text_box_corners(box, 0, text->text_anchor, 10, u"M", text->font, 0, text->text_block_width, 0, 0, 1.0, 0, 0,
                     nullptr);
    // The box holds x, y pairs, so 1 and 5 are the heights of opposite corners; fabs keeps the
    // check free of the corner order.
    EXPECT_NEAR(r[3] - r[1], std::fabs(box[5] - box[1]), 1e-9);
    // Asking computes the rectangle but does not mark the stored extents valid.
    EXPECT_FALSE(text->extents_valid);
    // The corners (5, 9) and (1, 3) come in falling order and are stored with the smaller values
    // first.
    sheet_entity_set_extents(&m, 1, 2, 5, 9, 1, 3);
    sheet_entity_extents_rect(&m, 1, 2, r);
    EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{1, 3, 5, 9}));
    EXPECT_TRUE(view->extents_valid);
    // A missing entity gives a unit square, not an empty rectangle, so a width or height taken
    // from it is never zero.
    sheet_entity_extents_rect(&m, 1, 7, r);
    EXPECT_EQ(std::vector<double>(r, r + 4), (std::vector<double>{0, 0, 1, 1}));
    model_free_all(&m);
}

TEST(SheetEntityCache, RefreshClearsEveryFrameCorner)
{
    ProjectModel m{};
    const double quad[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    album_fix_entity(&m, 1, 1, 1);
    album_fix_entity(&m, 2, 1, -10);
    album_fix_entity(&m, 2, 2, 5);
    for (auto [s, e] : {std::pair{1, 1}, {2, 1}, {2, 2}}) sheet_entity_set_corners(&m, s, e, quad);
    EXPECT_TRUE(sheet_entity_corners_valid(&m, 2, 2));
    // One call has to reach entities of different kinds on more than one sheet.
    model_album_views_refresh(&m);
    for (auto [s, e] : {std::pair{1, 1}, {2, 1}, {2, 2}}) EXPECT_FALSE(sheet_entity_corners_valid(&m, s, e));
    model_free_all(&m);
}

TEST(AlbumArrays, GrowByDoublingAndShrinkByHalvesFrom64)
{
    AlbumSheet* sheets = nullptr;
    // last is the index of the last slot, so the array has last + 1 slots, and one sheet already
    // brings the minimum of 32.
    int32_t last = 0;
    ASSERT_EQ(album_sheets_resize(&sheets, &last, 1), 0);
    EXPECT_EQ(last + 1, 32);
    // Each row starts from the slots the row before left. At 64 slots, 16 sheets stay but 15,
    // below a quarter, halve them; 32 is the floor until 0 frees the array.
    const struct {
        int n, slots;
    } steps[] = {{40, 64}, {16, 64}, {15, 32}, {200, 256}, {9, 32}, {30, 32}, {0, 0}};  // 256 -> 128 -> 64 -> 32
    for (const auto& s : steps) {
        ASSERT_EQ(album_sheets_resize(&sheets, &last, s.n), 0) << s.n;
        EXPECT_EQ(sheets ? last + 1 : 0, s.slots) << s.n;
    }
    SheetEntity* entities = nullptr;
    last = 0;
    // A count too large to allocate and an allocation that fails have different codes, and in both
    // cases the array stays null.
    EXPECT_EQ(sheet_entities_resize(&entities, &last, 2147483647), -8002);
    {
        FailAlloc fail(1, true);
        EXPECT_EQ(sheet_entities_resize(&entities, &last, 3), -8001);
    }
    EXPECT_EQ(entities, nullptr);
}

TEST(AlbumArrays, TheFirstSheetBringsThePseudoSheet)
{
    ProjectModel m{};
    // A counter that does not start at 0 shows that the pseudo-sheet's entity takes the next id,
    // 8.
    m.album.last_entity_id = 7;
    ASSERT_EQ(album_sheet_add(&m), 1);
    const SheetEntity* zero = sheet_entity(&m, 0, 0);
    ASSERT_NE(zero, nullptr);
    EXPECT_EQ(zero->id, 8);
    EXPECT_EQ(zero->scale, 1.0);
    EXPECT_EQ(zero->text_anchor, 3);
    EXPECT_EQ(zero->layers[256], '1');
    // The entity in slot 0 is not counted; real entities start at 1.
    EXPECT_EQ(sheet_entity_count(&m, 0), 0);
    EXPECT_EQ(album_sheet_add(&m), 2);
    EXPECT_EQ(m.album.last_entity_id, 8);  // only the first sheet makes one
    model_free_all(&m);
}

TEST(AlbumArrays, NewEntityTextsStartFromThePlotSheetTextOptions)
{
    ProjectModel m{};
    // The options must be set before the sheet is added, since they are copied into entity 0 when
    // it is made.
    opt_plot_sheet_font_name_set(&m, u"Courier New");
    opt_plot_sheet_pen_set(&m, 5);
    opt_plot_sheet_font_height_set(&m, 2.5);
    opt_plot_sheet_font_ratio_set(&m, 0.8);
    opt_plot_sheet_bold_set(&m, 0);
    opt_plot_sheet_italic_set(&m, 1);
    ASSERT_EQ(album_sheet_add(&m), 1);
    const SheetEntity* e = sheet_entity(&m, 0, 0);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(std::u16string(e->font), u"Courier New");
    EXPECT_EQ(e->text_pen, 5);
    EXPECT_EQ(e->text_height, 2.5);
    EXPECT_EQ(e->width_value, 0.8);
    EXPECT_EQ(e->style, 0x8);  // italic only
    EXPECT_GT(e->text_block_width, 0);
    EXPECT_EQ(e->text_block_width, text_reference_width(u"Courier New", 2.5, 0.8));
    model_free_all(&m);
}

TEST(AlbumArrays, AMovedSheetOwnsItsEntitiesAloneAndFreeingEmptiesTheAlbum)
{
    ProjectModel m{};
    album_fix_entity(&m, 2, 3, -10)->id = 42;
    // The target comes first: sheet 2's record moves into slot 1. The source must lose its
    // pointer, or album_free would free the same entities through both slots.
    sheet_record_move(sheet_get(&m, 1), sheet_get(&m, 2));
    EXPECT_EQ(sheet_get(&m, 2)->entities, nullptr);
    EXPECT_EQ(sheet_entity_id(&m, 1, 3), 42);
    sheet_slot_clear(&m, 1000);  // beyond the array: nothing
    album_free(&m);  // the moved array is freed once
    EXPECT_EQ(sheet_count(&m), 0);
    EXPECT_EQ(sheet_get(&m, 0), nullptr);
    EXPECT_EQ(m.album.last_entity_id, 0);
    EXPECT_EQ(album_sheet_add(&m), 1);  // the album starts again from empty
    model_free_all(&m);
}

// A failed allocation leaves none of the three dimension records, and a record that
// already held data releases it (the sanitizer build sees a leak otherwise).
TEST(AlbumArrays, DimensionRecordsComeAsASetOrNotAtAll)
{
    ProjectModel m{};
    SheetEntity* e = album_fix_entity(&m, 1, 1, -23);
    e->dim = static_cast<DimRecord*>(mem_heap_calloc(1, sizeof(DimRecord)));
    // The list inside the old record is a second allocation, so releasing the record alone would
    // still leak.
    ASSERT_GT(list_int0_append(5, &e->dim->dep_parts), 0);
    {
        // The block ends the injected failure before the next call, which has to succeed from the
        // emptied state.
        FailAlloc fail(2);
        EXPECT_EQ(sheet_entity_dim_records_alloc_at(&m, 1, 1), -1);
    }
    EXPECT_EQ(e->dim, nullptr);
    EXPECT_EQ(e->draw, nullptr);
    EXPECT_EQ(e->text_slots, nullptr);
    EXPECT_EQ(sheet_entity_dim_records_alloc_at(&m, 1, 1), 0);
    EXPECT_NE(sheet_entity_dim_record3(&m, 1, 1), nullptr);
    EXPECT_EQ(sheet_entity_dim_records_alloc_at(&m, 1, 9), -1);
    model_free_all(&m);
}
