// Layer queries, defaults, sets and the layer blocks of a project file.
#include <gtest/gtest.h>

#include <string>

#include "appearance/appblocks.h"
#include "appearance/layer.h"
#include "apptest.h"
#include "blockfile/bfcontainer.h"
#include "support/failalloc.h"
#include "support/projscene.h"
#include "support/projwriter.h"

namespace {

// Gives each test a model with default layers. The destructor body runs before the AppModel base
// is torn down, so m can still be used when the set table is freed.
struct LayerModel : AppModel {
    LayerModel() { layer_defaults_set(m); }
    ~LayerModel() { layer_set_table_free(m); }
    // Reads the layer blocks of a written file into this model.
    void read(const ProjWriter& w, PwOrder order = PwOrder::Little, int wide = 1)
    {
        // A failed ASSERT here leaves only this helper and the calling test goes on, so a file
        // that did not open also shows up as failures in the checks after the call.
        PwOpened f(w, order);
        ASSERT_EQ(f.rc, 0);
        EXPECT_EQ(layer_blocks_read(f.stream, m, wide, f.r()), 0);
    }
};

std::u16string name(ProjectModel* m, int layer) { return layer_name_get(m, layer); }

// Builds one file row of 256 characters in which offset 0 belongs to layer 1, while the rows in
// memory are indexed by the layer number itself. For example "1100" gives layers 1 and 2 a '1' and
// layer 3 a '0'. The pattern must not be empty, or the loop never ends.
std::string row_of(const std::string& pattern)
{
    std::string row;
    while (row.size() < 256) row += pattern;
    return row.substr(0, 256);
}

// Version 2, current set, n sets, 256 layers, an unused value, then the statuses.
std::vector<int32_t> sets_header(int current, std::vector<int32_t> status, int layers = 256)
{
    // The set count is taken from the status list, so it agrees with what follows. A header that
    // announces more sets than it has statuses must be spelled out by hand, as one row of
    // SetHeadersThatAreRefused does.
    std::vector<int32_t> v = {2, current, int32_t(status.size()), layers, 0};
    v.insert(v.end(), status.begin(), status.end());
    return v;
}

TEST(Layer, DefaultsAndRanges)
{
    LayerModel m;
    EXPECT_EQ(layer_count(), 256);
    EXPECT_EQ(name(m, 1), u"001");
    EXPECT_EQ(name(m, 256), u"256");
    EXPECT_EQ(name(m, 0), u"");
    EXPECT_EQ(name(m, 257), u"");
    // A layer number outside 1..256 is answered, not reported: the switches read 0 and the line
    // type reads 1, the number of a usable type.
    for (int bad : {0, 257, -1}) {
        EXPECT_EQ(layer_visible_get(m, bad, 0, 0), 0) << bad;
        EXPECT_EQ(layer_pickable_get(m, bad), 0) << bad;
        EXPECT_EQ(layer_linetype_get(m, bad), 1) << bad;
    }
    EXPECT_EQ(layer_visible_get(m, 256, 0, 0), 1);
    EXPECT_EQ(layer_changeable_get(m, 1), 1);
    EXPECT_EQ(layer_pen_get(m, 300), 1);
    // The expected number is the sum of layer number times character code over a row of '1': 49 *
    // (1 + 2 + ... + 256) = 49 * 32896 = 1611904. Switching layer 10 to '0', code 48, therefore
    // lowers it by exactly 10.
    EXPECT_EQ(layer_row_signature(m, 0, 0), 1611904);
    layer_visible_set(m, 10, 0);
    EXPECT_EQ(layer_row_signature(m, 0, 0), 1611904 - 10);

    // The setter accepts a plain number as well as a digit character. 5 is stored as '1', while
    // both 0 and '0' (48 as a number) are stored as '0', so a bare test for nonzero would not do.
    layer_visible_set(m, 7, 5);
    EXPECT_EQ(m->appearance.layers.rows[0][7], '1');
    layer_visible_set(m, 7, '0');
    EXPECT_EQ(m->appearance.layers.rows[0][7], '0');
    layer_visible_set(m, 300, 0);  // ignored

    // Numbers outside the line-type table must come back as 1, so that a caller can use the answer
    // as a table index without checking it.
    for (int stored : {0, 11, -2}) {
        layer_linetype_set(m, 4, stored);
        EXPECT_EQ(layer_linetype_get(m, 4), 1) << stored;
    }

    // The flag is cleared first, so the 1 expected below comes after a single name call, and that
    // call was for layer 400, which does not exist.
    layer_changed_flag_set(m, 0);
    layer_name_set(m, 400, u"nowhere");
    EXPECT_EQ(layer_changed_flag_get(), 1);
    // Seventy characters go in and 63 are kept; a name that is too long is cut and not refused.
    layer_name_set(m, 2, u"0123456789012345678901234567890123456789012345678901234567890123456789");
    EXPECT_EQ(name(m, 2).size(), 63u);
}

TEST(Layer, DefaultNamesWithOrWithoutLeadingZeros)
{
    LayerModel m;
    // Two spellings count as the default for layer 7: the number padded to three digits and the
    // bare number. "07" is neither. For layer 256 both spellings are the same text.
    const struct {
        const char16_t* name;
        int is_default;
    } rows[] = {{u"007", 1}, {u"7", 1}, {u"7a", 0}, {u"07", 0}, {u"", 0}};
    for (const auto& r : rows) {
        layer_name_set(m, 7, r.name);
        EXPECT_EQ(layer_has_default_name(m, 7), r.is_default) << std::string(r.name, r.name + std::u16string(r.name).size());
    }
    EXPECT_EQ(layer_has_default_name(m, 256), 1);
}

TEST(Layer, SetsGrowAndKeepTheirStatus)
{
    LayerModel m;
    LayerSet s{};
    s.status = -1;
    // Adding returns the number of the new set. Numbers start at 1, so slot 0 of the table holds
    // no set.
    for (int k = 1; k <= 40; ++k) ASSERT_EQ(layer_set_add(m, &s), k);
    EXPECT_GE(m->appearance.layer_sets.last, 52);
    layer_set_current_set(m, 3);
    EXPECT_EQ(layer_set_current_get(m), 0);  // a deleted set is not current
    // The query checks the status each time it is asked. The stored number 3 was kept while the
    // set was deleted, so giving the set a valid status makes it current again without another
    // call.
    m->appearance.layer_sets.items[3].status = 1;
    EXPECT_EQ(layer_set_current_get(m), 3);
    layer_set_current_set(m, 41);
    EXPECT_EQ(layer_set_current_get(m), 0);
    // Sets exist, so none is added and the count stays 40, but the current number 41 is put back
    // to 1. The field is read directly because set 1 still has status -1, and the query would
    // answer 0 for it.
    EXPECT_EQ(layer_sets_ensure(m), 40);
    EXPECT_EQ(m->appearance.layers.current_set, 1);

    // A failed growth leaves the table as it was.
    LayerSetTable t{};
    {
        // With true the retry fails as well, so the append has to give up and return the error
        // code.
        FailAlloc f(1, true);
        EXPECT_EQ(layer_set_append(&t, &s), -8001);
    }
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(t.items, nullptr);
    // The first request fails: the retry asks for exactly count + 12 slots.
    {
        FailAlloc f(1);
        EXPECT_EQ(layer_set_append(&t, &s), 1);
    }
    // last is the highest usable index, not a number of slots: count 0 + 12 gives 12 slots,
    // indices 0 to 11.
    EXPECT_EQ(t.last, 11);
    // This table is a local that belongs to no model, so the destructor of LayerModel does not
    // free it.
    layer_set_list_free(&t);
}

TEST(LayerBlocks, NoBlocksLeaveDefaultsAndAddTheOriginalSet)
{
    LayerModel m;
    m.read(ProjWriter{});
    EXPECT_EQ(layer_row_signature(m, 0, 0), 1611904);
    EXPECT_EQ(layer_pickable_get(m, 200), 1);
    EXPECT_EQ(name(m, 17), u"017");
    // This has to be an ASSERT, because the next line reads items[1], which need not exist when
    // the table is empty.
    ASSERT_EQ(layer_set_count(m), 1);
    EXPECT_EQ(std::u16string(m->appearance.layer_sets.items[1].name), u"Original layers");
    EXPECT_EQ(layer_set_current_get(m), 1);
}

// Layers 1..256 answer the pen as stored; only entry 0 is folded into 1..128, and a fold
// that is not positive answers 1.
TEST(Layer, PensAsStoredAndEntryZeroFolded)
{
    LayerModel m;
    // The folds agree with (pen - 1) % 128 + 1: 130 gives 2 and 128 stays 128. Stored 0 gives 0
    // and stored -1 gives -1, neither of them positive, so both answer 1.
    const struct {
        int layer, stored, pen;
    } rows[] = {{3, -1, -1}, {4, 200, 200}, {256, 140, 140}, {0, 130, 2}, {0, 128, 128}, {0, -1, 1}, {0, 0, 1}};
    for (const auto& r : rows) {
        // The array is written directly, so nothing but the getter can change the value on its way
        // out.
        m->appearance.layers.pens[r.layer] = r.stored;
        EXPECT_EQ(layer_pen_get(m, r.layer), r.pen) << r.layer << " " << r.stored;
    }
    EXPECT_EQ(layer_pen_get(m, 3), -1);  // the later rows left layer 3 alone
    EXPECT_EQ(layer_pen_get(m, 257), 1);
    EXPECT_EQ(layer_pen_get(m, -1), 1);
}

// LAYER4's pens are stored as read; STIFTFLEX_LAYER's are folded into 1..128.
TEST(LayerBlocks, OnlyTheFlexBlockFoldsPens)
{
    // LAYER4 holds 256 pens followed by 256 line types, with layer 1 at index 0 of each run.
    std::vector<int32_t> lay4(512, 1);
    lay4[0] = 7, lay4[1] = 200, lay4[2] = -3;
    std::vector<int32_t> flex(256, 5);
    flex[1] = 300, flex[2] = -3;
    // With the flex block present, its pens replace those of LAYER4. Layer 1 reads 5 instead of 7,
    // and 300 folds to (300 - 1) % 128 + 1 = 44. The remainder in C++ keeps the sign, so -3 stays
    // -3.
    const struct {
        bool flex;
        int pens[3];  // of layers 1..3
    } rows[] = {{false, {7, 200, -3}}, {true, {5, 44, -3}}};
    for (const auto& r : rows) {
        ProjWriter w;
        w.int32s("LAYER4", lay4);
        if (r.flex) w.int32s("STIFTFLEX_LAYER", flex);
        LayerModel m;
        m.read(w);
        for (int layer = 1; layer <= 3; ++layer) EXPECT_EQ(layer_pen_get(m, layer), r.pens[layer - 1]) << r.flex << layer;
    }
}

TEST(LayerBlocks, SwitchesPensLineTypesAndNames)
{
    // Integers and text lengths are stored in the byte order of the file, so the same contents
    // must read alike from both kinds.
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        ProjWriter w;
        // LAYER1 carries two rows back to back, first visible and then pickable; the changeable
        // row is a block of its own, LAYER3.
        w.ansi("LAYER1", row_of("01") + row_of("1100"));
        w.ansi("LAYER3", row_of("0"));
        std::vector<int32_t> lay4(512, 0);
        lay4[0] = 7;        // pen of layer 1
        lay4[1] = 200;      // replaced by STIFTFLEX_LAYER
        lay4[256] = 3;      // line type of layer 1
        lay4[257] = 42;     // reads 1
        w.int32s("LAYER4", lay4);
        std::vector<int32_t> flex(256, 5);
        flex[2] = 129;
        w.int32s("STIFTFLEX_LAYER", flex);
        std::vector<std::u16string> names(256);
        names[0] = u"Carcass";
        names[2] = u"Fronts";
        w.text_pair("LAYNAME_UNI_LEN", "LAYNAME_UNI_TXT", names);
        LayerModel m;
        m.read(w, order);
        EXPECT_EQ(layer_visible_get(m, 1, 0, 0), 0);
        EXPECT_EQ(layer_visible_get(m, 2, 0, 0), 1);
        EXPECT_EQ(layer_pickable_get(m, 3), 0);
        EXPECT_EQ(layer_pickable_get(m, 1), 1);
        EXPECT_EQ(layer_changeable_get(m, 9), 0);
        EXPECT_EQ(layer_pen_get(m, 3), 1);  // STIFTFLEX_LAYER 129
        EXPECT_EQ(layer_pen_get(m, 1), 5);
        EXPECT_EQ(layer_linetype_get(m, 1), 3);
        EXPECT_EQ(layer_linetype_get(m, 2), 1);
        EXPECT_EQ(name(m, 1), u"Carcass");
        EXPECT_EQ(name(m, 2), u"002");  // an empty name keeps the current one
        EXPECT_EQ(name(m, 3), u"Fronts");
    }
}

