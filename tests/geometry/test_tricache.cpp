/*
 * Exercises the per-part caches of triangles and normals, then the corner smoothing function
 * directly. The fixture tests build small parts in a model, triangulate them and read the results
 * back by part and face. Normals are derived from the triangles: asking for corner normals
 * triangulates a part that has not been triangulated yet, and rebuilding face normals discards the
 * corner normals. The later tests skip the model and feed raw coordinate and triangle arrays to
 * the smoother at chosen angles. Tables and arrays count from 1 with element 0 as an unused slot,
 * while the corners of a triangle count from 0.
 */
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <vector>

#include "core/memheap.h"
#include "geometry/facetri.h"
#include "geometry/normcache.h"
#include "geometry/tricache.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/partcache.h"
#include "support/evlogring.h"
#include "support/failalloc.h"

namespace {

using P3 = std::array<double, 3>;
using Face = std::vector<int>;  // references relative to the part (1 = its first point)

// Each test gets a zeroed model, and the destructor frees what the test and the caches attached to
// it. Helpers that return a value check with EXPECT, because a fatal ASSERT needs a void function.
struct PartCacheTest : ::testing::Test {
    ProjectModel model{};
    ~PartCacheTest() override { model_free_all(&model); }

    // Appends a part with its points and faces at the ends of the tables.
    int add_part(const std::vector<P3>& pts, const std::vector<Face>& faces)
    {
        int fp = model.points.count + 1;
        for (const P3& p : pts) EXPECT_GT(model_part_point_append(&model, 0, p[0], p[1], p[2], 0), 0);
        int ff = model.faces.count + 1;
        for (const Face& f : faces) {
            int face = 0;
            EXPECT_EQ(0, model_face_append(&model, int(f.size()), &face));
            // Element 0 is padding, as the writer takes references from element 1.
            std::vector<int32_t> refs(f.size() + 1);
            // Turns part-relative references into model-wide ones, keeping the sign that marks a
            // loop's closing reference. With one point already in the model fp is 2, so 4 becomes
            // 5 and -5 becomes -6.
            for (size_t k = 0; k < f.size(); ++k) refs[k + 1] = f[k] < 0 ? f[k] - (fp - 1) : f[k] + fp - 1;
            model_face_vertices_write(&model, 0, model_face_vertex_first(&model, 0, face), int(f.size()),
                                      refs.data());
        }
        // A part without faces gets ff one greater than the last face, which is an empty range.
        int part = model_part_append_with_data(&model, 0, 0, 1, fp, model.points.count, ff, model.faces.count,
                                               0, 0);
        EXPECT_GT(part, 0);
        return part;
    }
    TriangleCache* cache(int part) { return geom_part_tri_cache(&model, part); }
    NormalCache* normals(int part) { return geom_part_normal_cache(&model, part); }
    // Copies a face's triangles into a vector counted from 0. The point numbers inside stay
    // relative to the part, so 1 is its first point.
    std::vector<std::array<int, 3>> face_tris(int part, int face)
    {
        int n = 0;
        const int32_t(*t)[3] = nullptr;
        EXPECT_EQ(0, geom_face_triangles_get(&model, part, face, &n, &t));
        std::vector<std::array<int, 3>> out;
        for (int k = 1; k <= n; ++k) out.push_back({t[k][0], t[k][1], t[k][2]});
        return out;
    }
    P3 face_normal(int part, int face)
    {
        P3 n;
        EXPECT_EQ(0, geom_face_normal_get(&model, part, face, &n[0], &n[1], &n[2]));
        return n;
    }
    // tri counts from 1 within the face and k runs from 0 to 2. Reading may itself build missing
    // corner normals, so a call can change the cache flags.
    P3 corner(int part, int face, int tri, int k)
    {
        P3 n;
        EXPECT_EQ(0, geom_corner_normal_get(&model, part, face, tri, k, &n[0], &n[1], &n[2]));
        return n;
    }
};

const std::vector<P3> kCube = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0},
                               {0, 0, 1}, {1, 0, 1}, {1, 1, 1}, {0, 1, 1}};
