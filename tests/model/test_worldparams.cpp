/*
 * Checks the tables of worlds, of objects with their ids and layers, and of named parameters. The
 * object tests subscribe an observer that records the flags of each notification, so they can tell
 * a silent write from an announced one and check the order of the flags. The parameter tests read
 * a table from written project data, then merge or append a second one, and make allocations fail
 * to show that the table keeps its old count.
 */
#include "model/params.h"
#include "model/worldtab.h"

#include "core/list.h"
#include "model/change.h"
#include "model/model.h"
#include "support/failalloc.h"
#include "support/projwriter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {
// Shared by the tests in this file, so it is cleared before each step whose notifications are
// compared.
std::vector<int32_t> ngo_flags;
void on_ngo(ProjectModel*, int, const IntList*, int32_t* flags, void*) { ngo_flags.push_back(*flags); }
}  // namespace

TEST(Worlds, AddGivesNextIdAndKey)
{
    ProjectModel m{};
    ASSERT_EQ(model_world_add(&m), 1);
    ASSERT_EQ(model_world_add(&m), 2);
    model_world_set_id_counter(&m, 7);
    model_world_set_key_counter(&m, 4);
    ASSERT_EQ(model_world_add(&m), 3);
    // The counters hold the last number given out, so 7 and 4 lead to id 8 and key 5, while the
    // index simply goes on to 3.
    EXPECT_EQ(model_world_id(&m, 3), 8);
    EXPECT_EQ(model_world_key(&m, 3), 5);
    EXPECT_EQ(model_world_index_by_id(&m, 8), 3);
    // Unknown ids and indexes give 0, which is no valid index as worlds count from 1.
    EXPECT_EQ(model_world_index_by_id(&m, 4), 0);
    EXPECT_EQ(model_world_id(&m, 4), 0);
    model_free_all(&m);
}

