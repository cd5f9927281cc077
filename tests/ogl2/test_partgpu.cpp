// Per-part GPU records of the document: init and move, invalidation by change bits, the
// moves of part animation on the GPU, and other models left alone.
#include <GL/glew.h>

#include "annotation/secttab.h"
#include "core/list.h"
#include "core/memheap.h"
#include "model/change.h"
#include "model/model.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglstate.h"
#include "ogl2/partgpu.h"

#include "geometry/normcache.h"
#include "geometry/partaxes.h"

#include "support/glcontextend.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <GL/glx.h>
#include <wx/frame.h>

#include <cstring>
#include <vector>

namespace {

void expect_identity(const PartMeshCache& m)
{
    const double* matrix = ogl2_part_mesh_matrix(&m);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(matrix[i], i % 5 == 0 ? 1.0 : 0.0) << i;
}

}  // namespace

TEST(OglPartGpu, InitKeepsTheHatchFlagsAndMoveHandsOverTheMesh)
{
    PartGpuEntry a;
    std::memset(&a, 0x5a, sizeof a);
    a.hatch_flags = PART_HATCH_SYMBOL;
    ogl2_part_gpu_entry_init(&a);
    expect_identity(a.mesh);
    EXPECT_EQ(a.hatch_flags, PART_HATCH_SYMBOL);
    EXPECT_EQ(a.entry_id | a.slot | a.built | a.widest_pen, 0u);
    EXPECT_EQ(a.mesh.buffer.client, nullptr);

    a.entry_id = 3;
    a.slot = 7;
    a.built = PART_GPU_FACES;
    a.mesh.matrix[12] = 5;
    a.mesh.matrix_set = 1;
    PartGpuEntry b = {};
    ogl2_part_gpu_entry_move(&b, &a);
    EXPECT_EQ(b.entry_id, 3u);
    EXPECT_EQ(b.slot, 7u);
    EXPECT_EQ(b.mesh.matrix[12], 5);
    EXPECT_EQ(a.entry_id, 0u);
    EXPECT_EQ(a.mesh.matrix_set, 0);
    expect_identity(a.mesh);
}

TEST(OglPartGpu, MeshInitResetAndMove)
{
    PartMeshCache a;
    std::memset(&a, 0x5a, sizeof a);
    ogl2_part_mesh_init(&a);
    expect_identity(a);
    EXPECT_EQ(a.built | a.matrix_set | a.projection_kind | a.vertex_count, 0);
    EXPECT_EQ(a.buffer.byte_size | a.buffer.allocated, 0);
    EXPECT_EQ(a.buffer.buffer, 0u);
    EXPECT_EQ(a.buffer.client, nullptr);

    // Reset frees the client data and keeps only the projection kind.
    a.built = 1;
    a.matrix_set = 1;
    a.matrix[13] = 4;
    a.projection_kind = 3;
    a.vertex_count = 6;
    a.buffer.byte_size = 216;
    a.buffer.client = mem_heap_malloc(216);
    ogl2_part_mesh_reset(&a);
    expect_identity(a);
    EXPECT_EQ(a.projection_kind, 3);
    EXPECT_EQ(a.built | a.matrix_set | a.vertex_count | a.buffer.byte_size, 0);
    EXPECT_EQ(a.buffer.client, nullptr);

    // Move: the destination takes the record with its buffer; the source is as after init.
    a.built = 1;
    a.matrix_set = 1;
    a.matrix[12] = 7;
    a.vertex_count = 3;
    a.buffer.buffer = 41;
    a.buffer.byte_size = 108;
    a.buffer.client = &a;
    PartMeshCache b;
    std::memset(&b, 0, sizeof b);
    ogl2_part_mesh_move(&b, &a);
    EXPECT_EQ(b.built, 1);
    EXPECT_EQ(b.matrix_set, 1);
    EXPECT_EQ(b.matrix[12], 7);
    EXPECT_EQ(b.projection_kind, 3);
    EXPECT_EQ(b.vertex_count, 3);
    EXPECT_EQ(b.buffer.buffer, 41u);
    EXPECT_EQ(b.buffer.byte_size, 108);
    EXPECT_EQ(b.buffer.client, &a);
    expect_identity(a);
    EXPECT_EQ(a.built | a.matrix_set | a.projection_kind | a.vertex_count | a.buffer.byte_size, 0);
    EXPECT_EQ(a.buffer.buffer, 0u);
    EXPECT_EQ(a.buffer.client, nullptr);
}