TEST(LayerBlocks, ShortBlocksAreNotReadPastTheirEnd)
{
    ProjWriter w;
    w.ansi("LAYER1", row_of("0").substr(0, 255));  // one character short
    // 300 integers hold the 256 pens but only 44 of the 256 line types. The 9 would be a valid
    // line type, so reading 1 below shows that the incomplete run was left out as a whole.
    w.int32s("LAYER4", std::vector<int32_t>(300, 9));  // pens, but no full line-type run
    w.ansi("LAYNAME", std::string(40, 'x'));          // legacy names, 32 wide: one field
    LayerModel m;
    m.read(w, PwOrder::Little, 0);
    EXPECT_EQ(layer_visible_get(m, 1, 0, 0), 1);
    EXPECT_EQ(layer_pen_get(m, 1), 9);
    EXPECT_EQ(layer_linetype_get(m, 1), 1);
    EXPECT_EQ(name(m, 1), u"001");
}

TEST(LayerBlocks, NamedSets)
{
    ProjWriter w;
    // Set 2 is current and carries the unknown status 7. It is stored as 0, which does not mean
    // deleted, so the set can still be current at the end.
    w.int32s("LAYER_SETS_INT1", sets_header(2, {1, 7, -1}));
    const std::u16string long_name(70, u'n');
    w.text_pair("OMO_LAYER_SETS_LEN", "OMO_LAYER_SETS_TXT", {u"Doors", long_name, u"Gone"});
    // Rows per set: pickable, visible, changeable.
    w.ansi("LAYER_SETS_CHARS", row_of("1") + row_of("0") + row_of("1") + row_of("0") + row_of("1") + row_of("1") +
                                   row_of("1") + row_of("1") + row_of("1"));
    LayerModel m;
    m.read(w);
    // The deleted third set counts too: it keeps its slot, and with it the numbers of the other
    // sets stay as they are in the file.
    ASSERT_EQ(layer_set_count(m), 3);
    const LayerSet* s = m->appearance.layer_sets.items;
    EXPECT_EQ(std::u16string(s[1].name), u"Doors");
    EXPECT_EQ(s[1].status, 1);
    EXPECT_EQ(s[1].rows[LAYER_ROW_VISIBLE][5], '0');
    EXPECT_EQ(s[1].rows[LAYER_ROW_PICKABLE][5], '1');
    EXPECT_EQ(s[2].rows[LAYER_ROW_PICKABLE][5], '0');
    EXPECT_EQ(std::u16string(s[2].name).size(), 63u);
    EXPECT_EQ(s[2].status, 0);  // 7 is no status
    EXPECT_EQ(s[3].status, -1);
    EXPECT_EQ(layer_set_current_get(m), 2);
}

