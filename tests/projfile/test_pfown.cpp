// The file's own smaller blocks: pens, old lights, pictures, local systems, the command
// history, NURBS records, the curve pair and the symbol streams.
#include <gtest/gtest.h>

#include <numeric>
#include <vector>

#include "annotation/symtab.h"
#include "model/cmdhist.h"
#include "appearance/light.h"
#include "appearance/pen.h"
#include "geometry/localframe.h"
#include "model/model.h"
#include "model/modelframe.h"
#include "model/modelmerge.h"
#include "model/partdata.h"
#include "model/nurss.h"
#include "model/picture.h"
#include "projfile/pfown.h"
#include "pftest.h"
#include "support/failalloc.h"
#include "support/projwriter.h"

namespace {

// Writes project-file blocks in memory, reads them back through the loaders for the smaller
// blocks, and checks both the returned status and what ended up in the model. A typical case fills
// a ProjWriter, opens it through PwOpened in one byte order, and passes its stream and reader to a
// projfile_read_ function along with an OwnModel, which creates an empty model and releases it at
// scope end. Values are chosen so that each one reveals its place in the block. Damaged variants
// follow with counts that are negative, too large or cut short. Where a model is read into twice,
// the second read starts from what the first left.
struct OwnModel {
    ProjectModel* m = nullptr;
    OwnModel() { model_create(&m, 0); }
    ~OwnModel() { model_release(m); }
    operator ProjectModel*() const { return m; }
    ProjectModel* operator->() const { return m; }
};

const PenTable& pens(ProjectModel* m) { return m->appearance.pens; }

// Each value encodes its pen and channel: base 0, pen 2, channel 1 gives 0 + 0.002 + 0.1 = 0.102.
// A shift by one pen or one channel therefore shows up in the checks.
std::vector<double> triples(int n, double base)
{
    std::vector<double> v;
    for (int i = 1; i <= n; ++i)
        for (int c = 0; c < 3; ++c) v.push_back(base + i / 1000.0 + c / 10.0);
    return v;
}

TEST(PfOwn, Pens)
{
    // Current form: plot colours and widths, then screen colours.
    {
        ProjWriter w;
        // The plotter block holds 128 colour triples followed by 128 widths, 512 values in all, so
        // the last value, 0.1 * 128 = 12.8, must arrive as the width of pen 128.
        std::vector<double> plot = triples(128, 0);
        for (int i = 1; i <= 128; ++i) plot.push_back(0.1 * i);
        w.doubles("STIFTFLEX_PLOTTER", plot);
        w.doubles("STIFTFLEX_MONITOR", triples(179, 0.3));
        OwnModel m;
        PwOpened f(w, PwOrder::Big);
        EXPECT_EQ(projfile_read_pens(f.stream, m, f.r()), 0);
        EXPECT_DOUBLE_EQ(pens(m).width[128], 12.8);
        EXPECT_DOUBLE_EQ(pens(m).plot[2][1], 0.102);
        EXPECT_DOUBLE_EQ(pens(m).screen[128][2], 0.3 + 0.128 + 0.2);
        EXPECT_EQ(pens(m).screen[129][0], 0);  // pens above 128 are not taken
    }
    // Plotter block without the monitor block: the older form is read on top.
    {
        // The widths of 9 make the order of the two reads visible: they are overwritten by the 0.5
        // of PLOT_STIFTWEITEN, so the older form has the last word.
        ProjWriter w;
        std::vector<double> plot = triples(128, 0);
        for (int i = 1; i <= 128; ++i) plot.push_back(9);
        w.doubles("STIFTFLEX_PLOTTER", plot);
        w.int32s("STIFTZAHL_PLOTTER", {200, 200});
        w.doubles("PLOT_STIFTWEITEN", std::vector<double>(200, 0.5));
        std::vector<double> colours = triples(200, 0.5);
        std::vector<double> screen = triples(200, 0.6);
        colours.insert(colours.end(), screen.begin(), screen.end());
        // One block carries both colour sets, 200 plot triples and then 200 screen triples. Bases
        // 0.5 and 0.6 tell them apart, and screen pen 179 is filled here although the current form
        // stops at 128.
        w.doubles("PLOT_STIFTFARBEN", colours);
        OwnModel m;
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(projfile_read_pens(f.stream, m, f.r()), 0);
        EXPECT_EQ(pens(m).width[128], 0.5);
        EXPECT_DOUBLE_EQ(pens(m).plot[128][0], 0.5 + 0.128);
        EXPECT_DOUBLE_EQ(pens(m).screen[179][0], 0.6 + 0.179);
    }
    // Older counts that are negative or blocks that are missing give -1 (defaults).
    for (std::vector<int32_t> counts : {std::vector<int32_t>{-1, 2}, std::vector<int32_t>{2, -5}}) {
        ProjWriter w;
        w.int32s("STIFTZAHL_PLOTTER", counts);
        w.doubles("PLOT_STIFTWEITEN", {1, 1});
        OwnModel m;
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(projfile_read_pens(f.stream, m, f.r()), -1);
    }
    ProjWriter none;
    OwnModel m;
    PwOpened f(none, PwOrder::Little);
    EXPECT_EQ(projfile_read_pens(f.stream, m, f.r()), -1);
    // A widths block shorter than c counts as one failed read.
    ProjWriter shorter;
    shorter.int32s("STIFTZAHL_PLOTTER", {1, 3});
    shorter.doubles("PLOT_STIFTWEITEN", {1, 1});
    // Twelve values are 3 * (1 + 3), enough colours for both counts, so only the widths are short.
    // The status is -1, yet the colours that could be read stay in the model.
    shorter.doubles("PLOT_STIFTFARBEN", std::vector<double>(12, 0.25));
    PwOpened g(shorter, PwOrder::Little);
    EXPECT_EQ(projfile_read_pens(g.stream, m, g.r()), -1);
    EXPECT_EQ(pens(m).plot[3][2], 0.25);
}

// Screen colours without the plotter block: taken, with the plot colours and widths as
// they were, and the status is 0 (no default colours).
TEST(PfOwn, MonitorPensWithoutThePlotterBlock)
{
    ProjWriter w;
    w.doubles("STIFTFLEX_MONITOR", triples(179, 0.3));
    OwnModel m;
    // No block in this file supplies widths, so a value set beforehand shows whether the read
    // leaves them alone.
    pen_width_set(m, 5, 0.7);
    PwOpened f(w, PwOrder::Big);
    EXPECT_EQ(projfile_read_pens(f.stream, m, f.r()), 0);
    EXPECT_DOUBLE_EQ(pens(m).screen[1][0], 0.3 + 0.001);
    EXPECT_DOUBLE_EQ(pens(m).screen[128][2], 0.3 + 0.128 + 0.2);
    EXPECT_EQ(pens(m).screen[129][0], 0);
    EXPECT_DOUBLE_EQ(pens(m).width[5], 0.7);
}

// The int block is a format number, the light count and one type per light. The double block has
// 11 values per light, beginning with position and colour and ending with the outer spot angle.
// Each light read becomes a part of the model, which is why the part count is checked.
TEST(PfOwn, OldLightList)
{
    ProjWriter w;
    w.int32s("LICHTQUELLEN_INT", {1, 2, 3, 4});
    w.doubles("LICHTQUELLEN_DOUBLE", {10, 20, 30, -1, 0.5, 0.5, 0, 0, 0, -1, 45,  //
                                      50, 60, 70, 0.5, 1, 0.25, 0, 0, 0, -1, 30});
    OwnModel m;
    PwOpened f(w, PwOrder::Big);
    EXPECT_EQ(projfile_read_lights(f.stream, m, f.r()), 0);
    ASSERT_EQ(model_part_count(m), 2);
    LightParams p;
    ASSERT_EQ(scene_light_get(m, 1, &p), 0);
    EXPECT_EQ(p.type, 3);
    EXPECT_EQ(p.color[0], 1);
    EXPECT_EQ(p.color[1], 0.5);
    EXPECT_EQ(p.param9, 0);  // a negative component was stored as its magnitude
    EXPECT_EQ(p.spot_outer, 45);
    ASSERT_EQ(scene_light_get(m, 2, &p), 0);
    EXPECT_EQ(p.type, 4);
    // This light's colour components are all positive, so param9 is 1, against 0 for the first
    // light, whose red was stored as -1.
    EXPECT_EQ(p.param9, 1);
    double x, y, z;
    scene_light_position_get(m, 2, &x, &y, &z);
    EXPECT_EQ(y, 60);

    // Of the 15 doubles in the last row, 11 complete the first light and 4 are too few for the
    // second. The first light stays in the model even though the status is -1. A count that is out
    // of range from the start creates no part.
    const struct {
        const char* what;
        std::vector<int32_t> ints;
        int doubles;
        int rc;
        int parts;
    } rows[] = {
        {"another format", {2, 1, 3}, 11, -2, 0},
        {"no lights", {1, 0}, 0, 0, 0},
        {"count beyond the block", {1, 100000000, 3}, 11, -1, 0},
        {"negative count", {1, -3, 3}, 11, -1, 0},
        {"second light cut", {1, 2, 3, 3}, 15, -1, 1},
    };
    for (const auto& r : rows) {
        ProjWriter v;
        v.int32s("LICHTQUELLEN_INT", r.ints);
        if (r.doubles) v.doubles("LICHTQUELLEN_DOUBLE", std::vector<double>(size_t(r.doubles), 1.0));
        OwnModel n;
        PwOpened g(v, PwOrder::Little);
        EXPECT_EQ(projfile_read_lights(g.stream, n, g.r()), r.rc) << r.what;
        EXPECT_EQ(model_part_count(n), r.parts) << r.what;
    }
}

// The header has two picture values, 70 and 71, whatever count is announced, so a test can make
// the count disagree with the blocks. The doubles run 1, 2, 3 and so on, which turns each value
// into its 1-based position.
ProjWriter pictures(int32_t count, int32_t refresh, int pids, int doubles)
{
    ProjWriter w;
    std::vector<int32_t> head = {1, count, refresh, 1, 0, 1};
    for (int i = 0; i < 2; ++i) head.push_back(70 + i);
    w.int32s("BG_DATA_INT", head);
    w.int32s("BG_DATA_PIDS", std::vector<int32_t>(size_t(pids), 5));
    std::vector<double> d(static_cast<size_t>(doubles));
    std::iota(d.begin(), d.end(), 1.0);
    w.doubles("BG_DATA_DOUB", d);
    return w;
}

TEST(PfOwn, BackgroundPictures)
{
    OwnModel m;
    {
        PwOpened f(pictures(2, 1, 2, 28), PwOrder::Little);
        EXPECT_EQ(projfile_read_background(f.stream, m, f.r()), 0);
    }
    // This is a reference into the model, so the checks after the second read below see the table
    // as that read left it.
    const PictureTable& t = m->pictures;
    ASSERT_EQ(t.count, 2);
    EXPECT_EQ(t.current, 1);
    EXPECT_EQ(t.items[1].value, 71);
    EXPECT_EQ(t.items[1].fileref_id, 5);
    // A picture takes 14 doubles: the second one starts at value 15 and ends with its scale
    // divisor at value 28.
    EXPECT_EQ(t.items[1].anchor_x, 15);
    EXPECT_EQ(t.items[1].scale_divisor, 28);
    EXPECT_EQ(model_picture_count(m), 1);

    // A file without pictures after one with them: the table is empty again.
    model_tables_free(m);
    ProjWriter none;
    PwOpened f(none, PwOrder::Little);
    EXPECT_EQ(projfile_read_background(f.stream, m, f.r()), -1);
    EXPECT_EQ(t.count, 0);
    EXPECT_EQ(model_picture_count(m), 0);
    EXPECT_EQ(t.current, -1);
    EXPECT_EQ(t.scale, 1.0);

    // Each count is checked against what the blocks really hold. Two pictures need 2 ids and 28
    // doubles, so 1 id or 27 doubles is enough to refuse the whole table.
    const struct {
        const char* what;
        ProjWriter w;
        int rc;
    } bad[] = {
        {"count beyond the ids", pictures(2, 0, 1, 28), -1},
        {"count beyond the placements", pictures(2, 0, 2, 27), -1},
        {"huge count", pictures(0x7ffffff0, 0, 2, 28), -1},
        {"negative count", pictures(-2, 0, 2, 28), -1},
    };
    for (const auto& b : bad) {
        OwnModel n;
        PwOpened g(b.w, PwOrder::Little);
        EXPECT_EQ(projfile_read_background(g.stream, n, g.r()), b.rc) << b.what;
        EXPECT_EQ(n->pictures.count, 0) << b.what;
    }
    OwnModel n;
    PwOpened g(pictures(2, 9, 2, 28), PwOrder::Little);  // refresh index beyond the count
    EXPECT_EQ(projfile_read_background(g.stream, n, g.r()), 0);
    // A bad refresh index costs only the current picture, which becomes -1; the pictures
    // themselves are read and the status stays 0.
    EXPECT_EQ(n->pictures.current, -1);
}

TEST(PfOwn, LocalSystems)
{
    ProjWriter w;
    w.int32s("LOC_COO_INT1", {2, 1, 2});
    w.int32s("LOC_COO_INT2", {7, 8});
    // The 63 doubles are three frames of 21: the active frame first, then one for each system.
    // System 2 therefore starts at 2 * 21 = 42, and the last matrix entry of the active frame is
    // 20. The systems are indexed from 1.
    std::vector<double> d(63);
    std::iota(d.begin(), d.end(), 0.0);
    w.doubles("LOC_COO_DOUB", d);
    OwnModel m;
    PwOpened f(w, PwOrder::Little);
    EXPECT_EQ(projfile_read_local_coords(f.stream, m, f.r()), 0);
    const LocalFrameRegion* r = model_local_region(m);
    EXPECT_EQ(r->count, 2);
    EXPECT_EQ(r->current, 2);
    EXPECT_EQ(scene_local_coords_active(m), 1);
    EXPECT_EQ(model_local_frame(m)->origin.y, 1);
    EXPECT_EQ(model_local_frame(m)->world_to_local[8], 20);
    EXPECT_EQ(r->systems[2].value, 8);
    EXPECT_EQ(r->systems[2].frame[0], 42);

    // A count the blocks cannot hold makes no systems; a bad current system reads 0.
    ProjWriter big;
    big.int32s("LOC_COO_INT1", {1000000000, 0, 5});
    big.int32s("LOC_COO_INT2", {7});
    big.doubles("LOC_COO_DOUB", d);
    OwnModel n;
    PwOpened g(big, PwOrder::Little);
    // An impossible count is not an error here: the status is 0 with an empty table, whereas a
    // file without the blocks gives -1.
    EXPECT_EQ(projfile_read_local_coords(g.stream, n, g.r()), 0);
    EXPECT_EQ(model_local_region(n)->count, 0);
    EXPECT_EQ(model_local_region(n)->current, 0);
    EXPECT_EQ(model_local_frame(n)->origin.x, 0);
    ProjWriter missing;
    PwOpened h(missing, PwOrder::Little);
    EXPECT_EQ(projfile_read_local_coords(h.stream, n, h.r()), -1);
}

// The model keeps 4096 entries, the file may hold more or fewer, and the cursor marks the newest.
// With cursor 4500 the entries 405 to 4500 fill slots 0 to 4095, so head is 4095. With 10 entries
// and cursor 13, the newest is entry 13 % 10 = 3.
TEST(PfOwn, CommandHistoryRing)
{
    const struct {
        int32_t n, cursor;
        int head, first, newest;
    } rows[] = {
        {5000, 4500, 4095, 405, 4500},  // 405 entries skipped
        {5000, 100, 100, 0, 100},       // the newest 101 first, then the last 3995
        {10, 13, 3, 0, 3},              // cursor taken modulo the ring size
    };
    for (const auto& r : rows) {
        ProjWriter w;
        std::vector<int32_t> v = {1, 77, r.cursor, r.n};
        std::vector<int32_t> dims;
        // Each id equals its index in the file and each dimension count is its negative, so the
        // checks can tell which file entry landed in a slot and that both arrays were moved alike.
        for (int32_t i = 0; i < r.n; ++i) v.push_back(i), dims.push_back(-i);
        w.int32s("BEFEHLSGESCHICHTE", v);
        w.int32s("HISTORY_DIMS", dims);
        OwnModel m;
        PwOpened f(w, PwOrder::Little);
        EXPECT_EQ(projfile_read_history(f.stream, m, f.r()), 0);
        const CmdHistory* h = cmd_history_region(m);
        EXPECT_EQ(h->total, 77);
        EXPECT_EQ(h->head, r.head);
        EXPECT_EQ(h->ids[0], r.first);
        EXPECT_EQ(h->ids[h->head], r.newest);
        EXPECT_EQ(h->dim_counts[h->head], -r.newest);
        if (r.n == 5000 && r.cursor == 100) {
            // Slots 0 to 100 take entries 0 to 100, which leaves 4096 - 101 = 3995 slots for the
            // oldest entries kept, 1005 to 4999.
            EXPECT_EQ(h->ids[101], 5000 - 3995);
        }
    }
    ProjWriter other;
    other.int32s("BEFEHLSGESCHICHTE", {2, 1, 0, 1, 5});
    OwnModel m;
    PwOpened f(other, PwOrder::Little);
    EXPECT_EQ(projfile_read_history(f.stream, m, f.r()), -1);
    ProjWriter huge;
    huge.int32s("BEFEHLSGESCHICHTE", {1, 1, 0, 2000000000, 5});
    PwOpened g(huge, PwOrder::Little);
    EXPECT_LT(projfile_read_history(g.stream, m, g.r()), 0);  // the entries are not there
}

TEST(PfOwn, NurbsRecordsAndTableSizing)
{
    OwnModel m;
    // Slots are counted from 0 and allocated in steps of 32: capacity 31 fits in slots 0 to 31,
    // while 32 needs a 33rd slot and so gets 64, making the last index 63. Capacity 0 leaves no
    // table at all.
    const struct {
        int capacity, last;
    } grow[] = {{31, 31}, {32, 63}, {0, 0}};
    for (const auto& g : grow) {
        model_nurss_table_free(m);
        EXPECT_EQ(model_nurss_table_grow(m, g.capacity), 0);
        EXPECT_EQ(m->nurss.last, g.last) << g.capacity;
        EXPECT_EQ(m->nurss.records == nullptr, g.capacity == 0);
    }
    // Both capacities would fit into 32 slots, but only 10 shrinks the table; at 20 it keeps its
    // 64 slots. Shrinking thus waits until the need is well below the size in use.
    const struct {
        int capacity, last;
    } shrink[] = {{10, 31}, {20, 63}};
    for (const auto& s : shrink) {
        model_nurss_table_free(m);
        model_nurss_table_grow(m, 63);
        EXPECT_EQ(model_nurss_table_grow(m, s.capacity), 0);
        EXPECT_EQ(m->nurss.last, s.last) << s.capacity;
    }
    EXPECT_EQ(model_nurss_table_grow(m, -1), -8002);

    model_part_count_set(m, 3);
    ProjWriter w;
    w.int32s("NURSS_ANZ", {2, 0});
    // The values are stored run by run, with one entry per part: kinds 1 to 3, partners 4 to 6,
    // then the two value runs 7 to 9 and 10 to 12. Part 1 therefore has value_d 10.
    w.int32s("NURSS_MAKRO", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12});
    PwOpened f(w, PwOrder::Little);
    EXPECT_EQ(projfile_read_nurbs(f.stream, m, f.r()), 0);
    EXPECT_EQ(m->nurss.count, 2);
    EXPECT_EQ(m->nurss.records[3].kind, 3);
    EXPECT_EQ(m->nurss.records[1].value_d, 10);
    ProjWriter all;
    // Three links for three parts are refused, and the count of 2 left by the previous read is
    // reset to 0.
    all.int32s("NURSS_ANZ", {3, 0});
    all.int32s("NURSS_MAKRO", std::vector<int32_t>(12, 1));
    PwOpened g(all, PwOrder::Little);
    EXPECT_EQ(projfile_read_nurbs(g.stream, m, g.r()), -1);
    EXPECT_EQ(m->nurss.count, 0);
    ProjWriter cut;
    cut.int32s("NURSS_ANZ", {1, 0});
    cut.int32s("NURSS_MAKRO", std::vector<int32_t>(11, 1));
    PwOpened h(cut, PwOrder::Little);
    EXPECT_EQ(projfile_read_nurbs(h.stream, m, h.r()), -1);
    // The three parts exist only as a count, which goes back to 0 before the destructor releases
    // the model.
    model_part_count_set(m, 0);
}