// A record of zero bytes (a slot the part table grew and nothing wrote) is an initial
// entry: its matrix reads as the identity, and the first move starts from it.
TEST(OglPartGpu, AZeroEntryIsInitialAndMovesFromTheIdentity)
{
    PartGpuEntry zero;
    std::memset(&zero, 0, sizeof zero);
    PartGpuEntry init;
    std::memset(&init, 0x5a, sizeof init);
    init.hatch_flags = 0;
    ogl2_part_gpu_entry_init(&init);
    EXPECT_EQ(std::memcmp(&zero, &init, sizeof zero), 0);
    expect_identity(zero.mesh);

    const double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
    ogl2_part_mesh_apply_matrix(&zero.mesh, t);
    EXPECT_EQ(zero.mesh.matrix_set, 1);
    const double* moved = ogl2_part_mesh_matrix(&zero.mesh);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(moved[i], t[i]) << i;
}

TEST(OglPartGpu, RotationMatrixAboutAPointIsExactAtRightAngles)
{
    double m[16];
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    ogl2_rotation_matrix_about(m, origin, z, 90);
    EXPECT_EQ(m[0], 0.0);
    EXPECT_EQ(m[1], 1.0);
    EXPECT_EQ(m[4], -1.0);
    EXPECT_EQ(m[5], 0.0);
    EXPECT_EQ(m[10], 1.0);
    EXPECT_EQ(m[15], 1.0);
    // About (1, 0, 0): the origin goes to (1, -1, 0).
    const double p[3] = {1, 0, 0};
    ogl2_rotation_matrix_about(m, p, z, 90);
    EXPECT_EQ(m[12], 1.0);
    EXPECT_EQ(m[13], -1.0);
    EXPECT_EQ(m[14], 0.0);

    // Moves compose: old x new, both row-major, so a translation after the turn shifts.
    PartMeshCache mesh = {};
    ogl2_part_mesh_reset(&mesh);
    ogl2_part_mesh_apply_matrix(&mesh, m);
    double t[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 2, 3, 4, 1};
    ogl2_part_mesh_apply_matrix(&mesh, t);
    EXPECT_EQ(mesh.matrix_set, 1);
    EXPECT_EQ(mesh.matrix[12], 3.0);
    EXPECT_EQ(mesh.matrix[13], 2.0);
    EXPECT_EQ(mesh.matrix[14], 4.0);
}

namespace {

struct OglPartGpuDisplay : ::testing::Test {
    WxSession wx;
    ProjectModel* model = model_static();
    GpuObjectStore* store = ogl2_gpu_store();

    void SetUp() override
    {
        ASSERT_TRUE(wx.ok);
        ASSERT_EQ(CreateDumvaZevuroz(), 0);
        ogl2_gpu_store_init(store, 0);
        for (int i = 0; i < 3; ++i) ASSERT_EQ(model_part_append(model, 0, 0, 1, 0), i + 1);
    }
    void TearDown() override
    {
        model_free_all(model);
        ogl2_gpu_store_free(store);
        gl_test_context_end();
        WxSession::pump();
    }

    // A part with a slot and some geometry uploaded.
    PartGpuEntry* shown(int part, uint32_t built)
    {
        PartGpuEntry* e = ogl2_part_gpu_entry_get(model, part);
        if (!e) return nullptr;
        if (!e->entry_id) {
            int id = 0, slot = 0;
            if (ogl2_gpu_store_slot(store, &id, &slot) < 0) return nullptr;
            e->entry_id = (uint32_t)id;
            e->slot = (uint32_t)slot;
        }
        std::vector<float> data(12, 1.0f);
        ogl2_gpu_store_upload(store, (int)e->entry_id, (int)e->slot, 1, 3, 16, data.data(), nullptr);
        e->built = built;
        e->widest_pen = 9;
        e->mesh.built = 1;
        e->mesh.matrix_set = 1;
        e->mesh.matrix[0] = 2;
        return e;
    }

