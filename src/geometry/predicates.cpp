// Exact predicates, adaptive: a rounded determinant with an error bound decides
// nearly every call; when it cannot, the determinant of the rounded coordinate
// differences is formed exactly (enough whenever the differences were exact, as
// for points on a grid or rectangle corners), then corrected to first order in
// the differences' rounding errors, and only what is still undecided pays for
// the whole determinant as an expansion. The error bounds assume round-to-nearest.
// This file must be compiled without floating-point contraction.
#include "geometry/predfilter.h"

#include <cfenv>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <initializer_list>

namespace {

constexpr double kSplitter = 134217729.0;  // 2^27 + 1

inline void two_sum(double a, double b, double& x, double& err)
{
    x = a + b;
    double bv = x - a;
    double av = x - bv;
    err = (a - av) + (b - bv);
}

inline void fast_two_sum(double a, double b, double& x, double& err)
{
    x = a + b;
    err = b - (x - a);
}

inline void split(double a, double& hi, double& lo)
{
    double c = kSplitter * a;
    hi = c - (c - a);
    lo = a - hi;
}

inline void two_product(double a, double b, double& x, double& err)
{
    x = a * b;
    double ahi, alo, bhi, blo;
    split(a, ahi, alo);
    split(b, bhi, blo);
    err = alo * blo - (((x - ahi * bhi) - alo * bhi) - ahi * blo);
}

inline void two_diff(double a, double b, double& x, double& err)
{
    two_sum(a, -b, x, err);
}

// Sign of an expansion as the predicates report it: positive -1, negative 1.
inline int expansion_result(const double* e, int len)
{
    for (int i = len - 1; i >= 0; --i) {
        if (e[i] > 0) return -1;
        if (e[i] < 0) return 1;
    }
    return 0;
}

// The merge shared by both sums; keep_zero selects whether zero errors stay.
int expansion_merge(double* h, const double* e, const double* f, int elen, int flen,
                    int sign, bool keep_zero)
{
    const double s = sign < 0 ? -1.0 : 1.0;
    int ei = 0, fi = 0, hi = 0;
    double q, err;
    double enow = e[0], fnow = s * f[0];
    if (std::fabs(enow) < std::fabs(fnow)) {
        q = enow;
        ++ei;
    } else {
        q = fnow;
        ++fi;
    }
    while (ei < elen && fi < flen) {
        enow = e[ei];
        fnow = s * f[fi];
        if (std::fabs(enow) < std::fabs(fnow)) {
            two_sum(q, enow, q, err);
            ++ei;
        } else {
            two_sum(q, fnow, q, err);
            ++fi;
        }
        if (keep_zero || err != 0.0) h[hi++] = err;
    }
    for (; ei < elen; ++ei) {
        two_sum(q, e[ei], q, err);
        if (keep_zero || err != 0.0) h[hi++] = err;
    }
    for (; fi < flen; ++fi) {
        two_sum(q, s * f[fi], q, err);
        if (keep_zero || err != 0.0) h[hi++] = err;
    }
    if (keep_zero || q != 0.0 || hi == 0) h[hi++] = q;
    return hi;
}

// Expansion arithmetic is exact only while no product overflows or underflows.
// The signs are invariant under scaling by a power of two, so points of very
// large or very small magnitude are first scaled to magnitudes near 1 (exact
// unless their magnitudes themselves span more than the exponent range). The
// in-circle determinant is of degree four, the orientation of degree two: the
// limits keep their largest products near 2^800.
template <int N>
double scale_limit()
{
    return N == 3 ? 0x1p+400 : 0x1p+200;
}

template <int N>
double max_magnitude(const double* const (&p)[N])
{
    double m = 0;
    for (int i = 0; i < N; ++i) m = std::fmax(m, std::fmax(std::fabs(p[i][0]), std::fabs(p[i][1])));
    return m;
}

template <int N>
bool scale_needed(const double* const (&p)[N])
{
    const double m = max_magnitude<N>(p);
    return !(m <= scale_limit<N>() && (m >= 1 / scale_limit<N>() || m == 0));
}

template <int N>
const double* const* scaled_points(const double* const (&in)[N], double (&buf)[N][2],
                                   const double* (&out)[N])
{
    const double m = max_magnitude<N>(in);
    if (!scale_needed<N>(in) || !std::isfinite(m)) {
        for (int i = 0; i < N; ++i) out[i] = in[i];
        return out;
    }
    int e;
    std::frexp(m, &e);
    for (int i = 0; i < N; ++i) {
        buf[i][0] = std::ldexp(in[i][0], -e);
        buf[i][1] = std::ldexp(in[i][1], -e);
        out[i] = buf[i];
    }
    return out;
}

constexpr uint32_t kRoundMask = FE_TONEAREST | FE_DOWNWARD | FE_UPWARD | FE_TOWARDZERO;

}  // namespace

