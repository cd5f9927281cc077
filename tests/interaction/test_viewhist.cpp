/*
 * Checks the history of view states, a chain of entries running from oldest to newer with a
 * current position in it. A push reads the time from the tick source, which the fixture replaces
 * with fake_now, so each test decides how far apart its pushes are. The first tests work on a bare
 * ViewHistory; the later ones step through the main view's commands and check that the position
 * and the records change together.
 */
#include "fakeview.h"
#include "model/options.h"
#include "interaction/viewhist.h"
#include "model/model.h"
#include "ui2/insession.h"

#include <gtest/gtest.h>

namespace {

uint32_t fake_now;
uint32_t fake_tick() { return fake_now; }

// The tick source is global, so the fixture swaps it before the test body and puts the former one
// back even after a failure.
struct TickFixture : ::testing::Test {
    ViewTickFn old = view_tick_source_set(fake_tick);
    ~TickFixture() override { view_tick_source_set(old); }
};

// The kind serves as a label: the tests recognise an entry by the kind of its record 0.
ViewRecord record_of_kind(int kind)
{
    ViewRecord r;
    ogl2_view_record_init(&r);
    r.kind = kind;
    return r;
}

// Pushes a state whose view 0 has the kind at time t.
void push(ViewHistory* h, int kind, uint32_t t)
{
    // The time has to be set before the push, which reads it to decide between adding and
    // replacing.
    fake_now = t;
    ViewRecord recs[5];
    for (auto& r : recs) r = record_of_kind(kind);
    ASSERT_EQ(view_history_push_current(h, 1, recs), 0);
}

// The walk starts at the oldest entry and not at the current one, so entries that can still be
// stepped forward to are counted too.
int count(const ViewHistory* h)
{
    int n = 0;
    for (auto* e = h->oldest; e; e = e->newer) ++n;
    return n;
}

}  // namespace

using ViewHistoryTest = TickFixture;

TEST_F(ViewHistoryTest, KeepsTheNewestMaximumEntries)
{
    ViewHistory h;
    view_history_init(&h, 128);
    // One second between pushes keeps the replacement rule out of play, so the 129th push has to
    // drop the entry of kind 1.
    for (int i = 0; i < 129; ++i) push(&h, i + 1, 1000u * (uint32_t)i);
    EXPECT_EQ(count(&h), 128);
    EXPECT_EQ(h.oldest->records[0].kind, 2);  // the first push is gone
    EXPECT_EQ(h.current->records[0].kind, 129);
    view_history_free(&h);
    EXPECT_EQ(h.current, nullptr);
    // A maximum of 0 is raised to 1, so there is always room for the current entry.
    view_history_init(&h, 0);
    EXPECT_EQ(h.maximum, 1);
}

TEST_F(ViewHistoryTest, PushesWithin500msReplaceTheCurrentEntry)
{
    struct Case {
        uint32_t times[4];
        int n;
        int expected;
    } cases[] = {
        {{0, 1000, 1100, 1200}, 4, 2},     // the older entry and the last push
        {{0, 100}, 2, 2},                   // the first entry cannot be stepped back from
        {{1000, 1000}, 2, 2},               // the same tick count is not replaced
        {{5000, 0xfffffff0u, 10}, 3, 3},    // the tick count wrapped: no replacement
        {{0, 1000, 1500, 2000}, 4, 4},      // exactly 500 ms apart: kept
    };
    // In the first case the push at 1000 is added, then those at 1100 and 1200 each replace it,
    // which leaves kinds 1 and 4. Whether a push adds or replaces, its state becomes the current
    // one.
    for (const Case& c : cases) {
        ViewHistory h;
        view_history_init(&h, 128);
        for (int i = 0; i < c.n; ++i) push(&h, i + 1, c.times[i]);
        EXPECT_EQ(count(&h), c.expected) << c.times[1];
        EXPECT_EQ(h.current->records[0].kind, c.n);
        view_history_free(&h);
    }
}