    int live_elements()
    {
        int n = 0;
        GpuStoreEntry* e = nullptr;
        GpuChunk* c = nullptr;
        while (ogl2_gpu_store_next_chunk(store, 1, &e, &c, nullptr)) {
            GpuChunkInfo info;
            ogl2_gpu_chunk_info(c, &info);
            n += info.live_elements;
        }
        return n;
    }
};

}  // namespace

TEST_F(OglPartGpuDisplay, InvalidationByChangeBits)
{
    struct Case {
        const char* what;
        uint32_t built;
        int32_t flags;
        uint32_t built_after;
        bool pen_cleared;
        bool mesh_reset;
    } cases[] = {
        {"geometry, points built", PART_GPU_POINTS, CHANGE_GEOMETRY, 0, true, true},
        {"geometry, only edges built", PART_GPU_EDGES, CHANGE_GEOMETRY, 0, true, true},
        {"material, faces built", PART_GPU_FACES, CHANGE_MATERIAL, 0, false, true},
        {"material, edges built", PART_GPU_EDGES, CHANGE_MATERIAL, PART_GPU_EDGES, false, true},
        {"material, hatching built", PART_GPU_HATCH, CHANGE_MATERIAL, 0, false, true},
        {"visibility alone", PART_GPU_FACES | PART_GPU_EDGES, CHANGE_VISIBILITY, PART_GPU_FACES | PART_GPU_EDGES,
         false, false},
        {"display switch, points built", PART_GPU_POINTS, CHANGE_DISPLAY, PART_GPU_POINTS, true, true},
        {"unrecorded, hidden edges built", PART_GPU_HIDDEN_EDGES, CHANGE_UNRECORDED, 0, true, false},
    };
    for (const Case& c : cases) {
        PartGpuEntry* e = shown(2, c.built);
        ASSERT_NE(e, nullptr);
        const int live = live_elements();
        ASSERT_GT(live, 0);
        ogl2_part_gpu_invalidate(model, 2, c.flags);
        EXPECT_EQ(e->built, c.built_after) << c.what;
        EXPECT_EQ(live_elements(), c.built_after ? live : 0) << c.what;
        EXPECT_EQ(e->widest_pen, c.pen_cleared ? 0u : 9u) << c.what;
        EXPECT_EQ(e->mesh.matrix_set, c.mesh_reset ? 0 : 1) << c.what;
        if (c.mesh_reset) expect_identity(e->mesh);
        EXPECT_NE(e->entry_id, 0u) << "the slot stays";
        ogl2_gpu_store_release(store, (int)e->entry_id, (int)e->slot);
    }
    // The model's own change notification reaches the records.
    PartGpuEntry* e = shown(1, PART_GPU_FACES);
    change_part_notify(model, 1, CHANGE_FACES, 0, 0);
    EXPECT_EQ(e->built, 0u);
    // Release frees the slot; an index outside the parts does nothing.
    e = shown(3, PART_GPU_FACES);
    ogl2_part_gpu_release(model, 3);
    EXPECT_EQ(e->entry_id, 0u);
    EXPECT_EQ(e->built, 0u);
    ogl2_part_gpu_invalidate(model, 4, CHANGE_GEOMETRY);
    ogl2_part_gpu_drop(model, 0);
}