// The part links a file stores are the ones the parts answer for, and a merge carries
// them to the merged parts with the partner's index shifted, into a document that had
// no link table.
TEST(PfOwn, FileLinksGoWithTheirPartsIntoAMerge)
{
    PfClean clean;
    ProjWriter w = projscene_row(2).writer();
    w.int32s("NURSS_ANZ", {1, 0});
    w.int32s("NURSS_MAKRO", {1, 2, 2, 1, 5, 0, 6, 0});  // kinds, partners, then two values
    PfModel in;
    ASSERT_EQ(pf_load(in, w), 0);
    EXPECT_EQ(model_part_link_count_get(in), 1);
    ASSERT_NE(model_part_link(in, 2), nullptr);
    EXPECT_EQ(model_part_link(in, 2)->kind, 2);
    EXPECT_EQ(model_part_link(in, 2)->linked_part, 1);

    PfModel r;
    ASSERT_EQ(pf_load(r, projscene_row(2).writer()), 0);
    ASSERT_EQ(r->nurss.records, nullptr);
    ASSERT_EQ(model_merge(r, in, nullptr, nullptr, nullptr, nullptr, 0, false, false), 0);
    ASSERT_EQ(r->parts.count, 4);
    EXPECT_EQ(model_part_link_count_get(r), 1);
    // The new table must reach the part capacity, not just the linked parts, so that parts 1 and 2
    // also have a record to look up, filled with zeros.
    EXPECT_GE(r->nurss.last, model_part_capacity(r));
    // The merged parts follow the two already there, so partners shift by 2: part 1 linked to 2
    // becomes part 3 linked to 4. Kinds and values are copied unshifted.
    const struct {
        int part, kind, partner, c, d;
    } want[] = {{1, 0, 0, 0, 0}, {2, 0, 0, 0, 0}, {3, 1, 4, 5, 6}, {4, 2, 3, 0, 0}};
    for (const auto& x : want) {
        SCOPED_TRACE(x.part);
        const PartLinkRecord* l = model_part_link(r, x.part);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->kind, x.kind);
        EXPECT_EQ(l->linked_part, x.partner);
        EXPECT_EQ(l->value_c, x.c);
        EXPECT_EQ(l->value_d, x.d);
    }
}