int geom_expansion_sum_zeroelim(double* h, const double* e, const double* f, int elen,
                                int flen, int sign)
{
    return expansion_merge(h, e, f, elen, flen, sign, false);
}

void geom_expansion_sum(double* h, const double* e, const double* f, int elen, int flen,
                        int sign)
{
    expansion_merge(h, e, f, elen, flen, sign, true);
}

int geom_expansion_scale(double* h, const double* e, double b, int elen)
{
    int hi = 0;
    double q, err, p1, p0, s;
    two_product(e[0], b, q, err);
    if (err != 0.0) h[hi++] = err;
    for (int i = 1; i < elen; ++i) {
        two_product(e[i], b, p1, p0);
        two_sum(q, p0, s, err);
        if (err != 0.0) h[hi++] = err;
        fast_two_sum(p1, s, q, err);
        if (err != 0.0) h[hi++] = err;
    }
    if (q != 0.0 || hi == 0) h[hi++] = q;
    return hi;
}

int geom_expansion_mul2(double* h, double* scratch, const double* e, const double* b, int elen)
{
    if (b[0] == 0.0) return geom_expansion_scale(h, e, b[1], elen);
    int nlo = geom_expansion_scale(scratch, e, b[0], elen);
    int nhi = geom_expansion_scale(scratch + nlo, e, b[1], elen);
    return geom_expansion_sum_zeroelim(h, scratch, scratch + nlo, nlo, nhi, 1);
}

// The whole determinant as an expansion: the last resort of the adaptive forms.
static int orient_full(const double* a0, const double* b0, const double* c0)
{
    const double* const in[3] = {a0, b0, c0};
    double buf[3][2];
    const double* pts[3];
    scaled_points<3>(in, buf, pts);
    const double *a = pts[0], *b = pts[1], *c = pts[2];
    double p[6][2];
    two_product(a[0], b[1], p[0][1], p[0][0]);
    two_product(a[1], b[0], p[1][1], p[1][0]);
    two_product(a[1], c[0], p[2][1], p[2][0]);
    two_product(a[0], c[1], p[3][1], p[3][0]);
    two_product(b[0], c[1], p[4][1], p[4][0]);
    two_product(b[1], c[0], p[5][1], p[5][0]);
    double br[3][4];
    for (int k = 0; k < 3; ++k) geom_expansion_sum(br[k], p[2 * k], p[2 * k + 1], 2, 2, -1);
    double s1[8], d[12];
    int n1 = geom_expansion_sum_zeroelim(s1, br[0], br[1], 4, 4, 1);
    int n = geom_expansion_sum_zeroelim(d, s1, br[2], n1, 4, 1);
    return expansion_result(d, n);
}