TEST(LayerBlocks, SetHeadersThatAreRefused)
{
    // Names and rows are supplied for each case, so the header alone decides. The last row
    // announces 1000000 sets but carries a single status, so the count must be checked against the
    // block's length before it is used.
    const struct {
        const char* what;
        std::vector<int32_t> head;
    } rows[] = {
        {"255 layers", sets_header(1, {1}, 255)},
        {"version 1", {1, 1, 1, 256, 0, 1}},
        {"no sets", sets_header(1, {})},
        {"statuses missing", {2, 1, 1000000, 256, 0, 1}},
    };
    for (const auto& row : rows) {
        ProjWriter w;
        w.int32s("LAYER_SETS_INT1", row.head);
        w.text_pair("OMO_LAYER_SETS_LEN", "OMO_LAYER_SETS_TXT", {u"A"});
        w.ansi("LAYER_SETS_CHARS", row_of("0") + row_of("0") + row_of("0"));
        LayerModel m;
        m.read(w);
        ASSERT_EQ(layer_set_count(m), 1) << row.what;
        EXPECT_EQ(std::u16string(m->appearance.layer_sets.items[1].name), u"Original layers") << row.what;
    }
}

TEST(LayerBlocks, LegacySetsAndTruncatedRows)
{
    // Two sets announced; the rows of only one are complete.
    ProjWriter w;
    w.int32s("LAYER_SETS_INT1", sets_header(1, {0, 0}));
    std::string set;
    const std::u16string nm = u"Old";
    // The legacy name field is 64 UTF-16 units, low byte first and padded with zeros, which makes
    // 128 bytes ahead of the rows.
    for (int u = 0; u < 64; ++u) {
        const char16_t c = u < int(nm.size()) ? nm[size_t(u)] : 0;
        set += char(c & 0xFF);
        set += char(c >> 8);
    }
    // The three rows are repeated 256 times per set. Only the final repetition has a '1' in the
    // visible row, so the test can tell which one was kept.
    for (int k = 0; k < 255; ++k) set += row_of("0") + row_of("0") + row_of("0");
    set += row_of("0") + row_of("1") + row_of("0");  // the last repetition counts
    // A whole set takes 128 + 256 * 768 = 196736 bytes. The second one stops after 1000, so it is
    // dropped and the count is 1 although the header says 2.
    w.ansi("LAYER_SETS_CHAR1", set + set.substr(0, 1000));
    LayerModel m;
    m.read(w);
    ASSERT_EQ(layer_set_count(m), 1);
    const LayerSet& s = m->appearance.layer_sets.items[1];
    EXPECT_EQ(std::u16string(s.name), u"Old");
    EXPECT_EQ(s.rows[LAYER_ROW_VISIBLE][9], '1');
    EXPECT_EQ(s.rows[LAYER_ROW_PICKABLE][9], '0');
}