// Outward faces, counter-clockwise seen from outside.
const std::vector<Face> kCubeFaces = {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5},
                                      {2, 3, 7, 6}, {3, 4, 8, 7}, {4, 1, 5, 8}};
// In the order of kCubeFaces; the tests pair the two by index.
const P3 kCubeNormals[6] = {{0, 0, -1}, {0, 0, 1}, {0, -1, 0}, {1, 0, 0}, {0, 1, 0}, {-1, 0, 0}};

// 0..10 x 0..6 with the hole 3..7 x 2..4 (points 5..8, clockwise).
const std::vector<P3> kFrame = {{0, 0, 0}, {10, 0, 0}, {10, 6, 0}, {0, 6, 0},
                                {3, 2, 0}, {3, 4, 0}, {7, 4, 0}, {7, 2, 0}};

void expect_near3(const P3& want, const P3& got, double tol = 1e-12)
{
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(want[i], got[i], tol) << i;
}

}  // namespace

TEST_F(PartCacheTest, CubeTriangulatesOnceWithOutwardNormals)
{
    add_part({{5, 5, 5}}, {});  // a part before it, so that relative indices matter
    int part = add_part(kCube, kCubeFaces);
    ASSERT_EQ(0, geom_part_triangulate(&model, part));
    // 1 means the triangles were already valid and nothing was rebuilt; 0 means a build took
    // place.
    EXPECT_EQ(1, geom_part_triangulate(&model, part));
    int count = 0;
    const int32_t(*t)[3] = nullptr;
    ASSERT_EQ(0, geom_part_triangles_get(&model, part, &count, &t));
    EXPECT_EQ(12, count);
    int f0 = model_part_first_face(&model, part);
    for (int i = 0; i < 6; ++i) {
        expect_near3(kCubeNormals[i], face_normal(part, f0 + i));
        EXPECT_EQ(2, geom_face_triangle_count(&model, part, f0 + i));
        // Numbers count from 1 within the part, so with two triangles per face the third face (i =
        // 2) starts at 5.
        EXPECT_EQ(1 + 2 * i, geom_face_first_triangle(&model, part, f0 + i));
    }
    // The square's diagonal 1-3 keeps both halves facing the same way.
    EXPECT_EQ((std::vector<std::array<int, 3>>{{1, 4, 3}, {1, 3, 2}}), face_tris(part, f0));
    // Element 1 of the first face's pointer is triangle 1.
    int n = 0;
    const int32_t(*ft)[3] = nullptr;
    ASSERT_EQ(0, geom_face_triangles_get(&model, part, f0, &n, &ft));
    EXPECT_EQ(&t[1], &ft[1]);
    // The faces just before and just after the part's six belong to no triangle range of this
    // part, so they count 0.
    EXPECT_EQ(0, geom_face_triangle_count(&model, part, f0 - 1));
    EXPECT_EQ(0, geom_face_triangle_count(&model, part, f0 + 6));
}

