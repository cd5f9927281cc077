// Album sheets from project files.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "album/albumread.h"
#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "model/model.h"
#include "projfile/pfload.h"
#include "blockfile/bfcontainer.h"
#include "support/loadfix.h"
#include "support/modelfix.h"
#include "support/projscene.h"
#include "support/projwriter.h"
#include "pftest.h"

namespace {

using Model = HeapModel;

int load(ProjectModel* m, const ProjWriter& w, PwOrder order = PwOrder::Little)
{
    return pf_load_unhooked(m, w, order);
}

// Two sheets without entities; own pen counts 30 and 2.
ProjWriter album_scene(int check = 256, bool version = true)
{
    ProjWriter w = projscene_row(2).writer();
    std::vector<int16_t> info4(20, 0);
    info4[7] = 2;
    w.int16s("INFO4", info4);
    if (version) w.int32s("ALBUM_VERSION", {3});
    //            check, ids, frame, file name, date, fold, footer, inner, outer, own pens, header, entities
    w.int32s("ALBUM_INT", {check, 7, 8, 1, 2, 1, 0, 1, 1, 0, 0, 3, 4, 5, 6, 7, 8, 30, 2, 0, 9, 0, 0});
    w.int32s("STIFTFLEX_PFAD", {130, 3});
    std::vector<double> d = {2970, 2100, 8400, 5940};
    for (int k = 0; k < 16; ++k) d.push_back(k);
    for (int p = 0; p < 20; ++p) d.insert(d.end(), {0.5, 0.25, 1});
    d.insert(d.end(), {0.1, 0.2, 0.3, 0.4, 0.5, 0.6});  // sheet 2's two colours
    for (int p = 0; p < 20; ++p) d.push_back(0.35);
    d.insert(d.end(), {0.5, 0.7});
    d.insert(d.end(), {0.8, 0.9, 3.5, 5});
    w.doubles("ALBUM_DOUBLE", d);
    return w;
}

TEST(AlbumRead, SheetsCarryTheirColumns)
{
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        Model m;
        ASSERT_EQ(load(m, album_scene(), order), 0);
        ASSERT_EQ(sheet_count(m), 2);
        const AlbumSheet* a = sheet_get(m, 1);
        EXPECT_EQ(a->id, 7);
        EXPECT_EQ(a->frame_mode, 1);
        EXPECT_EQ(a->footer_pen, 2);  // STIFTFLEX_PFAD 130 wraps to 2
        EXPECT_EQ(sheet_get(m, 2)->footer_pen, 3);
        EXPECT_EQ(a->own_pen_count, 30);
        ASSERT_NE(a->pen_colours, nullptr);
        EXPECT_DOUBLE_EQ(a->pen_colours[20][1], 0.25);
        EXPECT_DOUBLE_EQ(a->pen_colours[21][1], 0);  // only twenty colours are stored
        EXPECT_DOUBLE_EQ(sheet_get(m, 2)->pen_colours[2][0], 0.4);
        EXPECT_DOUBLE_EQ(sheet_get(m, 2)->pen_widths[2], 0.7);
        EXPECT_DOUBLE_EQ(a->paper[0], 2970);
        EXPECT_DOUBLE_EQ(sheet_get(m, 2)->margins[3], 7);
        EXPECT_DOUBLE_EQ(sheet_get(m, 2)->insets[0], 12);
        EXPECT_DOUBLE_EQ(sheet_get(m, 2)->header_height, 5);
        EXPECT_EQ(sheet_header_pen(m, 1), 1);  // stored 0
        EXPECT_EQ(sheet_current_index(m), 2);
    }
}

TEST(AlbumRead, WithoutVersionSheetsStayEmptyAndAWrongCheckEmptiesTheAlbum)
{
    Model a, b;
    ASSERT_EQ(load(a, album_scene(256, false)), 0);
    ASSERT_EQ(sheet_count(a), 2);
    // An empty sheet has no id; the load's id check renumbers and gives it the first.
    EXPECT_EQ(sheet_get(a, 1)->id, 1);
    ASSERT_EQ(load(b, album_scene(255)), 0);
    EXPECT_EQ(sheet_count(b), 0);
}

