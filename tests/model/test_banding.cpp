/*
 * Exercises two tables that a model's edges refer to: strips, holding name, thickness, price and
 * attributes, and entries, holding a state, a type and layers. The tests append blank edges, add
 * strips or entries, tie them to edges by index from 1, and read the values back through the edge
 * queries. The fixture owns one model and frees it at the end, while the allocation-failure tests
 * build a fresh model inside their callback. Strip lookups with a bad index read as zero or return
 * -8002, and a failed table resize returns -8001.
 */
#include "model/bandentry.h"
#include "model/bandstrip.h"

#include "appearance/mat.h"
#include "core/str.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Declared ahead because add_entry in the fixture calls it before its definition.
BandingEntry entry_record(int state);

struct BandingTest : ::testing::Test {
    ProjectModel model{};
    ~BandingTest() override { model_free_all(&model); }

    // Appended edges are numbered from 1, so after edges(3) the valid numbers are 1 to 3 and 0 is
    // out of range.
    void edges(int n)
    {
        for (int k = 0; k < n; ++k) model_edge_append_empty(&model, 0, 0);
    }

    // Returns the index of an equal entry or of the one just added. Only the state varies between
    // these records, so two calls with the same state give the same index.
    int add_entry(int state)
    {
        const BandingEntry r = entry_record(state);
        return banding_entry_find_or_add(&model, &r, 1);
    }

    // The name is set through str_set_copy, so a record must still go to banding_record_free after
    // it has been assigned to an edge.
    LegacyBandingRecord legacy(const char16_t* name, double thickness, double price, int order)
    {
        LegacyBandingRecord r{};
        r.present = 1;
        r.order = order;
        str_set_copy(&r.desc.name, name);
        r.desc.thickness = thickness;
        r.desc.price = price;
        return r;
    }
};

// With layer_count 2, layers[0] and layers[1] take part in comparisons and lookups. The edge query
// tests rely on number 7 in the second layer and on tail_b 0.25.
BandingEntry entry_record(int state)
{
    BandingEntry r{};
    r.state = state;
    r.type = 3;
    r.layer_count = 2;
    r.layers[0].value_b = 1.5;
    r.layers[1].number = 7;
    str_copy_bounded(r.layers[1].name, u"Oak", 128);
    r.tail_b = 0.25;
    return r;
}

} // namespace

// Edges 1 and 2 fold into strip 1: their names differ only in case and their thicknesses by
// 0.0000001. Edge 3 repeats name and thickness but costs 1.0 instead of 0.0, which is enough for a
// second strip. The order stays with the edge, so edge 2 reports 2 although it shares its strip.
TEST_F(BandingTest, LegacyEdgesShareAStripWithinTheTolerance)
{
    edges(3);
    LegacyBandingRecord a = legacy(u"Oak Light", 0.5, 0.0, 1);
    LegacyBandingRecord b = legacy(u"OAK light", 0.5000001, 0.0, 2);
    LegacyBandingRecord c = legacy(u"Oak Light", 0.5, 1.0, 3);
    // The call also writes the id of the strip it found or added into the record, which is why the
    // records are not const.
    ASSERT_EQ(banding_edge_strip_assign(&model, 1, &a), 0);
    ASSERT_EQ(banding_edge_strip_assign(&model, 2, &b), 0);
    ASSERT_EQ(banding_edge_strip_assign(&model, 3, &c), 0);
    EXPECT_EQ(banding_strip_count(&model), 2);
    EXPECT_EQ(a.strip_id, 1);
    EXPECT_EQ(b.strip_id, 1);
    EXPECT_EQ(c.strip_id, 2);
    EXPECT_EQ(banding_edge_material_id(&model, 2), 1);
    EXPECT_EQ(banding_edge_strip_order(&model, 2), 2);
    EXPECT_EQ(std::u16string(banding_edge_material_name(&model, 3)), u"Oak Light");
    EXPECT_DOUBLE_EQ(banding_edge_thickness(&model, 1), 0.5);
    EXPECT_DOUBLE_EQ(banding_edge_price(&model, 3), 1.0);
    for (auto* r : {&a, &b, &c}) banding_record_free(r);
    // A record with present 0 is accepted on a valid edge, whereas edge 0 is refused even with a
    // filled record.
    LegacyBandingRecord none{};
    EXPECT_EQ(banding_edge_strip_assign(&model, 1, &none), 0);
    LegacyBandingRecord d = legacy(u"x", 1, 1, 1);
    EXPECT_EQ(banding_edge_strip_assign(&model, 0, &d), -8002);
    banding_record_free(&d);
}