static int incircle_full(const double* a0, const double* b0, const double* c0, const double* d0)
{
    const double* const in[4] = {a0, b0, c0, d0};
    double buf[4][2];
    const double* pts[4];
    scaled_points<4>(in, buf, pts);
    const double *a = pts[0], *b = pts[1], *c = pts[2], *d = pts[3];
    // Differences as two-component expansions (low, high): x as a minus the
    // point, y as the point minus a.
    double bx[2], by[2], cx[2], cy[2], dx[2], dy[2];
    two_diff(a[0], b[0], bx[1], bx[0]);
    two_diff(b[1], a[1], by[1], by[0]);
    two_diff(a[0], c[0], cx[1], cx[0]);
    two_diff(c[1], a[1], cy[1], cy[0]);
    two_diff(a[0], d[0], dx[1], dx[0]);
    two_diff(d[1], a[1], dy[1], dy[0]);

    double scratch[1024];
    double sq1[8], sq2[8];
    double lb[16], lc[16], ld[16];
    int n1, n2;
    n1 = geom_expansion_mul2(sq1, scratch, bx, bx, 2);
    n2 = geom_expansion_mul2(sq2, scratch, by, by, 2);
    int nlb = geom_expansion_sum_zeroelim(lb, sq1, sq2, n1, n2, 1);
    n1 = geom_expansion_mul2(sq1, scratch, cx, cx, 2);
    n2 = geom_expansion_mul2(sq2, scratch, cy, cy, 2);
    int nlc = geom_expansion_sum_zeroelim(lc, sq1, sq2, n1, n2, 1);
    n1 = geom_expansion_mul2(sq1, scratch, dx, dx, 2);
    n2 = geom_expansion_mul2(sq2, scratch, dy, dy, 2);
    int nld = geom_expansion_sum_zeroelim(ld, sq1, sq2, n1, n2, 1);

    double t1[64], t2[64];
    double w[128], y[128], z[128];
    n1 = geom_expansion_mul2(t1, scratch, lb, cx, nlb);
    n2 = geom_expansion_mul2(t2, scratch, lc, bx, nlc);
    int nw = geom_expansion_sum_zeroelim(w, t1, t2, n1, n2, -1);
    n1 = geom_expansion_mul2(t1, scratch, lb, dx, nlb);
    n2 = geom_expansion_mul2(t2, scratch, ld, bx, nld);
    int ny = geom_expansion_sum_zeroelim(y, t1, t2, n1, n2, -1);
    n1 = geom_expansion_mul2(t1, scratch, lc, dx, nlc);
    n2 = geom_expansion_mul2(t2, scratch, ld, cx, nld);
    int nz = geom_expansion_sum_zeroelim(z, t1, t2, n1, n2, -1);

    double u1[512], u2[512], u3[512];
    double v[1024], det[1536];
    n1 = geom_expansion_mul2(u1, scratch, w, dy, nw);
    n2 = geom_expansion_mul2(u2, scratch, y, cy, ny);
    int nv = geom_expansion_sum_zeroelim(v, u1, u2, n1, n2, -1);
    int n3 = geom_expansion_mul2(u3, scratch, z, by, nz);
    int nd = geom_expansion_sum_zeroelim(det, v, u3, nv, n3, 1);
    return expansion_result(det, nd);
}