TEST(AlbumRead, EntityCountsBeyondTheBlockEmptyTheAlbum)
{
    ProjWriter w = album_scene();
    w.remove("ALBUM_INT");
    w.int32s("ALBUM_INT", {256, 7, 8, 1, 2, 1, 0, 1, 1, 0, 0, 3, 4, 5, 6, 7, 8, 30, 2, 0, 9, 1 << 30, 0});
    Model m;
    ASSERT_EQ(load(m, w), 0);
    EXPECT_EQ(sheet_count(m), 0);
}

// Runs missing at the end of ALBUM_INT leave their fields zero and keep the sheets,
// however many of them fail; only a damaged block empties the album.
TEST(AlbumRead, MissingTrailingRunsKeepTheSheets)
{
    const std::vector<int32_t> full = {256, 7, 8, 1, 2, 1, 0, 1, 1, 0, 0, 3, 4, 5, 6, 7, 8, 30, 2, 0, 9, 0, 0};
    for (int failed : {1, 2, 3, 4}) {
        SCOPED_TRACE(failed);
        ProjWriter w = album_scene();
        w.remove("ALBUM_INT");
        w.int32s("ALBUM_INT", std::vector<int32_t>(full.begin(), full.end() - 2 * failed));
        Model m;
        ASSERT_EQ(load(m, w), 0);
        ASSERT_EQ(sheet_count(m), 2);
        EXPECT_EQ(sheet_get(m, 2)->id, 8);
        EXPECT_EQ(sheet_get(m, 2)->entity_count, 0);
    }
}

// A paper that is no size (none, negative, not a number, beyond any printer) leaves
// that sheet with nothing to show or print: it is left out, whichever it is, and the
// other sheet, the model and the rest of the album stay. The load says so once, naming
// the sheet (sheets without a name by their number); with both damaged it names both.
TEST(AlbumRead, APaperThatIsNoSizeLeavesOnlyItsSheetOut)
{
    struct Case {
        const char* what;
        double side;
    } const cases[] = {{"zero", 0}, {"negative", -2970}, {"not a number", std::nan("")},
                       {"infinite", INFINITY}, {"beyond 10 m", 1e300}};
    PfClean clean;
    for (const Case& c : cases)
        for (int slot : {1, 2, 3}) {  // sheet 2's height, sheet 1's width, both
            SCOPED_TRACE(std::string(c.what) + (slot == 1 ? " height of sheet 2" : slot == 2 ? " width of sheet 1" : " both"));
            ProjWriter w = album_scene();
            std::vector<double> d = {2970, 2100, 8400, 5940};
            if (slot != 2) d[3] = c.side;
            if (slot != 1) d[0] = c.side;
            for (int k = 0; k < 16; ++k) d.push_back(k);
            w.remove("ALBUM_DOUBLE");
            w.doubles("ALBUM_DOUBLE", d);
            Model m;
            dlg_messages_clear();
            std::u16string path;
            EXPECT_EQ(pf_load(m, w, PwOrder::Little, &path), 0);
            EXPECT_EQ(m->parts.count, 2) << "the model is read";
            ASSERT_EQ(pf_messages().size(), 1u);
            EXPECT_EQ(pf_messages()[0].text,
                      u"File is corrupt:\n" + path + (slot == 1 ? u"\n2" : slot == 2 ? u"\n1" : u"\n1, 2"));
            EXPECT_EQ(album_damaged_sheet_name(m)[0], 0) << "said once";
            if (slot == 3) {
                EXPECT_EQ(sheet_count(m), 0);
                continue;
            }
            ASSERT_EQ(sheet_count(m), 1) << "the intact sheet stays";
            const AlbumSheet* kept = sheet_get(m, 1);
            EXPECT_EQ(kept->id, slot == 1 ? 7 : 8);
            EXPECT_DOUBLE_EQ(kept->paper[0], slot == 1 ? 2970 : 2100);
            EXPECT_EQ(kept->own_pen_count, slot == 1 ? 30 : 2) << "its own columns";
            EXPECT_EQ(sheet_current_index(m), 1) << "the sheet left is shown";
        }
    Model m;
    ASSERT_EQ(load(m, album_scene()), 0) << "the largest paper of the scene is a size";
    EXPECT_EQ(sheet_count(m), 2);
}

}  // namespace
