#include "model/model.h"

#include "core/memheap.h"
#include "core/str.h"
#include "model/change.h"
#include "model/options.h"
#include "model/worldtab.h"
#include "attributes/attrstore.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

std::vector<int32_t> g_project_flags;

void record_project(ProjectModel*, int kind, const IntList*, int32_t* flags, void*)
{
    if (kind == 18) g_project_flags.push_back(*flags);
}

} // namespace

TEST(ModelLife, CreateGivesOneReferenceOrOutOfMemory)
{
    ProjectModel* model = nullptr;
    {
        FailAlloc f(1);
        EXPECT_EQ(model_create(&model, 0), -8001);
        EXPECT_EQ(model, nullptr);
    }
    ASSERT_EQ(model_create(&model, 1), 0);
    EXPECT_EQ(model->refcount, 1);
    EXPECT_EQ(model_part_count(model), 0);
    EXPECT_EQ(model->header.history.count, 1);  // the defaults stamp the new document
    model_release(model);                     // freed here, or LeakSanitizer reports it
}

TEST(ModelLife, RetainAndReleaseFreeAtZeroOnly)
{
    ProjectModel* model = nullptr;
    ASSERT_EQ(model_create(&model, 0), 0);
    ASSERT_GE(model_part_append(model, 1, 0, 1, 0), 1);
    model_retain(model);
    EXPECT_EQ(model->refcount, 2);
    model_release(model);
    EXPECT_EQ(model->refcount, 1);
    EXPECT_EQ(model_part_count(model), 1);
    model_release(model);
}

TEST(ModelLife, TheStaticInstanceAndZeroCountsAreNeverReleased)
{
    ProjectModel* s = model_static();
    model_retain(s);
    model_release(s);
    model_release(s);
    EXPECT_EQ(s->refcount, 0);

    ProjectModel local{};
    model_retain(&local);
    model_release(&local);
    EXPECT_EQ(local.refcount, 0);
    model_release(nullptr);
    model_retain(nullptr);
}

TEST(ModelLife, FreeAllOfAZeroRecordLeavesItZero)
{
    ProjectModel a{};
    model_free_all(&a);
    ProjectModel zero{};
    EXPECT_EQ(std::memcmp(static_cast<void*>(&a), static_cast<void*>(&zero), sizeof a), 0);
}

TEST(ModelLife, FreeAllReleasesEverythingAndZeroes)
{
    ProjectModel model{};
    model_defaults_load(&model, 1);
    for (int k = 0; k < 60; ++k) ASSERT_GE(model_part_append(&model, 1, 0, 1, 0), 1);
    ASSERT_GE(model_part_point_append(&model, 0, 1, 2, 3, 0), 1);
    attr_part_name_set(&model, 3, u"Shelf");
    model_free_all(&model);
    ProjectModel zero{};
    EXPECT_EQ(std::memcmp(static_cast<void*>(&model), static_cast<void*>(&zero), sizeof model), 0);
}

TEST(ModelLife, ResetGivesANewNamedDocumentAndNotifiesResetThenReplaced)
{
    ProjectModel model{};
    ASSERT_EQ(model_part_append(&model, 1, 0, 1, 0), 1);
    model_doc_name_set(&model, u"/home/u/plans/Kitchen.omo", nullptr);
    int32_t mask = 0x41;
    ASSERT_EQ(change_observer_subscribe(&model, 18, &mask, record_project, nullptr), 0);
    g_project_flags.clear();
    // The per-run toggles of the last document.
    opt_show_position_numbers_set(&model, 1);
    opt_points_flag_set(&model, 1);
    for (int i = 1; i <= 11; ++i) opt_view_toggle_setters[i](&model, 1);

    model_reset(&model, 0, 1);

    EXPECT_EQ(opt_show_position_numbers_get(&model), 0);
    EXPECT_EQ(opt_points_flag_get(&model), 0);
    for (int i = 1; i <= 11; ++i) EXPECT_EQ(opt_view_toggle_get(&model, i), 0) << "view toggle " << i;

    EXPECT_EQ(g_project_flags, (std::vector<int32_t>{64, 1}));
    EXPECT_EQ(model_part_count(&model), 0);
    EXPECT_EQ(model.parts.slots, 0);
    EXPECT_EQ(std::u16string(model_doc_title(&model)), u"NEW");
    EXPECT_EQ(std::u16string(model_doc_path(&model)), u"");

    model.options.project_extension = 3;
    model_reset(&model, 0, 0);
    EXPECT_EQ(std::u16string(model_doc_title(&model)), u"NEW");
    change_observer_unsubscribe(&model, 18, &mask, record_project, nullptr);
    model_free_all(&model);
}