TEST_F(ViewHistoryTest, StepsAndDropsTheNewerEntriesOnPush)
{
    ViewHistory h;
    view_history_init(&h, 128);
    // An empty history answers -2, a history with no entry in that direction -1.
    EXPECT_EQ(view_history_back(&h), -2);
    EXPECT_EQ(view_history_forward(&h), -2);
    push(&h, 1, 0);
    EXPECT_EQ(view_history_back(&h), -1);
    push(&h, 2, 1000);
    push(&h, 3, 2000);
    EXPECT_EQ(view_history_back(&h), 0);
    EXPECT_EQ(view_history_back(&h), 0);
    // Two steps back made kind 1 current, so this push drops kinds 2 and 3 and leaves 1 and 4. The
    // sequence goes on from the current entry, which is why it is 1 and not 3.
    push(&h, 4, 3000);
    EXPECT_EQ(view_history_forward(&h), -1);
    EXPECT_EQ(count(&h), 2);
    EXPECT_EQ(h.current->sequence, 1u);
    view_history_free(&h);
}

TEST_F(ViewHistoryTest, CommandsApplyOrRestoreThePosition)
{
    MainFake main;
    FakeView& v = main.view;
    push(&v.history, 1, 0);
    EXPECT_EQ(ui2_main_view_history_back(), -1);  // one entry: nothing to go back to
    push(&v.history, 2, 1000);
    v.records[0].kind = 2;

    // When the view refuses the records, the step already taken in the history is undone, so the
    // position still matches what is shown.
    v.refuse = 1;
    ViewHistoryEntry* before = v.history.current;
    EXPECT_EQ(ui2_main_view_history_back(), -2);
    EXPECT_EQ(v.history.current, before);
    EXPECT_EQ(v.records[0].kind, 2);

    v.refuse = 0;
    EXPECT_EQ(ui2_main_view_history_back(), 0);
    EXPECT_EQ(v.records[0].kind, 1);
    EXPECT_EQ(v.dirty.back(), VIEW_DIRTY_ALL);
    EXPECT_EQ(ui2_main_view_history_next(), 0);
    EXPECT_EQ(v.records[0].kind, 2);
    EXPECT_EQ(ui2_main_view_history_next(), -1);
}

TEST_F(ViewHistoryTest, ApplyingAnAxonometricEntrySetsTheModelAngles)
{
    FakeView v;
    ViewRecord recs[5];
    for (auto& r : recs) r = record_of_kind(1);
    // Only view 3 is axonometric, so the model's angles must come from that record and not from
    // record 0.
    recs[3].kind = 5;
    recs[3].angle_x = 33;
    recs[3].angle_z = 77;
    ViewHistoryEntry* e;
    ASSERT_EQ(view_history_entry_make(2, recs, &e), 0);
    ASSERT_EQ(view_history_entry_apply(&v, e), 0);
    double ax, az;
    opt_view_angles_get(model_static(), &ax, &az);
    EXPECT_DOUBLE_EQ(ax, 33);
    EXPECT_DOUBLE_EQ(az, 77);
    EXPECT_EQ(v.layout, 2);
    EXPECT_EQ(count(&v.history), 0);  // applying never pushes
    // The entry was made directly and never pushed, so no history owns it and the test frees it.
    view_history_entry_free(e);
}

// The plot view's history keeps copies of its sheet view record under the same 500 ms rule.
TEST_F(ViewHistoryTest, PlotViewHistoryKeepsSheetRecordCopies)
{
    ViewHistory h;
    view_history_init(&h, 128);
    for (int step : {1, 2, 3}) {
        fake_now = 1000u * uint32_t(step);
        // The array is gone after each pass, so the entry read below can hold {2, -2} only if the
        // push copied the bytes.
        const int record[2] = {step, -step};
        ASSERT_EQ(sheet_history_push_current(&h, record, int(sizeof record)), 0);
    }
    EXPECT_EQ(count(&h), 3);
    ASSERT_EQ(view_history_back(&h), 0);
    ASSERT_EQ(h.current->sheet_size, int(2 * sizeof(int)));
    EXPECT_EQ(static_cast<const int*>(h.current->sheet)[0], 2);
    view_history_free(&h);
}
