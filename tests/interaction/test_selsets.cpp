// The highlight sets: no repeats, observers told of each change, clearing that empties
// the sets before anyone hears of it, the marker points' out-of-range answers, and the
// renderer's batch of them renewed when points are added or cleared.
#include "interaction/selsets.h"

#include <gtest/gtest.h>

#include <string>

#include <array>
#include <cmath>
#include <vector>

#include "core/liststr.h"
#include "interaction/pickctx.h"
#include "interaction/snapfix.h"
#include "model/change.h"
#include "ogl2/oglbatch.h"
#include "ogl2/oglscene.h"
#include "ogl2/passfix.h"
#include "ogl2/selmarked.h"

namespace {

// Edits the global highlight sets and the model's marker points, then checks what observers heard,
// what the sets hold and what reached the GPU. Each edit that notifies runs `listen`, which
// appends one record to the shared `heard`, so a test clears it before the step whose
// notifications it counts. The sets are reached without a model, so the first fixture frees them
// after each test. The second fixture draws the marker points and reads the vertex buffer back.
struct Heard {
    int kind;
    std::vector<int> indexes;
    int parts_then;  // highlighted parts when the observer ran
};
std::vector<Heard> heard;

// List elements start at items[1], so the copied range is shifted by one: a count of 2 copies
// items[1] and items[2]. The copy lets a test inspect the indexes after the notification has
// returned.
void listen(ProjectModel*, int kind, const IntList* indexes, int32_t*, void*)
{
    heard.push_back({kind, std::vector<int>(indexes->items + 1, indexes->items + indexes->count + 1),
                     sel_marked_sets()->parts.count});
}

// Three separate boxes become parts 1 to 3 with twelve edges each, which fixes the part and edge
// numbers the tests use.
struct HighlightSets : SnapScene {
    void SetUp() override
    {
        SnapScene::SetUp();
        ProjScene s;
        for (int i = 0; i < 3; ++i) s.add_box({200.0 * i, 0, 0}, {100, 100, 100});
        load(s);
        const int32_t all = -1;
        for (int kind : {4, 17}) change_observer_subscribe(model, kind, &all, listen, nullptr);
        // Drops whatever was heard during setup, so that each test counts from zero.
        heard.clear();
    }
    void TearDown() override
    {
        const int32_t all = -1;
        // Unsubscribing comes before the sets are freed because `listen` reads them.
        for (int kind : {4, 17}) change_observer_unsubscribe(model, kind, &all, listen, nullptr);
        sel_sets_free();
        SnapScene::TearDown();
    }
};

}  // namespace

TEST_F(HighlightSets, AddingTwiceKeepsOneEntryAndRemovingTakesItOut)
{
    sel_part_highlight_add(model, 2);
    sel_part_highlight_add(model, 2);
    sel_part_highlight_add(model, 0);  // nothing
    EXPECT_EQ(sel_marked_sets()->parts.count, 1);
    EXPECT_TRUE(sel_part_is_highlighted(2));
    EXPECT_TRUE(view.display.render_flags & RENDER_MARKED);
    // Three calls but two notifications, while the set holds one entry: notifications do not count
    // entries.
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[0].kind, 4);
    EXPECT_EQ(heard[0].indexes, std::vector<int>{2});
    sel_edge_highlight_add(model, 14);
    sel_edge_highlight_add(model, 14);
    EXPECT_EQ(sel_marked_sets()->edges.elements.count, 1);
    // The owning parts run parallel to the edge list, so the same index gives the edge and its
    // part.
    EXPECT_EQ(sel_marked_sets()->edges.parts.items[1], 2);  // edges 13..24 are box 2's
    sel_part_highlight_remove(model, 2);
    sel_edge_highlight_remove(model, 14);
    EXPECT_FALSE(sel_part_is_highlighted(2));
    EXPECT_FALSE(sel_edge_is_highlighted(14));
}

TEST_F(HighlightSets, ClearAllCountsEverythingButObjects)
{
    EXPECT_EQ(sel_sets_clear_all(model), 0);
    EXPECT_TRUE(heard.empty());

    sel_object_highlight_add(model, 5);
    heard.clear();
    EXPECT_EQ(sel_sets_clear_all(model), 0);
    // The object is cleared and its observers are told, although the result is 0.
    ASSERT_EQ(heard.size(), 1u);
    EXPECT_EQ(heard[0].kind, 17);
    EXPECT_FALSE(sel_object_is_highlighted(5));

    sel_part_highlight_add(model, 3);
    sel_part_highlight_add(model, 1);
    heard.clear();
    // Two highlighted parts give 1, so the result is not a number of entries.
    EXPECT_EQ(sel_sets_clear_all(model), 1);
    ASSERT_EQ(heard.size(), 1u);
    // Both parts arrive in one notification, in ascending order although 3 was added first.
    EXPECT_EQ(heard[0].indexes, (std::vector<int>{1, 3}));
    EXPECT_EQ(heard[0].parts_then, 0);  // emptied before the observers ran
    EXPECT_FALSE(view.display.render_flags & RENDER_MARKED);
}