TEST_F(PartCacheTest, FailedFaceLogsAndOthersKeepTheirTriangles)
{
    EvlogTestRing ring;
    std::vector<P3> pts = kFrame;
    // These become points 9 to 13. In that order the closing edge from (2,6) to (0,0) crosses the
    // edge from (4,0) to (0,4) at (1,3), so the outline is not a simple polygon.
    for (P3 p : std::vector<P3>{{0, 0, 5}, {4, 0, 5}, {0, 4, 5}, {4, 4, 5}, {2, 6, 5}}) pts.push_back(p);
    // In the holed face a negative reference closes a loop by repeating its first point: -1 ends
    // the outline and -5 the hole. Its ten references give 10 - 2 = 8 triangles.
    int part = add_part(pts, {{1, 2, 3, 4},
                              {9, 10, 11, 12, 13},  // self-crossing
                              {1, 2, 3, 4, -1, 5, 6, 7, 8, -5},
                              {1, 2, 3}});
    ASSERT_EQ(0, geom_part_triangulate(&model, part));
    int f = model_part_first_face(&model, part);
    // The failed face still has a first number, the one its successor starts with: 1 + 2 = 3 for
    // both the second and third face. The holed face then fills 3 to 10, leaving 11 for the last.
    const int want_count[4] = {2, 0, 8, 1}, want_first[4] = {1, 3, 3, 11};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(want_count[i], geom_face_triangle_count(&model, part, f + i)) << i;
        EXPECT_EQ(want_first[i], geom_face_first_triangle(&model, part, f + i)) << i;
    }
    EXPECT_EQ(11, cache(part)->triangle_count);
    // The holed face has no triangle inside its hole.
    for (const auto& t : face_tris(part, f + 2)) {
        double cx = 0, cy = 0;
        // The references are relative to the part and its first eight points are kFrame, so k - 1
        // indexes it directly. The centroid is enough to tell whether a triangle lies in the hole.
        for (int k : t) cx += kFrame[k - 1][0] / 3, cy += kFrame[k - 1][1] / 3;
        EXPECT_FALSE(cx > 3 && cx < 7 && cy > 2 && cy < 4);
    }
    auto events = ring.records();
    ASSERT_EQ(1u, events.size());
    EXPECT_EQ(27101, events[0].message());
    EXPECT_EQ(6, events[0].level);
    EXPECT_EQ(12, events[0].category);
    ASSERT_EQ(2u, events[0].fields.size());
    // The second field carries the number of the face that failed.
    EXPECT_EQ(f + 1, events[0].fields[1].i);

    // Triangle numbers map back to faces, skipping the face without triangles.
    struct {
        // Triangle 3 is the telling case: two faces have 3 as their first number, and the one that
        // really holds triangles must win. Numbers outside 1 to 11 find face 0.
        int triangle, face;
    } finds[] = {{1, f}, {2, f}, {3, f + 2}, {10, f + 2}, {11, f + 3}, {12, 0}, {0, 0}, {-4, 0}};
    for (auto c : finds) EXPECT_EQ(c.face, geom_triangle_face_find(&model, part, c.triangle)) << c.triangle;
}

TEST_F(PartCacheTest, DegenerateFacesTakeNoRoomFromTheOthers)
{
    // Faces of one, two and no references would count -1, 0 and 0 triangles.
    int part = add_part(kFrame, {{1}, {1, 2}, {}, {1, 2, 3, 4, -1, 5, 6, 7, 8, -5}, {1, 2, 3, 4}});
    ASSERT_EQ(0, geom_part_triangulate(&model, part));
    int f = model_part_first_face(&model, part);
    const int want[5] = {0, 0, 0, 8, 2};
    // Had the -1 been added to the running total, the good faces behind it would start one
    // triangle too early and the ranges would overlap.
    for (int i = 0; i < 5; ++i) EXPECT_EQ(want[i], geom_face_triangle_count(&model, part, f + i)) << i;
}