TEST_F(OglPartGpuDisplay, AnimationMovesKeepTheGeometryAndShiftTheSlot)
{
    PartGpuEntry* e = shown(1, PART_GPU_FACES | PART_GPU_EDGES);
    ASSERT_NE(e, nullptr);
    e->mesh.matrix[0] = 1;
    e->mesh.matrix_set = 0;
    IntList parts = {};
    ASSERT_EQ(list_reserve_int(&parts.items, &parts.last, 1), 0);
    parts.items[1] = 1;
    parts.count = 1;
    // The part's processing marks sit where it was: the move drops them.
    const Point3 at{1, 2, 3}, dir{0, 0, 1};
    ASSERT_EQ(partdata_wb_table_ensure(model), 0);
    ASSERT_EQ(partdata_wb_point_pair_add(model, 1, &at, &dir, 1), 1);
    // The part's frame (its size-analysis record) moves with it and stays valid.
    const PartFrame before = *geom_part_axes_get(model, 1);
    ASSERT_EQ(before.valid, 1);
    const double v[3] = {10, 20, 30};
    ogl2_parts_move(model, &parts, nullptr, v, 4, 0);
    EXPECT_EQ(partdata_wb_mark_count(model, 1), 0);
    const PartFrame* moved = model_part_size_record(model, 1);
    EXPECT_EQ(moved->valid, 1) << "shifted, not computed again";
    EXPECT_EQ(moved->origin.x, before.origin.x + 10);
    EXPECT_EQ(moved->origin.y, before.origin.y + 20);
    EXPECT_EQ(moved->third_end.z, before.third_end.z + 30);
    EXPECT_EQ(e->built, (uint32_t)(PART_GPU_FACES | PART_GPU_EDGES));
    EXPECT_EQ(e->mesh.matrix[12], 10.0);
    EXPECT_EQ(ogl2_gpu_store_set_offset(store, (int)e->entry_id, (int)e->slot, v), 1) << "offset already there";

    // A quarter turn about z through the origin: the slot's rotation and the mesh matrix.
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    const double quarter[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1};
    const PartFrame shifted = *moved;
    ogl2_parts_rotate(model, &parts, nullptr, origin, z, 90, quarter, 4);
    GpuEntryInfo info;
    ogl2_gpu_entry_info(ogl2_gpu_store_entry_find(store, (int)e->entry_id), &info);
    EXPECT_EQ(info.rotated_slots, 1);
    EXPECT_NEAR(e->mesh.matrix[12], -20.0, 1e-12) << "the earlier shift turned with the part";
    const PartFrame* turned = model_part_size_record(model, 1);
    EXPECT_EQ(turned->valid, 1) << "turned, not computed again";
    EXPECT_EQ(turned->origin.x, -shifted.origin.y);
    EXPECT_EQ(turned->origin.y, shifted.origin.x);
    EXPECT_EQ(turned->third_end.z, shifted.third_end.z);
    EXPECT_EQ(e->built, (uint32_t)(PART_GPU_FACES | PART_GPU_EDGES));

    // Any other mode rebuilds through the change notification.
    ogl2_parts_move(model, &parts, nullptr, v, 0, 0);
    EXPECT_EQ(e->built, 0u);
    mem_heap_free(parts.items);
}

// A move given a section moves that section's title with its parts, in the section's
// plane; the other section and a move without a section leave titles where they were.
TEST_F(OglPartGpuDisplay, MoveTakesTheNamedSectionAlong)
{
    ASSERT_EQ(model_section_tables_reserve(model, 3), 0);
    sect_count_set(model, 2);
    const int ids[] = {4, 9};
    for (int i = 1; i <= 2; ++i) {
        sect_id_set(model, i, ids[i - 1]);
        sect_view_kind_set(model, i, 3);  // y and z lie in the plane
        sect_title_pos_xy_set(model, i, 1, 2);
    }
    IntList parts = {};
    ASSERT_EQ(list_reserve_int(&parts.items, &parts.last, 1), 0);
    parts.items[1] = 3;
    parts.count = 1;
    auto title = [&](int i) {
        double xy[2];
        sect_title_pos_raw_get(model, i, xy);
        return std::vector<double>{xy[0], xy[1]};
    };
    const double v[3] = {10, 20, 30};
    ogl2_parts_move(model, &parts, nullptr, v, 4, 9);
    EXPECT_EQ(title(2), (std::vector<double>{21, 32}));
    EXPECT_EQ(title(1), (std::vector<double>{1, 2}));
    ogl2_parts_move(model, &parts, nullptr, v, 4, 0);
    ogl2_parts_move(model, &parts, nullptr, v, 4, 5);
    EXPECT_EQ(title(2), (std::vector<double>{21, 32}));
    EXPECT_EQ(title(1), (std::vector<double>{1, 2}));
    mem_heap_free(parts.items);
}

