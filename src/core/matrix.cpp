/*
 * Does dense matrix arithmetic on row-major arrays: fills, products, rotations and inverses. The 2
 * x 2 and 3 x 3 inverses divide cofactors by the determinant. The general inverse copies its input
 * to a heap work matrix, runs one elimination step per column and then clears what remains below
 * the diagonal. Each column operation is applied to the work matrix and to the growing inverse
 * alike, which is what makes the latter the result.
 */
#include "core/matrix.h"

#include "core/mathdeg.h"
#include "core/memheap.h"

#include <cmath>
#include <cstring>

void math_mat_identity(double* m, int n)
{
    if (n < 1) return;
    for (int i = 0; i < n * n; ++i) m[i] = 0;
    for (int i = 0; i < n; ++i) m[i * n + i] = 1.0;
}

void math_mat_fill(double* m, double value, int rows, int cols)
{
    if (rows < 1 || cols < 1) return;
    // The product is formed in 64 bits, since 50000 x 50000 cells already exceed an int.
    long long total = static_cast<long long>(rows) * cols;
    for (long long i = 0; i < total; ++i) m[i] = value;
}

void math_mat_transpose(double* out, const double* in, int n)
{
    if (out == in) {
        // Only pairs above the diagonal are visited; running c over the full row would swap each
        // pair twice and restore the input.
        for (int r = 0; r < n; ++r)
            for (int c = r + 1; c < n; ++c) {
                double t = out[r * n + c];
                out[r * n + c] = out[c * n + r];
                out[c * n + r] = t;
            }
        return;
    }
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) out[c * n + r] = in[r * n + c];
}

int math_mat2_inverse(double* out, const double* in)
{
    double a = in[0], b = in[1], c = in[2], d = in[3];
    double det = a * d - b * c;
    // The limit is absolute, so it depends on the scale of the entries: a diagonal of 1e-10 and
    // 1e-10 has determinant 1e-20 and is refused.
    if (std::fabs(det) < 1e-18) return -1;
    out[0] = d / det;
    out[1] = -b / det;
    out[2] = -c / det;
    out[3] = a / det;
    return 0;
}

void math_mat3_adjugate(double* out, const double* m)
{
    // These are the cofactors already transposed, so m times the result is det(m) times the
    // identity. The local array lets out be m.
    double r[9];
    r[0] = m[4] * m[8] - m[5] * m[7];
    r[1] = m[2] * m[7] - m[1] * m[8];
    r[2] = m[1] * m[5] - m[2] * m[4];
    r[3] = m[5] * m[6] - m[3] * m[8];
    r[4] = m[0] * m[8] - m[2] * m[6];
    r[5] = m[2] * m[3] - m[0] * m[5];
    r[6] = m[3] * m[7] - m[4] * m[6];
    r[7] = m[1] * m[6] - m[0] * m[7];
    r[8] = m[0] * m[4] - m[1] * m[3];
    std::memcpy(out, r, sizeof r);
}

int math_mat3_inverse(double* out, const double* in)
{
    double adj[9];
    math_mat3_adjugate(adj, in);
    // The first row of the adjugate times the first column of the input is the determinant, so no
    // minors are computed again.
    double det = in[0] * adj[0] + in[3] * adj[1] + in[6] * adj[2];
    if (std::fabs(det) < 1e-24) return -1;
    for (int i = 0; i < 9; ++i) out[i] = adj[i] / det;
    return 0;
}

void math_mat3_mul(double* out, const double* a, const double* b)
{
    double r[9];
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            r[i * 3 + j] = a[i * 3] * b[j] + a[i * 3 + 1] * b[3 + j] + a[i * 3 + 2] * b[6 + j];
    std::memcpy(out, r, sizeof r);
}

void math_mat4_mul_rows(double* out, const double* a, const double* m, int n)
{
    // Each row of a is multiplied from the left onto m. Only one row is buffered, so out may be a,
    // but m is read again for every row and must not overlap out.
    for (int i = 0; i < n; ++i) {
        double r[4];
        for (int j = 0; j < 4; ++j)
            r[j] = a[i * 4] * m[j] + a[i * 4 + 1] * m[4 + j] + a[i * 4 + 2] * m[8 + j] +
                   a[i * 4 + 3] * m[12 + j];
        std::memcpy(out + i * 4, r, sizeof r);
    }
}

void math_vec4_mul_mat4(double* out, const double* m, const double* v)
{
    double r[4];
    for (int i = 0; i < 4; ++i)
        r[i] = m[i * 4] * v[0] + m[i * 4 + 1] * v[1] + m[i * 4 + 2] * v[2] + m[i * 4 + 3] * v[3];
    std::memcpy(out, r, sizeof r);
}

void math_mat3_apply_point(Point3* out, const double* m, const Point3* p)
{
    double x = p->x, y = p->y, z = p->z;
    *out = Point3{m[0] * x + m[1] * y + m[2] * z, m[3] * x + m[4] * y + m[5] * z,
                  m[6] * x + m[7] * y + m[8] * z};
}

void math_mat3_apply_points(Point3* out, const double* m, const Point3* in, int n)
{
    // Each point is read completely before its result is stored, so out may be the same array as
    // in.
    for (int i = 0; i < n; ++i) math_mat3_apply_point(&out[i], m, &in[i]);
}

void math_mat3f_apply(float* out, const float* m, const float* v)
{
    float x = v[0], y = v[1], z = v[2];
    out[0] = m[0] * x + m[1] * y + m[2] * z;
    out[1] = m[3] * x + m[4] * y + m[5] * z;
    out[2] = m[6] * x + m[7] * y + m[8] * z;
}