TEST_F(PartCacheTest, FaceReferencingAnotherPartsPointFails)
{
    int other = add_part({{9, 9, 9}}, {});
    (void)other;
    int part = add_part(kCube, {{1, 2, 3}, {1, 2, 3, 4, 5}, {1, 2, 3, 4}});
    // Point 0 of the part is the other part's point.
    int f = model_part_first_face(&model, part);
    // Stored references are model-wide, so a wrong one can name an existing point of another part.
    // The check has to be against the part's own point range, not just the table size.
    model_face_vertex_set(&model, 0, model_face_vertex_first(&model, 0, f), model_part_first_point(&model, part) - 1);
    // This one lies past the end of the whole point table.
    model_face_vertex_set(&model, 0, model_face_vertex_first(&model, 0, f + 1) + 2, 99999);
    ASSERT_EQ(0, geom_part_triangulate(&model, part));
    EXPECT_EQ(0, geom_face_triangle_count(&model, part, f));
    EXPECT_EQ(0, geom_face_triangle_count(&model, part, f + 1));
    EXPECT_EQ(2, geom_face_triangle_count(&model, part, f + 2));
    int count = 0;
    const int32_t(*t)[3] = nullptr;
    ASSERT_EQ(0, geom_part_triangles_get(&model, part, &count, &t));
    for (int k = 1; k <= count; ++k)
        for (int i = 0; i < 3; ++i) EXPECT_TRUE(t[k][i] >= 1 && t[k][i] <= 8);
}

TEST_F(PartCacheTest, BadIndexesAndInvalidCache)
{
    int part = add_part(kCube, kCubeFaces);
    EXPECT_EQ(-8002, geom_part_triangulate(&model, 0));
    EXPECT_EQ(-8002, geom_part_triangulate(&model, part + 1));
    // Count and pointer start with junk so that the checks below show the failing call reset them.
    int count = 7;
    const int32_t(*t)[3] = reinterpret_cast<const int32_t(*)[3]>(&count);
    EXPECT_EQ(-1, geom_part_triangles_get(&model, part, &count, &t));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, t);
    count = 7;
    EXPECT_EQ(-1, geom_face_triangles_get(&model, part, model_part_first_face(&model, part), &count, &t));
    EXPECT_EQ(0, count);
    EXPECT_EQ(nullptr, t);
    EXPECT_EQ(0, geom_triangle_face_find(&model, part, 1));
    double x, y, z;
    // The indexes are fine here, but the part has no valid triangles yet, which is reported as -2.
    // Once it is triangulated, a bad triangle or corner number gives -1, as at the end of this
    // test.
    EXPECT_EQ(-2, geom_corner_normal_get(&model, part, 1, 1, 0, &x, &y, &z));
    EXPECT_EQ(-1, geom_face_normal_get(&model, part, 0, &x, &y, &z));
    EXPECT_EQ(-1, geom_face_normal_get(&model, 0, 1, &x, &y, &z));
    // A failed read still leaves a usable unit vector, +z, in the outputs.
    EXPECT_EQ((P3{0, 0, 1}), (P3{x, y, z}));
    EXPECT_EQ(0, geom_face_normals_build(&model, 0));
    EXPECT_EQ(0, geom_corner_normals_build(&model, 0));
    EXPECT_EQ(-1, dim_face_normal_compute(&model, 0, &x, &y, &z, 0));

    // Invalidating keeps the arrays until the next build replaces them.
    ASSERT_EQ(0, geom_part_triangulate(&model, part));
    // Clearing the flag alone makes reads fail although the arrays exist, and the next build
    // returns 0 rather than 1.
    cache(part)->valid = 0;
    EXPECT_EQ(-1, geom_part_triangles_get(&model, part, &count, &t));
    EXPECT_EQ(0, geom_part_triangulate(&model, part));
    // The last valid combination for a square: triangle 2, corner 2. The next two calls go one
    // past each limit.
    EXPECT_EQ(0, geom_corner_normal_get(&model, part, 1, 2, 2, &x, &y, &z));
    EXPECT_EQ(-1, geom_corner_normal_get(&model, part, 1, 3, 0, &x, &y, &z));
    EXPECT_EQ(-1, geom_corner_normal_get(&model, part, 1, 1, 3, &x, &y, &z));
}