namespace {

constexpr double kEps = 0x1p-53;  // half an ulp of 1: the relative rounding error
constexpr double kResultErr = (3.0 + 8.0 * kEps) * kEps;
constexpr double kOrientErrB = (2.0 + 12.0 * kEps) * kEps;
constexpr double kOrientErrC = (9.0 + 64.0 * kEps) * kEps * kEps;
constexpr double kCircleErrB = (4.0 + 48.0 * kEps) * kEps;
constexpr double kCircleErrC = (44.0 + 576.0 * kEps) * kEps * kEps;

// The error of a - b given its rounded result x.
inline double diff_tail(double a, double b, double x)
{
    double bv = a - x;
    double av = x + bv;
    return (a - av) + (bv - b);
}

// a1*b1 - a0*b0 as an exact four-component expansion, low component first.
inline void cross_diff(double a1, double b1, double a0, double b0, double* h)
{
    double p, pt, q, qt;
    two_product(a1, b1, p, pt);
    two_product(a0, b0, q, qt);
    const double e[2] = {pt, p};
    const double f[2] = {qt, q};
    geom_expansion_sum(h, e, f, 2, 2, -1);
}

// Predicates' sign of a positive or negative determinant estimate.
inline int det_result(double det)
{
    return det > 0 ? -1 : (det < 0 ? 1 : 0);
}

// A decision is trusted only on finite values above the underflow range.
inline bool bound_usable(double permanent)
{
    return permanent >= kGeomMinPermanent && permanent <= kGeomMaxPermanent;
}

__attribute__((noinline)) int orient_adapt(const double* a0, const double* b0, const double* c0)
{
    const double* const in[3] = {a0, b0, c0};
    if (scale_needed<3>(in)) return orient_full(a0, b0, c0);
    const double *a = a0, *b = b0, *c = c0;
    const double acx = a[0] - c[0], bcx = b[0] - c[0];
    const double acy = a[1] - c[1], bcy = b[1] - c[1];
    const double permanent = std::fabs(acx * bcy) + std::fabs(acy * bcx);
    if (!bound_usable(permanent)) return orient_full(a0, b0, c0);

    double det_b[4];
    cross_diff(acx, bcy, acy, bcx, det_b);
    double det = det_b[0] + det_b[1] + det_b[2] + det_b[3];
    if (std::fabs(det) >= kOrientErrB * permanent) return det_result(det);

    const double acxt = diff_tail(a[0], c[0], acx), bcxt = diff_tail(b[0], c[0], bcx);
    const double acyt = diff_tail(a[1], c[1], acy), bcyt = diff_tail(b[1], c[1], bcy);
    if (acxt == 0.0 && acyt == 0.0 && bcxt == 0.0 && bcyt == 0.0)
        return expansion_result(det_b, 4);  // the differences were exact

    const double bound = kOrientErrC * permanent + kResultErr * std::fabs(det);
    det += (acx * bcyt + bcy * acxt) - (acy * bcxt + bcx * acyt);
    if (std::fabs(det) >= bound) return det_result(det);
    return orient_full(a0, b0, c0);
}

// a*b - c*d as one double when that is exact, else NaN.
inline double exact_cross(double a, double b, double c, double d)
{
    double p, pe, q, qe, r, re;
    two_product(a, b, p, pe);
    two_product(c, d, q, qe);
    two_diff(p, q, r, re);
    return pe == 0.0 && qe == 0.0 && re == 0.0 ? r : NAN;
}

// The in-circle sign when the coordinate differences are exact and every lift and
// cross product is itself a double (coordinates on a modest grid, as most drawn
// geometry is): three exact products summed as one small expansion. 2 when those
// conditions do not hold.
int incircle_exact_small(double adx, double ady, double bdx, double bdy, double cdx, double cdy)
{
    // Far from underflow, a zero error term of a product really means an exact product.
    for (double v : {adx, ady, bdx, bdy, cdx, cdy})
        if (v != 0.0 && std::fabs(v) < 0x1p-200) return 2;
    const double lift[3] = {exact_cross(adx, adx, ady, -ady), exact_cross(bdx, bdx, bdy, -bdy),
                            exact_cross(cdx, cdx, cdy, -cdy)};
    const double cross[3] = {exact_cross(bdx, cdy, cdx, bdy), exact_cross(cdx, ady, adx, cdy),
                             exact_cross(adx, bdy, bdx, ady)};
    double term[3][2];
    for (int k = 0; k < 3; ++k) {
        if (std::isnan(lift[k]) || std::isnan(cross[k])) return 2;
        two_product(lift[k], cross[k], term[k][1], term[k][0]);
    }
    double s1[4], det[6];
    const int n1 = geom_expansion_sum_zeroelim(s1, term[0], term[1], 2, 2, 1);
    const int n = geom_expansion_sum_zeroelim(det, s1, term[2], n1, 2, 1);
    return expansion_result(det, n);
}

// v as m * 2^k with m odd (k = INT_MAX for zero); false for a subnormal value,
// which the expansions handle.
bool odd_scaled(double v, uint64_t& m, int& k)
{
    if (v == 0.0) {
        m = 0;
        k = INT_MAX;
        return true;
    }
    uint64_t bits;
    std::memcpy(&bits, &v, sizeof bits);
    const int e = (int)(bits >> 52 & 0x7ff);
    if (e == 0) return false;
    m = (bits & ((1ull << 52) - 1)) | 1ull << 52;
    const int tz = __builtin_ctzll(m);
    m >>= tz;
    k = e - 1075 + tz;
    return true;
}

// An unsigned 256-bit integer, lowest word first.
struct Wide {
    uint64_t w[4] = {0, 0, 0, 0};
};

using Int128 = __int128;
using Uint128 = unsigned __int128;

// acc += |a| * |b| for |a|, |b| < 2^126; the sum stays below 2^256.
void wide_add_product(Wide& acc, Int128 a, Int128 b)
{
    const Uint128 ua = a < 0 ? (Uint128)-a : (Uint128)a, ub = b < 0 ? (Uint128)-b : (Uint128)b;
    const uint64_t a0 = (uint64_t)ua, a1 = (uint64_t)(ua >> 64), b0 = (uint64_t)ub, b1 = (uint64_t)(ub >> 64);
    const Uint128 p00 = (Uint128)a0 * b0, p01 = (Uint128)a0 * b1, p10 = (Uint128)a1 * b0, p11 = (Uint128)a1 * b1;
    const Uint128 mid = (p00 >> 64) + (uint64_t)p01 + (uint64_t)p10;
    const Uint128 high = (mid >> 64) + (p01 >> 64) + (p10 >> 64) + (uint64_t)p11;
    const uint64_t product[4] = {(uint64_t)p00, (uint64_t)mid, (uint64_t)high,
                                 (uint64_t)(high >> 64) + (uint64_t)(p11 >> 64)};
    Uint128 carry = 0;
    for (int i = 0; i < 4; ++i) {
        carry += (Uint128)acc.w[i] + product[i];
        acc.w[i] = (uint64_t)carry;
        carry >>= 64;
    }
}

// -1, 0 or 1 as x is less than, equal to or greater than y.
int wide_compare(const Wide& x, const Wide& y)
{
    for (int i = 3; i >= 0; --i)
        if (x.w[i] != y.w[i]) return x.w[i] < y.w[i] ? -1 : 1;
    return 0;
}

// The in-circle sign when the coordinate differences are exact and, written
// as integers over their common power of two, fit in 62 bits (points close
// together far from the origin, as turned panels are): the determinant in
// 256-bit integers. 2 when they do not fit.
int incircle_exact_int(double adx, double ady, double bdx, double bdy, double cdx, double cdy)
{
    const double d[6] = {adx, ady, bdx, bdy, cdx, cdy};
    uint64_t m[6];
    int k[6], low = INT_MAX;
    for (int i = 0; i < 6; ++i) {
        if (!odd_scaled(d[i], m[i], k[i])) return 2;
        if (k[i] < low) low = k[i];
    }
    int64_t x[6];
    for (int i = 0; i < 6; ++i) {
        if (m[i] == 0) {
            x[i] = 0;
            continue;
        }
        const int shift = k[i] - low;
        if (64 - __builtin_clzll(m[i]) + shift > 62) return 2;
        x[i] = (int64_t)(m[i] << shift);
        if (d[i] < 0) x[i] = -x[i];
    }
    const Int128 bc = (Int128)x[2] * x[5] - (Int128)x[4] * x[3];
    const Int128 ca = (Int128)x[4] * x[1] - (Int128)x[0] * x[5];
    const Int128 ab = (Int128)x[0] * x[3] - (Int128)x[2] * x[1];
    const Int128 alift = (Int128)x[0] * x[0] + (Int128)x[1] * x[1];
    const Int128 blift = (Int128)x[2] * x[2] + (Int128)x[3] * x[3];
    const Int128 clift = (Int128)x[4] * x[4] + (Int128)x[5] * x[5];
    // The lifts are not negative: each term's sign is its cross product's.
    Wide positive, negative;
    const Int128 term[3][2] = {{alift, bc}, {blift, ca}, {clift, ab}};
    for (const auto& t : term) wide_add_product(t[1] < 0 ? negative : positive, t[0], t[1]);
    return -wide_compare(positive, negative);
}

// One lifted term of the in-circle determinant: (x^2 + y^2) * cross, exactly.
int lifted_term(double* h, const double* cross, double x, double y)
{
    double t1[8], t2[16], u1[8], u2[16];
    int n1 = geom_expansion_scale(t1, cross, x, 4);
    int n2 = geom_expansion_scale(t2, t1, x, n1);
    int m1 = geom_expansion_scale(u1, cross, y, 4);
    int m2 = geom_expansion_scale(u2, u1, y, m1);
    return geom_expansion_sum_zeroelim(h, t2, u2, n2, m2, 1);
}

// Whether the four points are corners of one rectangle with sides along the
// axes (drawn panels and their cut-outs): four distinct corners lie exactly on
// the circle over the diagonal, and a corner given twice ties as well; a tie
// the exact stages would only find at length.
bool axis_rectangle_corners(const double* const (&p)[4])
{
    const double x0 = p[0][0], y0 = p[0][1];
    double x1 = x0, y1 = y0;
    for (int k = 1; k < 4; ++k) {
        if (p[k][0] != x0) x1 = p[k][0];
        if (p[k][1] != y0) y1 = p[k][1];
    }
    if (x1 == x0 || y1 == y0) return false;
    for (int k = 0; k < 4; ++k)
        if ((p[k][0] != x0 && p[k][0] != x1) || (p[k][1] != y0 && p[k][1] != y1)) return false;
    return true;
}

__attribute__((noinline)) int incircle_adapt(const double* a0, const double* b0, const double* c0,
                                             const double* d0)
{
    const double* const in[4] = {a0, b0, c0, d0};
    if (axis_rectangle_corners(in)) return 0;
    if (scale_needed<4>(in)) return incircle_full(a0, b0, c0, d0);
    const double *a = a0, *b = b0, *c = c0, *d = d0;
    const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
    const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double permanent = (std::fabs(bdx * cdy) + std::fabs(cdx * bdy)) * alift +
                             (std::fabs(cdx * ady) + std::fabs(adx * cdy)) * blift +
                             (std::fabs(adx * bdy) + std::fabs(bdx * ady)) * clift;
    if (!bound_usable(permanent)) return incircle_full(a0, b0, c0, d0);

    const double adxt = diff_tail(a[0], d[0], adx), adyt = diff_tail(a[1], d[1], ady);
    const double bdxt = diff_tail(b[0], d[0], bdx), bdyt = diff_tail(b[1], d[1], bdy);
    const double cdxt = diff_tail(c[0], d[0], cdx), cdyt = diff_tail(c[1], d[1], cdy);
    const bool exact_differences =
        adxt == 0.0 && adyt == 0.0 && bdxt == 0.0 && bdyt == 0.0 && cdxt == 0.0 && cdyt == 0.0;
    if (exact_differences) {
        if (int r = incircle_exact_small(adx, ady, bdx, bdy, cdx, cdy); r != 2) return r;
        if (int r = incircle_exact_int(adx, ady, bdx, bdy, cdx, cdy); r != 2) return r;
    }

    double bc[4], ca[4], ab[4];
    cross_diff(bdx, cdy, cdx, bdy, bc);
    cross_diff(cdx, ady, adx, cdy, ca);
    cross_diff(adx, bdy, bdx, ady, ab);
    double adet[32], bdet[32], cdet[32], abdet[64], fin[96];
    int na = lifted_term(adet, bc, adx, ady);
    int nb = lifted_term(bdet, ca, bdx, bdy);
    int nc = lifted_term(cdet, ab, cdx, cdy);
    int nab = geom_expansion_sum_zeroelim(abdet, adet, bdet, na, nb, 1);
    int nfin = geom_expansion_sum_zeroelim(fin, abdet, cdet, nab, nc, 1);
    double det = 0;
    for (int i = 0; i < nfin; ++i) det += fin[i];
    if (std::fabs(det) >= kCircleErrB * permanent) return det_result(det);

    if (exact_differences) return expansion_result(fin, nfin);

    // First-order change of the determinant under the differences' errors.
    const double bound = kCircleErrC * permanent + kResultErr * std::fabs(det);
    det += ((adx * adx + ady * ady) * ((bdx * cdyt + cdy * bdxt) - (bdy * cdxt + cdx * bdyt)) +
            2.0 * (adx * adxt + ady * adyt) * (bdx * cdy - bdy * cdx)) +
           ((bdx * bdx + bdy * bdy) * ((cdx * adyt + ady * cdxt) - (cdy * adxt + adx * cdyt)) +
            2.0 * (bdx * bdxt + bdy * bdyt) * (cdx * ady - cdy * adx)) +
           ((cdx * cdx + cdy * cdy) * ((adx * bdyt + bdy * adxt) - (ady * bdxt + bdx * adyt)) +
            2.0 * (cdx * cdxt + cdy * cdyt) * (adx * bdy - ady * bdx));
    if (std::fabs(det) >= bound) return det_result(det);
    return incircle_full(a0, b0, c0, d0);
}

}  // namespace