TEST(PfOwn, CurvePairAndSymbols)
{
    ProjWriter w;
    w.int32s("BEZIER_ANZ", {3, 0});
    // Three pairs are announced and present, but the model keeps just the count and the first
    // pair, 11 and 12.
    w.int32s("BEZIER_PAARE", {11, 12, 21, 22, 31, 32});
    // The first two numbers, 5 and 9, are the lengths of the int and double streams below.
    w.int32s("SYMBOL_KEY", {5, 9, 1, 0, 0});
    w.int32s("SYMBOL_INT", {5, 0, 0, 1, 9});
    w.doubles("SYMBOL_DOUBLE", {2.5, 0, 0, 0, 1, 2, 0, 3, 1});
    // Text and face name each occupy a field of 256 bytes padded with zeros, so the face begins at
    // byte 256.
    std::string texts(512, '\0');
    texts.replace(0, 3, "abc");
    texts.replace(256, 2, "de");
    w.ansi("SYMBOL_CHAR", texts);
    OwnModel m;
    PwOpened f(w, PwOrder::Little);
    EXPECT_EQ(projfile_read_bezier(f.stream, m, f.r()), 0);
    EXPECT_EQ(m->curve_pair.count, 3);
    EXPECT_EQ(m->curve_pair.first, 11);
    EXPECT_EQ(m->curve_pair.second, 12);
    // One symbol of no segment and one text: "abc" in the face "de".
    symbol_count_set(m, 1);
    EXPECT_EQ(projfile_read_symbols(f.stream, m, f.r()), 1);
    ASSERT_EQ(symbol_count_get(m), 1);
    const Symbol2D* sym = symbol_get(m, 1);
    EXPECT_EQ(sym->view_kind, 5);
    EXPECT_DOUBLE_EQ(sym->origin[0], 2.5);
    ASSERT_EQ(sym->text_count, 1);
    EXPECT_EQ(sym->texts[1].pen, 9);
    EXPECT_EQ(std::u16string(sym->texts[1].text), u"abc");
    EXPECT_EQ(std::u16string(sym->texts[1].face), u"de");

    // Counts beyond their blocks hand nothing over.
    ProjWriter bad;
    bad.int32s("SYMBOL_KEY", {2000000000, 1, 0, 0, 0});
    bad.int32s("SYMBOL_INT", {5, 6});
    bad.doubles("SYMBOL_DOUBLE", {2.5});
    PwOpened g(bad, PwOrder::Little);
    // The status is 1 here as it was for the good read, so only the symbol count tells them apart.
    // It drops to 0, which also discards the symbol read before.
    EXPECT_EQ(projfile_read_symbols(g.stream, m, g.r()), 1);
    EXPECT_EQ(symbol_count_get(m), 0);

    // The start values differ from the expected 190 and 0, which proves that the failing reads
    // write these defaults themselves.
    int version = 0, unit = 5;
    EXPECT_NE(projfile_read_text_version(g.stream, &version, g.r()), 0);
    EXPECT_EQ(version, 190);
    EXPECT_NE(projfile_read_object_unit(g.stream, &unit, g.r()), 0);
    EXPECT_EQ(unit, 0);
}

}  // namespace
