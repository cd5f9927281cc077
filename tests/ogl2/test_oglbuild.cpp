// Scene-to-GPU builders: what each geometry kind uploads for box parts, the parts that
// get no closed-solid geometry, reference points, normal packing and a failed build
// that the next refresh retries.
#include "ogl2/oglbuild.h"

#include <cmath>

#include "annotation/texttab.h"
#include "appearance/layer.h"
#include "attributes/attrcol.h"
#include "appearance/mat.h"
#include "appearance/pen.h"
#include "attributes/partprops.h"
#include "model/options.h"
#include "model/partvis.h"
#include "ogl2/gpustore.h"
#include "geometry/partframe.h"
#include "geometry/tricache.h"
#include "model/refpoint.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltexproj.h"
#include "ogl2/partgpu.h"
#include "support/failalloc.h"

#include "scenegl.h"

namespace {

using namespace scenegl;

TEST(OglBuild, NormalPacking)
{
    struct Case {
        const char* what;
        double x, y, z;
        uint32_t packed;
    } cases[] = {
        {"+x", 1, 0, 0, 511},
        {"-x", -1, 0, 0, 0x201},
        {"+z", 0, 0, 1, 511u << 20},
        {"-y", 0, -1, 0, 0x201u << 10},
        {"beyond one is clamped", 2, 0, 0, 511},
        {"half rounds away from zero", 0.5 / 511 * 3, 0, 0, 2},
        // The normals of faces with overflowing or damaged points.
        {"NaN packs as zero", std::nan(""), 0, 1, 511u << 20},
        {"an overflowing component is clamped", 1e300, -1e300, 0, 511 | (0x201u << 10)},
        {"infinity is clamped", -HUGE_VAL, 0, 0, 0x201},
    };
    for (const Case& c : cases) EXPECT_EQ(ogl2_normal_pack(c.x, c.y, c.z), c.packed) << c.what;
}

struct OglBuildScene : SceneGl {
    ViewRenderState state{};

    int refresh(uint32_t wanted)
    {
        EXPECT_EQ(ogl2_gpu_visibility_update(RENDER_MODEL, 1, 0, 0, 7, &state), 0);
        return ogl2_gpu_refresh(wanted);
    }
};

// Two boxes: every kind built, vertices relative to each box's centre.
TEST_F(OglBuildScene, BoxesUploadEveryKind)
{
    ProjScene s = projscene_row(2);
    ASSERT_NO_FATAL_FAILURE(load(s));
    model_part_refpoint_append(model(), 2, 10, 20, 30, 0);
    model_part_refpoint_append(model(), 2, 40, 50, 60, 0);
    const uint32_t all = GEOM_FACES | GEOM_EDGES | GEOM_HIDDEN_EDGES | GEOM_POINTS | GEOM_REFPOINTS | GEOM_SOLID;
    ASSERT_EQ(refresh(all), 0);
    EXPECT_EQ(state.call_count, 7);
    for (int p = 1; p <= 2; ++p) {
        PartGpuEntry* e = ogl2_part_gpu_entry_get(model(), p);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->entry_id, 0u);
        EXPECT_EQ(e->built, all) << p;
    }
    EXPECT_EQ(elements(GEOM_FACES), 24);
    EXPECT_EQ(elements(GEOM_EDGES), 24);
    EXPECT_EQ(elements(GEOM_HIDDEN_EDGES), 24);
    EXPECT_EQ(elements(GEOM_POINTS), 16);
    EXPECT_EQ(elements(GEOM_SOLID), 48);

