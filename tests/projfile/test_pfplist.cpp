// Parts-list definitions and object sets from a project file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "album/plistdef.h"
#include "album/plistdef_seam.h"
#include "model/model.h"
#include "projfile/pfown.h"
#include "support/projwriter.h"

namespace {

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
    w.int32s("SL_LISTE_TEXTLANG", {5, 0, 0, 2});
    w.utf16("SL_LISTE_TEXT", u"HeadaaB");
    w.int32s("SL_LISTE_TEXTFLAGS", {1, 2, 3, 4});
    w.int32s("SL_LISTE_STIFTE", {1, 2, 3, 4, 5, 6, 7, 8});
    w.int32s("STIFTFLEX_SLTEXT", {200, 2, 3, 4, 5, 6, 7, 8});
    w.int32s("SL_LISTE_FONT_LANG", {5, 0});
    w.utf16("SL_LISTE_FONT", u"Arial");
    w.doubles("SL_LISTE_FONT_ASCENT", {2.5, 3.5});
    w.doubles("SL_LISTE_CELL_PAD", {0.5, 0.75});
    w.int32s("SL_LISTE_LAY_EXISTS", {0, 1});
    std::string layers(257, '\1');
    layers[3] = '\0';
    w.ansi("SL_LISTE_LAYER", layers);
    w.int32s("SL_SPALTE_PID", seq(7, 100));
    w.int32s("SL_SPALTE_FLAGS", seq(7, 0));
    w.int32s("SL_SPALTE_ATTR_ID", seq(7, 1000));
    w.int32s("SL_SPALTE_TYP", seq(21, 0));
    w.int32s("SL_SPALTE_SORT_ORDER", seq(7, 0));
    w.int32s("SL_SPALTE_FIL_FLAG", seq(7, 0));
    w.doubles("SL_SPALTE_FIL_LIM", std::vector<double>(14, 1.0));
    w.int32s("SL_SPALTE_FIL_TLANG", {0, 0, 0, 0, 0, 0, 3});
    w.utf16("SL_SPALTE_FIL_TTEXT", u"abc");
    w.int32s("SL_SPALTE_TITEL_LANG", std::vector<int32_t>(14, 0));
    w.int32s("SL_SPALTE_TFLAGS", seq(28, 0));
    w.doubles("SL_SPALTE_BREITE", std::vector<double>(7, 30.0));
    w.int32s("SL_MENGEN_ANZ", {1, 2});
    w.int32s("SL_MENGEN_PIDS", {5, 6, 7});
    w.int32s("SL_MENGEN_TYPES", {4, 4, 17});
    return w;
}

TEST(PfPlist, ListsColumnsAndSets)
{
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        ListModel m;
        PwOpened f(two_lists(), order);
        ASSERT_EQ(projfile_read_parts_list_all(f.stream, m, f.r()), 0);
        const auto& lists = plist_seam_lists(m);
        ASSERT_EQ(lists.size(), 2u);
        EXPECT_EQ(lists[0].id, 11);
        EXPECT_EQ(lists[1].name, u"Fronts");
        EXPECT_EQ(lists[0].text1, u"Heada");
        EXPECT_EQ(lists[0].text2, u"");  // length 0: no text
        EXPECT_EQ(lists[1].text2, u"aB");
        EXPECT_EQ(lists[0].pens[0], 72);  // 200 folded into 1..128
        EXPECT_EQ(lists[1].pens[3], 8);
        EXPECT_EQ(lists[0].font, u"Arial");
        EXPECT_FALSE(lists[0].has_layers);
        ASSERT_TRUE(lists[1].has_layers);
        EXPECT_EQ(lists[1].layers[3], '\0');
        ASSERT_EQ(lists[0].columns.size(), 3u);
        ASSERT_EQ(lists[1].columns.size(), 4u);
        const PlistColumnSeen& c = lists[1].columns[3];  // column 7 of 7
        EXPECT_EQ(c.id, 106);
        EXPECT_EQ(c.value_type, 6);
        EXPECT_EQ(c.decimals, 13);
        EXPECT_EQ(c.aggregation, 20);
        EXPECT_EQ(c.title_flags[3], 27);
        EXPECT_EQ(c.filter_text, u"abc");
        EXPECT_EQ(c.width, 30);
        EXPECT_EQ(c.factor, 1);  // no factor block
        ASSERT_EQ(lists[1].objects.size(), 2u);
        EXPECT_EQ(lists[1].objects[1], (std::pair<int32_t, int32_t>(7, 17)));
    }
}

TEST(PfPlist, FailuresRemoveTheLists)
{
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
        EXPECT_EQ(plist_seam_lists(m).size(), r.lists) << r.what;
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
    sets.int32s("SL_MENGEN_ANZ", {1, 2000000000});
    PwOpened g(sets, PwOrder::Little);
    EXPECT_EQ(projfile_read_parts_list_all(g.stream, m, g.r()), 0);
    ASSERT_EQ(plist_count(m), 2);
    EXPECT_TRUE(plist_seam_lists(m)[0].objects.empty());
}

}  // namespace
