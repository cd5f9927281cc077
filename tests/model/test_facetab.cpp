/*
 * Exercises the face table of a ProjectModel, in which faces are consecutive runs of signed vertex
 * references in one shared list, with per-face columns for ids, materials, links and hatch slots.
 * The tests build faces through the fixture and read them back by face index or by position in the
 * list, both counted from 1. Because the runs lie end to end, a face's length or removal affects
 * where later faces start, and several cases check exactly that. Others cover growth, failed
 * allocation, ignored bad indexes and the copying of attributes between faces.
 */
#include "model/facetab.h"

#include "core/memheap.h"
#include "geomfix.h"
#include "model/model.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// The destructor frees the model, so the memory also goes when an ASSERT leaves a test body early.
struct FaceTest : ::testing::Test {
    ProjectModel model{};
    ~FaceTest() override { model_free_all(&model); }

    // Appends a face with room for the given references, fills its run and returns its index. The
    // references start at element 0 of the vector, and an empty vector gives a face without a run
    // to write.
    int add(const std::vector<int>& refs)
    {
        int f = 0;
        EXPECT_EQ(model_face_append(&model, int(refs.size()), &f), 0);
        if (!refs.empty()) model_face_vertex_list_write(&model, model_face_vertex_first(&model, 0, f), int(refs.size()), refs.data());
        return f;
    }
};

} // namespace

TEST_F(FaceTest, HoleLayoutGivesOuterCountLoopsAndTriangles)
{
    // o1..o4 = 1..4, holes h1..h3 = 5..7
    const int f = add({1, 2, 3, 4, -1, 5, 6, 7, -5});
    // The nine entries are four outer corners, the closing -1, three hole corners and the closing
    // -5. The negative entries repeat a loop's start and are no corners of their own. Seven
    // corners with one hole give 7 + 2 - 2 = 7 triangles.
    EXPECT_EQ(model_face_vertex_count(&model, 0, f), 9);
    EXPECT_EQ(model_face_outer_vertex_count(&model, 0, f), 4);
    EXPECT_EQ(model_face_triangle_count(&model, 0, f), 7);
    const int g = add({8, 9, 10});
    EXPECT_EQ(model_face_outer_vertex_count(&model, 0, g), 3);
    EXPECT_EQ(model_face_triangle_count(&model, 0, g), 1);
    // The last argument is an offset from 0 within the face, so 4 names the fifth entry. The list
    // positions below count from 1: face f fills 1 to 9 and g fills 10 to 12, which leaves 13
    // outside both.
    EXPECT_EQ(model_face_vertex_at(&model, 0, f, 4), -1);
    EXPECT_EQ(model_face_of_vertex_position(&model, 10), g);
    EXPECT_EQ(model_face_of_vertex_position(&model, 9), f);
    EXPECT_EQ(model_face_of_vertex_position(&model, 13), 0);
    // Positions past the last face in use (the list still holds g's entries): not found.
    model_face_count_set(&model, 1);
    EXPECT_EQ(model_face_of_vertex_position(&model, 9), f);
    EXPECT_EQ(model_face_of_vertex_position(&model, 10), 0);
    EXPECT_EQ(model_face_of_vertex_position(&model, 12), 0);
}