    // Faces: texel, position about the centre, packed unit normal, the main edge pen.
    std::vector<ChunkData> faces = chunks(GEOM_FACES);
    ASSERT_FALSE(faces.empty());
    const int vsize = ogl2_face_vertex_size(0);
    EXPECT_EQ(faces[0].info.stride, 3 * vsize);
    EXPECT_EQ(faces[0].key[2], 0);
    for (int v = 0; v < 36; ++v) {
        const unsigned char* at = faces[0].bytes.data() + v * vsize;
        float pos[3];
        std::memcpy(pos, at + 4, 12);
        EXPECT_FLOAT_EQ(std::abs(pos[0]), 300.0f);
        EXPECT_FLOAT_EQ(std::abs(pos[1]), 280.0f);
        EXPECT_FLOAT_EQ(std::abs(pos[2]), 360.0f);
        if (ogl2_normals_packed()) {
            uint32_t n;
            std::memcpy(&n, at + 16, 4);
            int comps = 0;
            for (int k = 0; k < 3; ++k) comps += ((n >> (10 * k)) & 0x3FF) != 0;
            EXPECT_EQ(comps, 1) << "a box corner keeps its face's normal";
        }
        EXPECT_EQ(at[vsize - 4], 1) << "pen of the box's edges";
    }
    // Edges of a closed box: one run of plain edges with no face normals.
    std::vector<ChunkData> edges = chunks(GEOM_EDGES);
    ASSERT_FALSE(edges.empty());
    EXPECT_EQ(edges[0].key[0], EDGE_PLAIN);
    EXPECT_EQ(edges[0].info.stride, 2 * ogl2_edge_vertex_size(0));
    std::vector<ChunkData> hidden = chunks(GEOM_HIDDEN_EDGES);
    ASSERT_FALSE(hidden.empty());
    EXPECT_EQ(hidden[0].bytes[16], 17) << "hidden edges take the hidden-edge pen";
    EXPECT_EQ(hidden[0].bytes[17], 4) << "and its line type";
    EXPECT_EQ(hidden[0].key[0], EDGE_PLAIN | EDGE_STYLED) << "dashed: widened and dashed by the geometry stage";
    // Points: unmarked, radius 4.5, special pen 41.
    std::vector<ChunkData> points = chunks(GEOM_POINTS);
    ASSERT_FALSE(points.empty());
    EXPECT_EQ(points[0].key[0], 1);
    uint16_t radius, pen;
    std::memcpy(&radius, points[0].bytes.data() + 12, 2);
    std::memcpy(&pen, points[0].bytes.data() + 14, 2);
    EXPECT_EQ(radius, STAR_POINT);
    EXPECT_EQ(pen, pen_special_id(41));
    // Reference points: one upload with key 2, the cycle of special pens.
    std::vector<ChunkData> refs = chunks(GEOM_REFPOINTS);
    ASSERT_EQ(refs.size(), 1u);
    EXPECT_EQ(refs[0].key[0], 2);
    const int n2 = model_refpoint_count_of(model(), 4, 2);
    EXPECT_EQ(refs[0].info.used, model_refpoint_count_of(model(), 4, 1) + n2);
    std::memcpy(&pen, refs[0].bytes.data() + size_t(refs[0].info.used - 1) * POINT_VERTEX_SIZE + 14, 2);
    EXPECT_EQ(pen, pen_special_cycle_id(n2));
    float last[3];
    std::memcpy(last, refs[0].bytes.data() + size_t(refs[0].info.used - 1) * POINT_VERTEX_SIZE, 12);
    EXPECT_FLOAT_EQ(last[0], float(40 - (s.boxes[1].origin[0] + s.boxes[1].size[0] / 2))) << "relative to the second box's centre";
    // Closed solids: the triangles twice, the second copy with repeat index 1.
    std::vector<ChunkData> solid = chunks(GEOM_SOLID);
    ASSERT_FALSE(solid.empty());
    const ChunkData& first = solid[0];
    EXPECT_EQ(first.bytes[17], 0);
    EXPECT_EQ(first.bytes[size_t(first.info.used - 1) * first.info.stride + 17], 1);
}