// A strip that leaves thickness or price at zero takes them from its material's edge
// banding thickness (129) and price (1011); a strip without a material reports zero.
TEST_F(BandingTest, ZeroStripValuesComeFromTheStripsMaterial)
{
    edges(3);
    int other = 0, board = 0;
    // This extra material goes in first so that the board is not the first one; a lookup that took
    // the wrong material would miss 2.0 and 9.5.
    ASSERT_EQ(mat_add(&model, &other, 1), 0);
    ASSERT_EQ(mat_add(&model, &board, 1), 0);
    mat_id_set(&model, board, 41);  // an id that is no index
    ASSERT_EQ(mat_find_by_id(&model, 41), board);
    mat_attr_set_double(&model, board, 129, 2.0);
    mat_attr_set_double(&model, board, 1011, 9.5);
    LegacyBandingRecord own = legacy(u"Own", 0.5, 3.0, 1);
    own.desc.material_id = mat_id_get(&model, board);
    LegacyBandingRecord bare = legacy(u"Bare", 0.0, 0.0, 2);
    bare.desc.material_id = mat_id_get(&model, board);
    LegacyBandingRecord none = legacy(u"None", 0.0, 0.0, 3);
    LegacyBandingRecord* records[] = {&own, &bare, &none};
    for (int e = 1; e <= 3; ++e) ASSERT_EQ(banding_edge_strip_assign(&model, e, records[e - 1]), 0);
    ASSERT_EQ(banding_strip_count(&model), 3);
    // Edge 1 keeps its own 0.5 and 3.0 over the material's 2.0 and 9.5, edge 2 has zeros and takes
    // both from the material, and edge 3 has no material to fall back on.
    struct Row {
        int edge;
        double thickness, price;
    } rows[] = {{1, 0.5, 3.0}, {2, 2.0, 9.5}, {3, 0.0, 0.0}};
    for (const Row& r : rows) {
        EXPECT_DOUBLE_EQ(banding_edge_thickness(&model, r.edge), r.thickness) << r.edge;
        EXPECT_DOUBLE_EQ(banding_edge_price(&model, r.edge), r.price) << r.edge;
    }
    for (auto* r : records) banding_record_free(r);
}

TEST_F(BandingTest, StripLookupsOutsideTheTableReadZero)
{
    edges(2);
    // The order of these four checks matters: once the assigned query has created the map, its
    // absence could no longer be observed.
    EXPECT_EQ(banding_edge_has_material(&model, 1), 0);
    EXPECT_EQ(banding_material_map_exists(&model), 0);  // not created by the query
    EXPECT_EQ(banding_edge_assigned(&model, 1), 0);
    EXPECT_EQ(banding_material_map_exists(&model), 1);  // created by this one
    // No strip has been added yet, so all three indexes miss. The setter is called only to show
    // that it tolerates them.
    for (int bad : {-1, 0, 5}) {
        EXPECT_EQ(banding_strip_id_get(&model, bad), 0);
        EXPECT_EQ(std::u16string(banding_strip_material_name(&model, bad)), u"");
        EXPECT_EQ(banding_strip_value_a(&model, bad), 0.0);
        banding_strip_id_set(&model, bad, 4);
        EXPECT_EQ(banding_strip_fill(&model, bad, nullptr), -8002);
    }
    // Storing a reference does not check that the strip exists: the copy succeeds because edge 1
    // is valid, and the missing id 99 shows up only when the strip is looked up.
    const BandingValue dangling{99, 1};
    ASSERT_EQ(banding_edge_record_copy(&model, 1, &dangling), 0);
    EXPECT_EQ(banding_edge_strip_material(&model, 1), -8002);
    EXPECT_EQ(banding_edge_thickness(&model, 1), 0.0);
    EXPECT_EQ(banding_edge_record_copy(&model, 0, &dangling), -8002);
}

// The entry table follows the model's array rule; any failed resize, an oversized
// request among them, reads as out of memory with the table unchanged.
TEST_F(BandingTest, EntryTableReserveFailsOnlyAsOutOfMemory)
{
    ASSERT_EQ(banding_table_reserve(&model, 40), 0);
    // last is the highest usable index, not a count: the request for 40 was rounded up to 64
    // slots.
    EXPECT_EQ(model.banding_entries.records.last, 63);
    EXPECT_EQ(banding_table_reserve(&model, 0x7fffffff), -8001);
    EXPECT_EQ(model.banding_entries.records.last, 63);
    fail_each_allocation([&](long) {
        ProjectModel m{};
        const int rc = banding_table_reserve(&m, 1);
        EXPECT_TRUE(rc == 0 || rc == -8001) << rc;
        // A refused doubled block falls back to the exact two slots.
        const int last = m.banding_entries.records.last;
        // Success leaves 32 slots (last 31) or, after the fallback, two (last 1); failure leaves
        // the 0 of a zeroed model.
        EXPECT_TRUE(rc == 0 ? last == 31 || last == 1 : last == 0) << last;
        model_free_all(&m);
    });
}