// A turn of part animation marks the turned part's face and corner normals stale, so a
// build after it lights the part as it now stands; the other parts keep theirs.
TEST_F(OglPartGpuDisplay, TurnMarksBothNormalCachesOfTheTurnedPartStale)
{
    for (int part = 1; part <= 3; ++part) {
        NormalCache* n = geom_part_normal_cache(model, part);
        ASSERT_NE(n, nullptr) << part;
        n->flags = NORMALS_FACES_VALID | NORMALS_CORNERS_VALID;
    }
    IntList parts = {};
    ASSERT_EQ(list_reserve_int(&parts.items, &parts.last, 1), 0);
    parts.items[1] = 2;
    parts.count = 1;
    const double origin[3] = {0, 0, 0}, z[3] = {0, 0, 1};
    ogl2_parts_rotate(model, &parts, nullptr, origin, z, 90, nullptr, 4);
    EXPECT_EQ(geom_part_normal_cache(model, 2)->flags & 3, 0);
    EXPECT_EQ(geom_part_normal_cache(model, 1)->flags & 3, 3);
    EXPECT_EQ(geom_part_normal_cache(model, 3)->flags & 3, 3);
    mem_heap_free(parts.items);
}

TEST_F(OglPartGpuDisplay, ATemporaryModelLeavesTheStoreAlone)
{
    ProjectModel* tmp = nullptr;
    ASSERT_EQ(model_create(&tmp, 0), 0);
    ASSERT_EQ(model_part_append(tmp, 0, 0, 1, 0), 1);
    EXPECT_EQ(ogl2_part_gpu_entry_get(tmp, 1), nullptr);
    const int entries = store->entry_count;
    ogl2_part_gpu_invalidate(tmp, 1, CHANGE_GEOMETRY);
    ogl2_part_gpu_release(tmp, 1);
    ogl2_parts_gpu_release_all(tmp);
    ogl2_gpu_store_free_model(tmp);
    const double v[3] = {1, 2, 3};
    ogl2_part_gpu_translate(tmp, 1, v);
    EXPECT_EQ(store->entry_count, entries);
    model_release(tmp);
}

namespace {

// A part dropped while a view window draws (the frame preparation drops the parts whose
// materials changed) leaves that window's drawable current: presenting it afterwards is
// the window's own swap, not a request for a drawable the context is not on, which the
// X server refuses with an error that ends the program.
TEST_F(OglPartGpuDisplay, DroppingAPartWhileAWindowDrawsKeepsThatWindowCurrent)
{
    ogl2_model_gpu_hooks_install();
    auto* frame = new wxFrame(nullptr, wxID_ANY, "view", wxDefaultPosition, wxSize(80, 60));
    auto* view = new Ogl2RenderingContext(frame, wxPoint(0, 0), wxSize(32, 32));
    frame->Show();
    WxSession::pump();
    ASSERT_EQ(ogl2_context_make_current(view), 0);
    const GLXDrawable drawable = glXGetCurrentDrawable();
    ASSERT_NE(shown(2, PART_GPU_FACES), nullptr);
    ogl2_part_gpu_drop(model, 2);
    EXPECT_EQ(ogl2_part_gpu_entry_get(model, 2)->built, 0u);
    EXPECT_EQ(ogl2_current_context_get(), view);
    EXPECT_EQ(glXGetCurrentDrawable(), drawable);
    EXPECT_EQ(ogl2_context_present(view), 0);
    // Outside any paint the shared context is made current for the same work.
    ogl2_context_release_current();
    ASSERT_NE(shown(3, PART_GPU_FACES), nullptr);
    ogl2_part_gpu_drop(model, 3);
    EXPECT_NE(glXGetCurrentContext(), nullptr);
    EXPECT_EQ(ogl2_current_context_get(), ogl2_dummy_context_get());
    frame->Destroy();
    WxSession::pump();
}

}  // namespace