// Parts that are not closed solids: built, but without solid geometry.
TEST_F(OglBuildScene, SolidOnlyForClosedPositiveVolume)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    const int closed = add_part(cube_points({0, 0, 0}, 1), cube_faces(), cube_edges(cube_faces()));
    const int inside_out = add_part(cube_points({5, 0, 0}, 1), cube_faces(true), cube_edges(cube_faces(true)));
    const int open = add_part(cube_points({10, 0, 0}, 1), cube_faces_open(), cube_edges_open());
    std::vector<Edge> wires = cube_edges(cube_faces());
    for (Edge& e : wires) e.f1 = e.f2 = 0;
    const int no_faces = add_part(cube_points({15, 0, 0}, 1), {}, wires);
    ASSERT_EQ(refresh(GEOM_FACES | GEOM_SOLID), 0);
    for (int p : {closed, inside_out, open, no_faces})
        EXPECT_EQ(ogl2_part_gpu_entry_get(model(), p)->built, uint32_t(GEOM_FACES | GEOM_SOLID)) << p;
    EXPECT_EQ(elements(GEOM_SOLID), 24 + 24) << "only the closed, outward boxes";
    EXPECT_EQ(elements(GEOM_FACES), 12 + 12 + 12 + 10);
    // Edges without any face are wire edges of their own run.
    ASSERT_EQ(ogl2_gpu_refresh(GEOM_EDGES), 0);
    int wire = 0, plain = 0;
    for (const ChunkData& c : chunks(GEOM_EDGES)) (c.key[0] == EDGE_WIRE ? wire : plain) += c.info.used;
    EXPECT_EQ(wire, 12);
    EXPECT_EQ(plain, 48);
}

// The faces' build tells the store which parts close into a solid (their shadow is drawn
// one side only), on the one-by-one and the all-cores path alike; a part rebuilt after
// its edges changed gets the new answer. Faces without edges and a closed part wound
// inside out are not taken as closed.
TEST_F(OglBuildScene, ClosedPartsMarkedWithTheirFaces)
{
    for (int bulk : {0, 1}) {
        const int before = ogl2_gpu_bulk_parts_min_set(bulk ? 1 : 1 << 30);
        ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
        const int open = add_part(cube_points({10, 0, 0}, 1), cube_faces_open(), cube_edges_open());
        const int closed = add_part(cube_points({0, 0, 0}, 1), cube_faces(), cube_edges(cube_faces()));
        const int no_edges = add_part(cube_points({5, 0, 0}, 1), cube_faces());
        const int inside_out = add_part(cube_points({15, 0, 0}, 1), cube_faces(true), cube_edges(cube_faces(true)));
        auto is_closed = [&](int part) {
            const PartGpuEntry* e = ogl2_part_gpu_entry_get(model(), part);
            return e && e->entry_id ? ogl2_gpu_store_is_closed(ogl2_gpu_store(), int(e->entry_id), int(e->slot)) : -1;
        };
        ASSERT_EQ(refresh(GEOM_FACES), 0);
        EXPECT_EQ(is_closed(1), 1) << "the file's box " << bulk;
        EXPECT_EQ(is_closed(open), 0) << bulk;
        EXPECT_EQ(is_closed(closed), 1) << bulk;
        EXPECT_EQ(is_closed(no_edges), 0) << bulk;
        EXPECT_EQ(is_closed(inside_out), 0) << bulk;
        // One edge of the closed cube loses its second face, then gets it back.
        int first = 0, last = 0, f1 = 0, f2 = 0;
        model_part_edge_range(model(), closed, &first, &last);
        model_edge_faces(model(), closed, first, &f1, &f2);
        for (int second : {0, f2}) {
            model_edge_faces_set(model(), closed, first, f1, second);
            ogl2_part_gpu_drop(model(), closed);
            ASSERT_EQ(refresh(GEOM_FACES), 0);
            EXPECT_EQ(is_closed(closed), second ? 1 : 0) << bulk;
        }
        ogl2_gpu_bulk_parts_min_set(before);
        model_free_all(model());
    }
}

// Parts whose entries are missing (a table left short by a failed read) are left out;
// the others are built.
TEST_F(OglBuildScene, PartsWithoutAnEntryAreLeftOut)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(3)));
    ASSERT_EQ(ogl2_gpu_visibility_update(RENDER_MODEL, 1, 0, 0, 7, &state), 0);
    const int last = model()->parts.gpu.last;
    model()->parts.gpu.last = 1;
    EXPECT_EQ(ogl2_gpu_refresh(GEOM_FACES | GEOM_EDGES), 0);
    model()->parts.gpu.last = last;
    EXPECT_EQ(ogl2_part_gpu_entry_get(model(), 1)->built, uint32_t(GEOM_FACES | GEOM_EDGES));
    EXPECT_EQ(ogl2_part_gpu_entry_get(model(), 2)->built, 0u);
}