TEST(ModelLife, NgoAppendGrowsTenSlotsAhead)
{
    ProjectModel model{};
    ASSERT_EQ(model_ngo_capacity_grow(&model, 10), 0);
    for (int k = 1; k <= 9; ++k) ASSERT_EQ(model_ngo_append(&model, 1), k);
    EXPECT_EQ(model.ngos.slots, 10);
    ASSERT_EQ(model_ngo_append(&model, 1), 10);
    EXPECT_EQ(model.ngos.slots, 19);
    EXPECT_EQ(attr_columns_pid_at(&model.ngos.attrs, 10), 10);
    EXPECT_EQ(attr_columns_multiplier_at(&model.ngos.attrs, 10), 1.0);
    EXPECT_EQ(attrstore_entity_count(&model.ngos.store), 19) << "the store grows with the slots";
    model_free_all(&model);
}

namespace {
std::vector<std::pair<int, int32_t>> g_ngo_notices;  // (object, flags)
}  // namespace

// A new object takes the current layer through its setter: observers hear the value
// (16) before the creation (1); an object without an id is not announced as created.
TEST(ModelLife, NgoAppendGivesTheCurrentLayerWithItsNotice)
{
    ProjectModel model{};
    opt_current_layer_set(&model, 7);
    ASSERT_EQ(model_ngo_append(&model, 1), 1);
    int32_t mask = 0xFF;
    auto record = [](ProjectModel*, int kind, const IntList* list, int32_t* flags, void*) {
        if (kind == 17 && list && list->count == 1) g_ngo_notices.push_back({list->items[1], *flags});
    };
    ASSERT_EQ(change_observer_subscribe(&model, 17, &mask, record, nullptr), 0);
    g_ngo_notices.clear();
    opt_current_layer_set(&model, 5);
    ASSERT_EQ(model_ngo_append(&model, 1), 2);
    ASSERT_EQ(model_ngo_append(&model, 0), 3);
    EXPECT_EQ(g_ngo_notices, (std::vector<std::pair<int, int32_t>>{{2, 16}, {2, 1}, {3, 16}}));
    EXPECT_EQ(model_ngo_value(&model, 1), 7);
    EXPECT_EQ(model_ngo_value(&model, 2), 5);
    EXPECT_EQ(model_ngo_value(&model, 3), 5);
    change_observer_unsubscribe(&model, 17, &mask, record, nullptr);
    model_free_all(&model);
}

TEST(ModelLife, TextArrayFreeReleasesEntriesZeroToCount)
{
    auto** array = static_cast<char16_t**>(mem_heap_calloc(4, sizeof(char16_t*)));
    for (int i = 0; i <= 2; ++i) str_set_copy(&array[i], u"t");
    model_text_array_free(2, &array);
    EXPECT_EQ(array, nullptr);
    model_text_array_free(2, &array);  // a freed array: nothing to do
    EXPECT_EQ(array, nullptr);
    // Entry 0 goes too: the frees are counted.
    static int frees;
    frees = 0;
    const MemHeapHooks counting = {std::malloc, std::calloc, std::realloc, [](void* p) {
                                       if (p) ++frees;
                                       std::free(p);
                                   }};
    array = static_cast<char16_t**>(mem_heap_calloc(4, sizeof(char16_t*)));
    for (int i = 0; i <= 2; ++i) str_set_copy(&array[i], u"t");
    const MemHeapHooks* saved = mem_heap_set_hooks(&counting);
    model_text_array_free(2, &array);
    mem_heap_set_hooks(saved);
    EXPECT_EQ(frees, 4);
}