TEST(Worlds, ObjectWorldChangesNotifyOnlyWhenTheyChange)
{
    ProjectModel m{};
    ASSERT_GE(model_ngo_append(&m, 1), 1);
    const int32_t mask = 0xFF;
    change_observer_subscribe(&m, 17, &mask, on_ngo, nullptr);
    ngo_flags.clear();
    // A new object is in world 0 already, so writing 0 changes nothing and must stay silent.
    EXPECT_EQ(model_ngo_world_set(&m, 1, 0), 0);
    EXPECT_TRUE(ngo_flags.empty());
    model_ngo_world_set(&m, 1, 3);
    EXPECT_EQ(ngo_flags, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(model_ngo_world_get(&m, 1), 3);
    // Subscriptions are released before the model they were made for.
    change_observers_free();
    model_free_all(&m);
}

TEST(Worlds, ObjectIdsLayersAndTheirNotifications)
{
    ProjectModel m{};
    ASSERT_EQ(model_ngo_append(&m, 0), 1);
    ASSERT_EQ(model_ngo_append(&m, 0), 2);
    const int32_t mask = 0xFF;
    change_observer_subscribe(&m, 17, &mask, on_ngo, nullptr);

    // Ids: unchanged is silent; a first id sends 1, a changed one 2 then 1.
    ngo_flags.clear();
    EXPECT_EQ(model_ngo_id_set(&m, 2, 0), 0);
    EXPECT_TRUE(ngo_flags.empty());
    model_ngo_id_set(&m, 2, 40);
    EXPECT_EQ(ngo_flags, (std::vector<int32_t>{1}));
    ngo_flags.clear();
    model_ngo_id_set(&m, 2, 41);
    EXPECT_EQ(ngo_flags, (std::vector<int32_t>{2, 1}));
    EXPECT_EQ(model_ngo_index_from_id(&m, 41), 2);
    EXPECT_EQ(model_ngo_index_from_id(&m, 40), 0);  // unknown id
    EXPECT_EQ(model_ngo_id_from_index(&m, 2), 41);
    EXPECT_EQ(model_ngo_id_from_index(&m, 3), 0);
    ngo_flags.clear();
    EXPECT_GE(model_ngo_id_set_raw(&m, 1, 50), 0);
    // The raw setter stores the id without telling the observers.
    EXPECT_TRUE(ngo_flags.empty());
    EXPECT_EQ(model_ngo_id_set_raw(&m, 3, 50), -8002);

    // Layers: 1 outside the objects, -3 for a write there.
    EXPECT_EQ(model_ngo_value(&m, 0), 1);
    EXPECT_EQ(model_ngo_value(&m, 3), 1);
    EXPECT_EQ(model_ngo_value_set(&m, 3, 5), -3);
    ngo_flags.clear();
    EXPECT_EQ(model_ngo_value_set(&m, 1, 5), 0);
    EXPECT_EQ(model_ngo_value(&m, 1), 5);
    EXPECT_EQ(ngo_flags, (std::vector<int32_t>{16}));

    // Counters: the new id follows the last one; the slot setter returns the old count.
    model_ngo_last_id_set(&m, 9);
    EXPECT_EQ(model_ngo_new_id(&m), 10);
    EXPECT_EQ(model_ngo_last_id(&m), 10);
    const int slots = model_ngo_capacity(&m);
    // Passing the present capacity shows the returned old value without changing anything.
    EXPECT_EQ(model_ngo_capacity_set(&m, slots), slots);
    EXPECT_EQ(model_ngo_count(&m), 2);
    change_observers_free();
    model_free_all(&m);
}

TEST(Params, ReadAndMerge)
{
    ProjectModel m{}, other{};
    ProjWriter w;
    w.int32s("VA_PR_COUNT", {2});
    w.text_pair("VARI_PR_N_UNI_LEN", "VARI_PR_N_UNI_TXT", {u"Width", u"Door"});
    w.text_pair("VA_PR_V_S_UNI_LEN", "VA_PR_V_S_UNI_TXT", {u"", u"Glass"});
    w.doubles("VA_PR_V_DOUB", {600, 0});
    PwOpened f(w, PwOrder::Little);
    ASSERT_EQ(params_read(&m, f.stream, f.r()), 0);
    ASSERT_EQ(params_count(&m), 2);
    // An empty text in the file is stored as null, which leaves the number 600 as the value. These
    // arrays count from 0.
    EXPECT_EQ(m.params.value_texts[0], nullptr);
    EXPECT_DOUBLE_EQ(m.params.numbers[0], 600);
    EXPECT_EQ(std::u16string(m.params.value_texts[1]), u"Glass");
    params_add(&other, u"Width", nullptr, 1, 0);
    params_add(&other, u"width", nullptr, 2, 0);
    ASSERT_EQ(params_merge(&m, &other), 0);
    // Names are compared with their case: Width is there already and is skipped, width is new, so
    // 2 + 1 = 3.
    EXPECT_EQ(params_count(&m), 3);
    EXPECT_EQ(params_set_number(&m.params, 1, 5), 0);
    // Setting a number on entry 1, Door, drops its text Glass.
    EXPECT_EQ(m.params.value_texts[1], nullptr);
    model_free_all(&m);
    model_free_all(&other);
}

TEST(Params, AppendAllKeepsEveryEntryAndFailsWithoutAHalfEntry)
{
    ProjectModel m{}, other{};
    params_add(&m, u"Width", nullptr, 600, 0);
    params_add(&other, u"Width", nullptr, 1, 0);  // names already present are appended too
    params_add(&other, u"Door", u"Glass", 0, 0);
    ASSERT_EQ(params_append_all(&m.params, &other.params), 0);
    ASSERT_EQ(params_count(&m), 3);
    EXPECT_EQ(std::u16string(m.params.names[1]), u"Width");
    EXPECT_DOUBLE_EQ(m.params.numbers[1], 1);
    EXPECT_EQ(std::u16string(m.params.value_texts[2]), u"Glass");
    // The text is copied, so each model frees its own.
    EXPECT_NE(m.params.value_texts[2], other.params.value_texts[2 - 1]);
    // The arrays have room already: the allocations are the two names and the text.
    for (long k = 1; k <= 3; ++k) {
        // A failure at the second or third allocation comes after Width has been copied, yet the
        // count must still be 3: the whole append is undone, not just the entry that failed.
        FailAlloc f(k);
        EXPECT_LT(params_append_all(&m.params, &other.params), 0) << k;
        EXPECT_EQ(params_count(&m), 3) << k;
    }
    EXPECT_EQ(std::u16string(m.params.names[0]), u"Width");
    model_free_all(&m);
    model_free_all(&other);
}