// An empty face has no start, hence 0, but its would-be first position is 4, just after the three
// entries of face 1.
TEST_F(FaceTest, EmptyFaceHasAWouldBeFirstPositionAndShiftsLaterFaces)
{
    add({1, 2, 3});
    const int empty = add({});
    const int last = add({-4, 5, 6});
    EXPECT_EQ(model_face_vertex_start(&model, 0, empty), 0);
    EXPECT_EQ(model_face_vertex_first(&model, 0, empty), 4);
    // The shift begins at the given face and runs to the last one, leaving face 1 alone. It moves
    // the magnitude and keeps the sign, so -4 becomes -14 and not 6.
    model_face_vertex_refs_shift(&model, empty, 10);
    EXPECT_EQ(fix_face(&model, 1), (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(fix_face(&model, last), (std::vector<int>{-14, 15, 16}));
    model_face_vertex_refs_shift(&model, last + 1, 10);  // beyond the count: nothing
    EXPECT_EQ(fix_face(&model, last), (std::vector<int>{-14, 15, 16}));
}

TEST_F(FaceTest, BadIndexesReadZeroAndWritesAreIgnored)
{
    add({1, 2, 3});
    EXPECT_EQ(model_face_material_set(&model, 2, 7), -8002);  // slots exist beyond the count
    EXPECT_EQ(model_face_material_set(&model, 0, 7), -8002);
    EXPECT_EQ(model_face_material_set(&model, 1, 7), 0);
    EXPECT_EQ(model_face_material_id(&model, 1), 7);
    // Tries an index below the range, the unused index 0 and one far beyond the slots. The used
    // count checked after the loop is still 3, which shows that setting a vertex count on a bad
    // face does not disturb the total.
    for (int bad : {-1, 0, 1000}) {
        EXPECT_EQ(model_face_vertex_count(&model, 0, bad), 0);
        EXPECT_EQ(model_face_vertex_first(&model, 0, bad), 0);
        EXPECT_EQ(model_face_id(&model, 0, bad), 0);
        EXPECT_EQ(model_face_material_id(&model, bad), 0);
        EXPECT_EQ(model_face_vertex(&model, 0, bad), 0);
        model_face_vertex_set(&model, 0, bad, 5);
        model_face_id_set(&model, 0, bad, 5);
        model_face_vertex_count_set(&model, 0, bad, 5);
        model_face_aux_first_set(&model, 0, bad, 5);
        EXPECT_EQ(model_face_hatch_slot(&model, bad), nullptr);
    }
    EXPECT_EQ(model_face_vertex_used(&model), 3);
    EXPECT_EQ(model_face_aux_first(&model, 0, 1), 0);  // no link column
}

// Slots grow by 26: faces 1 to 26 fit the first block and the 27th raises the count to 52. By then
// 28 list entries are in use, so another 150 pass the 101 allocated and the list grows by 151.
TEST_F(FaceTest, AppendGrowsColumnsAndVertexListByTheRule)
{
    add({1, 2, 3});
    EXPECT_EQ(model_face_slot_count(&model), 26);
    EXPECT_EQ(model.faces.ids.count, 26);
    EXPECT_EQ(model_face_vertex_alloc(&model), 101);
    for (int k = 2; k <= 26; ++k) add({1});
    EXPECT_EQ(model_face_slot_count(&model), 26);
    add(std::vector<int>(150, 1));
    EXPECT_EQ(model_face_slot_count(&model), 52);
    EXPECT_EQ(model_face_vertex_alloc(&model), 101 + 151);
    // This source array is read from element 1, so the leading 0 is filler: 7 lands at position
    // 170 and 8 at 171.
    model_face_vertices_write(&model, 0, 170, 3, std::vector<int>{0, 7, 8, 9}.data());
    EXPECT_EQ(model_face_vertex(&model, 0, 171), 8);
}

TEST_F(FaceTest, AppendFailureLeavesTheTableAsItWas)
{
    add({1, 2, 3});
    const long k = fail_each_allocation([&](long) {
        // A fresh model for every call makes the two outcomes easy to tell apart: either nothing
        // was counted or the face is number 1. It is freed after a failure too, when its columns
        // may be only partly grown.
        ProjectModel m{};
        int f = 0;
        int rc = model_face_append(&m, 3, &f);
        if (rc < 0) {
            EXPECT_EQ(rc, -8001);
            EXPECT_EQ(m.faces.count, 0);
            EXPECT_EQ(m.faces.used_vertices, 0);
        } else {
            EXPECT_EQ(f, 1);
        }
        model_free_all(&m);
    });
    EXPECT_GT(k, 1);
}

TEST_F(FaceTest, IdsAreHandedOutOnceAndFoundInThePartRange)
{
    add({1, 2, 3});
    add({1, 2, 3});
    // Face 2 is asked first and so gets id 1; asking again returns the same id and leaves the
    // counter at 1. Face 1 still has id 0, yet a search for 0 finds nothing, because 0 means no
    // id.
    EXPECT_EQ(model_face_id_ensure(&model, 0, 2), 1);
    EXPECT_EQ(model_face_id_ensure(&model, 0, 2), 1);
    EXPECT_EQ(model.faces.last_id, 1);
    EXPECT_EQ(model_face_from_id(&model, 1), 2);
    EXPECT_EQ(model_face_from_id(&model, 0), 0);
}

TEST_F(FaceTest, VerticesCopyReusesOrReallocatesTheBuffer)
{
    const int f = add({4, 5, 6});
    int n = 0, cap = 4;
    // The buffer comes from the mem heap because the copy may replace it, and the test releases
    // whichever one it ends up with. Vertices are stored from element 1, so the third is buf[3].
    int32_t* buf = static_cast<int32_t*>(mem_heap_calloc(4, sizeof(int32_t)));
    int32_t* before = buf;
    ASSERT_EQ(model_face_vertices_copy(&model, 0, f, &n, &buf, &cap), 0);
    EXPECT_NE(buf, before);
    EXPECT_EQ(cap, 11);
    EXPECT_EQ(n, 3);
    EXPECT_EQ(buf[3], 6);
    before = buf;
    ASSERT_EQ(model_face_vertices_copy(&model, 0, f, &n, &buf, &cap), 0);
    EXPECT_EQ(buf, before);
    EXPECT_EQ(model_face_vertices_copy(&model, 0, 0, &n, &buf, &cap), -1);
    mem_heap_free(buf);
    int32_t small[3];
    // A stated room of 2 is too small for three vertices and fails. A null buffer with room 0 only
    // asks for the count.
    EXPECT_EQ(model_face_vertices_read(&model, 0, f, 2, small), -1);
    EXPECT_EQ(model_face_vertices_read(&model, 0, f, 0, nullptr), 3);
}

TEST_F(FaceTest, EntryRemovalAtTheUsedEndOnlyZeroes)
{
    add({1, 2, 3});
    add({4, 5});
    const int alloc = model_face_vertex_alloc(&model);
    // Positions 4 and 5 are the last in use, so nothing has to move down: they are cleared, the
    // used count drops to 3 and the allocation stays. The insertion then turns 1, 2, 3 into 1, 0,
    // 0, 2, 3.
    model_face_vertex_entries_remove(&model, 4, 2);
    EXPECT_EQ(model_face_vertex_used(&model), 3);
    EXPECT_EQ(model_face_vertex(&model, 0, 4), 0);
    EXPECT_EQ(model.faces.vertices.count, alloc);
    model_face_vertex_entries_insert(&model, 2, 2);  // inside: shifts
    EXPECT_EQ(model_face_vertex(&model, 0, 4), 2);
    EXPECT_EQ(model_face_vertex(&model, 0, 2), 0);
}

TEST_F(FaceTest, ResetAndMoveOfFaceAttributes)
{
    add({1, 2, 3});
    add({1, 2, 3});
    // The link columns do not exist until this call, and without them a link reads as 0.
    ASSERT_EQ(model_face_aux_ensure(&model), 0);
    model_face_id_set(&model, 0, 2, 9);
    model_face_material_set(&model, 2, 4);
    model_face_aux_first_set(&model, 0, 2, 27);
    model_face_aux_second_set(&model, 0, 2, 3);
    model_face_hatch_slot(&model, 2)->field[0] = 11;
    model_face_attrs_move(&model, 1, 2, 1);  // keep: only the link
    EXPECT_EQ(model_face_id(&model, 0, 1), 0);
    EXPECT_EQ(model_face_aux_first(&model, 0, 1), 27);
    // Without the keep flag the id, the material and the hatch entry of face 2 come across as
    // well.
    model_face_attrs_move(&model, 1, 2, 0);
    EXPECT_EQ(model_face_id(&model, 0, 1), 9);
    EXPECT_EQ(model_face_material_id(&model, 1), 4);
    EXPECT_EQ(model_face_hatch_slot(&model, 1)->field[0], 11);
    // Resetting clears the link columns and the hatch entry along with the id and material, so a
    // reused slot starts empty.
    model_face_reset(&model, 2);
    EXPECT_EQ(model_face_id(&model, 0, 2), 0);
    EXPECT_EQ(model_face_material_id(&model, 2), 0);
    EXPECT_EQ(model_face_aux_second(&model, 0, 2), 0);
    EXPECT_EQ(model_face_hatch_slot(&model, 2)->field[0], 0);
}
