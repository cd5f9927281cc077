// Small model helpers: point-valued attributes, synchronisation values, file titles,
// the unit's view factor and the planar distance.
#include "model/modelhelp.h"

#include "attributes/attrpart.h"
#include "attributes/attrstore.h"
#include "core/list.h"
#include "model/attrdlghook.h"
#include "model/auxpoints.h"
#include "model/entityids.h"
#include "model/header.h"
#include "model/loadblocks.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/viewhook.h"
#include "support/framefix.h"
#include "support/projwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct ModelHelp : ::testing::Test {
    ProjectModel m{};
    ~ModelHelp() override { model_free_all(&m); }
};

// Three doubles of one id with a role in the type word.
void add_triple(AttrStore* s, int entity, int key, int role, double x, double y, double z)
{
    for (double v : {x, y, z}) attrstore_add_double(s, entity, key, 0, v, role);
}

std::vector<double> values(AttrStore* s, int entity, int key)
{
    std::vector<double> out;
    for (int n = 1; n <= 3; ++n) {
        double v = 0;
        attrstore_get_double_at(s, entity, key, n, &v);
        out.push_back(v);
    }
    return out;
}

TEST_F(ModelHelp, PositionsMoveAndDirectionsOnlyTurn)
{
    ASSERT_GT(model_part_append(&m, 1, 0, 1, 0), 0);
    AttrStore* s = attrstore_of_kind(&m, 4);
    add_triple(s, 1, 7, 2, 1, 0, 0);
    add_triple(s, 1, 8, 3, 1, 0, 0);
    const double shift[3] = {1, 2, 3};
    model_attr_points_shift(&m, 4, 1, shift);
    EXPECT_EQ(values(s, 1, 7), (std::vector<double>{2, 2, 3}));
    EXPECT_EQ(values(s, 1, 8), (std::vector<double>{1, 0, 0}));
    // 90 degrees about z around (5, 0, 0).
    const double turn[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const Point3 pivot{5, 0, 0};
    model_attr_points_apply(&m, 4, 1, &pivot, turn, 0);
    EXPECT_EQ(values(s, 1, 7), (std::vector<double>{3, -3, 3}));
    EXPECT_EQ(values(s, 1, 8), (std::vector<double>{0, 1, 0}));
}

// In local coordinates the turn happens in the project's own system (origin (100, 0, 0),
// turned 90 degrees about z): a stretch of local x is a stretch of world y there.
struct ModelHelpLocal : ModelWithFrame {};

TEST_F(ModelHelpLocal, InLocalPointsTurnInTheLocalSystem)
{
    ASSERT_GT(model_part_append(&model, 1, 0, 1, 0), 0);
    ASSERT_GT(model_part_append(&model, 1, 0, 1, 0), 0);
    turn_frame();
    AttrStore* s = attrstore_of_kind(&model, 4);
    const double stretch[9] = {2, 0, 0, 0, 1, 0, 0, 0, 1};
    const Point3 pivot{0, 0, 0};
    const struct {
        const char* what;
        int in_local;
        std::vector<double> position, direction;
    } rows[] = {{"world", 0, {200, 1, 0}, {0, 1, 0}}, {"local", 1, {100, 2, 0}, {0, 2, 0}}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.what);
        attrstore_entity_clear(s, 2);
        add_triple(s, 2, 7, 2, 100, 1, 0);
        add_triple(s, 2, 8, 3, 0, 1, 0);
        model_attr_points_apply(&model, 4, 2, &pivot, stretch, r.in_local);
        EXPECT_EQ(values(s, 2, 7), r.position);
        EXPECT_EQ(values(s, 2, 8), r.direction);
    }
}

// The objects' attributes open in the dialog for kind 17 in place (mode 1), and every
// view is redrawn after it; an empty list opens nothing.
TEST_F(ModelHelp, AttributeOnlyObjectsOpenTheirDialogThenRedraw)
{
    static std::vector<std::string> calls;
    calls.clear();
    const AttrDialogHook old_dialog = model_attr_dialog_hook_set([](ProjectModel*, const IntList* l, int kind, int mode) {
        calls.push_back("dialog " + std::to_string(kind) + " " + std::to_string(mode) + " " +
                        std::to_string(l->count ? l->items[l->count] : 0));
        return 1;
    });
    static const ModelViewHooks hooks{[](ProjectModel*) { calls.push_back("redraw"); }, nullptr, nullptr,
                                      nullptr,          nullptr,                         nullptr, nullptr};
    const ModelViewHooks* old_views = model_view_hooks_set(&hooks);
    IntList objects{};
    model_ngos_attributes_edit(&m, &objects);
    EXPECT_TRUE(calls.empty());
    list_int_append(3, &objects);
    list_int_append(5, &objects);
    model_ngos_attributes_edit(&m, &objects);
    EXPECT_EQ(calls, (std::vector<std::string>{"dialog 17 1 5", "redraw"}));
    list_int_free(&objects);
    model_attr_dialog_hook_set(old_dialog);
    model_view_hooks_set(old_views);
}