// Faces without a material of their own draw with the part's: its transparency reaches
// the chunk key, on the one-by-one and on the all-cores path alike.
TEST_F(OglBuildScene, FacesTakeThePartMaterial)
{
    for (int bulk : {0, 1}) {
        const int before = ogl2_gpu_bulk_parts_min_set(bulk ? 1 : 1 << 30);
        ASSERT_NO_FATAL_FAILURE(load(projscene_row(2)));
        int material = 0;
        ASSERT_EQ(mat_add(model(), &material, 1), 0);
        ASSERT_EQ(mat_attr_set_double(model(), material, MAT_KEY_TRANSPARENT, 0.5), 0);
        ASSERT_EQ(attr_part_material_id_set(model(), 2, mat_id_get(model(), material)), 0);
        ASSERT_EQ(refresh(GEOM_FACES), 0);
        int transparent = 0, opaque = 0;
        for (const ChunkData& c : chunks(GEOM_FACES))
            ((c.key[2] & FACE_KEY_TRANSPARENT) ? transparent : opaque) += c.info.used;
        EXPECT_EQ(transparent, 12) << bulk;
        EXPECT_EQ(opaque, 12) << bulk;
        ogl2_gpu_bulk_parts_min_set(before);
        model_free_all(model());
    }
}

// A planar texture framed by a face's outline along the principal direction starts,
// (0, 0), at a corner of that outline rectangle.
TEST_F(OglBuildScene, OutlineFrameStartsAtARectangleCorner)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(2)));
    const int face = model_part_first_face(model(), 2);  // the second box's
    double o[3], q[3], p[3], sq = 0, sp = 0;
    ASSERT_EQ(geom_face_outline_projected(model(), face, o, q, p, &sq, &sp), 0);
    const TextureMappingDef planar{1, 0, 0};
    TextureProjection proj{};
    ASSERT_EQ(ogl2_texproj_frame(model(), 2, face, &planar, TEXPROJ_PRINCIPAL, &proj), 0);
    int corners_at_origin = 0;
    for (int c = 0; c < 4; ++c) {
        double at[3];
        for (int i = 0; i < 3; ++i) at[i] = o[i] + (c & 1 ? sq * q[i] : 0) + (c & 2 ? sp * p[i] : 0);
        float uv[3][2];
        ogl2_texproj_triangle_uv(&proj, at, at, at, uv[0], uv[1], uv[2]);
        if (std::fabs(uv[0][0]) < 1e-6 && std::fabs(uv[0][1]) < 1e-6) ++corners_at_origin;
    }
    EXPECT_EQ(corners_at_origin, 1);
}

// A build that fails stays unbuilt; the next refresh builds it.
TEST_F(OglBuildScene, FailedBuildIsRetried)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(2)));
    ASSERT_EQ(ogl2_gpu_visibility_update(RENDER_MODEL, 1, 0, 0, 0, &state), 0);
    {
        FailAlloc fail(1, true);
        EXPECT_LT(ogl2_gpu_refresh(GEOM_FACES | GEOM_EDGES), 0);
    }
    EXPECT_EQ(ogl2_part_gpu_entry_get(model(), 2)->built, 0u);
    EXPECT_EQ(ogl2_gpu_refresh(GEOM_FACES | GEOM_EDGES), 0);
    for (int part : {1, 2}) EXPECT_EQ(ogl2_part_gpu_entry_get(model(), part)->built, uint32_t(GEOM_FACES | GEOM_EDGES));
    EXPECT_EQ(elements(GEOM_FACES), 24);
}

// A project large enough to be built on all cores builds as a small one does: every
// part's own triangles and edges.
TEST_F(OglBuildScene, LargeProjectBuiltOnAllCores)
{
    const int n = 2600;
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(n)));
    ASSERT_EQ(refresh(GEOM_FACES | GEOM_EDGES | GEOM_HIDDEN_EDGES), 0);
    EXPECT_EQ(elements(GEOM_FACES), 12 * n);
    EXPECT_EQ(elements(GEOM_EDGES), 12 * n);
    EXPECT_EQ(elements(GEOM_HIDDEN_EDGES), 12 * n);
    for (int p = 1; p <= n; ++p) {
        int count = 0;
        const int32_t(*tris)[3] = nullptr;
        ASSERT_EQ(geom_part_triangles_get(model(), p, &count, &tris), 0) << p;
        ASSERT_EQ(count, 12) << p;
        // Point numbers within the part: a box has eight.
        for (int t = 1; t <= count; ++t)
            for (int c = 0; c < 3; ++c) ASSERT_TRUE(tris[t][c] >= 1 && tris[t][c] <= 8) << p;
    }
}

