#include "core/matrix.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

void expect_mat(const double* want, const double* got, int cells, double tol = 0)
{
    for (int i = 0; i < cells; ++i) {
        if (tol == 0) EXPECT_EQ(want[i], got[i]) << "element " << i;
        else EXPECT_NEAR(want[i], got[i], tol) << "element " << i;
    }
}

} // namespace

TEST(Matrix, SmallInversesRefuseSingularAndLeaveOutputUntouched)
{
    const double sing2[4] = {1, 2, 2, 4};
    double out[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    EXPECT_EQ(-1, math_mat2_inverse(out, sing2));
    const double sevens[9] = {7, 7, 7, 7, 7, 7, 7, 7, 7};
    expect_mat(sevens, out, 9);

    double diag[4] = {2, 0, 0, 4};
    EXPECT_EQ(0, math_mat2_inverse(diag, diag));  // in place
    const double inv_diag[4] = {0.5, 0, 0, 0.25};
    expect_mat(inv_diag, diag, 4);

    // det = 1e-25: below the 3 x 3 threshold.
    const double near3[9] = {1e-5, 0, 0, 0, 1e-10, 0, 0, 0, 1e-10};
    EXPECT_EQ(-1, math_mat3_inverse(out, near3));
    expect_mat(sevens, out, 9);

    MathXform3 r{};
    const Point3 axis{0.6, 0.8, 0};
    math_mat3_rot_axis(r.m, &axis, 33);
    double inv[9], tr[9];
    EXPECT_EQ(0, math_mat3_inverse(inv, r.m));
    math_mat_transpose(tr, r.m, 3);
    expect_mat(tr, inv, 9, 1e-15);
}

TEST(Matrix, GaussJordanInverse)
{
    const double swap[4] = {0, 1, 1, 0};
    double inv[16];
    EXPECT_EQ(0, math_mat_inverse(swap, inv, 2));  // zero pivot: columns exchanged
    expect_mat(swap, inv, 4);

    const double sing[4] = {1, 2, 2, 4};
    EXPECT_EQ(1, math_mat_inverse(sing, inv, 2));
    // A pivot counts as zero up to 1e-8: 5e-9 with nothing beside it is singular,
    // 2e-8 is divided by; 5e-9 beside 3e-8 exchanges the columns.
    const double tiny[4] = {5e-9, 0, 0, 1}, small[4] = {2e-8, 0, 0, 1};
    EXPECT_EQ(1, math_mat_inverse(tiny, inv, 2));
    ASSERT_EQ(0, math_mat_inverse(small, inv, 2));
    EXPECT_DOUBLE_EQ(inv[0], 5e7);
    EXPECT_DOUBLE_EQ(inv[3], 1);
    const double beside[4] = {5e-9, 3e-8, 0, 1};
    EXPECT_EQ(0, math_mat_inverse(beside, inv, 2));
    EXPECT_EQ(-1, math_mat_inverse(sing, inv, 0));

    const double a[9] = {0, 2, 1, 1, 0, 3, 4, 1, 0};  // zero pivot in the first row
    ASSERT_EQ(0, math_mat_inverse(a, inv, 3));
    double prod[9];
    math_mat3_mul(prod, a, inv);
    double id[9];
    math_mat_identity(id, 3);
    expect_mat(id, prod, 9, 1e-14);

    const double a4[16] = {2, 1, 0, 0, 1, 3, 1, 0, 0, 1, 4, 1, 0, 0, 1, 5};
    ASSERT_EQ(0, math_mat_inverse(a4, inv, 4));
    double p4[16];
    math_mat4_mul_rows(p4, a4, inv, 4);
    double id4[16];
    math_mat_identity(id4, 4);
    expect_mat(id4, p4, 16, 1e-14);

    FailAlloc f(1);
    EXPECT_EQ(-2, math_mat_inverse(a, inv, 3));
}

TEST(Matrix, AxisRotationsAreExactAtRightAngles)
{
    MathXform3 t;
    for (double& h : t.head) h = 42;
    math_mat3_rot_z(&t, 90);
    const double want[9] = {-0.0, -1, 0, 1, -0.0, 0, 0, 0, 1};
    expect_mat(want, t.m, 9);
    EXPECT_TRUE(std::signbit(t.m[0]));
    EXPECT_TRUE(std::signbit(t.m[4]));
    EXPECT_EQ(42, t.head[0]);
    EXPECT_EQ(42, t.head[3]);

    math_mat3_rot_y(&t, 90);
    const double wy[9] = {0, 0, -1, 0, 1, 0, 1, 0, 0};
    expect_mat(wy, t.m, 9);
    math_mat3_rot_x(&t, -90);
    const double wx[9] = {1, 0, 0, 0, 0, 1, 0, -1, 0};
    expect_mat(wx, t.m, 9);

    MathXform3 z;
    math_mat3_rot_z(&z, 37);
    double m[9];
    Point3 axis{0, 0, 1};
    math_mat3_rot_axis(m, &axis, 37);
    expect_mat(z.m, m, 9, 1e-16);

    MathXform2 t2;
    math_mat2_rot(&t2, 90);
    double x, y;
    math_mat2_apply(&x, &y, 1, 0, &t2);
    EXPECT_EQ(0, x);
    EXPECT_EQ(1, y);
}

TEST(Matrix, TransposeAndProductsMayAlias)
{
    double m[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    math_mat_transpose(m, m, 3);
    const double t[9] = {1, 4, 7, 2, 5, 8, 3, 6, 9};
    expect_mat(t, m, 9);

    double a[9] = {1, 2, 0, 0, 1, 0, 3, 0, 1};
    const double b[9] = {2, 0, 0, 1, 1, 0, 0, 0, 3};
    const double ab[9] = {4, 2, 0, 1, 1, 0, 6, 0, 3};
    math_mat3_mul(a, a, b);
    expect_mat(ab, a, 9);

    double v[4] = {1, 2, 3, 1};
    double m4[16];
    math_mat_identity(m4, 4);
    m4[3] = 10;  // translation in x
    math_vec4_mul_mat4(v, m4, v);
    EXPECT_EQ(11, v[0]);
    EXPECT_EQ(3, v[2]);

    Point3 pts[2] = {{1, 0, 0}, {0, 1, 0}};
    MathXform3 r;
    math_mat3_rot_z(&r, 90);
    math_mat3_apply_points(pts, r.m, pts, 2);
    EXPECT_EQ(1, pts[0].y);
    EXPECT_EQ(-1, pts[1].x);

    float fm[9] = {0, -1, 0, 1, 0, 0, 0, 0, 1}, fv[3] = {1, 2, 3};
    math_mat3f_apply(fv, fm, fv);
    EXPECT_EQ(-2.0f, fv[0]);
    EXPECT_EQ(1.0f, fv[1]);

    double f[6];
    math_mat_fill(f, 2.5, 2, 3);
    EXPECT_EQ(2.5, f[5]);
    f[0] = 1;
    math_mat_fill(f, 9, 0, 3);
    EXPECT_EQ(1, f[0]);
}

// Along the row of a zero pivot only an entry above 1e-8 may take its place: the first
// one beyond the pivot column, found after the entries that count as zero. The exchanged
// column is divided by it; none found makes the step fail.
TEST(Matrix, GaussStepTakesTheFirstEntryAboveTheThreshold)
{
    struct Case {
        double row0[3];
        int taken;  // column exchanged into column 0, -1 for a singular step
    } cases[] = {
        {{0, 5e-9, 2}, 2}, {{0, 1e-8, 2}, 2},  {{0, 2e-8, 2}, 1}, {{1e-8, -3e-8, 0}, 1},
        {{0, 1e-8, 0}, -1}, {{0, 5e-9, -5e-9}, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.row0[0] << ", " << c.row0[1] << ", " << c.row0[2]);
        double w[9] = {c.row0[0], c.row0[1], c.row0[2], 1, 3, 7, 0, 5, 11}, inv[9];
        const double a[9] = {w[0], w[1], w[2], w[3], w[4], w[5], w[6], w[7], w[8]};
        math_mat_identity(inv, 3);
        const int ok = math_mat_gauss_step(w, inv, 3, 0);
        if (c.taken < 0) {
            EXPECT_EQ(ok, 0);
            continue;
        }
        ASSERT_EQ(ok, 1);
        const double p = a[c.taken];
        // Column 0 holds the taken column divided by it, the taken column the old column 0.
        EXPECT_DOUBLE_EQ(w[0], 1);
        EXPECT_DOUBLE_EQ(w[3], a[3 + c.taken] / p);
        EXPECT_DOUBLE_EQ(w[6], a[6 + c.taken] / p);
        EXPECT_DOUBLE_EQ(inv[c.taken * 3 + 0], 1 / p);
    }
}
