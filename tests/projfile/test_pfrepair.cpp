// Repairs after a load: part ranges, unowned geometry, bad faces and edges, ids,
// empty parts and group parents.
#include <cstring>
#include <functional>
#include <memory>

#include "album/albumsheet.h"
#include "album/plistdef.h"
#include "attributes/attrcol.h"
#include "attributes/partprops.h"
#include "model/bandentry.h"
#include "model/edgetab.h"
#include "model/entityids.h"
#include "model/facetab.h"
#include "model/grouptab.h"
#include "model/options.h"
#include "model/partrange.h"
#include "model/pointtab.h"
#include "model/refpoint.h"
#include "model/worldtab.h"
#include "pftest.h"
#include "projfile/pfrepair.h"
#include "projfile/pfsound.h"
#include "support/evlogring.h"
#include "support/failalloc.h"

namespace {

bool has_event(const EvlogTestRing& ring, int number)
{
    for (const EvlogRecord& r : ring.records())
        if (r.message() == number) return true;
    return false;
}

std::array<double, 3> point(ProjectModel* m, int i)
{
    std::array<double, 3> p{};
    model_point_get(m, 0, i, p.data());
    return p;
}

// Parts of points only: INFO, PUNKTE (point i at (i, 0, 0)), MAKROS and reference points.
ProjWriter points_file(int points, const std::vector<std::array<int, 2>>& ranges)
{
    ProjWriter w;
    const int n = int(ranges.size());
    std::vector<int32_t> info(19, 0);
    info[1] = points;
    info[5] = n;
    w.int32s("INFO", info);
    std::vector<double> xyz;
    for (int i = 1; i <= points; ++i) xyz.insert(xyz.end(), {double(i), 0, 0});
    w.doubles("PUNKTE", xyz);
    std::vector<int32_t> makros, refs;
    for (auto r : ranges) {
        makros.insert(makros.end(), {1, r[0], r[1], 1, 0, 1, 0});
        refs.push_back(0);
    }
    w.int32s("MAKROS", makros);
    w.int32s("REF_PUNKTE1", refs);
    return w;
}

// Everything the geometry repair may change: the part ranges, every face's entries
// and every edge's points and faces.
std::vector<int32_t> geometry(ProjectModel* m)
{
    std::vector<int32_t> g = {model_part_count(m), model_point_count(m), model_face_count(m), model_edge_count(m)};
    for (int p = 1; p <= model_part_count(m); ++p)
        for (PartRangeKind k : {RANGE_POINTS, RANGE_FACES, RANGE_EDGES}) {
            const PartRange r = model_part_range_of(m, k, p);
            g.insert(g.end(), {r.first, r.last});
        }
    for (int f = 1; f <= model_face_count(m); ++f) {
        int first = 0, count = 0;
        model_face_vertex_span(m, 0, f, &first, &count);
        g.push_back(count);
        for (int k = 0; k < count; ++k) g.push_back(model_face_vertex_read(m, first + k));
    }
    for (int e = 1; e <= model_edge_count(m); ++e) {
        int v[4] = {};
        model_edge_points_raw(m, e, &v[0], &v[1]);
        model_edge_faces_raw(m, e, &v[2], &v[3]);
        g.insert(g.end(), v, v + 4);
    }
    return g;
}

// Value at of an int32 block, as written.
void poke(ProjWriter& w, const char* block, size_t at, int32_t value)
{
    PwBlock* b = w.find(block);
    ASSERT_NE(b, nullptr);
    ASSERT_LE(4 * (at + 1), b->chunks[0].bytes.size());
    std::memcpy(b->chunks[0].bytes.data() + 4 * at, &value, 4);
}

// The load repairs once: a second repair of what it loaded finds nothing left to do.
void expect_repaired(ProjectModel* m)
{
    const std::vector<int32_t> loaded = geometry(m);
    ASSERT_EQ(projfile_repair_geometry(m), 0);
    EXPECT_EQ(geometry(m), loaded);
}

TEST(PfRepair, OverlappingPointRangesAreRebuiltInPartOrder)
{
    PfClean clean;
    PfModel m;
    EvlogTestRing ring;
    ASSERT_EQ(pf_load(m, points_file(6, {{1, 4}, {3, 6}})), 0);
    EXPECT_TRUE(has_event(ring, 27105));
    ASSERT_EQ(model_point_count(m), 8);
    ASSERT_EQ(model_part_count(m), 2);
    EXPECT_EQ(model_part_first_point(m, 1), 1);
    EXPECT_EQ(model_part_last_point(m, 1), 4);
    EXPECT_EQ(model_part_first_point(m, 2), 5);
    EXPECT_EQ(model_part_last_point(m, 2), 8);
    const double want[8] = {1, 2, 3, 4, 3, 4, 5, 6};
    for (int i = 1; i <= 8; ++i) EXPECT_EQ(point(m, i)[0], want[i - 1]) << i;
}

TEST(PfRepair, UnownedPointsBecomeAPartOfKind67)
{
    PfClean clean;
    PfModel m;
    EvlogTestRing ring;
    ProjWriter w = points_file(10, {{1, 4}, {5, 8}});
    w.remove("REF_PUNKTE1");
    w.int32s("REF_PUNKTE1", {0, 1});
    w.doubles("PART_REFPUNKTE_KOOS", {7, 8, 9});
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_TRUE(has_event(ring, 27106));
    EXPECT_FALSE(has_event(ring, 27105));
    ASSERT_EQ(model_part_count(m), 3);
    EXPECT_EQ(model_part_kind(m, 3), 67);
    EXPECT_EQ(model_part_first_point(m, 3), 9);
    EXPECT_EQ(model_part_last_point(m, 3), 10);
    EXPECT_EQ(point(m, 10)[0], 10.0);
    ASSERT_EQ(model_refpoint_count_of(m, 4, 3), 1);  // a copy of the last part's
    double x, y, z;
    model_refpoint_coords(3, 1, &x, &y, &z, model_part_refpoints(m));
    EXPECT_EQ(z, 9.0);
}

// The rebuild copies a shared point once per part that claims it, up to a few copies per
// stored entity: ranges claiming the tables over and over make the file corrupt.
TEST(PfRepair, RangeRebuildCopiesAreBounded)
{
    const struct {
        const char* what;
        int parts;
        int points;  // after the load; 0: the load failed
    } cases[] = {{"two parts share every point", 2, 20}, {"fifty parts claim every point", 50, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PfClean clean;
        PfModel m;
        std::u16string path;
        const int rc = pf_load(m, points_file(10, std::vector<std::array<int, 2>>(size_t(c.parts), {1, 10})),
                               PwOrder::Little, &path);
        EXPECT_EQ(model_point_count(m), c.points);
        if (c.points == 0) {
            EXPECT_EQ(rc, -8008);
            EXPECT_EQ(model_part_count(m), 0);
            ASSERT_EQ(dlg_message_count(), 1);
            EXPECT_EQ(std::u16string(dlg_message_at(0)->text), u"File is corrupt:\n" + path);
        } else {
            EXPECT_EQ(rc, 0);
            EXPECT_EQ(model_part_count(m), c.parts);
            EXPECT_EQ(model_part_first_point(m, 2), 11);
        }
    }
}

// Ranges past the tables are cut to them before any other repair.
TEST(PfRepair, RangesBeyondTheTablesAreClamped)
{
    PfClean clean;
    PfModel m;
    ASSERT_EQ(pf_load(m, points_file(8, {{1, 4}, {5, 20}})), 0);
    ASSERT_EQ(model_part_count(m), 2);
    EXPECT_EQ(model_part_last_point(m, 2), 8);
    EXPECT_EQ(model_point_count(m), 8);
}

TEST(PfRepair, FaceUsingAnotherPartsPointIsRemovedThenItsEdges)
{
    PfClean clean;
    PfModel m;
    ProjScene s = projscene_row(2);
    ProjWriter w = s.writer();
    std::vector<int32_t> list;
    for (int b = 0; b < 2; ++b)
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k) list.push_back(kBoxFaces[f][k] + 8 * b);
    list[0] = 9;  // face 1 of part 1 uses the first point of part 2 ...
    w.remove("FACE_VERTEX_LIST");
    w.int32s("FACE_VERTEX_LIST", list);
    // ... and so does its first edge, which runs along that face.
    const auto edges = projscene_box_edges();
    ASSERT_EQ(edges[0][0], 1);
    ASSERT_EQ(edges[0][2], 1);
    std::vector<int32_t> k1;
    for (int run = 0; run < 4; ++run)
        for (int b = 0; b < 2; ++b)
            for (int e = 0; e < 12; ++e) k1.push_back(edges[size_t(e)][size_t(run)] + (run < 2 ? 8 : 6) * b);
    k1[0] = 9;
    w.remove("KANTEN1");
    w.int32s("KANTEN1", k1);
    EvlogTestRing ring;
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_TRUE(has_event(ring, 27103));
    EXPECT_TRUE(has_event(ring, 27104));
    EXPECT_EQ(model_part_face_count(m, 1), 5);
    EXPECT_EQ(model_part_face_count(m, 2), 6);
    EXPECT_EQ(model_face_count(m), 11);
    EXPECT_EQ(model_part_edge_count(m, 1), 11);
    EXPECT_EQ(model_part_edge_count(m, 2), 12);
    // What stays of part 1 refers to part 1 only.
    for (int e = model_part_first_edge(m, 1); e <= model_part_last_edge(m, 1); ++e) {
        int f1, f2;
        model_edge_faces(m, 0, e, &f1, &f2);
        EXPECT_LE(f1, 5);
        EXPECT_LE(f2, 5);
    }
    expect_repaired(m);
}

// Both repairs on the second of two boxes: its points, faces and edges are 9..16, 7..12
// and 13..24 of the model.
TEST(PfRepair, LoopMarkersOfSmallFacesAndClosingEntries)
{
    PfClean clean;
    PfModel m;
    ProjScene s = projscene_row(2);
    ProjWriter w = s.writer();
    // A triangle stored (3, -4, 5) and a face with a hole whose markers are wrong.
    std::vector<int32_t> list;
    for (int b = 0; b < 2; ++b)
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k) list.push_back(kBoxFaces[f][k] + 8 * b);
    ASSERT_EQ(list[24 + 20], 12);
    list[24 + 20] = -12;  // in the face 12, 9, 13, 16 -> made positive: a face of at most 5 entries
    w.remove("FACE_VERTEX_LIST");
    w.int32s("FACE_VERTEX_LIST", list);
    // And an edge stored with faces (0, f): it comes back as (f, 0).
    const auto edges = projscene_box_edges();
    std::vector<int32_t> k1;
    for (int run = 0; run < 4; ++run)
        for (int b = 0; b < 2; ++b)
            for (int e = 0; e < 12; ++e) k1.push_back(edges[size_t(e)][size_t(run)] + (run < 2 ? 8 : 6) * b);
    const int second = k1[3 * 24 + 12];
    ASSERT_GT(second, 6);
    k1[2 * 24 + 12] = 0;
    w.remove("KANTEN1");
    w.int32s("KANTEN1", k1);
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_EQ(model_face_vertex_at(m, 0, 12, 0), 12);
    EXPECT_EQ(model_face_vertex_at(m, 0, 6, 0), 4);
    int f1 = -1, f2 = -1;
    model_edge_faces_raw(m, 13, &f1, &f2);
    EXPECT_EQ(f1, second);
    EXPECT_EQ(f2, 0);
    model_edge_faces_raw(m, 1, &f1, &f2);
    EXPECT_EQ(f1, edges[0][2]);
    EXPECT_EQ(f2, edges[0][3]);
    expect_repaired(m);