// The 3-D view's visibility answered on all cores gives each part the bit its own rules
// give it, part by part as the one-by-one answer does: hidden parts and parts on a
// hidden layer stay dark, every other part is shown.
TEST_F(OglBuildScene, VisibilityOnAllCoresFollowsEachPartsRules)
{
    const int n = 2600;
    for (int bulk : {0, 1}) {
        const int before = ogl2_gpu_bulk_parts_min_set(bulk ? 1 : 1 << 30);
        ASSERT_NO_FATAL_FAILURE(load(projscene_row(n)));
        for (int p = 1; p <= n; ++p) {
            if (p % 3 == 0) {
                ASSERT_EQ(attr_part_visibility_set(model(), p, PART_HIDDEN), 0);
            }
            if (p % 5 == 0) {
                ASSERT_EQ(attr_part_layer_set(model(), p, 7), 0);
            }
        }
        layer_visible_set(model(), 7, 0);
        ASSERT_EQ(ogl2_gpu_visibility_update(RENDER_MODEL, 1, 0, 0, 0, &state), 0);
        int wrong = 0, shown = 0;
        for (int p = 1; p <= n; ++p) {
            const PartGpuEntry* e = ogl2_part_gpu_entry_get(model(), p);
            const bool on = e && e->entry_id &&
                            ogl2_gpu_store_is_visible(ogl2_gpu_store(), int(e->entry_id), int(e->slot)) > 0;
            wrong += on != (p % 3 != 0 && p % 5 != 0);
            shown += on;
        }
        EXPECT_EQ(wrong, 0) << bulk;
        EXPECT_EQ(shown, n - n / 3 - n / 5 + n / 15) << bulk;
        layer_visible_set(model(), 7, 1);
        ogl2_gpu_bulk_parts_min_set(before);
        model_free_all(model());
    }
}

// Texts take a store slot whether shown or not; the bit is the text's layer and world in
// the view and, for a text on a part, that part's visibility. Freeing the texts gives the
// slots back.
TEST_F(OglBuildScene, TextsHoldASlotAndShowWithTheirLayerAndPart)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(3)));
    ProjectModel* m = model();
    struct Text {
        const char* what;
        int layer, part;  // part 0: free
        int shown;
    } texts[] = {
        {"free, on a shown layer", 1, 0, 1},
        {"free, on a hidden layer", 7, 0, 0},
        {"on the shown third part", 1, 3, 1},
        {"on the hidden second part", 1, 2, 0},
        {"on a shown part but a hidden layer", 7, 3, 0},
    };
    const int n = int(sizeof texts / sizeof texts[0]);
    ASSERT_EQ(text_tables_reserve(m, n + 1), 0);
    text_count_set(m, n);
    for (int i = 1; i <= n; ++i) {
        text_id_set(m, i, 100 + i);
        text_view_kind_set(m, i, 1);
        text_layer_set(m, i, texts[i - 1].layer);
        if (texts[i - 1].part) text_part_id_set(m, i, attr_part_pid_get(m, texts[i - 1].part));
    }
    ASSERT_EQ(attr_part_visibility_set(m, 2, PART_HIDDEN), 0);
    layer_visible_set(m, 7, 0);
    struct LayerBack {
        ProjectModel* m;
        ~LayerBack() { layer_visible_set(m, 7, 1); }
    } layer_back{m};
    EXPECT_EQ(text_gpu_slot_get(m, 0), nullptr);
    EXPECT_EQ(text_gpu_slot_get(m, n + 1), nullptr);

    ASSERT_EQ(ogl2_gpu_visibility_update(RENDER_MODEL, 1, 0, 0, 0, &state), 0);
    GpuObjectStore* store = ogl2_gpu_store();
    std::vector<std::pair<int, int>> slots;
    for (int i = 1; i <= n; ++i) {
        const TextGpuSlot* e = text_gpu_slot_get(m, i);
        ASSERT_NE(e, nullptr);
        EXPECT_NE(e->entry_id, 0) << texts[i - 1].what;
        EXPECT_EQ(ogl2_gpu_store_is_visible(store, e->entry_id, e->slot) > 0, texts[i - 1].shown == 1)
            << texts[i - 1].what;
        for (const auto& other : slots) EXPECT_NE(other, std::make_pair(e->entry_id, e->slot)) << "one slot each";
        slots.emplace_back(e->entry_id, e->slot);
    }
    // The part shown again: its text follows at the next update.
    ASSERT_EQ(attr_part_visibility_set(m, 2, PART_SHOWN), 0);
    ASSERT_EQ(ogl2_gpu_visibility_update(RENDER_MODEL, 1, 0, 0, 0, &state), 0);
    const TextGpuSlot* on_second = text_gpu_slot_get(m, 4);
    EXPECT_GT(ogl2_gpu_store_is_visible(store, on_second->entry_id, on_second->slot), 0);
    EXPECT_EQ(std::make_pair(on_second->entry_id, on_second->slot), slots[3]) << "the slot is kept";

    GpuEntryInfo before{}, after{};
    ogl2_gpu_entry_info(ogl2_gpu_store_entry_find(store, slots[0].first), &before);
    text_tables_free(m);
    ogl2_gpu_entry_info(ogl2_gpu_store_entry_find(store, slots[0].first), &after);
    EXPECT_EQ(after.used_slots, before.used_slots - n) << "the texts' slots are given back";
}

