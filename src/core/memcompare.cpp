/*
 * Orders typed values read through untyped pointers, for sorts and searches that hand over raw
 * elements. Integers go straight to three_way, while doubles pass compare_doubles first because of
 * NaN. The row versions fetch both keys with at and reverse the order by swapping the operands. No
 * state is kept between calls.
 */
#include "core/memcompare.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>

namespace {

// Uses < alone and never subtracts: INT32_MIN against 1 gives -1, where a difference would
// overflow.
template <class T>
int three_way(T a, T b) { return a < b ? -1 : (b < a ? 1 : 0); }

template <class T>
T at(void* ctx, const void* row)
{
    // ctx is no pointer here but a byte count in pointer form; the key found there must be aligned
    // for T.
    return *reinterpret_cast<const T*>(static_cast<const char*>(row) + reinterpret_cast<uintptr_t>(ctx));
}

int compare_doubles(double a, double b)
{
    const bool na = std::isnan(a), nb = std::isnan(b);
    // Both NaN < x and x < NaN are false, so three_way would call NaN equal to every number and a
    // sort would lose its consistent order.
    if (na || nb) return na && nb ? 0 : (na ? -1 : 1);
    return three_way(a, b);
}

} // namespace

int math_compare_int(const void* x, const void* y) { return three_way(*static_cast<const int32_t*>(x), *static_cast<const int32_t*>(y)); }
int math_compare_uint(const void* x, const void* y) { return three_way(*static_cast<const uint32_t*>(x), *static_cast<const uint32_t*>(y)); }
int math_compare_u64(const void* x, const void* y) { return three_way(*static_cast<const uint64_t*>(x), *static_cast<const uint64_t*>(y)); }

int math_compare_abs_int(const void* x, const void* y)
{
    // In 64 bits so that INT32_MIN has a magnitude.
    return three_way(std::llabs(*static_cast<const int32_t*>(x)), std::llabs(*static_cast<const int32_t*>(y)));
}

int math_compare_double(const void* x, const void* y) { return compare_doubles(*static_cast<const double*>(x), *static_cast<const double*>(y)); }

int list_row_cmp_int_asc(void* ctx, const void* x, const void* y) { return three_way(at<int32_t>(ctx, x), at<int32_t>(ctx, y)); }
int list_row_cmp_int_desc(void* ctx, const void* x, const void* y) { return three_way(at<int32_t>(ctx, y), at<int32_t>(ctx, x)); }
int list_row_cmp_uint_asc(void* ctx, const void* x, const void* y) { return three_way(at<uint32_t>(ctx, x), at<uint32_t>(ctx, y)); }
int list_row_cmp_uint_desc(void* ctx, const void* x, const void* y) { return three_way(at<uint32_t>(ctx, y), at<uint32_t>(ctx, x)); }
int list_row_cmp_double_asc(void* ctx, const void* x, const void* y) { return compare_doubles(at<double>(ctx, x), at<double>(ctx, y)); }

int list_row_cmp_double_desc(void* ctx, const void* x, const void* y)
{
    const double a = at<double>(ctx, x), b = at<double>(ctx, y);
    // Swapped operands would send NaN to the end, so a pair with a NaN keeps the ascending order.
    if (std::isnan(a) || std::isnan(b)) return compare_doubles(a, b);
    return three_way(b, a);
}
