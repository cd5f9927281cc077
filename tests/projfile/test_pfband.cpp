// Edge banding from a project file: the current banding table with the per-edge entry
// references, and the entries built from older per-edge attributes.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "annotation/annview.h"
#include "attributes/partprops.h"
#include "anntest.h"
#include "expr/scripthost.h"
#include "geometry/oglview.h"
#include "model/bandentry.h"
#include "model/change.h"
#include "model/optload.h"
#include "model/options.h"
#include "pftest.h"
#include "projfile/pfown.h"
#include "support/cputime.h"
#include "support/planview.h"

namespace {

std::vector<int32_t> edge_run(std::vector<int32_t> head, int32_t fill = 0)
{
    head.resize(12, fill);
    return head;
}

// A per-edge column of two boxes: the first box's twelve edges, then the second's.
template <typename T>
std::vector<T> two_boxes(std::vector<T> first, const std::vector<T>& second)
{
    first.insert(first.end(), second.begin(), second.end());
    return first;
}

constexpr int E = 12;  // the second box's edges follow the first box's twelve

// Two entries; the first layer of entry 2 has no name and default number 12.
void banding_table(ProjWriter& w)
{
    std::vector<int32_t> fbl = {2};
    for (int a = 0; a < 2; ++a) {
        const std::vector<int32_t> e = {1, a, 0, 0, 0, 0, 0, 40 + a, 0, 0, 0, 0};
        fbl.insert(fbl.end(), e.begin(), e.end());
    }
    fbl[1 + 12 + 2] = 12;
    w.int32s("FBL_INT", fbl);
    std::vector<double> d(20, 0.0);
    d[0] = 0.5, d[10] = 2.0;
    w.doubles("FBL_DOUBLE", d);
    std::vector<std::u16string> names(10);
    names[0] = u"Oak";
    w.text_pair("FBL_CHAR_UNI_LEN", "FBL_CHAR_UNI_TXT", names);
}

TEST(PfBand, CurrentTable)
{
    // The second box's edges name the entries; the first box's first edge names entry 2.
    ProjWriter w = projscene_row(2).writer();
    banding_table(w);
    std::vector<int32_t> res(50, 0);
    res[25] = 9;
    w.int32s("FBD_RES_INT", res);
    w.doubles("FBD_RES_DOUB", std::vector<double>(50, 0.25));
    w.int32s("FSBD_FRAES_INT", {3, 7, 4, 5, 1, 2});
    w.doubles("FSBD_SAEGE_DOUB", {1.5, 2.5, 3.5, 4.5});
    w.int32s("KT_ATTRI9", two_boxes(edge_run({3}), edge_run({6, 6})));
    w.int32s("KT_ATTRI11", two_boxes(edge_run({2}), edge_run({1, 2, 5})));
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    ASSERT_EQ(banding_table_count(m), 2);
    BandingEntry e{};
    banding_entry_copy_out(m, 2, &e);
    EXPECT_EQ(e.id, 7);
    EXPECT_EQ(e.type, 5);
    EXPECT_EQ(e.state, 2);
    EXPECT_EQ(e.switch_flag, 1);
    EXPECT_EQ(e.tail_b, 4.5);
    EXPECT_EQ(e.layers[0].number, 41);
    EXPECT_EQ(e.layers[0].value_a, 2.0);
    EXPECT_EQ(e.layers[0].ints[0], 9);
    EXPECT_EQ(std::u16string(e.layers[0].name), u"12");
    banding_entry_copy_out(m, 1, &e);
    EXPECT_EQ(std::u16string(e.layers[0].name), u"Oak");
    EXPECT_EQ(banding_edge_entry_index(m, E + 1), 1);
    EXPECT_EQ(banding_edge_entry_index(m, E + 2), 2);
    EXPECT_EQ(banding_edge_entry_index(m, E + 3), 0);  // index beyond the table
    EXPECT_EQ(banding_edge_value(m, E + 1), 6);
    EXPECT_EQ(banding_edge_entry_index(m, 1), 2);
    EXPECT_EQ(banding_edge_value(m, 1), 3);
    EXPECT_EQ(banding_entry_index_of_id(m, 7), 2);
    EXPECT_EQ(banding_entry_index_of_id(m, 5), 0);
}

TEST(PfBand, OlderEdgesWithoutResults)
{
    // The table stays and the older per-edge attributes are converted as well.
    // The older attributes on the second box's edges, none on the first box's.
    ProjWriter w = projscene_row(2).writer();
    banding_table(w);
    w.doubles("KT_ATTRI4", two_boxes(std::vector<double>(12, 0.0), std::vector<double>(12, 0.8)));
    std::vector<int32_t> k5 = two_boxes(edge_run({}), edge_run({9, 9, 0, 7}));
    const std::vector<int32_t> numbers(2 * E, 0);
    k5.insert(k5.end(), numbers.begin(), numbers.end());
    w.int32s("KT_ATTRI5", k5);
    w.int32s("KT_ATTRI9", two_boxes(edge_run({}), edge_run({})));
    w.doubles("KT_ATTRI10", std::vector<double>(2 * E, 0.0));
    w.int32s("KT_ATTRI11", two_boxes(edge_run({}), edge_run({})));
    PfModel m;
    ASSERT_EQ(pf_load(m, w), 0);
    ASSERT_EQ(banding_table_count(m), 4);  // two read, two built
    const int a = banding_edge_entry_index(m, E + 1);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(banding_edge_entry_index(m, E + 2), a);  // equal edges share their entry
    BandingEntry e{};
    banding_entry_copy_out(m, a, &e);
    EXPECT_EQ(e.type, 4);
    EXPECT_EQ(e.switch_flag, 1);
    EXPECT_EQ(e.tail_a, 0.8);
    banding_entry_copy_out(m, banding_edge_entry_index(m, E + 4), &e);
    EXPECT_EQ(e.type, 2);
    EXPECT_EQ(banding_edge_entry_index(m, E + 3), 0);
    for (int k = 1; k <= E; ++k) EXPECT_EQ(banding_edge_entry_index(m, k), 0) << "first box, edge " << k;
}

TEST(PfBand, DamagedCountsReadNothing)
{
    for (int32_t c : {-1, 1000000000}) {
        ProjWriter w = projscene_row(1).writer();
        banding_table(w);
        std::vector<int32_t> fbl(25, 1);
        fbl[0] = c;
        w.remove("FBL_INT");
        w.int32s("FBL_INT", fbl);
        PfModel m;
        ASSERT_EQ(pf_load(m, w), 0);
        EXPECT_EQ(banding_table_count(m), 0) << c;
    }
}

// The sample kitchen with a text in the dialect as its materials' banding thickness: an
// endless loop, a loop that runs the whole limit, and a chain of weak keys for the
// collector (its last phase runs where no limit looks). Showing the banding labels evaluates
// the text once, within the limit; the paints after it, with the view kind changed back and
// forth (each builds the labels anew), evaluate nothing.
TEST(PfBand, ThicknessTextsThatRunToTheLimitShowOnce)
{
    PfClean clean;
    const int64_t limit_ms = 1000;
    const ScriptRunLimits old = script_run_limits_set({100000000, limit_ms});
    const auto folder = std::filesystem::path(ORMIX_SOURCE_DIR) / "tests" / "projfile" / "fuzz-crashers";
    for (const char* name :
         {"banding-label-expression-loop.omo", "banding-label-expression-10s.omo", "banding-ephemeron-gc-attached.omo"}) {
        SCOPED_TRACE(name);
        std::ifstream in(folder / name, std::ios::binary);
        ASSERT_TRUE(in.good());
        const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
        PfModel m;
        ASSERT_EQ(pf_load_bytes(m, bytes), 0);
        // Banding labels belong to attached elements: the parts become ones.
        for (int p = 1; p <= model_part_count(m); ++p)
            ASSERT_EQ(attr_part_workshop_flags_set(m, p, (attr_part_workshop_flags_get(m, p) | 0x4000) & ~0x8000, 0), 0);
        // What "Show processing" does before the views paint.
        opt_show_milling_set(m, 1);
        opt_show_banding_set(m, 1);
        change_all_parts_notify(m, 0x100000);
        ViewRecord view{};
        ogl2_view_record_init(&view);
        const ViewTransform vt = geomtest::plan_view();
        FlatTextSettings settings{};
        opt_layflat_read(m, &settings);
        DrawCounter sink;
        int paints = 0;
        for (int kind : {1, 5, 1, 5}) {
            SCOPED_TRACE(paints);
            view.kind = kind;
            ASSERT_EQ(annot_banding_labels_needed(m, kind), 1);
            const int texts = sink.texts;
            const int64_t start = thread_cpu_ms();
            annot_banding_labels_draw(m, &sink.base, &view, &vt, &settings, 0, 0, 0);
            const int64_t ms = thread_cpu_ms() - start;
            EXPECT_GT(sink.texts, texts + 10) << "the labels are drawn";
            EXPECT_LT(ms, paints++ == 0 ? limit_ms + 1000 : 100);
        }
    }
    script_run_limits_set(old);
}

}  // namespace
