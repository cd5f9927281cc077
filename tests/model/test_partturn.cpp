// Turns of parts and groups as part animation applies them: the points of the turned
// part and no other, and the direction a group stands in after a turn.
#include "model/partturn.h"

#include "groupfix.h"
#include "model/pointtab.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

// centre + rotation about z by a degrees, row-major.
AnimRotation about_z(double a, Point3 centre)
{
    const double c = std::cos(a * M_PI / 180), s = std::sin(a * M_PI / 180);
    return AnimRotation{centre, {c, -s, 0, s, c, 0, 0, 0, 1}};
}

struct PartTurn : GroupFix {
    std::array<double, 3> point(int i)
    {
        double p[3];
        model_point_get(&m, 0, i, p);
        return {p[0], p[1], p[2]};
    }
};

void expect_point(const std::array<double, 3>& got, const std::array<double, 3>& want, int i)
{
    for (int k = 0; k < 3; ++k) EXPECT_NEAR(got[size_t(k)], want[size_t(k)], 1e-12) << "point " << i << " axis " << k;
}

}  // namespace

// Three parts of two points; the second and then the third turn, each about its own
// centre and axis, and the points of the other parts stay where they were.
TEST_F(PartTurn, TurnsThePointsOfItsOwnPartOnly)
{
    fix_build(&m, {FixPart{2, {}, {}}, FixPart{2, {}, {}}, FixPart{2, {}, {}}},
              {{1, 0, 0}, {2, 0, 0}, {3, 1, 0}, {5, 1, 2}, {0, 4, 1}, {0, 6, 3}});
    const AnimRotation quarter = about_z(90, Point3{1, 1, 0});  // (x, y) -> (2 - y, x)
    part_rotate(&m, 2, &quarter, 0, 0);
    const std::array<double, 3> after_second[] = {{1, 0, 0}, {2, 0, 0}, {1, 3, 0}, {1, 5, 2}, {0, 4, 1}, {0, 6, 3}};
    for (int i = 1; i <= 6; ++i) expect_point(point(i), after_second[i - 1], i);

    // Half a turn about the x axis through (0, 5, 2): (y, z) -> (10 - y, 4 - z).
    const AnimRotation half{Point3{0, 5, 2}, {1, 0, 0, 0, -1, 0, 0, 0, -1}};
    part_rotate(&m, 3, &half, 0, 1);
    const std::array<double, 3> after_third[] = {{1, 0, 0}, {2, 0, 0}, {1, 3, 0}, {1, 5, 2}, {0, 6, 3}, {0, 4, 1}};
    for (int i = 1; i <= 6; ++i) expect_point(point(i), after_third[i - 1], i);
}

// A group's angle turns with the rotation about z; the groups not listed, and every
// group when the angles are kept, stand as they stood.
TEST_F(PartTurn, GroupAnglesFollowTheTurn)
{
    parts(1);
    groups({{u"a", 0}, {u"b", 0}, {u"c", 0}});
    const struct {
        double start, turn, want;
    } rows[] = {{0, 90, 90}, {30, 90, 120}, {0, -45, 315}, {200, 90, 290}, {90, 180, 270}, {10, 30, 40}};
    int32_t items[] = {0, 3, 2};
    const IntList listed{2, 2, items};
    for (const auto& r : rows) {
        for (int g = 1; g <= 3; ++g) group_angle_set(&m, g, r.start);
        const AnimRotation turn = about_z(r.turn, Point3{4, -2, 7});
        groups_rotate(&m, &listed, &turn, 1, 0);
        for (int g = 1; g <= 3; ++g) EXPECT_NEAR(group_angle_get(&m, g), r.start, 1e-9) << "kept, group " << g;
        groups_rotate(&m, &listed, &turn, 0, 0);
        EXPECT_NEAR(group_angle_get(&m, 1), r.start, 1e-9) << "not listed";
        for (int g : {2, 3}) EXPECT_NEAR(group_angle_get(&m, g), r.want, 1e-9) << r.start << " + " << r.turn;
    }
}