TEST_F(BandingTest, StripAddFailureReturnsZeroFromFindOrAdd)
{
    BandingStripDesc desc{};
    desc.thickness = 2;
    fail_each_allocation([&](long) {
        ProjectModel m{};
        // Index 0 means failure, since strips count from 1. Count and id must agree with it, so a
        // failed add may not leave a half-made strip behind.
        int i = banding_strip_find_or_add(&m, &desc, 1);
        EXPECT_EQ(banding_strip_count(&m), i == 0 ? 0 : 1);
        EXPECT_EQ(banding_strip_id_get(&m, i), i == 0 ? 0 : 1);
        model_free_all(&m);
    });
}

TEST_F(BandingTest, EntryEqualityIgnoresIdAndTinyDifferencesButNotNameCase)
{
    BandingEntry a = entry_record(2), b = entry_record(2);
    b.id = 44;
    b.layers[0].value_b += 1e-9;
    EXPECT_EQ(banding_rec_equal(&a, &b), 1);
    b.layers[1].name[0] = u'o';
    EXPECT_EQ(banding_rec_equal(&a, &b), 0);
    // b is rebuilt before each further change so that a single difference decides. Layer 1 lies
    // within the layer count, so its ints are compared.
    b = entry_record(2);
    b.layers[1].ints[4] = 1;
    EXPECT_EQ(banding_rec_equal(&a, &b), 0);
    b = entry_record(2);
    b.layers[3].number = 5;  // beyond the layer count: not compared
    EXPECT_EQ(banding_rec_equal(&a, &b), 1);
}

TEST_F(BandingTest, FindOrAddOfAnEqualEntryAddsNothing)
{
    EXPECT_EQ(add_entry(1), 1);
    EXPECT_EQ(add_entry(2), 2);
    EXPECT_EQ(add_entry(5), 3);
    BandingEntry again = entry_record(5);
    // The id of the record searched for has no influence: the match is entry 3, by its state 5,
    // not entry 1.
    again.id = 1;
    EXPECT_EQ(banding_entry_find_or_add(&model, &again, 1), 3);
    EXPECT_EQ(banding_table_count(&model), 3);
    // With 0 as last argument the call only searches and returns 0 for a miss; with 1 it appends,
    // and the new entry's id equals its index.
    BandingEntry fresh = entry_record(12);
    EXPECT_EQ(banding_entry_find_or_add(&model, &fresh, 0), 0);
    EXPECT_EQ(banding_entry_find_or_add(&model, &fresh, 1), 4);
    EXPECT_EQ(model.banding_entries.records.items[4].id, 4);
    // An invalid index reads as state 2. The sign is not dropped here, or the result would be
    // entry 1's state, 1.
    EXPECT_EQ(banding_entry_state(&model, -1), 2);
    EXPECT_EQ(banding_entry_layer_number(&model, 1, 1), 7);
    EXPECT_EQ(banding_entry_layer_number(&model, 1, 2), -1);  // beyond the layer count
    EXPECT_EQ(banding_entry_layer_number(&model, 9, 0), -1);
}

TEST_F(BandingTest, EdgeEntryQueries)
{
    edges(4);
    add_entry(1);
    add_entry(5);
    banding_edge_entry_index_set(&model, 1, 1);
    banding_edge_entry_index_set(&model, 2, 2);
    banding_edge_entry_index_set(&model, 3, 9);  // above the count: no entry
    banding_edge_value_set(&model, 2, 77);
    EXPECT_EQ(banding_edge_entry_state1(&model, 1), 1);
    EXPECT_EQ(banding_edge_entry_state5(&model, -2), 1);  // a negative reference names the edge
    EXPECT_EQ(banding_edge_entry_state_pos(&model, -2), 0);
    EXPECT_EQ(banding_edge_has_banding(&model, 2), 1);
    EXPECT_EQ(banding_edge_type(&model, 2), 3);
    EXPECT_EQ(banding_edge_value(&model, 2), 77);
    // Layers count from 1 in this query but from 0 in banding_entry_layer_number, so layer 2 is
    // layers[1] with number 7.
    EXPECT_EQ(banding_edge_layer_value(&model, 2, 2), 7);
    EXPECT_EQ(banding_edge_layer_value(&model, 1, 2), -1);  // state 1
    for (int e : {3, 4}) {
        EXPECT_EQ(banding_edge_entry_state(&model, e), 0);
        EXPECT_EQ(banding_edge_type(&model, e), 0);
        EXPECT_EQ(banding_edge_layer_value(&model, e, 1), -1);
        EXPECT_EQ(banding_edge_entry_active(&model, e), 0);
    }
    // Unlike the state queries, the value calls take no negative reference: -2 reads 0 although
    // edge 2 holds 77.
    for (int bad : {0, -2, 5}) {
        banding_edge_value_set(&model, bad, 5);
        EXPECT_EQ(banding_edge_value(&model, bad), 0);
    }
    // This is tail_b of entry 1, reached through edge 1.
    EXPECT_DOUBLE_EQ(banding_edge_thickness_or_face_angle(&model, 1), 0.25);
}