TEST_F(HighlightSets, MarkerPointsOutsideTheListAnswerDefaults)
{
    EXPECT_EQ(sel_marker_point_add(model, 1, 2, 3, 16), 1);
    EXPECT_EQ(sel_marker_point_code(model, 1), 16);
    EXPECT_EQ(sel_marker_point_code(model, 0), 19);
    EXPECT_EQ(sel_marker_point_code(model, 2), 19);
    EXPECT_EQ(std::u16string(sel_marker_point_label(model, 1)), u"") << "points added here carry none";
    EXPECT_EQ(std::u16string(sel_marker_point_label(model, 0)), u"");
    EXPECT_EQ(std::u16string(sel_marker_point_label(model, 2)), u"");
    double x, y, z;
    sel_marker_point_coords(model, 1, &x, &y, &z);
    EXPECT_EQ(z, 3);
    sel_marker_point_coords(model, 5, &x, &y, &z);
    // The variables still held 1, 2 and 3, so a sum of 0 shows that an index outside the list
    // overwrites them.
    EXPECT_EQ(x + y + z, 0);
    // A point stored with a label answers it; its neighbours without one stay empty.
    ASSERT_EQ(list_point_label_append(4, 5, 6, 17, u"P2", &model->interaction.marker_points), 2);
    EXPECT_EQ(sel_marker_point_add(model, 7, 8, 9, 16), 3);
    EXPECT_EQ(std::u16string(sel_marker_point_label(model, 2)), u"P2");
    EXPECT_EQ(std::u16string(sel_marker_point_label(model, 1)), u"");
    EXPECT_EQ(std::u16string(sel_marker_point_label(model, 3)), u"");
    EXPECT_EQ(sel_marker_point_code(model, 2), 17);
    EXPECT_EQ(sel_marker_points_clear(model), 3);
    EXPECT_EQ(sel_marker_points_count(model), 0);
}

// Results are read from element 1 of each array, hence the size of two.
TEST_F(HighlightSets, DirectionPickTurnsResultsIntoPointsOrDirections)
{
    // Edge 1 of box 1 lies on the y axis in the plan's plane.
    const struct {
        const char* what;
        uint64_t flags;
        int edge, code, status;
    } cases[] = {
        {"edge centre", 0x8, 1, 8, 3},
        {"edge", 0x4, 1, 3, 1},
        {"grid point", 0x40, 0, 9, 3},
        {"nothing usable", 0x4000000, 0, -1, 0},
    };
    for (const auto& c : cases) {
        PickResult r{};
        r.flags = c.flags;
        r.edge = c.edge;
        PickContext ctx{};
        ctx.plane_u = 30, ctx.plane_v = 8;
        // Filled with 7 so that a status left unwritten shows up, even where 0 is expected.
        int status[2] = {7, 7}, ids[2] = {7, 7};
        DirectionRecord records[2]{};
        EXPECT_EQ(sel_direction_pick(model, &ctx, &r, 1, status, ids, records, 1), c.code) << c.what;
        EXPECT_EQ(status[1], c.status) << c.what;
        if (c.code == 3) {
            EXPECT_EQ(ids[1], 1);
            EXPECT_TRUE(sel_edge_is_highlighted(1));
            EXPECT_NEAR(records[1].value[2], 90, 1e-9);  // along y
            EXPECT_NEAR(records[1].foot_u, 0, 1e-9);
            // The cursor (30, 8) dropped at right angles onto the line u = 0 lands at (0, 8).
            EXPECT_NEAR(records[1].foot_v, 8, 1e-9);
            // Either sense along the edge is accepted.
            EXPECT_NEAR(std::fabs(records[1].dir[1]), 1, 1e-9);
        } else if (c.code > 0) {
            // Point results carry the context's plane coordinates: even the edge centre case gives
            // (30, 8), not the middle of the edge.
            EXPECT_EQ(records[1].value[0], 30) << c.what;
            EXPECT_EQ(records[1].value[1], 8) << c.what;
        }
    }
}

namespace {

using Points = std::vector<std::array<float, 3>>;

// The renderer uploads the marker points once and draws that batch until it is reset.
struct MarkerBatch : scenegl::PassScene {
    void SetUp() override
    {
        PassScene::SetUp();
        const double eye[3] = {0, 0, 5000}, target[3] = {0, 0, 0};
        look(eye, target, 32);
        prepare();
    }
    void TearDown() override
    {
        ogl2_overlay_reset();
        PassScene::TearDown();
    }
    // Draws the marker points and reads back the world points the uploaded batch holds.
    Points uploaded()
    {
        // Drawing comes first because it is what uploads the points.
        ogl2_marker_points_draw(model(), rect, vt, 1, 4, nullptr);
        const PointBatch& b = ogl2_marker_point_batch();
        std::vector<float> v(size_t(b.counts[2]) * 4);
        // After a clear there is nothing to read, so the buffer is left alone.
        if (!v.empty()) {
            glBindBuffer(GL_ARRAY_BUFFER, b.vertices.name);
            glGetBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(v.size() * sizeof(float)), v.data());
            glBindBuffer(GL_ARRAY_BUFFER, 0);
        }
        Points out;
        // Each vertex takes four floats and the fourth is dropped: two points give eight floats,
        // read at 0 and 4.
        for (size_t i = 0; i < v.size(); i += 4) out.push_back({v[i], v[i + 1], v[i + 2]});
        return out;
    }
};

}  // namespace

// Each check also draws, so the next edit meets a batch already uploaded. Without a renewal the
// second check would still read only (1, 2, 3).
TEST_F(MarkerBatch, AddingAndClearingPointsRenewTheUploadedBatch)
{
    ASSERT_EQ(sel_marker_point_add(model(), 1, 2, 3, 16), 1);
    EXPECT_EQ(uploaded(), (Points{{1, 2, 3}}));
    ASSERT_EQ(sel_marker_point_add(model(), 4, 5, 6, 16), 2);
    EXPECT_EQ(uploaded(), (Points{{1, 2, 3}, {4, 5, 6}}));
    EXPECT_EQ(sel_marker_points_clear(model()), 2);
    EXPECT_EQ(uploaded(), Points{});
    ASSERT_EQ(sel_marker_point_add(model(), 7, 8, 9, 16), 1);
    EXPECT_EQ(uploaded(), (Points{{7, 8, 9}}));
}
