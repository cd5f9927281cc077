/*
 * Exercises appending, clearing, moving and copying parts, and growing the tables that hold their
 * records. fill_all writes tagged values into a part's records and seen reads them back as named
 * strings, so a test can compare a whole part before and after an operation and state the
 * difference as a list of names. Failure tests repeat an operation under FailAlloc with a rising
 * count until it gives the outcome they wait for. Other tests check the numbering of points, faces
 * and edges, and who owns the buffers after a copy or move.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "core/str.h"
#include "support/failalloc.h"
#include "geomfix.h"
#include "model/bandanalysis.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/geomcache.h"
#include "model/options.h"
#include "model/partappend.h"
#include "model/partcache.h"
#include "model/partcopy.h"
#include "model/partdata.h"
#include "model/partslot.h"
#include "model/refpoint.h"

namespace {

// fill_all stores its tag under this key and seen reads it back. The test that floods the store
// uses the keys from 9002 upwards, so this value is not overwritten.
constexpr int32_t kStoreKey = 9001;

// fill_all uses the result at once, having made the tables first; seen tests it for null, because
// there a table may not have been made yet.
template <class T>
T* slot(GrowArr<T>& arr, int i)
{
    return model_array_slot(arr, i);
}

// Gives each record a string of its own, so that releasing the text of one part cannot affect
// another record.
char16_t* dup(const char16_t* text)
{
    char16_t* p = nullptr;
    str_set_dup(&p, text);
    return p;
}

// Fills every per-part record of part i with values of tag t (the optional tables made first).
void fill_all(ProjectModel* m, int i, int t)
{
    PartTable& p = m->parts;
    // Tables are sized to the slot count rather than to i, so that they also have room for the
    // parts filled later.
    const int n = p.slots;
    // The tag must be a single digit, as it is added to the character 0: tag 5 gives the text T5.
    const std::u16string tag = u"T" + std::u16string(1, char16_t(u'0' + t));
    model_part_kind_set(m, i, t);
    model_refpoint_table_reserve(&m->part_refpoints, n);
    model_part_refpoint_append(m, i, t, 0, 0, 0);
    model_two_point_table_reserve(&m->part_own_coords, n);
    model_two_point_first_set(i, t, 0, 0, &m->part_own_coords);
    attr_part_layer_set(m, i, t);
    // Layer, unit number and world get different values from one tag, so swapped columns would
    // show: tag 4 gives 4, 40 and 104.
    attr_part_unit_id_set(m, i, 10 * t);
    attr_part_world_set(m, i, 100 + t);
    attr_part_name_set(m, i, tag.c_str());
    attrstore_set_int64(&m->part_store, i, kStoreKey, t);
    model_nurss_table_grow(m, n);
    m->nurss.records[i].kind = t;
    // Has to come before the writes below, which do not test slot for null; the adjacency table,
    // for one, is not made when the slots grow.
    for (int k = 0; k < PART_CACHE_KINDS; ++k) model_part_cache_create(m, PartCacheKind(k));
    slot(p.box_a, i)->valid = 1;
    slot(p.box_a, i)->box[0] = t;
    // Prepares the record from the part's faces before the fields are set by hand. The triangle
    // count of 2 is only a value to recognise, not the result of a triangulation.
    model_part_loop_counts(m, i, slot(p.triangulation, i));
    slot(p.triangulation, i)->valid = 1;
    slot(p.triangulation, i)->triangle_count = 2;
    slot(p.normals, i)->flags = 3;
    // Records with buffers get real heap blocks, so that a clear or a move has to release or hand
    // over an actual pointer and not just numbers.
    slot(p.normals, i)->face_normals = static_cast<double*>(mem_heap_calloc(3, sizeof(double)));
    slot(p.face_rects, i)->count = 1;
    slot(p.face_rects, i)->rects = static_cast<double*>(mem_heap_calloc(4, sizeof(double)));
    slot(p.phases, i)->count = 1;
    slot(p.phases, i)->pairs = static_cast<double*>(mem_heap_calloc(2, sizeof(double)));
    slot(p.textbufs, i)->data = static_cast<char*>(mem_heap_calloc(8, 1));
    slot(p.aux, i)->texts[0] = dup(tag.c_str());
    slot(p.tri_boxtrees, i)->built = 1;
    slot(p.tri_boxtrees, i)->index = static_cast<int32_t*>(mem_heap_calloc(2, sizeof(int32_t)));
    slot(p.adjacency, i)->state = 1;
    slot(p.adjacency, i)->entries = static_cast<CornerEdge*>(mem_heap_calloc(1, sizeof(CornerEdge)));
    model_part_thickness_reserve(m, n);
    slot(p.thickness, i)->valid = 1;
    slot(p.thickness, i)->thickness = t;
    slot(p.thickness, i)->face_areas = static_cast<double*>(mem_heap_calloc(2, sizeof(double)));
    model_part_rec208_reserve(m, n);
    slot(p.banding, i)->valid = 1;
    slot(p.banding, i)->ref_length = t;
    slot(p.banding, i)->sides[0].name = dup(tag.c_str());
    model_part_size_analysis_reserve(m, n);
    slot(p.size_analysis, i)->sizes[2] = t;
    model_part_frames_reserve(m, n);
    slot(p.frames, i)->origin.x = t;
    model_part_rec16a_reserve(m, n);
    slot(p.rec_a, i)->first = t;
    model_part_rec48_reserve(m, n);
    slot(p.links, i)->first = t;
    model_part_rec16b_reserve(m, n);
    slot(p.rec_b, i)->number = t;
    slot(p.rec_b, i)->text = dup(tag.c_str());
    model_part_textlist_reserve(m, n);
    // Room for two strings is needed because index 1 is the one written here and read by seen.
    partdata_textlist_strings_reserve(m, i, 2);
    slot(p.textlists, i)->value = t;
    slot(p.textlists, i)->strings[1] = dup(tag.c_str());
    partdata_wb_table_ensure(m);
    partdata_wb_type_set(m, i, t);
    partdata_wb_tool_name_set(m, i, tag.c_str());
}

// Null and empty strings both become a dash, so a missing text equals an empty one. Narrowing each
// character loses nothing for the plain ASCII tags used here.
std::string text(const char16_t* s) { return s && *s ? std::string(s, s + std::char_traits<char16_t>::length(s)) : "-"; }

// What part i shows of every record, named.
std::vector<std::pair<std::string, std::string>> seen(ProjectModel* m, int i)
{
    // Where slot gives null the entry reads as 0 or a dash, just like an empty record. A
    // comparison therefore does not depend on whether an optional table happens to exist.
    PartTable& p = m->parts;
    // std::to_string writes a double with six decimals, so 9 reads as 9.000000; expected values
    // must be made the same way.
    auto num = [](double v) { return std::to_string(v); };
    int64_t store = 0;
    attrstore_get_int64(&m->part_store, i, kStoreKey, &store);
    const TwoPointRecord* own = slot(m->part_own_coords.records, i);
    const PartTextList* tl = slot(p.textlists, i);
    return {
        {"kind", num(model_part_kind(m, i))},
        {"refpoints", num(model_refpoint_count_of(m, 4, i))},
        {"own coords", num(own ? own->first[0] : 0)},
        {"layer", num(attr_part_layer_get(m, i))},
        {"unit number", num(attr_part_unit_id_get(m, i))},
        {"world", num(attr_columns_world_at(&m->part_attrs, i))},
        {"name", text(attr_part_name_get(m, i).text)},
        {"store", num(double(store))},
        {"nurss", num(m->nurss.records && i <= m->nurss.last ? m->nurss.records[i].kind : 0)},
        {"box", num(slot(p.box_a, i) && slot(p.box_a, i)->valid ? slot(p.box_a, i)->box[0] : 0)},
        {"triangulation", num(slot(p.triangulation, i) ? slot(p.triangulation, i)->triangle_count : 0)},
        {"matrix", num(slot(p.normals, i) ? slot(p.normals, i)->flags : 0)},
        {"face rects", num(slot(p.face_rects, i) ? slot(p.face_rects, i)->count : 0)},
        {"phases", num(slot(p.phases, i) ? slot(p.phases, i)->count : 0)},
        {"text buffer", num(slot(p.textbufs, i) && slot(p.textbufs, i)->data)},
        {"aux", text(slot(p.aux, i) ? slot(p.aux, i)->texts[0] : nullptr)},
        {"tri box tree", num(slot(p.tri_boxtrees, i) ? slot(p.tri_boxtrees, i)->built : 0)},
        {"adjacency", num(slot(p.adjacency, i) ? slot(p.adjacency, i)->state : 0)},
        {"thickness", num(model_part_thickness_cached(m, i))},
        {"banding", text(slot(p.banding, i) ? slot(p.banding, i)->sides[0].name : nullptr)},
        {"size analysis", num(slot(p.size_analysis, i) ? slot(p.size_analysis, i)->sizes[2] : 0)},
        {"frame", num(slot(p.frames, i) ? slot(p.frames, i)->origin.x : 0)},
        {"record A", num(slot(p.rec_a, i) ? slot(p.rec_a, i)->first : 0)},
        {"link record", num(slot(p.links, i) ? slot(p.links, i)->first : 0)},
        {"record B", num(slot(p.rec_b, i) ? slot(p.rec_b, i)->number : 0)},
        {"record B text", text(slot(p.rec_b, i) ? slot(p.rec_b, i)->text : nullptr)},
        {"text list", text(tl && tl->strings && tl->string_capacity > 1 ? tl->strings[1] : nullptr)},
        {"machining", text(partdata_wb_table_exists(m) ? wb_tool_name(partdata_wb_record(m, i)) : nullptr)},
    };
}

using Seen = std::vector<std::pair<std::string, std::string>>;

// Expected view: the filled one, with the named records as in the empty one.
Seen with_empty(Seen filled, const Seen& empty, const std::vector<std::string>& emptied)
{
    // Both views come from seen, which lists the records in a fixed order, so index k is the same
    // record in each. A name that matches no record changes nothing.
    for (size_t k = 0; k < filled.size(); ++k)
        for (const std::string& name : emptied)
            if (filled[k].first == name) filled[k].second = empty[k].second;
    return filled;
}

// The view with one record's value replaced.
Seen with(Seen s, const std::string& name, const std::string& value)
{
    // The view was taken by value, so the replacement does not reach the caller's copy.
    for (auto& [n, v] : s)
        if (n == name) v = value;
    return s;
}

void expect_seen(const Seen& want, const Seen& got, const char* what)
{
    // Guards got[k] below. A failed ASSERT returns from this helper only, and the calling test
    // goes on.
    ASSERT_EQ(want.size(), got.size());
    for (size_t k = 0; k < want.size(); ++k) EXPECT_EQ(want[k].second, got[k].second) << what << ": " << want[k].first;
}

// Holds two models so that parts can be copied from one to the other. The destructor releases both
// even when an ASSERT ends the test body early.
struct PartLife : ::testing::Test {
    ProjectModel m{};
    ProjectModel other{};
    ~PartLife() override
    {
        model_free_all(&m);
        model_free_all(&other);
    }
};

// Parts 1..3 of two points, one face and one edge each.
void three_parts(ProjectModel* m)
{
    std::vector<FixPart> parts;
    // Part 2 has points 3 and 4, and the next free numbers are point 7, face 4, edge 4 and part 4;
    // the tests below count on these.
    for (int k = 1; k <= 3; ++k) parts.push_back({2, {{2 * k - 1, 2 * k}}, {{2 * k - 1, 2 * k, k, 0}}});
    fix_build(m, parts);
}

TEST_F(PartLife, ClearMoveAndCopyTreatEveryRecordAsTheTableSays)
{
    three_parts(&m);
    // Part 3 is not filled in this test, and with kind 0 its view supplies what each record reads
    // as when empty.
    model_part_kind_set(&m, 3, 0);
    const Seen empty = seen(&m, 3);
    fill_all(&m, 1, 4);
    fill_all(&m, 2, 5);
    const Seen filled1 = seen(&m, 1), filled2 = seen(&m, 2);

    // Clearing keeps the own coordinates, the frame, size and link records and record A;
    // the cleared part is in the current world.
    m.options.current_world = 9;
    // The world is 9 for this call only. That differs from the 104 the part was filled with, so
    // the check can tell a reset value from one left behind.
    model_part_clear(&m, 1);
    m.options.current_world = 0;
    const std::vector<std::string> kept = {"own coords", "size analysis", "frame", "record A", "link record"};
    std::vector<std::string> cleared;
    // Every record not listed as kept is expected to be empty, so an entry added to seen is
    // checked as cleared unless it is named above.
    for (const auto& [name, value] : filled1)
        if (std::find(kept.begin(), kept.end(), name) == kept.end()) cleared.push_back(name);
    expect_seen(with(with_empty(filled1, empty, cleared), "world", std::to_string(9.0)), seen(&m, 1), "clear");

    // A move into the cleared slot takes everything along, the part's link record too;
    // the source keeps its kind, its columns and its boxes (copied) and nothing else.
    model_part_clear(&m, 1);
    // Destination comes first, then source. Slot 1 still holds the records of tag 4 that a clear
    // keeps, such as the frame and own coordinates, so equality with filled2 shows that the move
    // replaces those too.
    ASSERT_EQ(0, model_part_move(&m, 1, 2, 0));
    expect_seen(filled2, seen(&m, 1), "move destination");
    std::vector<std::string> moved;
    for (const auto& [name, value] : filled2)
        if (name != "kind" && name != "layer" && name != "unit number" && name != "world" && name != "name" &&
            name != "box")
            moved.push_back(name);
    expect_seen(with_empty(filled2, empty, moved), seen(&m, 2), "move source");
    // Emptying the source, as after an ordinary move, would wipe the part here, so equal slots
    // have to leave it alone.
    EXPECT_EQ(0, model_part_move(&m, 1, 1, 0));
    expect_seen(filled2, seen(&m, 1), "move onto itself");

    // A copy from another model: the derived caches start empty, the rest is copied.
    three_parts(&other);
    fill_all(&other, 2, 7);
    const Seen source = seen(&other, 2);
    // Returns the number of the new part, 4 after the three in m. The failure loop further down
    // takes only a positive result as success.
    const int c = model_part_copy_from(&m, &other, 2, 1, 0, 1, nullptr);
    ASSERT_EQ(4, c);
    const Seen fresh = seen(&m, 3);
    // Box and triangulation are not in this list, so they must arrive with the source's values,
    // although they are derived data too.
    expect_seen(with_empty(source, fresh,
                           {"nurss", "matrix", "face rects", "phases", "text buffer", "aux", "tri box tree",
                            "adjacency", "thickness"}),
                seen(&m, c), "copy");
    EXPECT_NE(model_part_refpoint_id(&other, 2, 1), model_part_refpoint_id(&m, c, 1)) << "new ids";
    expect_seen(source, seen(&other, 2), "copy source");
}

TEST_F(PartLife, CopiedFacesAndEdgesFollowTheNewPointsAndFaces)
{
    // Source: part 1 holds points 1..10, part 2 points 11..14 with one face and two edges.
    fix_build(&other, {{10, {{1, 2, 3}}, {}}, {4, {{11, 12, 13, 14}}, {{11, 12, 2, 0}, {13, 14, 2, 2}}}});
    // The 100 points, two faces and one edge already here set the offsets: source point 11 becomes
    // 101, face 2 becomes 3, and the two copied edges become 2 and 3.
    fix_build(&m, {{100, {{1, 2, 3}, {4, 5, 6}}, {{1, 2, 1, 2}}}});
    const int c = model_part_copy_from(&m, &other, 2, 1, 0, 0, nullptr);
    ASSERT_EQ(2, c);
    EXPECT_EQ((std::array<int, 6>{101, 104, 3, 3, 2, 3}), fix_ranges(&m, c));
    EXPECT_EQ((std::vector<int>{101, 102, 103, 104}), fix_face(&m, 3));
    // A face reference of 0 is not shifted, while in the next edge both references to face 2
    // become 3.
    EXPECT_TRUE((FixEdge{101, 102, 3, 0}) == fix_edge(&m, 2));
    EXPECT_TRUE((FixEdge{103, 104, 3, 3}) == fix_edge(&m, 3));
    double p[3];
    model_point_get(&m, 0, 103, p);
    EXPECT_EQ(13.0, p[0]);
}

TEST_F(PartLife, PerPointValuesGrowWithTheCopiedPoints)
{
    fix_build(&m, {{2, {}, {}}, {3, {}, {}}});
    // Room for five values takes six entries, since entry 0 is unused. Five points plus three
    // copied ones make 8, so the copy has to enlarge the array.
    PerPointValues values{5, static_cast<double*>(mem_heap_calloc(6, sizeof(double)))};
    for (int i = 1; i <= 5; ++i) values.items[i] = 10.0 * i;
    ASSERT_EQ(3, model_part_copy_from(&m, &m, 2, 0, 0, 0, &values));
    ASSERT_GE(values.capacity, 8);
    // Points 3..5 are copied to points 6..8 and take their values along.
    EXPECT_EQ((std::vector<double>{30, 40, 50}), (std::vector<double>{values.items[6], values.items[7], values.items[8]}));
    // Freed through values.items and not an earlier pointer, because growing may have moved the
    // array.
    mem_heap_free(values.items);
}

TEST_F(PartLife, AFailedCopyLeavesNothingBehind)
{
    three_parts(&other);
    fill_all(&other, 2, 6);
    three_parts(&m);
    bool succeeded = false;
    // Round k makes a later allocation fail than the round before, until the copy needs fewer than
    // k and succeeds. The limit of 400 ends the loop if that never happens.
    for (long k = 1; k < 400 && !succeeded; ++k) {
        const int points = m.points.count, faces = m.faces.count, edges = m.edges.count, parts = m.parts.count;
        int rc = 0;
        {
            // The inner block confines the failing allocator to the copy, so the checks after it
            // can allocate normally.
            FailAlloc f(k);
            rc = model_part_copy_from(&m, &other, 2, 1, 0, 1, nullptr);
        }
        succeeded = rc > 0;
        // Leaves before the comparisons, since a successful copy does raise the counts.
        if (succeeded) break;
        EXPECT_EQ(parts, m.parts.count) << k;
        EXPECT_EQ(points, m.points.count) << k;
        EXPECT_EQ(faces, m.faces.count) << k;
        EXPECT_EQ(edges, m.edges.count) << k;
    }
    EXPECT_TRUE(succeeded);
}

TEST_F(PartLife, SectionPartsCopyAsFacePartsOnlyWhenAsked)
{
    three_parts(&other);
    model_part_kind_set(&other, 1, 11);
    attr_part_unit_id_set(&other, 2, 7);
    three_parts(&m);
    // The fifth argument asks for the conversion: with 1 kind 11 arrives as 10, with 0 it stays
    // 11.
    EXPECT_EQ(10, model_part_kind(&m, model_part_copy_from(&m, &other, 1, 0, 1, 0, nullptr)));
    EXPECT_EQ(11, model_part_kind(&m, model_part_copy_from(&m, &other, 1, 0, 0, 0, nullptr)));
    // The section flag reaches the property columns: a section copy keeps its unit number.
    EXPECT_EQ(7, attr_part_unit_id_get(&m, model_part_copy_from(&m, &other, 2, 0, 0, 0, nullptr)));
    EXPECT_NE(7, attr_part_unit_id_get(&m, model_part_copy_from(&m, &other, 2, 0, 1, 0, nullptr)));
}

TEST_F(PartLife, AStoreThatCannotMoveLeavesBothSlots)
{
    three_parts(&m);
    fill_all(&m, 2, 5);
    // Enough values that the copy needs more room in the store.
    for (int k = 1; k <= 5000; ++k) attrstore_set_int64(&m.part_store, 2, kStoreKey + k, k);
    const Seen before2 = seen(&m, 2);
    int rc = 0;
    // Runs until a move fails for the first time. A round that succeeds is undone, and k then goes
    // up to reach a later allocation.
    for (long k = 1; k < 50 && rc == 0; ++k) {
        model_part_clear(&m, 1);
        // A failed move has to bring slot 1 back to exactly this view, not merely leave it without
        // a part.
        const Seen cleared = seen(&m, 1);
        {
            FailAlloc f(k);
            rc = model_part_move(&m, 1, 2, 0);
        }
        if (rc < 0) {
            expect_seen(cleared, seen(&m, 1), "destination after a failed move");
            expect_seen(before2, seen(&m, 2), "source after a failed move");
        } else {
            // The move needed fewer allocations: put it back and fail a later one.
            model_part_clear(&m, 2);
            // Returns the whole part to slot 2, so before2 remains the right expectation for the
            // next round.
            ASSERT_EQ(0, model_part_move(&m, 2, 1, 0));
        }
    }
    // Needed because the loop can also end by reaching its limit, in which case no failed move
    // would have been checked.
    EXPECT_LT(rc, 0);
}

TEST_F(PartLife, BuildingAPartAtTheEnds)
{
    three_parts(&m);
    const int part = model_part_append_empty(&m, 1);
    ASSERT_EQ(4, part);
    EXPECT_EQ(PART_KIND_BUILT, model_part_kind(&m, part));
    EXPECT_EQ(0, model_part_point_count(&m, part));
    for (int k = 0; k < 3; ++k) ASSERT_GT(model_part_point_append(&m, 0, k, 1, 0, 0), 0);
    // Entry 0 is a filler; the three vertices are the points 7, 8 and 9 just appended.
    const int32_t refs[4] = {0, 7, 8, 9};
    // With part 0 the face goes to the end of the table, whereas a part number, as in the next
    // test, inserts it after that part's last face.
    ASSERT_EQ(4, model_part_face_append(&m, 0, 3, refs));
    ASSERT_EQ(4, model_edge_append(&m, 0, 7, 8, 4, 0));
    // Pen and line type 0 stand for the current ones.
    opt_current_pen_set(&m, 5);
    opt_current_linetype_set(&m, 3);
    ASSERT_EQ(5, model_edge_append_with(&m, 0, 8, 9, 4, 0, 0, 0, nullptr, nullptr, 0));
    ASSERT_EQ(6, model_edge_append_with(&m, 0, 9, 7, 4, 0, 2, 4, nullptr, nullptr, 0));
    int pen = 0, linetype = 0;
    model_edge_pen_linetype(&m, 0, 5, &pen, &linetype);
    EXPECT_EQ((std::array<int, 2>{5, 3}), (std::array<int, 2>{pen, linetype}));
    model_edge_pen_linetype(&m, 0, 6, &pen, &linetype);
    EXPECT_EQ((std::array<int, 2>{2, 4}), (std::array<int, 2>{pen, linetype}));
    // Once closed, the part spans points 7 to 9, face 4 and edges 4 to 6.
    EXPECT_EQ(part, model_last_part_close(&m));
    EXPECT_EQ((std::array<int, 6>{7, 9, 4, 4, 4, 6}), fix_ranges(&m, part));
    EXPECT_EQ(2, model_part_point_count(&m, 3));  // the part before keeps its ranges
}

// A face for a part goes after that part's last face, so the later part's faces and its
// edges' face references move up; a face slot used before starts empty.
TEST_F(PartLife, AFaceAppendedToAPartFollowsItsLastFace)
{
    three_parts(&m);
    const int32_t refs[4] = {0, 3, 4, -3};
    // Part 2 ended at face 2, so the new face takes number 3 and the old face 3 becomes 4. Only
    // the face range of part 2 widens; its points and edges stay.
    ASSERT_EQ(3, model_part_face_append(&m, 2, 3, refs));
    EXPECT_EQ((std::array<int, 6>{3, 4, 2, 3, 2, 2}), fix_ranges(&m, 2));
    EXPECT_EQ((std::array<int, 6>{5, 6, 4, 4, 3, 3}), fix_ranges(&m, 3));
    int f1 = 0, f2 = 0;
    model_edge_faces(&m, 3, 3, &f1, &f2);
    EXPECT_EQ(4, f1) << "part 3's edge follows its face";
    EXPECT_EQ(3, model_face_vertex_count(&m, 0, 3));
    const int first = model_face_vertex_first(&m, 0, 3);
    EXPECT_EQ((std::array<int, 3>{3, 4, -3}),
              (std::array<int, 3>{model_face_vertex(&m, 0, first), model_face_vertex(&m, 0, first + 1),
                                  model_face_vertex(&m, 0, first + 2)}));
    EXPECT_EQ(2, model_face_vertex_count(&m, 0, 4)) << "part 3's face keeps its vertices";

    // Face 4 dropped from the end keeps its id and material in its slot until it is taken.
    model_face_id_set(&m, 0, 4, 99);
    model_face_material_set(&m, 4, 7);
    const int used = m.faces.used_vertices;
    model_face_count_set(&m, 3);
    // Face 4 had two vertices, so the used count drops by 2 to match the lowered face count.
    model_face_vertex_used_set(&m, used - 2);
    // Gets number 4 again and thus the old slot, where the id 99 and material 7 would show through
    // if the append did not reset them.
    ASSERT_EQ(4, model_part_face_append(&m, 0, 2, nullptr));
    EXPECT_EQ(0, model_face_id(&m, 0, 4));
    EXPECT_EQ(0, model_face_material_id(&m, 4));
}

// A last part dropped by its count alone leaves its reference points, own coordinates
// and NURSS record in the slot; the next part appended there starts with none of them.
TEST_F(PartLife, AnAppendedPartTakesNothingFromItsSlotsLastOwner)
{
    three_parts(&m);
    const int n = m.parts.slots;
    ASSERT_EQ(0, model_refpoint_table_reserve(&m.part_refpoints, n));
    ASSERT_GE(model_part_refpoint_append(&m, 3, 6, 0, 0, 0), 0);
    ASSERT_EQ(0, model_two_point_table_reserve(&m.part_own_coords, n));
    model_two_point_first_set(3, 6, 0, 0, &m.part_own_coords);
    ASSERT_EQ(0, model_nurss_table_grow(&m, n));
    m.nurss.records[3].kind = 6;
    // The record was written directly, so the count is set by hand to mark the table as in use.
    m.nurss.count = 1;
    // Setting the count skips the cleanup of a real delete, which is what leaves the old records
    // in slot 3.
    m.parts.count = 2;
    ASSERT_EQ(3, model_part_append(&m, 0, 0, 0, 0));
    EXPECT_EQ(0, model_refpoint_count_of(&m, 4, 3));
    EXPECT_EQ(0.0, slot(m.part_own_coords.records, 3)->first[0]);
    EXPECT_EQ(0, m.nurss.records[3].kind);
}

// The NURSS records grow with the part slots while the project has any.
TEST(PartSlots, NurssRecordsGrowWithTheSlotsWhenPresent)
{
    for (int count : {1, 0}) {
        ProjectModel m{};
        ASSERT_EQ(0, model_nurss_table_grow(&m, 5));
        // The count alone decides whether growing the part slots also grows this table; having it
        // allocated is not enough.
        m.nurss.count = count;
        ASSERT_EQ(0, model_part_capacity_grow(&m, 100));
        EXPECT_EQ(101, m.parts.slots);
        if (count > 0) {
            EXPECT_GE(m.nurss.last, 101);
        } else {
            // The earlier request for 5 had already produced room up to 31, and that is left as it
            // was.
            EXPECT_EQ(31, m.nurss.last);
        }
        model_free_all(&m);
    }
}

// Growing the slots grows the own-coordinate records and the ten per-part records every
// part has, whether or not anything has used them yet; a new GPU record starts with the
// identity transform.
TEST(PartSlots, TheAlwaysPresentRecordsGrowWithTheSlots)
{
    ProjectModel m{};
    // Appending the first part to an empty model also makes the slots, 101 at once.
    ASSERT_EQ(1, model_part_append(&m, 0, 0, 1, 0));
    ASSERT_EQ(101, m.parts.slots);
    PartTable& t = m.parts;
    const int lasts[] = {t.triangulation.last, t.normals.last, t.box_a.last,   t.box_b.last,
                         t.gpu.last,           t.face_rects.last, t.phases.last, t.textbufs.last,
                         t.aux.last,           t.tri_boxtrees.last, m.part_own_coords.records.last};
    for (size_t k = 0; k < std::size(lasts); ++k) EXPECT_GE(lasts[k], 101) << k;
    EXPECT_EQ(t.adjacency.items, nullptr);  // made by its first reader
    ASSERT_NE(t.gpu.items, nullptr);
    // Takes the part itself, an unused slot and the last slot.
    for (int i : {1, 2, 101}) {
        const double* matrix = ogl2_part_mesh_matrix(&t.gpu.items[i].mesh);
        // Of the 16 entries of a 4 by 4 matrix, k % 5 == 0 picks 0, 5, 10 and 15, the diagonal.
        for (int k = 0; k < 16; ++k) EXPECT_EQ(matrix[k], k % 5 == 0 ? 1.0 : 0.0) << i << " " << k;
    }
    model_free_all(&m);
}

namespace {

// A high number makes the arrays large before they grow again, and puts written records near their
// end as well as at their start.
constexpr int kFarPart = 3000;

// Writes records of part 2 (its GPU entry moved and hatched, its first box) and of the
// far part (its triangulation and normals).
void records_write(PartTable& t)
{
    PartGpuEntry& g = t.gpu.items[2];
    g.hatch_flags = PART_HATCH_STORE;
    g.widest_pen = 7;
    // A record of zero bytes reads as the identity, so this flag must be set for the stored matrix
    // to be used.
    g.mesh.matrix_set = 1;
    // Twos on the diagonal cannot be mistaken for the identity that an unset record gives.
    for (int k = 0; k < 16; ++k) g.mesh.matrix[k] = k % 5 == 0 ? 2.0 : 0.0;
    g.mesh.matrix[12] = 5;
    t.box_a.items[2].valid = 1;
    t.box_a.items[2].box[3] = 4.5;
    t.triangulation.items[kFarPart].triangle_count = 9;
    t.normals.items[kFarPart].flags = 3;  // both normal kinds valid
}

void records_expect(PartTable& t, const char* when)
{
    const PartGpuEntry& g = t.gpu.items[2];
    EXPECT_EQ(g.hatch_flags, PART_HATCH_STORE) << when;
    EXPECT_EQ(g.widest_pen, 7u) << when;
    // Read through the accessor rather than the field, so the check also fails if matrix_set was
    // lost.
    EXPECT_EQ(ogl2_part_mesh_matrix(&g.mesh)[0], 2.0) << when;
    EXPECT_EQ(ogl2_part_mesh_matrix(&g.mesh)[12], 5.0) << when;
    EXPECT_EQ(t.box_a.items[2].valid, 1) << when;
    EXPECT_EQ(t.box_a.items[2].box[3], 4.5) << when;
    EXPECT_EQ(t.triangulation.items[kFarPart].triangle_count, 9) << when;
    EXPECT_EQ(t.normals.items[kFarPart].flags, 3) << when;
}

// Looks at the raw bytes, padding included, so it suits record types without a comparison of their
// own. It has no bounds check: i must lie within the array.
template <class T>
bool zero_record(const GrowArr<T>& arr, int i)
{
    const auto* b = reinterpret_cast<const unsigned char*>(&arr.items[i]);
    return std::all_of(b, b + sizeof(T), [](unsigned char c) { return c == 0; });
}

}  // namespace

// Records written before the slots grow keep their values, however large the arrays have
// become, and every record of a new slot reads as a new part's: empty, its GPU transform
// the identity. A growth that fails at any of its allocations leaves the slot count and
// the written records as they were.
TEST(PartSlots, WrittenRecordsSurviveGrowthAndNewSlotsStartEmpty)
{
    ProjectModel m{};
    ASSERT_EQ(0, model_part_capacity_grow(&m, kFarPart));
    // Refers to the table inside m, so it stays valid while growth moves the arrays. Pointers to
    // single records would not, which is why records_expect looks them up again.
    PartTable& t = m.parts;
    ASSERT_EQ(t.slots, kFarPart + 1);
    records_write(t);
    int rc = -1;
    for (long k = 1; k <= 500 && rc < 0; ++k) {
        FailAlloc f(k, true);
        rc = model_part_capacity_grow(&m, 10000);
        if (rc == 0) break;
        EXPECT_EQ(rc, -8001) << k;
        EXPECT_EQ(t.slots, kFarPart + 1) << k;
        records_expect(t, "after a failed growth");
    }
    ASSERT_EQ(rc, 0);
    // Growing by n adds n + 1 slots: 0 + 3001 in the first call, then 3001 + 10001 = 13002.
    ASSERT_EQ(t.slots, kFarPart + 10002);
    records_expect(t, "after the growth");
    // Slot 3001 was the last one before the growth and was not written; 8000 and 13002 are new.
    for (int i : {kFarPart + 1, 8000, t.slots}) {
        const bool empty[] = {zero_record(t.triangulation, i), zero_record(t.normals, i),  zero_record(t.box_a, i),
                              zero_record(t.box_b, i),         zero_record(t.gpu, i),      zero_record(t.face_rects, i),
                              zero_record(t.phases, i),        zero_record(t.textbufs, i), zero_record(t.aux, i),
                              zero_record(t.tri_boxtrees, i)};
        for (size_t k = 0; k < std::size(empty); ++k) EXPECT_TRUE(empty[k]) << "slot " << i << " array " << k;
        const double* matrix = ogl2_part_mesh_matrix(&t.gpu.items[i].mesh);
        for (int k = 0; k < 16; ++k) EXPECT_EQ(matrix[k], k % 5 == 0 ? 1.0 : 0.0) << i << " " << k;
    }
    model_free_all(&m);
}

TEST_F(PartLife, PointsIntoAnArray)
{
    fix_build(&m, {{2, {}, {}}, {0, {}, {}}, {3, {}, {}}});
    double* array = nullptr;
    // Part 2 has no points, which is reported as an error, and the caller's pointer stays null.
    EXPECT_EQ(-8010, model_part_points_copy(&m, 2, &array));
    EXPECT_EQ(nullptr, array);
    ASSERT_EQ(0, model_part_points_copy(&m, 3, &array));
    // Each entry takes three doubles and entry 0 is unused, so entry i starts at 3 * i. The caller
    // owns the array and frees it.
    EXPECT_EQ(3.0, array[3]);   // entry 1: point 3 at x = 3
    EXPECT_EQ(5.0, array[9]);   // entry 3: point 5
    mem_heap_free(array);
}

TEST_F(PartLife, TriangulationRecordSizesCopiesAndMoves)
{
    // Part 2, a quad with a hole of three points: 4 + 3 + 2 - 2 triangles, after a
    // triangle of its own (part 1).
    const std::vector<FixPart> parts = {{3, {{1, 2, 3}}, {}}, {7, {{4, 5, 6, 7, -4, 8, 9, 10, -8}}, {}}};
    fix_build(&m, parts);
    model_part_cache_create(&m, PART_CACHE_TRIANGULATION);
    TriangleCache* r = model_array_slot(m.parts.triangulation, 2);
    // The entries -4 and -8 return to the first point of their loop and add no corner, which
    // leaves 4 and 3 corners. The call also sizes the arrays that are written below.
    EXPECT_EQ(7, model_part_loop_counts(&m, 2, r));
    EXPECT_EQ(1, r->face_count);
    // Faces and triangles are numbered from 1, so face 1 holds triangles 1 to 7 and index 7 is the
    // last.
    r->faces[1] = {1, 7};
    r->triangles[7][2] = 42;
    r->triangle_count = 7;
    r->valid = 1;

    model_part_kind_set(&m, 2, 1);
    fix_build(&other, parts);
    model_part_cache_create(&other, PART_CACHE_TRIANGULATION);
    ASSERT_EQ(0, model_part_triangles_copy(&other, 2, &m, 2));
    const TriangleCache* c = model_array_slot(other.parts.triangulation, 2);
    EXPECT_EQ(1, c->valid);
    EXPECT_EQ(7, c->faces[1].count);
    EXPECT_EQ(42, c->triangles[7][2]);
    // The copy must have its own buffer, because each model frees its records when it is released.
    EXPECT_NE(r->triangles, c->triangles);
    EXPECT_EQ(0, model_array_slot(other.parts.triangulation, 1)->valid);

    TriangleCache moved{};
    // Ownership passes to the local record and r loses its pointers, so releasing m does not free
    // them a second time. The local one is not part of a model and has to be freed explicitly.
    model_part_tri_record_move(&moved, r);
    EXPECT_EQ(nullptr, r->triangles);
    EXPECT_EQ(7, moved.triangle_count);
    model_part_tri_record_free(&moved);
    model_part_tri_invalidate(&other, 2);
    EXPECT_EQ(0, c->valid);
}

}  // namespace