// Faces and edges made on all cores reach the store exactly as one-by-one builds put
// them there: same chunks, keys and bytes, materials, overrides and textured faces
// included (the kitchen), and with the parts split over many threads (a row of boxes
// long enough for several slices, each box's vertices carrying its own slot texel).
TEST_F(OglBuildScene, BulkBuildsMatchOneByOne)
{
    const uint32_t kinds[3] = {GEOM_FACES, GEOM_EDGES, GEOM_HIDDEN_EDGES};
    struct Scene {
        const char* what;
        ProjScene (*make)();
        int batch;  // parts per batch of the all-cores path
    } scenes[] = {{"kitchen", [] { return projscene_kitchen(); }, 4096},
                  {"row", [] { return projscene_row(2600); }, 4096},
                  // Batches of seven, each made while the one before uploads.
                  {"kitchen in batches", [] { return projscene_kitchen(); }, 7},
                  {"row in batches", [] { return projscene_row(2600); }, 7}};
    for (const Scene& scene : scenes) {
        const int batch_before = ogl2_parts_build_batch_set(scene.batch);
        std::vector<ChunkData> got[2][3];
        for (int bulk : {0, 1}) {
            const int before = ogl2_gpu_bulk_parts_min_set(bulk ? 1 : 1 << 30);
            opt_fields_start_values(model());  // as a started program has them, both times
            ASSERT_NO_FATAL_FAILURE(load(scene.make()));
            EXPECT_EQ(refresh(GEOM_FACES | GEOM_EDGES | GEOM_HIDDEN_EDGES), 0);
            for (int k = 0; k < 3; ++k) got[bulk][k] = chunks(int(kinds[k]));
            for (int p = 1; p <= model_part_count(model()); ++p)
                EXPECT_EQ(ogl2_part_gpu_entry_get(model(), p)->built & 0x7, uint32_t(0x7)) << scene.what << p;
            ogl2_gpu_bulk_parts_min_set(before);
            model_free_all(model());
        }
        ogl2_parts_build_batch_set(batch_before);
        for (int k = 0; k < 3; ++k) {
            ASSERT_FALSE(got[0][k].empty()) << scene.what << k;
            ASSERT_EQ(got[0][k].size(), got[1][k].size()) << scene.what << k;
            for (size_t i = 0; i < got[0][k].size(); ++i) {
                EXPECT_EQ(got[0][k][i].key, got[1][k][i].key) << scene.what << k << " " << i;
                EXPECT_EQ(got[0][k][i].info.stride, got[1][k][i].info.stride) << scene.what << k << " " << i;
                EXPECT_TRUE(got[0][k][i].bytes == got[1][k][i].bytes) << scene.what << k << " " << i;
            }
        }
    }
}

} // namespace
