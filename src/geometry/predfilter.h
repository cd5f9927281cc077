// The floating-point filters of the exact predicates, inline for the
// geometry library's own hot loops. Include only from sources compiled as the
// library is, without contraction into fused multiply-adds: the error bounds
// count every product rounded on its own.
#pragma once

#include "geometry/predicates.h"

// First-stage error bounds of the filters (relative to the permanent), and the
// permanents within which they hold: below, underflow could add errors the
// bounds do not count; above, the exact stages would overflow.
inline constexpr double kGeomOrientErrA = (3.0 + 16.0 * 0x1p-53) * 0x1p-53;
inline constexpr double kGeomCircleErrA = (10.0 + 96.0 * 0x1p-53) * 0x1p-53;
inline constexpr double kGeomMinPermanent = 0x1p-900;
inline constexpr double kGeomMaxPermanent = 0x1p+1000;

// geom_orient2d_exact, inlined: the plain floating-point filter decides nearly
// every call, and the triangulation makes millions of them.
inline int geom_orient2d_fast(const double* a, const double* b, const double* c)
{
    const double detleft = (a[0] - c[0]) * (b[1] - c[1]);
    const double detright = (a[1] - c[1]) * (b[0] - c[0]);
    const double det = detleft - detright;
    const double permanent = __builtin_fabs(detleft) + __builtin_fabs(detright);
    // NaN and infinite values fail both comparisons and go on to the exact stages.
    if (__builtin_fabs(det) > kGeomOrientErrA * permanent && permanent >= kGeomMinPermanent &&
        permanent <= kGeomMaxPermanent)
        return det > 0 ? -1 : 1;
    return geom_orient2d_adapt(a, b, c);
}

// geom_incircle_exact, inlined.
inline int geom_incircle_fast(const double* a, const double* b, const double* c, const double* d)
{
    const double adx = a[0] - d[0], bdx = b[0] - d[0], cdx = c[0] - d[0];
    const double ady = a[1] - d[1], bdy = b[1] - d[1], cdy = c[1] - d[1];
    const double bdxcdy = bdx * cdy, cdxbdy = cdx * bdy;
    const double cdxady = cdx * ady, adxcdy = adx * cdy;
    const double adxbdy = adx * bdy, bdxady = bdx * ady;
    const double alift = adx * adx + ady * ady;
    const double blift = bdx * bdx + bdy * bdy;
    const double clift = cdx * cdx + cdy * cdy;
    const double det = alift * (bdxcdy - cdxbdy) + blift * (cdxady - adxcdy) + clift * (adxbdy - bdxady);
    const double permanent = (__builtin_fabs(bdxcdy) + __builtin_fabs(cdxbdy)) * alift +
                             (__builtin_fabs(cdxady) + __builtin_fabs(adxcdy)) * blift +
                             (__builtin_fabs(adxbdy) + __builtin_fabs(bdxady)) * clift;
    if (__builtin_fabs(det) > kGeomCircleErrA * permanent && permanent >= kGeomMinPermanent &&
        permanent <= kGeomMaxPermanent)
        return det > 0 ? -1 : 1;
    return geom_incircle_adapt(a, b, c, d);
}
