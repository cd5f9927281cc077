// Parts-list definitions and object sets from a project file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "album/plistdef.h"
#include "model/model.h"
#include "projfile/pfown.h"
#include "support/projwriter.h"

namespace {

// Builds a project file with two parts lists, reads it through the parts-list loaders, and checks
// lists, columns, pens and object sets through the plist accessors. ListModel owns the model for a
// case and releases the lists before the model itself. The builder two_lists supplies a good file,
// and the cases remove or replace single blocks of it to see what is tolerated and what empties
// the table. Its values are mostly consecutive numbers, so that a wrong offset between lists,
// columns or runs gives a wrong value.
struct ListModel {
    ProjectModel* m = nullptr;
    ListModel() { model_create(&m, 0); }
    ~ListModel()
    {
        plist_free_all(m);
        model_release(m);
    }
    operator ProjectModel*() const { return m; }
};

std::vector<int32_t> seq(int n, int32_t base)
{
    std::vector<int32_t> v;
    for (int i = 0; i < n; ++i) v.push_back(base + i);
    return v;
}

// Two lists of 3 and 4 columns (C = 7) with every required block.
ProjWriter two_lists()
{
    ProjWriter w;
    w.int32s("SL_ANZAHL_INT", {2});
    w.int32s("SL_LISTE_PID", {11, 12});
    w.text_pair("SL_LISTE_NAME_LANG", "SL_LISTE_NAME", {u"Carcass", u"Fronts"});
    w.int32s("SL_LISTE_FLAGS", {1, 0x40});
    w.int32s("SL_LISTE_SPALTENZAHL", {3, 4});
    // Lengths come in one run per text: first texts 5 and 0, second texts 0 and 2. The characters
    // are joined without separators, so "HeadaaB" splits into "Heada" for list 1 and "aB" for list
    // 2.
    w.int32s("SL_LISTE_TEXTLANG", {5, 0, 0, 2});
    w.utf16("SL_LISTE_TEXT", u"HeadaaB");
    w.int32s("SL_LISTE_TEXTFLAGS", {1, 2, 3, 4});
    // There are four pen runs with one entry per list, so list 1 has pens 1, 3, 5, 7 and list 2
    // has 2, 4, 6, 8.
    w.int32s("SL_LISTE_STIFTE", {1, 2, 3, 4, 5, 6, 7, 8});
    w.int32s("STIFTFLEX_SLTEXT", {200, 2, 3, 4, 5, 6, 7, 8});
    w.int32s("SL_LISTE_FONT_LANG", {5, 0});
    w.utf16("SL_LISTE_FONT", u"Arial");
    w.doubles("SL_LISTE_FONT_ASCENT", {2.5, 3.5});
    w.doubles("SL_LISTE_CELL_PAD", {0.5, 0.75});
    w.int32s("SL_LISTE_LAY_EXISTS", {0, 1});
    // Only list 2 announces a layer table, so there is a single one of 257 bytes, indexed directly
    // by layer number. Layer 3 is the hidden one.
    std::string layers(257, '\1');
    layers[3] = '\0';
    w.ansi("SL_LISTE_LAYER", layers);
    w.int32s("SL_SPALTE_PID", seq(7, 100));
    w.int32s("SL_SPALTE_FLAGS", seq(7, 0));
    w.int32s("SL_SPALTE_ATTR_ID", seq(7, 1000));
    // Column blocks hold one run of C = 7 entries per property. These 21 values are value types 0
    // to 6, decimals 7 to 13 and aggregations 14 to 20.
    w.int32s("SL_SPALTE_TYP", seq(21, 0));
    w.int32s("SL_SPALTE_SORT_ORDER", seq(7, 0));
    w.int32s("SL_SPALTE_FIL_FLAG", seq(7, 0));
    w.doubles("SL_SPALTE_FIL_LIM", std::vector<double>(14, 1.0));
    w.int32s("SL_SPALTE_FIL_TLANG", {0, 0, 0, 0, 0, 0, 3});
    w.utf16("SL_SPALTE_FIL_TTEXT", u"abc");
    w.int32s("SL_SPALTE_TITEL_LANG", std::vector<int32_t>(14, 0));
    w.int32s("SL_SPALTE_TFLAGS", seq(28, 0));
    w.doubles("SL_SPALTE_BREITE", std::vector<double>(7, 30.0));
    // The objects of all lists lie one after another: list 1 takes id 5, list 2 takes ids 6 and 7,
    // with the types split the same way.
    w.int32s("SL_MENGEN_ANZ", {1, 2});
    w.int32s("SL_MENGEN_PIDS", {5, 6, 7});
    w.int32s("SL_MENGEN_TYPES", {4, 4, 17});
    return w;
}

// The pens of the full numbering replace the list pens run by run: a block that ends
// inside the third run leaves the last two runs to the list pens.
TEST(PfPlist, WidePensReplaceTheListPensRunByRun)
{
    // Numbers above 128 are folded: 200 becomes 72 and 130 becomes 2. In the second case the third
    // run has only one of its two entries, so its 9 is dropped and both lists keep pens 5 and 6
    // from the list block.
    const struct {
        const char* what;
        std::vector<int32_t> wide;
        int pens[2][4];  // of lists 1 and 2
    } cases[] = {
        {"whole", {200, 2, 130, 4, 9, 10, 11, 12}, {{72, 2, 9, 11}, {2, 4, 10, 12}}},
        {"ends in the third run", {200, 2, 130, 4, 9}, {{72, 2, 5, 7}, {2, 4, 6, 8}}},
        {"none", {}, {{1, 3, 5, 7}, {2, 4, 6, 8}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ProjWriter w = two_lists();
        w.remove("STIFTFLEX_SLTEXT");
        if (!c.wide.empty()) w.int32s("STIFTFLEX_SLTEXT", c.wide);
        ListModel m;
        PwOpened f(w, PwOrder::Little);
        ASSERT_EQ(projfile_read_parts_list_all(f.stream, m, f.r()), 0);
        for (int list = 1; list <= 2; ++list) {
            const int got[4] = {plist_pen1(m, list), plist_pen2(m, list), plist_pen3(m, list), plist_pen4(m, list)};
            for (int k = 0; k < 4; ++k) EXPECT_EQ(got[k], c.pens[list - 1][k]) << "list " << list << " pen " << k + 1;
        }
    }
}

TEST(PfPlist, ListsColumnsAndSets)
{
    // The same content is read in both byte orders and must give identical lists.
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        ListModel m;
        PwOpened f(two_lists(), order);
        ASSERT_EQ(projfile_read_parts_list_all(f.stream, m, f.r()), 0);
        ASSERT_EQ(plist_count(m), 2);
        EXPECT_EQ(plist_id(m, 1), 11);
        EXPECT_EQ(std::u16string(plist_name(m, 2)), u"Fronts");
        EXPECT_EQ(std::u16string(plist_text1(m, 1)), u"Heada");
        EXPECT_EQ(std::u16string(plist_text2(m, 1)), u"");  // length 0: no text
        EXPECT_EQ(std::u16string(plist_text2(m, 2)), u"aB");
        EXPECT_EQ(plist_flags_test(m, 2, -1), 0);  // 0x40 is not a list flag
        EXPECT_EQ(plist_pen1(m, 1), 72);           // 200 folded into 1..128
        EXPECT_EQ(plist_pen4(m, 2), 8);
        EXPECT_EQ(std::u16string(plist_font(m, 1)), u"Arial");
        EXPECT_EQ(plist_font_ascent(m, 2), 3.5);
        EXPECT_EQ(plist_get(m, 1)->layers, nullptr);
        EXPECT_EQ(plist_layer_shown(m, 2, 3), 0);
        EXPECT_EQ(plist_layer_shown(m, 2, 4), 1);
        ASSERT_EQ(plist_column_count(m, 1), 3);
        ASSERT_EQ(plist_column_count(m, 2), 4);
        // Three columns of list 1 come first, so this column has index 3 + 3 = 6 in every run: id
        // 100 + 6, attribute 1000 + 6, and text flag 21 + 6 = 27 in the fourth run.
        const PartsListColumn* c = plist_column_get(m, 2, 4);  // column 7 of 7
        EXPECT_EQ(c->id, 106);
        EXPECT_EQ(c->attr, 1006);
        EXPECT_EQ(plist_column_value_type(m, 2, 4), 6);
        EXPECT_EQ(plist_column_decimals(m, 2, 4), 13);
        EXPECT_EQ(plist_column_aggregation(m, 2, 4), 20);
        EXPECT_EQ(c->text_flags[3], 27);
        EXPECT_EQ(std::u16string(c->filter_text), u"abc");
        EXPECT_EQ(plist_column_width(m, 2, 4), 30);
        EXPECT_EQ(plist_column_factor(plist_get(m, 2), 4), 1);  // no factor block
        const IntPairList& set = plist_get(m, 2)->objects;
        ASSERT_EQ(set.count, 2);
        EXPECT_EQ(set.first[2], 7);
        EXPECT_EQ(set.second[2], 17);
        // The type comes before the id in this call. Type 4 with id 7 is not found, because a pair
        // has to match as a whole and 7 is stored with 17.
        EXPECT_EQ(plist_object_set_contains(m, 2, 17, 7), 1);
        EXPECT_EQ(plist_object_set_contains(m, 2, 4, 7), 0);
        EXPECT_EQ(plist_object_set_contains(m, 1, 4, 99), 0);
    }
}

TEST(PfPlist, FailuresRemoveTheLists)
{
    // A missing cell padding block or a column count that cannot be right removes both lists,
    // including the one whose own data is good. Missing widths or names are tolerated with status
    // 0.
    const struct {
        const char* what;
        const char* drop;
        std::vector<int32_t> columns;
        int rc;
        size_t lists;
    } rows[] = {
        {"no cell padding", "SL_LISTE_CELL_PAD", {3, 4}, -1, 0},
        {"no widths", "SL_SPALTE_BREITE", {3, 4}, 0, 2},
        {"no list names", "SL_LISTE_NAME", {3, 4}, 0, 2},
        {"negative columns", nullptr, {3, -4}, -1, 0},
        {"columns beyond their blocks", nullptr, {3, 400000000}, -1, 0},
    };
    for (const auto& r : rows) {
        ProjWriter w = two_lists();
        if (r.drop) w.remove(r.drop);
        w.remove("SL_LISTE_SPALTENZAHL");
        w.int32s("SL_LISTE_SPALTENZAHL", r.columns);
        ListModel m;
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(projfile_read_parts_list_all(f.stream, m, f.r()), r.rc) << r.what;
        EXPECT_EQ(plist_count(m), int(r.lists)) << r.what;
    }
    ProjWriter huge = two_lists();
    huge.remove("SL_ANZAHL_INT");
    huge.int32s("SL_ANZAHL_INT", {2000000000});
    ListModel m;
    PwOpened f(huge, PwOrder::Little);
    EXPECT_EQ(projfile_read_parts_lists(f.stream, m, f.r()), -1);
    EXPECT_EQ(plist_count(m), 0);
    // Object counts beyond their blocks add nothing.
    ProjWriter sets = two_lists();
    sets.remove("SL_MENGEN_ANZ");
    // List 1's own count of 1 would fit, yet its set stays empty as well. The lists themselves
    // survive and the status remains 0.
    sets.int32s("SL_MENGEN_ANZ", {1, 2000000000});
    PwOpened g(sets, PwOrder::Little);
    EXPECT_EQ(projfile_read_parts_list_all(g.stream, m, g.r()), 0);
    ASSERT_EQ(plist_count(m), 2);
    EXPECT_EQ(plist_get(m, 1)->objects.count, 0);
}

}  // namespace