    PfModel h;
    ASSERT_EQ(pf_load(h, s.writer()), 0);
    // 9 10 11 12 -17 | 13 14 15 -11 | -10 : each marker becomes the negated first vertex of
    // its loop, the one after another marker the negated first of the face.
    ASSERT_EQ(model_face_vertex_list_resize(h, 60), 0);
    const int32_t face[] = {9, 10, 11, 12, -17, 13, 14, 15, -11, -10};
    // A face of the second part: the ten entries above, at the end of the list.
    int nf = 0, count = 0;
    ASSERT_EQ(model_face_append(h, 10, &nf), 0);
    ASSERT_EQ(nf, 13);
    int start = 0;
    model_face_vertex_span(h, 0, nf, &start, &count);
    ASSERT_EQ(count, 10);
    for (int k = 0; k < 10; ++k) model_face_vertex_write(h, start + k, face[k]);
    model_part_last_face_set(h, 2, nf);
    // An edge that holds (0, f) however it got there: the repair makes it (f, 0).
    model_edge_faces_set_raw(h, 13, 0, 8);
    ASSERT_EQ(projfile_repair_geometry(h), 0);
    model_edge_faces_raw(h, 13, &f1, &f2);
    EXPECT_EQ(f1, 8);
    EXPECT_EQ(f2, 0);
    const int32_t want[] = {9, 10, 11, 12, -9, 13, 14, 15, -13, -9};
    for (int k = 0; k < 10; ++k) EXPECT_EQ(model_face_vertex_read(h, start + k), want[k]) << k;
    EXPECT_EQ(model_face_vertex_at(h, 0, 1, 0), 1);
}