TEST_F(BandingTest, FlagsFollowTheEdgesAfterReading)
{
    edges(3);
    // The entry map exists but no edge uses it, so the entry flag must stay 0: it follows the
    // edges' contents, not the map's presence.
    banding_entry_map_create(&model);
    const BandingValue strip{1, 1};
    banding_edge_record_copy(&model, 3, &strip);
    banding_flags_update(&model);
    EXPECT_EQ(banding_material_flag_get(&model), 1);
    EXPECT_EQ(banding_entry_flag_get(&model), 0);
}

TEST_F(BandingTest, EntryValueStoredOnlyForAnActiveEntryWithoutAMap)
{
    edges(2);
    const BandingValue inactive{1, 3};
    // With an empty entry table the value is dropped and no map appears. Once entry 1 exists, the
    // same call creates the map and stores index 1.
    banding_edge_entry_set(&model, 1, &inactive);  // no entries at all
    EXPECT_EQ(banding_entry_map_exists(&model), 0);
    add_entry(2);
    banding_edge_entry_set(&model, 1, &inactive);
    EXPECT_EQ(banding_entry_map_exists(&model), 1);
    EXPECT_EQ(banding_edge_entry_index(&model, 1), 1);
}

TEST_F(BandingTest, StripCompareOrdersByNameThenValuesThenAttributes)
{
    ProjectModel other{};
    auto strip = [](ProjectModel* m, const char16_t* name, double thickness, double price, int flags, int pen) {
        BandingStripDesc d{};
        // The cast only satisfies the descriptor's non-const field; a string literal must not be
        // written or freed through it.
        d.name = const_cast<char16_t*>(name);
        d.thickness = thickness;
        d.price = price;
        d.flags = flags;
        d.pen = pen;
        return banding_strip_find_or_add(m, &d, 1);
    };
    const int base = strip(&model, u"Oak", 1.0, 2.0, 1, 3);
    // The first difference decides. Oak sorts after Ash although Ash is thicker (9.0), price 2.0
    // against 1.0 outweighs the larger flags, and flags 1 against 2 outweigh the larger pen.
    struct Case {
        const char* what;
        const char16_t* name;
        double thickness, price;
        int flags, pen;
        int expected;  // order of the model's strip against the other's
    } cases[] = {
        {"same", u"Oak", 1.0, 2.0, 1, 3, 0},
        {"name first", u"Ash", 9.0, 0.0, 0, 0, 1},
        {"thicker", u"Oak", 1.5, 0.0, 0, 0, -1},
        {"cheaper", u"Oak", 1.0, 1.0, 9, 9, 1},
        {"flags", u"Oak", 1.0, 2.0, 2, 0, -1},
        {"pen", u"Oak", 1.0, 2.0, 1, 1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const int j = strip(&other, c.name, c.thickness, c.price, c.flags, c.pen);
        ASSERT_GT(j, 0);
        EXPECT_EQ(banding_strip_compare(&model, base, &other, j, nullptr), c.expected);
        // Swapping the operands must flip the sign, or the comparison could not serve as an
        // ordering.
        EXPECT_EQ(banding_strip_compare(&other, j, &model, base, nullptr), -c.expected);
    }
    // Equal values: a further attribute of one strip decides.
    ASSERT_EQ(banding_strip_attr_set_int64(&other, 1, 77, 5), 0);
    // Strip 1 of the other model comes from the "same" case, so only the added attribute can make
    // the two differ.
    EXPECT_NE(banding_strip_compare(&model, base, &other, 1, nullptr), 0);
    model_free_all(&other);
}
