// Whether a part closes into a solid and whether it is all triangles, read from its
// face and edge tables.
#include "model/partshape.h"

#include "geomfix.h"

#include <gtest/gtest.h>

namespace {

// A unit cube's six quads; edge 5 loses its second face when open.
FixPart cube(bool open)
{
    FixPart p{8, {{1, 4, 3, 2}, {5, 6, 7, 8}, {1, 2, 6, 5}, {3, 4, 8, 7}, {1, 5, 8, 4}, {2, 3, 7, 6}}, {}};
    p.edges = {{1, 2, 1, 3}, {2, 3, 1, 6}, {3, 4, 1, 4}, {4, 1, 1, 5}, {5, 6, 2, open ? 0 : 3}, {6, 7, 2, 6},
               {7, 8, 2, 4}, {8, 5, 2, 5}, {1, 5, 3, 5}, {2, 6, 3, 6}, {3, 7, 6, 4}, {4, 8, 4, 5}};
    return p;
}

TEST(PartShape, ClosedAndTriangles)
{
    const struct {
        const char* what;
        FixPart part;
        int closed, triangles;
    } rows[] = {
        {"closed box", cube(false), 1, 0},
        {"box with an edge on one face", cube(true), 0, 0},
        {"single face, edges on it alone", FixPart{3, {{1, 2, 3}}, {{1, 2, 1, 0}, {2, 3, 1, 0}, {3, 1, 1, 0}}}, 0, 1},
        {"faces without edges", FixPart{3, {{1, 2, 3}}, {}}, 1, 1},
        {"wire edges only", FixPart{2, {}, {{1, 2, 0, 0}}}, 0, 1},
    };
    // Each row's part is part 2, after an open quad of its own (part 1).
    const FixPart quad{4, {{1, 2, 3, 4}}, {{1, 2, 1, 0}, {2, 3, 1, 0}, {3, 4, 1, 0}, {4, 1, 1, 0}}};
    for (const auto& r : rows) {
        ProjectModel m{};
        fix_build(&m, {quad, fix_shift(r.part, quad.points, 1)});
        EXPECT_EQ(part_is_closed(&m, 2), r.closed) << r.what;
        EXPECT_EQ(part_is_all_triangles(&m, 2), r.triangles) << r.what;
        EXPECT_EQ(part_is_closed(&m, 1), 0) << r.what;
        EXPECT_EQ(part_is_all_triangles(&m, 1), 0) << r.what;
        model_free_all(&m);
    }
}

}  // namespace