// Id 0 where the kind allows none renumbers every id, for a part as for a part's
// reference point (a kind held per owner, checked owner by owner).
TEST(PfRepair, ForbiddenIdZeroRenumbersEveryId)
{
    const struct {
        const char* what;
        const char* block;
        std::vector<int32_t> ids;
    } cases[] = {
        {"part id 0", "PERSISTENTE_ID", {0, 7, 0, 0}},
        {"reference point id 0", "PART_REFPUNKTE_PID", {2, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PfClean clean;
        PfModel m;
        ProjScene s = projscene_row(2);
        ProjWriter w = s.writer();
        w.remove(c.block);
        w.int32s(c.block, c.ids);
        pf_spread_ids(w, s, 10);
        ASSERT_EQ(pf_load(m, w), 0);
        EXPECT_EQ(attr_part_pid_get(m, 1), 1);
        EXPECT_EQ(attr_part_pid_get(m, 2), 2);
        EXPECT_EQ(model_part_refpoint_id(m, 1, 1), 1);
        EXPECT_EQ(model_part_refpoint_id(m, 2, 1), 2);
        EXPECT_EQ(model_point_id(m, 0, 5), 5);
        EXPECT_EQ(model_point_id(m, 0, s.points()), s.points());
    }
}

// Two of each owner with entities numbered under it: groups with a reference point
// each (ids 1, 2), parts lists of two columns (1, 2 | 3, 4), album sheets of two
// entities (101, 102 | 201, 202), and two banding entries (3, 7). Point ids 2, 4, 6 ...
// and counters with room: every id keeps its kind's rule.
ProjWriter owned_ids_file()
{
    ProjScene s = projscene_row(2);
    s.groups = {{u"A", 0}, {u"B", 0}};
    s.boxes[1].group = 2;
    s.lists = {SceneList{1, 0, u"L1", u"", {{1, 3, 0, u"a"}, {2, 3, 0, u"b"}}, {}},
               SceneList{2, 0, u"L2", u"", {{3, 3, 0, u"c"}, {4, 3, 0, u"d"}}, {}}};
    s.sheets = {SceneSheet{u"S1", {SceneEntity{}, SceneEntity{}}}, SceneSheet{u"S2", {SceneEntity{}, SceneEntity{}}}};
    ProjWriter w = s.writer();
    w.remove("GRUP_REFPUNKTE_ANZ");
    w.int32s("GRUP_REFPUNKTE_ANZ", {1, 1});
    w.doubles("GRUP_REFPUNKTE_KOOS", {0, 0, 0, 1, 1, 1});
    w.int32s("GRUP_REFPUNKTE_TYP", {1, 1});
    w.int32s("GRUP_REFPUNKTE_PID", {1, 2});
    std::vector<int32_t> fbl = {2};
    for (int a = 0; a < 2; ++a) fbl.insert(fbl.end(), {1, 0, 0, 0, 0, 0, 0, 40, 0, 0, 0, 0});
    w.int32s("FBL_INT", fbl);
    w.doubles("FBL_DOUBLE", std::vector<double>(20, 0.0));
    w.text_pair("FBL_CHAR_UNI_LEN", "FBL_CHAR_UNI_TXT", std::vector<std::u16string>(10));
    w.int32s("FBD_RES_INT", std::vector<int32_t>(50, 0));
    w.doubles("FBD_RES_DOUB", std::vector<double>(50, 0.0));
    w.int32s("FSBD_FRAES_INT", {3, 7, 0, 0, 0, 0});
    w.doubles("FSBD_SAEGE_DOUB", {0, 0, 0, 0});
    pf_spread_ids(w, s, 10);
    std::vector<int32_t> counters(43, 0);
    counters[0] = 2 * s.points() + 10;
    counters[1] = s.edges();
    counters[2] = s.faces();
    counters[3] = 10;
    counters[5] = 2;
    counters[15] = 2;
    for (int kind : {19, 20, 22, 25, 26, 35}) counters[size_t(kind - 1)] = 1000;
    w.remove("MAX_PIDS");
    w.int32s("MAX_PIDS", counters);
    return w;
}

// Kinds numbered under an owner are checked owner by owner: a bad id under the second
// owner renumbers every id, as a bad id of any other kind does. Banding entries keep
// their ids ascending. (A list column's id raises its counter as it is read.)
TEST(PfRepair, IdsUnderTheSecondOwnerAreChecked)
{
    // ALBUM_INT: the version, ten runs of the two sheets, their entity counts, then the
    // first sheet's 19 runs of two entities; the second sheet's id run follows.
    constexpr int second_sheet_ids = 1 + 20 + 2 + 19 * 2;
    const struct {
        const char* what;
        std::function<void(ProjWriter&)> damage;
        bool renumbered;
    } cases[] = {
        {"sound", [](ProjWriter&) {}, false},
        {"group reference point 0", [](ProjWriter& w) { w.remove("GRUP_REFPUNKTE_PID"), w.int32s("GRUP_REFPUNKTE_PID", {1, 0}); }, true},
        {"group reference point above its counter",
         [](ProjWriter& w) { w.remove("GRUP_REFPUNKTE_PID"), w.int32s("GRUP_REFPUNKTE_PID", {1, 1001}); }, true},
        {"list column 0", [](ProjWriter& w) { w.remove("SL_SPALTE_PID"), w.int32s("SL_SPALTE_PID", {1, 2, 3, 0}); }, true},
        {"sheet entity 0", [](ProjWriter& w) { poke(w, "ALBUM_INT", second_sheet_ids + 1, 0); }, true},
        {"sheet entity above its counter", [](ProjWriter& w) { poke(w, "ALBUM_INT", second_sheet_ids, 1001); }, true},
        {"banding entries descending",
         [](ProjWriter& w) { w.remove("FSBD_FRAES_INT"), w.int32s("FSBD_FRAES_INT", {7, 3, 0, 0, 0, 0}); }, true},
        {"banding entry 0", [](ProjWriter& w) { w.remove("FSBD_FRAES_INT"), w.int32s("FSBD_FRAES_INT", {3, 0, 0, 0, 0, 0}); }, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PfClean clean;
        PfModel m;
        ProjWriter w = owned_ids_file();
        c.damage(w);
        ASSERT_EQ(pf_load(m, w), 0);
        ASSERT_EQ(group_count(m), 2);
        ASSERT_EQ(plist_count(m), 2);
        ASSERT_EQ(sheet_count(m), 2);
        ASSERT_EQ(banding_table_count(m), 2);
        const std::vector<int> ids = {model_point_id(m, 0, 5),    group_refpoint_id(m, 2, 1),
                                      plist_column_id(m, 2, 2),   sheet_entity(m, 2, 2)->id,
                                      banding_entry_id(m, 2)};
        // Renumbered densely, owner after owner; else as stored.
        const std::vector<int> want = c.renumbered ? std::vector<int>{5, 2, 4, 4, 2} : std::vector<int>{10, 2, 4, 202, 7};
        EXPECT_EQ(ids, want);
    }
}

TEST(PfRepair, PartsWithoutPointsAreDeleted)
{
    PfClean clean;
    PfModel m;
    ProjScene s = projscene_row(2);
    ProjWriter w = s.writer();
    std::vector<int32_t> info(19, 0);
    info[1] = s.points();
    info[2] = s.edges();
    info[3] = s.faces();
    info[4] = s.vertices();
    info[5] = 3;
    w.remove("INFO");
    w.int32s("INFO", info);
    w.remove("MAKROS");
    w.int32s("MAKROS", {1, 1, 8, 1, 6, 1, 12, 5, 0, 0, 0, 0, 0, 0, 1, 9, 16, 7, 12, 13, 24});
    w.remove("REF_PUNKTE1");
    w.int32s("REF_PUNKTE1", {1, 0, 1});
    w.remove("MAKATTR_UNI_LEN");
    w.remove("MAKATTR_UNI_TXT");
    w.text_pair("MAKATTR_UNI_LEN", "MAKATTR_UNI_TXT", {u"A", u"empty", u"B"});
    w.remove("PERSISTENTE_ID");
    w.int32s("PERSISTENTE_ID", {1, 2, 3, 0, 0, 0});
    ASSERT_EQ(pf_load(m, w), 0);
    ASSERT_EQ(model_part_count(m), 2);
    EXPECT_EQ(std::u16string(attr_part_name_get(m, 1).text), u"A");
    EXPECT_EQ(std::u16string(attr_part_name_get(m, 2).text), u"B");
    EXPECT_EQ(model_part_first_point(m, 2), 9);
    EXPECT_EQ(model_part_first_face(m, 2), 7);
    EXPECT_EQ(model_part_kind(m, 2), 1);
    expect_repaired(m);
}

// The parts behind a deleted one move down a slot and take their unit numbers and worlds
// along; the part the repair adds for unowned points is in the current world.
TEST(PfRepair, PartsBehindADeletedPartKeepTheirUnitNumbersAndWorlds)
{
    PfClean clean;
    PfModel m;
    // Part 2 owns no points; points 11 and 12 belong to no part.
    ProjWriter w = points_file(12, {{1, 4}, {5, 4}, {5, 8}, {9, 10}});
    w.int32s("SL_PERSISTENTE_ID", {10, 20, 30, 40});
    w.int32s("MANY_WLD_OWN_PID", {5, 6});
    w.int32s("PART_MANY_WLD_PID", {5, 6, 5, 6});
    ASSERT_EQ(pf_load(m, w), 0);
    ASSERT_EQ(model_part_count(m), 4);
    ASSERT_EQ(model_world_count(m), 2);
    ASSERT_EQ(model_part_kind(m, 4), 67);
    std::vector<int> units, worlds;
    for (int p = 1; p <= 4; ++p) {
        units.push_back(attr_part_unit_id_get(m, p));
        worlds.push_back(attr_part_world_get(m, p));
    }
    // The repair's part got the next unit number when it was added.
    EXPECT_EQ(units, (std::vector<int>{10, 30, 40, 41}));
    const int first = model_world_id(m, 1), second = model_world_id(m, 2);
    ASSERT_NE(first, second);
    EXPECT_EQ(worlds, (std::vector<int>{first, first, second, opt_current_world_get(m)}));
}

// Every parent chain ends at the top level: self-parents and longer cycles are broken.
TEST(PfRepair, GroupParentCyclesAreBroken)
{
    struct Case {
        const char* what;
        std::vector<int> parents;
        std::vector<int> want;
    };
    const Case cases[] = {
        {"self", {1, 0}, {0, 0}},
        {"cycle of three", {2, 3, 1, 0}, {2, 3, 0, 0}},
        {"cycle through every group", {2, 3, 1}, {2, 3, 0}},
        {"cycle below a chain", {0, 3, 4, 2, 4}, {0, 3, 4, 0, 4}},
        {"sound tree", {0, 1, 1, 3}, {0, 1, 1, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PfClean clean;
        PfModel m;
        ProjScene s = projscene_row(2);
        for (int p : c.parents) s.groups.push_back({u"G", p});
        s.boxes[1].group = int(c.parents.size());
        ASSERT_EQ(pf_load(m, s.writer()), 0);
        for (size_t g = 0; g < c.want.size(); ++g) EXPECT_EQ(group_parent_get(m, int(g + 1)), c.want[g]) << g + 1;
        // Without memory for the marks, the bounded walk breaks the same cycles.
        for (size_t g = 0; g < c.parents.size(); ++g) group_parent_set(m, int(g + 1), c.parents[g]);
        {
            FailAlloc none(1, true);
            projfile_repair_group_parents(m);
            EXPECT_GT(none.failures(), 0);
        }
        for (size_t g = 0; g < c.want.size(); ++g) EXPECT_EQ(group_parent_get(m, int(g + 1)), c.want[g]) << g + 1;
    }
}

// The driver's read, id check and repair, with or without the read's check of the edges
// and faces; *held: whether that check held when the repair began.
int read_and_repair(ProjectModel* m, const ProjWriter& w, bool checked, bool* held)
{
    const std::vector<uint8_t> bytes = w.build(PwOrder::Little);
    PwStream stream(bytes);
    auto reader = std::make_unique<ProjFileReader>();
    projfile_reader_init(reader.get());
    reader->file_size = int64_t(bytes.size());
    ProjSavedViews views{};
    int upgraded = 0;
    ReadSoundness sound;
    int rc = projfile_read_project(stream, reader.get(), m, 0, 0, 0, 0, 1, &views, 1, &upgraded,
                                   checked ? &sound : nullptr);
    projfile_reader_clear(reader.get());
    if (rc < 0) return rc;
    projfile_check_persistent_ids(m);
    *held = checked && sound.holds(m);
    return projfile_repair_geometry(m, checked ? &sound : nullptr);
}

// A read that fails before the group blocks leaves no group count behind: the count
// from INFO takes effect only with its slots, so the reset after it walks nothing.
TEST(PfRepair, GroupCountFromInfoWaitsForItsSlots)
{
    for (int32_t announced : {2, 2000000000}) {
        SCOPED_TRACE(announced);
        PfClean clean;
        PfModel m;
        ProjScene s = projscene_row(2);
        s.groups.push_back({u"G", 0});
        s.groups.push_back({u"H", 1});
        s.boxes[1].group = 2;
        ProjWriter w = s.writer();
        poke(w, "INFO", 9, announced);
        w.remove("PUNKTE");
        bool held = false;
        EXPECT_LT(read_and_repair(m, w, true, &held), 0);
        EXPECT_EQ(group_count(m), 0);
        EXPECT_LE(group_count(m), group_capacity(m));
    }
}


// The read's check of the edges and faces stands in for the repair's scan only where
// the scan would find nothing: every other file is repaired exactly as without it.
TEST(PfRepair, ReadCheckStandsInForTheScanOnlyWhereItFindsNothing)
{
    constexpr int kRow = 4;  // box b: points 8b+1.., faces 6b+1.., edges 12b+1..
    constexpr size_t E = 12 * kRow;
    struct Case {
        const char* what;
        std::function<void(ProjWriter&)> change;
        bool held;
    };
    const Case cases[] = {
        {"sound", [](ProjWriter&) {}, true},
        {"face entry in another part's points", [](ProjWriter& w) { poke(w, "FACE_VERTEX_LIST", 24 + 2, 1); }, false},
        {"negative entry of a small face", [](ProjWriter& w) { poke(w, "FACE_VERTEX_LIST", 48 + 1, -(kBoxFaces[0][1] + 16)); },
         false},
        {"zero entry", [](ProjWriter& w) { poke(w, "FACE_VERTEX_LIST", 48 + 3, 0); }, false},
        {"face of two entries", [](ProjWriter& w) {
             poke(w, "FACE_REF_NUM_VERT", 6, 2);
             poke(w, "FACE_REF_NUM_VERT", 7, 6);
         }, false},
        {"edge end in another part's points", [](ProjWriter& w) { poke(w, "KANTEN1", 36, 1); }, false},
        {"negated edge end of its own part", [](ProjWriter& w) { poke(w, "KANTEN1", E + 13, -10); }, true},
        {"edge end past the point table", [](ProjWriter& w) { poke(w, "KANTEN1", E + 7, 1000); }, false},
        {"edge face outside its part", [](ProjWriter& w) { poke(w, "KANTEN1", 2 * E + 15, 1); }, false},
        {"edge with only a second face", [](ProjWriter& w) { poke(w, "KANTEN1", 2 * E + 29, 0); }, false},
        {"edges no part owns", [](ProjWriter& w) { poke(w, "MAKROS", 7 * (kRow - 1) + 6, int32_t(E) - 2); }, false},
        {"edge range past the table", [](ProjWriter& w) { poke(w, "MAKROS", 7 * (kRow - 1) + 6, int32_t(E) + 3); },
         false},
        {"a gap between point ranges", [](ProjWriter& w) { poke(w, "MAKROS", 7 + 1, 12); }, false},
        {"a part without edges whose edges the next part takes", [](ProjWriter& w) {
             poke(w, "MAKROS", 7 + 5, 0);
             poke(w, "MAKROS", 7 + 6, 0);
             poke(w, "MAKROS", 14 + 5, 13);
         }, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PfClean clean;
        ProjWriter w = projscene_row(kRow).writer();
        c.change(w);
        PfModel checked, scanned;
        bool held = false, unused = false;
        ASSERT_EQ(read_and_repair(checked, w, true, &held), 0);
        ASSERT_EQ(read_and_repair(scanned, w, false, &unused), 0);
        EXPECT_EQ(held, c.held);
        EXPECT_EQ(geometry(checked), geometry(scanned));
    }
}

// Parts whose edges and list entries straddle the reads' slices, and more parts than
// the check reads ranges for at a time.
TEST(PfRepair, ReadCheckHoldsAcrossSlicesOfALargeProject)
{
    PfClean clean;
    constexpr int kBoxes = 5500;  // 66000 edges, 132000 list entries
    ProjWriter w = projscene_row(kBoxes).writer();
    PfModel checked, scanned;
    bool held = false, unused = false;
    ASSERT_EQ(read_and_repair(checked, w, true, &held), 0);
    EXPECT_TRUE(held);
    // Damage in the last part, past every slice boundary, is still seen.
    poke(w, "FACE_VERTEX_LIST", 24 * size_t(kBoxes) - 1, 1);
    PfModel damaged;
    ASSERT_EQ(read_and_repair(damaged, w, true, &held), 0);
    EXPECT_FALSE(held);
    ASSERT_EQ(read_and_repair(scanned, w, false, &unused), 0);
    EXPECT_EQ(geometry(damaged), geometry(scanned));
    EXPECT_EQ(model_part_face_count(damaged, kBoxes), 5);
}

}  // namespace

// The repairs read faces and edges in slices of a few thousand: damage on both sides
// of a slice boundary must be found and fixed at the right entries.
TEST(PfRepair, DamageAcrossSliceBoundariesOfALargeProject)
{
    PfClean clean;
    PfModel m;
    constexpr int kBoxes = 800;  // 4800 faces, 9600 edges
    ProjScene s = projscene_row(kBoxes);
    ProjWriter w = s.writer();
    std::vector<int32_t> list;
    for (int b = 0; b < kBoxes; ++b)
        for (int f = 0; f < 6; ++f)
            for (int k = 0; k < 4; ++k) list.push_back(kBoxFaces[f][k] + 8 * b);
    list[4 * 4096 + 1] = -list[4 * 4096 + 1];  // face 4097: a small face with a negative entry
    list[4 * 4095 + 2] = -list[4 * 4095 + 2];  // face 4096, the last of the first slice
    list[4 * 4794] = 1;                          // face 4795 of the last part uses part 1's point
    list[1] = 9;  // and face 1 of part 1 part 2's: its repair moves every later part's faces
    w.remove("FACE_VERTEX_LIST");
    w.int32s("FACE_VERTEX_LIST", list);
    const auto edges = projscene_box_edges();
    std::vector<int32_t> k1;
    for (int run = 0; run < 4; ++run)
        for (int b = 0; b < kBoxes; ++b)
            for (int e = 0; e < 12; ++e) k1.push_back(edges[size_t(e)][size_t(run)] + (run < 2 ? 8 : 6) * b);
    const int E = 12 * kBoxes;
    const int swapped = 4100;  // an edge with only a second face, in the second slice
    const int second = k1[size_t(3 * E + swapped - 1)];
    k1[size_t(2 * E + swapped - 1)] = 0;
    w.remove("KANTEN1");
    w.int32s("KANTEN1", k1);
    EvlogTestRing ring;
    ASSERT_EQ(pf_load(m, w), 0);
    EXPECT_TRUE(has_event(ring, 27103));
    EXPECT_GT(model_face_vertex_at(m, 0, 4097, 1), 0);
    EXPECT_GT(model_face_vertex_at(m, 0, 4096, 2), 0);
    EXPECT_EQ(model_part_face_count(m, 1), 5);
    EXPECT_EQ(model_part_face_count(m, 2), 6);
    EXPECT_EQ(model_part_face_count(m, kBoxes), 5);
    EXPECT_EQ(model_part_face_count(m, kBoxes - 1), 6);
    EXPECT_EQ(model_face_count(m), 6 * kBoxes - 2);
    // Edges part 1 lost with its face move the swapped one down.
    int f1 = -1, f2 = -1;
    model_edge_faces_raw(m, swapped - (12 - model_part_edge_count(m, 1)), &f1, &f2);
    EXPECT_EQ(f1, second - 1);
    EXPECT_EQ(f2, 0);
    expect_repaired(m);
}

// The part that gathers unowned points is a new part like any other: it lies in the
// current design world, whichever world the parts before it lie in.
TEST(PfRepair, ThePartForUnownedPointsLiesInTheCurrentWorld)
{
    PfClean clean;
    PfModel m;
    ProjWriter w = points_file(10, {{1, 4}, {5, 10}});
    w.int32s("MANY_WLD_OWN_PID", {5, 6});
    w.int32s("PART_MANY_WLD_PID", {5, 5});
    ASSERT_EQ(pf_load(m, w), 0);
    ASSERT_EQ(model_world_count(m), 2);
    ASSERT_EQ(model_part_count(m), 2);
    const int first = model_world_id(m, 1), second = model_world_id(m, 2);
    ASSERT_NE(second, 0);
    // Two points come after the last part's.
    ASSERT_GE(model_point_table_grow(m, 14), 0);
    model_point_count_set(m, 12);
    m->options.current_world = second;
    ASSERT_EQ(projfile_collect_unowned(m), 0);
    ASSERT_EQ(model_part_count(m), 3);
    EXPECT_EQ(model_part_first_point(m, 3), 11);
    EXPECT_EQ(attr_part_world_get(m, 3), second);
    EXPECT_EQ(attr_part_world_get(m, 2), first);
    EXPECT_EQ(attr_part_world_get(m, 1), first);
}