TEST_F(PartCacheTest, FaceOnlyChangeRebuildsFaceNormalsAndDropsCorners)
{
    int part = add_part(kCube, kCubeFaces);
    // No triangulation was requested before this, so the build has to do it itself.
    ASSERT_EQ(0, geom_corner_normals_build(&model, part));
    EXPECT_EQ(1, geom_corner_normals_build(&model, part));
    ASSERT_EQ(NORMALS_FACES_VALID | NORMALS_CORNERS_VALID, normals(part)->flags);
    EXPECT_EQ(12, normals(part)->corner_count);

    // What the change tracking does for a face change: only bit 1 goes.
    normals(part)->flags &= ~NORMALS_FACES_VALID;
    // This read finds the face bit cleared and rebuilds. Corner normals are dropped along with the
    // old face normals, so their bit and array must go together.
    expect_near3(kCubeNormals[4], face_normal(part, 5));
    EXPECT_EQ(NORMALS_FACES_VALID, normals(part)->flags);
    EXPECT_EQ(nullptr, normals(part)->corner_normals);
    // The corners come back on the next read; the triangles were still valid.
    expect_near3(kCubeNormals[4], corner(part, 5, 1, 0));
    EXPECT_EQ(NORMALS_FACES_VALID | NORMALS_CORNERS_VALID, normals(part)->flags);
}

TEST_F(PartCacheTest, WithoutSmoothingColumnCornersAreFlat)
{
    // Two coplanar triangles of a tilted plane sharing an edge.
    const double s = 1 / std::sqrt(3.0);
    // The points satisfy x + y + z = 0. For the first triangle the cross product is (7, 7, 7),
    // which normalises to (s, s, s).
    int part = add_part({{0, 0, 0}, {3, -1, -2}, {4, 1, -5}, {1, 2, -3}}, {{1, 2, 3}, {1, 3, 4}});
    ASSERT_EQ(0, geom_part_triangulate(&model, part));
    for (int f = 1; f <= 2; ++f)
        for (int k = 0; k < 3; ++k) {
            P3 c = corner(part, f, 1, k);
            int32_t tri[3];
            const int32_t(*t)[3] = nullptr;
            int n = 0;
            ASSERT_EQ(0, geom_face_triangles_get(&model, part, f, &n, &t));
            // geom_triangle_normal takes model-wide point numbers, while the cached triangles are
            // relative to the part.
            for (int i = 0; i < 3; ++i) tri[i] = t[1][i] + model_part_first_point(&model, part) - 1;
            P3 own;
            geom_triangle_normal(&model, tri, &own[0], &own[1], &own[2]);
            // The tight tolerance compares with the triangle's own normal; the looser one below
            // allows for rounding against the ideal plane.
            expect_near3(own, c, 1e-15);
            expect_near3({s, s, s}, c, 1e-12);
        }
}

TEST_F(PartCacheTest, AllocationFailuresLeaveCachesInvalid)
{
    int part = add_part(kFrame, {{1, 2, 3, 4, -1, 5, 6, 7, 8, -5}, {1, 2, 3, 4}});
    fail_each_allocation([&](long) {
        int rc = geom_corner_normals_build(&model, part);
        if (rc < 0) {
            EXPECT_EQ(-1, rc);
            // Flag and pointer are checked together, so a failed build cannot leave a half-filled
            // array marked as valid.
            EXPECT_FALSE(normals(part)->flags & NORMALS_CORNERS_VALID);
            EXPECT_EQ(nullptr, normals(part)->corner_normals);
        }
        // May return 0 or 1, depending on whether the call above got as far as finishing the
        // triangles.
        int tr = geom_part_triangulate(&model, part);
        if (tr < 0) {
            EXPECT_TRUE(tr == -8001 || tr == -1) << tr;
            EXPECT_EQ(0, cache(part)->valid);
        } else {
            // Memory running out inside the polygon path fails only that face.
            int n = cache(part)->triangle_count;
            // 10 is the holed face's 8 plus the square's 2; 2 means only the holed face failed.
            EXPECT_TRUE(n == 10 || n == 2) << n;
        }
        // Start over for the next failure point.
        model_part_tri_record_free(cache(part));
        model_part_matrix_record_reset(normals(part));
    });
}