TEST_F(ModelHelp, SmallHelpers)
{
    char16_t title[8];
    EXPECT_EQ(model_file_title(u"C:\\dir\\plan.obx", title, 8), -1);  // does not fit
    EXPECT_EQ(model_file_title(u"C:\\dir\\a.obx", title, 8), 0);
    EXPECT_EQ(std::u16string(title), u"a.obx");
    EXPECT_EQ(model_file_title(u"/dir/", title, 8), -1);
    model_unit_set(&m, u"mm");
    EXPECT_DOUBLE_EQ(model_unit_view_factor(&m), 250.0);
    model_unit_set(&m, u"m");
    EXPECT_DOUBLE_EQ(model_unit_view_factor(&m), 0.25);
    const double a[2] = {0, 0}, b[2] = {3, 4};
    EXPECT_DOUBLE_EQ(model_point_dist2d(a, b), 5.0);
    EXPECT_EQ(model_point_dist2d(b, b), 0.0);
    // An opened file has no cloud connection; a record without a name reads as "".
    EXPECT_EQ(model_cloud_record(&m), nullptr);
    EXPECT_EQ(std::u16string(model_cloud_text(model_cloud_record(&m))), u"");
    CloudRecord unnamed{};
    EXPECT_EQ(std::u16string(model_cloud_text(&unnamed)), u"");
}

TEST_F(ModelHelp, SyncValuesAndLoadFlags)
{
    ProjWriter w;
    w.int64s("SYNC_REVISION", {int64_t(1) << 40});
    w.int32s("SYNC_MAX_PIDS", {5, 6});
    PwOpened f(w, PwOrder::Big);
    EXPECT_EQ(model_sync_read(f.stream, &m, f.r()), 0);
    EXPECT_EQ(model_sync_revision(&m), int64_t(1) << 40);
    EXPECT_EQ(m.header.sync_last_ids[2], 6);
    EXPECT_EQ(m.header.sync_last_ids[3], 0);
    ProjWriter none;
    none.int64s("SYNC_REVISION", {3});
    PwOpened g(none, PwOrder::Little);
    EXPECT_EQ(model_sync_read(g.stream, &m, g.r()), 1);
    EXPECT_EQ(model_sync_revision(&m), int64_t(1) << 40);
    model_read_complete_set(&m, 1);
    model_loaded_flag_set(&m, 1);
    EXPECT_EQ(model_read_complete(&m), 1);
    EXPECT_EQ(model_loaded_flag(&m), 1);
    model_tables_free(&m);
    EXPECT_EQ(model_loaded_flag(&m), 0);
}

}  // namespace

TEST(AuxTables, PointsByIdLinesByIndexAndTheirCounters)
{
    ProjectModel* m = nullptr;
    ASSERT_EQ(model_create(&m, 0), 0);
    ASSERT_EQ(model_auxpoints_resize(m, 3), 0);
    model_auxpoint_id_set(m, 2, 40);
    model_auxpoint_id_set(m, 3, 40);
    EXPECT_EQ(model_auxpoint_index_from_id(m, 40), 2);  // the first with the id
    EXPECT_EQ(model_auxpoint_index_from_id(m, 0), 0);
    EXPECT_EQ(model_entity_index_from_id(m, 31, 40), 2);
    EXPECT_EQ(model_entity_count(m, 31), 3);
    model_entity_last_id_set(m, 31, 41);
    EXPECT_EQ(model_auxpoint_last_id(m), 41);
    // An index outside 1..3 (a pick result names any) reads nothing and writes nothing.
    m->aux.points[3].x = 7;
    for (int bad : {0, -1, 4, 1 << 30}) {
        double x = -1, y = -1, z = -1;
        model_auxpoint_coords(m, bad, &x, &y, &z);
        EXPECT_EQ(x, 0) << bad;
        EXPECT_EQ(z, 0) << bad;
        model_auxpoint_flag_set(m, bad, 1);
        model_auxpoint_id_set(m, bad, 99);
        EXPECT_EQ(model_auxpoint_id(m, bad), 0) << bad;
    }
    double x = 0, y = 0, z = 0;
    model_auxpoint_coords(m, 3, &x, &y, &z);
    EXPECT_EQ(x, 7);
    EXPECT_EQ(model_auxpoint_index_from_id(m, 99), 0);

    // Lines: the id is the index whether or not the line exists; the counter is the count.
    EXPECT_EQ(model_entity_index_from_id(m, 36, 5), 5);
    ASSERT_EQ(model_auxlines_resize(m, 2), 0);
    EXPECT_EQ(model_entity_last_id(m, 36), 2);
    IntPairList pairs{}, out{};
    list_intpair_append(40, 41, &pairs);
    ASSERT_EQ(model_auxline_points_set(m, 2, &pairs), 0);
    EXPECT_EQ(model_auxline_points_get(m, 1, &out), 0);
    EXPECT_EQ(out.count, 0);  // an empty line leaves the out list as it was
    ASSERT_EQ(model_auxline_points_get(m, 2, &out), 0);
    ASSERT_EQ(out.count, 1);
    list_intpair_free(&pairs);
    list_intpair_free(&out);
    model_release(m);
}
