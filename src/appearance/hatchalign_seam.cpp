// Loop alignment for symbol hatchings, until the hatch frame code carries its own.
#include "appearance/hatchframe.h"

#include <cmath>

#include "core/mathdeg.h"
#include "core/matrix.h"

// The points are 1-based and turned in place, while record receives the inverse turn that takes
// them back.
void hatch_loop_align_longest_edge(MathXform3* record, int count, Point3* points)
{
    math_mat_identity(record->m, 3);
    if (count < 2) return;
    double best = -1, dx = 0, dz = 0;
    for (int i = 1; i <= count; ++i) {
        const Point3& a = points[i];
        // The modulo closes the loop: with count 4, i = 4 gives point 1.
        const Point3& b = points[i % count + 1];
        const double len = std::hypot(b.x - a.x, b.z - a.z);
        // The tolerance keeps the earlier of two equally long edges.
        if (len > best + math_tolerance) best = len, dx = b.x - a.x, dz = b.z - a.z;
    }
    MathXform3 turn{};
    math_mat3_rot_y(&turn, -math_direction_deg(dx, dz));
    math_mat3_apply_points(points + 1, turn.m, points + 1, count);
    math_mat3_inverse(record->m, turn.m);
}