int geom_orient2d_exact(const double* a, const double* b, const double* c)
{
    return geom_orient2d_fast(a, b, c);
}

int geom_incircle_exact(const double* a, const double* b, const double* c, const double* d)
{
    return geom_incircle_fast(a, b, c, d);
}

int geom_orient2d_adapt(const double* a, const double* b, const double* c)
{
    return orient_adapt(a, b, c);
}

int geom_incircle_adapt(const double* a, const double* b, const double* c, const double* d)
{
    return incircle_adapt(a, b, c, d);
}

uint32_t geom_fp_round_nearest()
{
    uint32_t prev = (uint32_t)fegetround() & kRoundMask;
    int enabled = fegetexcept();
    if (enabled > 0) prev |= (uint32_t)enabled & FE_ALL_EXCEPT;
    feclearexcept(FE_ALL_EXCEPT);
    if (enabled > 0) fedisableexcept(FE_ALL_EXCEPT);
    fesetround(FE_TONEAREST);
    return prev;
}

void geom_fp_restore(uint32_t settings)
{
    feclearexcept(FE_ALL_EXCEPT);
    fesetround((int)(settings & kRoundMask));
    int enable = (int)(settings & FE_ALL_EXCEPT);
    fedisableexcept(FE_ALL_EXCEPT & ~enable);
    if (enable) feenableexcept(enable);
}