void math_mat2_apply(double* x_out, double* y_out, double x, double y, const MathXform2* t)
{
    double rx = t->m[0] * x + t->m[1] * y, ry = t->m[2] * x + t->m[3] * y;
    *x_out = rx;
    *y_out = ry;
}

void math_mat2_rot(MathXform2* t, double angle)
{
    double c = math_cos_deg(angle), s = math_sin_deg(angle);
    t->m[0] = c;
    t->m[1] = -s;
    t->m[2] = s;
    t->m[3] = c;
}

namespace {

void set9(double* m, double a, double b, double c, double d, double e, double f, double g, double h,
          double i)
{
    const double v[9] = {a, b, c, d, e, f, g, h, i};
    std::memcpy(m, v, sizeof v);
}

// Column operations of the Gauss-Jordan elimination: rows of w start at `from`.
void col_scale(double* w, double* inv, int n, int k, double p)
{
    // The inverse needs the operation on every row, but w only from row k down: earlier steps have
    // left zeros in column k above that row.
    for (int r = 0; r < n; ++r) inv[r * n + k] /= p;
    for (int r = k; r < n; ++r) w[r * n + k] /= p;
}

void col_sub(double* m, int n, int first_row, int j, int k, double f)
{
    for (int r = first_row; r < n; ++r) m[r * n + j] -= f * m[r * n + k];
}

} // namespace

void math_mat3_rot_x(MathXform3* t, double angle)
{
    double c = math_cos_deg(angle), s = math_sin_deg(angle);
    set9(t->m, 1, 0, 0, 0, c, -s, 0, s, c);
}

void math_mat3_rot_y(MathXform3* t, double angle)
{
    double c = math_cos_deg(angle), s = math_sin_deg(angle);
    // A positive angle turns x towards z, so the matrix equals math_mat3_rot_axis about (0, 1, 0)
    // with the negated angle.
    set9(t->m, c, 0, -s, 0, 1, 0, s, 0, c);
}

void math_mat3_rot_z(MathXform3* t, double angle)
{
    double c = math_cos_deg(angle), s = math_sin_deg(angle);
    set9(t->m, c, -s, 0, s, c, 0, 0, 0, 1);
}

void math_mat3_rot_axis(double* m, const Point3* axis, double angle)
{
    // The k terms carry squares of the axis components, so an axis of another length does not give
    // a rotation. For (0, 0, 1) the result is that of math_mat3_rot_z.
    double c = math_cos_deg(angle), s = math_sin_deg(angle), k = 1 - c;
    double x = axis->x, y = axis->y, z = axis->z;
    set9(m, x * x * k + c, x * y * k - z * s, x * z * k + y * s, x * y * k + z * s, y * y * k + c,
         y * z * k - x * s, x * z * k - y * s, y * z * k + x * s, z * z * k + c);
}

int math_mat_gauss_step(double* w, double* inv, int n, int k)
{
    double p = w[k * n + k];
    // A pivot of at most 1e-8 counts as zero. The search then goes right along row k, because the
    // method works on columns; no usable entry there means a singular matrix.
    if (std::fabs(p) <= 1e-8) {
        int j = k + 1;
        while (j < n && !(std::fabs(w[k * n + j]) > 1e-8)) ++j;
        if (j >= n) return 0;
        p = w[k * n + j];
        // Swap and scaling are done in one pass: column k receives column j divided by the pivot,
        // and column j the old column k. The inverse gets the same swap, so no reordering is
        // needed at the end.
        for (int r = 0; r < n; ++r) {
            double t = inv[r * n + k];
            inv[r * n + k] = inv[r * n + j] / p;
            inv[r * n + j] = t;
        }
        for (int r = k; r < n; ++r) {
            double t = w[r * n + k];
            w[r * n + k] = w[r * n + j] / p;
            w[r * n + j] = t;
        }
    } else {
        col_scale(w, inv, n, k, p);
    }
    for (int j = k + 1; j < n; ++j) {
        // f must be read before w changes, because the second col_sub turns this very entry into 0
        // and both matrices need the same factor.
        double f = w[k * n + j];
        col_sub(inv, n, 0, j, k, f);
        col_sub(w, n, k, j, k, f);
    }
    return 1;
}

int math_mat_inverse(const double* a, double* inv, int n)
{
    if (n < 1) return -1;
    size_t cells = static_cast<size_t>(n) * static_cast<size_t>(n);
    double* w = static_cast<double*>(mem_heap_malloc(cells * sizeof(double)));
    if (!w) return -2;
    // The input is copied before inv is written, so inv may be a. From here on w equals a times
    // inv, up to rounding, after each step.
    std::memcpy(w, a, cells * sizeof(double));
    math_mat_identity(inv, n);
    for (int k = 0; k < n; ++k)
        if (!math_mat_gauss_step(w, inv, n, k)) {
            mem_heap_free(w);
            return 1;
        }
    // w is now lower triangular with a unit diagonal. Going from the last row up, column r is
    // already clear below row r, so only w[r][c] changes. For (2, 1; 4, 3) the steps leave a 2 at
    // the lower left; subtracting twice column 1 completes the inverse (1.5, -0.5; -2, 1).
    for (int r = n - 1; r >= 0; --r)
        for (int c = 0; c < r; ++c) {
            double f = w[r * n + c];
            col_sub(inv, n, 0, c, r, f);
            w[r * n + c] = 0;
        }
    mem_heap_free(w);
    return 0;
}