TEST(LayerBlocks, SceneLoadUnderFailingAllocations)
{
    ProjScene scene = projscene_kitchen();
    ProjWriter w = scene.writer();
    w.int32s("LAYER_SETS_INT1", sets_header(1, {1}));
    w.text_pair("OMO_LAYER_SETS_LEN", "OMO_LAYER_SETS_TXT", {u"Set"});
    w.ansi("LAYER_SETS_CHARS", row_of("1") + row_of("1") + row_of("1"));
    LayerModel m;
    auto set_name = [&] { return std::u16string(m->appearance.layer_sets.items[1].name); };
    const long runs = fail_each_allocation([&](long, const FailAlloc& f) {
        // The model is shared by the runs, so the sets of the previous run must go first, or they
        // would be counted as this run's result.
        layer_set_table_free(m);
        // The helper expects a return of 0 in the failing runs too: memory that runs out while the
        // blocks are read shows in what the model holds, not in the result code.
        m.read(w);
        if (f.failures() == 0) {
            EXPECT_EQ(name(m, 1), scene.layer_names[0]);
            EXPECT_EQ(name(m, 3), scene.layer_names[2]);
            ASSERT_EQ(layer_set_count(m), 1);
            EXPECT_EQ(set_name(), u"Set");
            EXPECT_EQ(m->appearance.layer_sets.items[1].rows[LAYER_ROW_VISIBLE][9], '1');
        } else {
            // The file's set (its name may be lost), else the default set, or none at all.
            ASSERT_LE(layer_set_count(m), 1);
            // set_name reads items[1], so it may be called only once the count is known to be 1.
            if (layer_set_count(m) == 1) {
                EXPECT_TRUE(set_name() == u"Set" || set_name() == u"" || set_name() == u"Original layers")
                    << std::string(set_name().begin(), set_name().end());
            }
        }
    });
    EXPECT_GT(runs, 1) << "the reads allocate, so failures were injected";
}

}  // namespace