namespace {
// The mode is only switched when it is not already right: switching costs more
// than the test, and the status flags of a caller in the right mode stay.
inline bool fp_mode_ready()
{
    return fegetround() == FE_TONEAREST && fegetexcept() == 0;
}
}  // namespace

namespace {
// What geom_fp_enter returns when nothing was switched (no mode or mask uses this bit).
constexpr uint32_t kFpUntouched = 0x80000000u;
}  // namespace

uint32_t geom_fp_enter()
{
    return fp_mode_ready() ? kFpUntouched : geom_fp_round_nearest();
}

void geom_fp_leave(uint32_t settings)
{
    if (settings != kFpUntouched) geom_fp_restore(settings);
}


int geom_orient2d(const double* a, const double* b, const double* c)
{
    if (fp_mode_ready()) return geom_orient2d_exact(a, b, c);
    uint32_t saved = geom_fp_enter();
    int r = geom_orient2d_exact(a, b, c);
    geom_fp_leave(saved);
    return r;
}

int geom_incircle(const double* a, const double* b, const double* c, const double* d)
{
    if (fp_mode_ready()) return geom_incircle_exact(a, b, c, d);
    uint32_t saved = geom_fp_enter();
    int r = geom_incircle_exact(a, b, c, d);
    geom_fp_leave(saved);
    return r;
}
