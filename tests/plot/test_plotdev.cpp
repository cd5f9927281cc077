// The plot context's detail-link list and its life from one page to the next.
#include <gtest/gtest.h>

#include "album/albumsheet.h"
#include "model/model.h"
#include "core/memheap.h"
#include "plot/plotdev.h"
#include "plot/plotdxf.h"
#include "plot/plothpgl.h"
#include "plot/plotpdf.h"
#include "support/albumfix.h"
#include "support/failalloc.h"
#include "support/plotrec.h"

#include <tuple>
#include <vector>

namespace {

using Links = std::vector<std::tuple<int, int, int>>;

Links links(const PlotContext* c)
{
    Links v;
    for (int i = 0; i < c->links.count; ++i) {
        const PlotDetailLink& l = c->links.items[i];
        v.emplace_back(l.source_id, l.sheet, l.entity);
    }
    return v;
}

// Sheet 1 holds entities 30, 10 and a detail view of 30; sheet 2 a detail of 10, a detail
// of its own 40 and entity 40.
struct Album : ::testing::Test {
    ProjectModel m{};
    Album()
    {
        const int rows[][4] = {{1, 1, 30, 0}, {1, 2, 10, 0}, {1, 3, 50, 30}, {2, 1, 60, 10}, {2, 2, 70, 40}, {2, 3, 40, 0}};
        for (const auto& r : rows) {
            SheetEntity* e = album_fix_entity(&m, r[0], r[1], 1);
            e->id = r[2], e->detail_source = r[3];
        }
    }
    ~Album() override { model_free_all(&m); }
};

}  // namespace

TEST_F(Album, DetailViewsOfTheSheetsEntitiesAreListedBySource)
{
    plottest::PlotRecorder rec(&m);
    PlotContext* c = rec.context();
    ASSERT_EQ(c->device->begin_page(c, 1), 0);
    EXPECT_EQ(links(c), (Links{{10, 2, 1}, {30, 1, 3}}));
    EXPECT_EQ(c->links.items[2].source_id, 0);  // the closing zero entry
    EXPECT_EQ(c->links.items[2].sheet, 0);
    c->device->end_page(c, 1);
    EXPECT_EQ(c->links.items, nullptr);
    EXPECT_EQ(c->links.count, 0);
    ASSERT_EQ(c->device->begin_page(c, 2), 0);
    EXPECT_EQ(links(c), (Links{{40, 2, 2}}));
}

TEST_F(Album, ASheetWithoutDetailsStillEndsItsListWithZero)
{
    for (int j = 1; j <= 3; ++j) sheet_entity(&m, 2, j)->detail_source = 0;
    plottest::PlotRecorder rec(&m);
    PlotContext* c = rec.context();
    ASSERT_EQ(plotdev_links_build(c, 2), 0);
    ASSERT_NE(c->links.items, nullptr);
    EXPECT_EQ(c->links.count, 0);
    EXPECT_EQ(c->links.items[0].source_id, 0);
}

TEST_F(Album, NoMemoryLeavesTheListEmpty)
{
    plottest::PlotRecorder rec(&m);
    PlotContext* c = rec.context();
    for (int k = 1; k <= 2; ++k) {
        FailAlloc fail(k);
        EXPECT_EQ(plotdev_links_build(c, 1), -1) << k;
        EXPECT_EQ(c->links.items, nullptr) << k;
        EXPECT_EQ(c->links.count, 0) << k;
    }
}

TEST(PlotLinks, PushGrowsByDoublingAndAFailedGrowthKeepsTheList)
{
    PlotDetailLinks list{};
    for (int k = 1; k <= 16; ++k) ASSERT_EQ(plot_links_push(&list, 1, k, 100 + k), 0);
    EXPECT_EQ(list.capacity, 16);
    PlotDetailLink* before = list.items;
    {
        FailAlloc fail(1);
        EXPECT_EQ(plot_links_push(&list, 2, 1, 7), -1);
    }
    EXPECT_EQ(list.items, before);
    EXPECT_EQ(list.count, 16);
    EXPECT_EQ(list.capacity, 16);
    ASSERT_EQ(plot_links_push(&list, 2, 1, 7), 0);
    EXPECT_EQ(list.capacity, 32);
    EXPECT_EQ(list.items[15].entity, 16);
    EXPECT_EQ(list.items[16].source_id, 7);
    EXPECT_EQ(list.items[16].sheet, 2);
    mem_heap_free(list.items);
    // A doubling past what 32 bits can size is refused before any allocation.
    PlotDetailLinks full{0x10000000, 0x10000000, nullptr};
    EXPECT_EQ(plot_links_push(&full, 1, 1, 1), -1);
    EXPECT_EQ(full.count, 0x10000000);
}

// The file devices are paper; a plotter and a PDF page leave out partial views, and none
// of them draws picture files (a bitmap is then not drawn, not even as missing).
TEST(PlotDeviceTables, FileDevicesLeaveOutPartialViewsAndPictureFiles)
{
    const struct {
        const char* what;
        const PlotDevice* d;
        bool partial_views;
    } cases[] = {{"HPGL", plotdev_hpgl(), false}, {"DXF", plotdev_dxf(), true}, {"PDF", plotdev_pdf(), false}};
    for (const auto& c : cases) {
        ASSERT_NE(c.d->kind, nullptr) << c.what;
        EXPECT_EQ(c.d->kind(nullptr), 1) << c.what;
        EXPECT_EQ(c.d->partial_view_element != nullptr, c.partial_views) << c.what;
        EXPECT_EQ(c.d->image_file, nullptr) << c.what;
        EXPECT_NE(c.d->bitmap_element, nullptr) << c.what;
    }
}