TEST_F(PartCacheTest, TriangleNormalOfATinyTriangleIsTheRawCrossProduct)
{
    int part = add_part({{0, 0, 0}, {1e-4, 0, 0}, {0, 1e-4, 0}, {0, 0, 0}, {2, 0, 0}, {0, 3, 0}}, {});
    int base = model_part_first_point(&model, part) - 1;
    P3 n;
    int32_t tiny[3] = {base + 1, base + 2, base + 3}, big[3] = {base + 4, base + 5, base + 6};
    geom_triangle_normal(&model, tiny, &n[0], &n[1], &n[2]);
    // The legs of 1e-4 give a cross product of length 1e-8, which comes back without normalising.
    // The 2 by 3 triangle has length 6 and is scaled to 1.
    expect_near3({0, 0, 1e-8}, n, 1e-20);
    geom_triangle_normal(&model, big, &n[0], &n[1], &n[2]);
    EXPECT_EQ((P3{0, 0, 1}), n);
}

// The smoothing itself, at chosen angles.
namespace {

// Holds the smoother's inputs and output. Coordinates and triangles each begin with a dummy
// element, so that numbers count from 1.
struct Smooth {
    std::vector<double> coords{0, 0, 0};
    std::vector<std::array<int32_t, 3>> tris{{0, 0, 0}};
    std::vector<double> out;

    Smooth(const std::vector<P3>& pts, const std::vector<std::array<int32_t, 3>>& t)
    {
        for (const P3& p : pts) coords.insert(coords.end(), p.begin(), p.end());
        tris.insert(tris.end(), t.begin(), t.end());
    }
    void run(double degrees)
    {
        int T = int(tris.size()) - 1;
        // Nine doubles per triangle, three for each corner, with triangle t starting at 9 * t. The
        // buffer has spare room and is filled with -7, a value no unit normal contains.
        out.assign(size_t(T + 16) * 9, -7);
        // The limit is passed as a cosine, and both counts leave out the dummy element. A failing
        // ASSERT leaves only run(), not the calling test.
        ASSERT_EQ(0, geom_corner_normals_smooth(std::cos(degrees * M_PI / 180), T,
                                                reinterpret_cast<const int32_t(*)[3]>(tris.data()),
                                                int(coords.size() / 3) - 1, coords.data(), out.data()));
    }
    P3 at(int t, int k) const { return {out[9 * t + 3 * k], out[9 * t + 3 * k + 1], out[9 * t + 3 * k + 2]}; }
};

// A cube's sides as two triangles each, diagonals running both ways.
Smooth cube()
{
    std::vector<std::array<int32_t, 3>> t;
    bool flip = false;
    for (const Face& f : kCubeFaces) {
        // Side i yields triangles 2i + 1 and 2i + 2, so (t - 1) / 2 leads back to the side.
        if (flip) t.push_back({f[0], f[1], f[2]}), t.push_back({f[0], f[2], f[3]});
        else t.push_back({f[0], f[1], f[3]}), t.push_back({f[1], f[2], f[3]});
        flip = !flip;
    }
    return Smooth(kCube, t);
}

}  // namespace

TEST(CornerNormals, CubeKeepsSidesAt30AndAveragesAt95)
{
    Smooth s = cube();
    s.run(30);
    for (int t = 1; t <= 12; ++t)
        for (int k = 0; k < 3; ++k) expect_near3(kCubeNormals[(t - 1) / 2], s.at(t, k));
    // Neighbouring sides meet at 90 degrees, so 95 joins the three around each cube corner.
    // Weighting by corner angle makes the diagonal irrelevant: a side contributes either one 90 or
    // 45 + 45.
    s.run(95);
    const double r = 1 / std::sqrt(3.0);
    for (int t = 1; t <= 12; ++t)
        for (int k = 0; k < 3; ++k) {
            // Each coordinate is 0 or 1, which gives the sign of the outward diagonal on that
            // axis.
            const P3& p = kCube[s.tris[t][k] - 1];
            expect_near3({p[0] ? r : -r, p[1] ? r : -r, p[2] ? r : -r}, s.at(t, k));
        }
}

