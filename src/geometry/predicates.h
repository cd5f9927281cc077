// Exact orientation and in-circle predicates on floating-point expansions.
// A point is two doubles (x, y). The *_exact forms need round-to-nearest with
// exceptions masked (geom_fp_enter/geom_fp_leave around a run of calls); the
// plain forms switch the mode themselves when the caller's mode differs.
#pragma once
#include <cstdint>

// -1 counter-clockwise, 1 clockwise, 0 collinear.
int geom_orient2d_exact(const double* a, const double* b, const double* c);
// -1 when d lies strictly inside the circle through counter-clockwise a, b, c,
// 1 outside, 0 cocircular.
int geom_incircle_exact(const double* a, const double* b, const double* c, const double* d);
// The exact stages behind the filters, for the cases the filters cannot decide
// (geometry/predfilter.h).
int geom_orient2d_adapt(const double* a, const double* b, const double* c);
int geom_incircle_adapt(const double* a, const double* b, const double* c, const double* d);
int geom_orient2d(const double* a, const double* b, const double* c);
int geom_incircle(const double* a, const double* b, const double* c, const double* d);

// Clears the status flags, sets round-to-nearest with every exception masked and
// returns the caller's rounding mode and exception masks for geom_fp_restore.
uint32_t geom_fp_round_nearest();
void geom_fp_restore(uint32_t settings);
// The same around a run of predicate calls, except that a caller already in
// round-to-nearest with every trap masked is left untouched, status flags included.
uint32_t geom_fp_enter();
void geom_fp_leave(uint32_t settings);

// Expansion arithmetic (components in increasing magnitude, exact sum = value).
int geom_expansion_sum_zeroelim(double* h, const double* e, const double* f, int elen,
                                int flen, int sign);
void geom_expansion_sum(double* h, const double* e, const double* f, int elen, int flen,
                        int sign);
int geom_expansion_scale(double* h, const double* e, double b, int elen);
int geom_expansion_mul2(double* h, double* scratch, const double* e, const double* b,
                        int elen);