TEST(CornerNormals, ZeroIsFlatAndHundredEightyStopsOnlyAtOpposites)
{
    // Around point 1: a triangle facing +z, one facing -z (exactly opposite)
    // and one facing +x; also two coplanar +z triangles.
    Smooth s({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {-1, -1, 0}},
             {{1, 2, 3}, {1, 3, 2}, {1, 3, 4}, {1, 5, 2}});
    s.run(0);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ((P3{0, 0, 1}), s.at(1, k));
        EXPECT_EQ((P3{0, 0, -1}), s.at(2, k));
        EXPECT_EQ((P3{1, 0, 0}), s.at(3, k));
    }
    s.run(180);
    // Corner 0 of triangle 1: itself (90), triangle 3 (90) and triangle 4 (135), not triangle 2.
    double x = 90, z = 90 + 135, l = std::sqrt(x * x + z * z);
    expect_near3({x / l, 0, z / l}, s.at(1, 0));
    // Triangle 2 faces -z: only triangle 3 joins it.
    const double h = 1 / std::sqrt(2.0);
    // Joining is decided per pair and does not spread: triangle 3 joins both 1 and 2, yet these
    // two never mix. Two weights of 90 give (1, 0, -1) / sqrt(2).
    expect_near3({h, 0, -h}, s.at(2, 0));
}

TEST(CornerNormals, EqualCoordinatesWithOtherIndexesNeverSmooth)
{
    // Two triangles at right angles along the same edge, with separate points.
    Smooth s({{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 0}, {0, 0, 1}, {1, 0, 0}},
             {{1, 2, 3}, {4, 6, 5}});
    // The normals are 90 degrees apart, well within 179, so only the separate point numbers keep
    // them from joining.
    s.run(179);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ((P3{0, 0, 1}), s.at(1, k));
        expect_near3({0, -1, 0}, s.at(2, k));
    }
}

TEST(CornerNormals, DegenerateTrianglesAndOutOfRangeCornersStayFinite)
{
    // In order: collinear points, one point three times, a reference to point 9 of 4, and a proper
    // triangle.
    Smooth s({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 1, 0}}, {{1, 2, 3}, {1, 1, 1}, {1, 2, 9}, {1, 2, 4}});
    s.run(60);
    for (int t = 1; t <= 4; ++t)
        for (int k = 0; k < 3; ++k)
            for (double v : s.at(t, k)) EXPECT_TRUE(std::isfinite(v)) << t << " " << k;
    // Point 4 is used by this triangle alone, so the bad ones cannot affect its normal.
    expect_near3({0, 0, 1}, s.at(4, 2));
}

TEST(CornerNormals, OutOfMemory)
{
    Smooth s = cube();
    long failed = 0;
    const long runs = fail_each_allocation([&](long) {
        // Refilled on each round, so that values from an earlier round cannot hide a partial
        // write.
        s.out.assign(28 * 9, -7);
        int rc = geom_corner_normals_smooth(0.5, 12, reinterpret_cast<const int32_t(*)[3]>(s.tris.data()), 8,
                                            s.coords.data(), s.out.data());
        if (rc == 0) {
            // At 60 degrees the sides keep their own normals.
            for (int t = 1; t <= 12; ++t)
                for (int k = 0; k < 3; ++k) expect_near3(kCubeNormals[(t - 1) / 2], s.at(t, k));
            return;
        }
        EXPECT_EQ(rc, -1);
        ++failed;
        for (double v : s.out) ASSERT_EQ(v, -7);  // nothing written
    });
    // Guards against a test that passes without any allocation having failed.
    EXPECT_GT(runs, 1);
    EXPECT_GT(failed, 0);
}
