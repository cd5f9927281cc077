// Reference signs of the orientation and in-circle determinants, computed on
// big integers: every double is scaled to an integer by a common power of two,
// so the polynomial's sign is decided without any floating-point rounding.
#pragma once
#include <cmath>
#include <cstdint>
#include <vector>

namespace exactref {

struct Big {
    int sign = 0;                // -1, 0, 1
    std::vector<uint32_t> mag;   // little-endian magnitude, no leading zero limbs

    void trim()
    {
        while (!mag.empty() && mag.back() == 0) mag.pop_back();
        if (mag.empty()) sign = 0;
    }
};

inline int cmp_mag(const Big& a, const Big& b)
{
    if (a.mag.size() != b.mag.size()) return a.mag.size() < b.mag.size() ? -1 : 1;
    for (size_t i = a.mag.size(); i-- > 0;)
        if (a.mag[i] != b.mag[i]) return a.mag[i] < b.mag[i] ? -1 : 1;
    return 0;
}

inline std::vector<uint32_t> add_mag(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    std::vector<uint32_t> r(std::max(a.size(), b.size()) + 1, 0);
    uint64_t carry = 0;
    for (size_t i = 0; i < r.size(); ++i) {
        uint64_t s = carry;
        if (i < a.size()) s += a[i];
        if (i < b.size()) s += b[i];
        r[i] = (uint32_t)s;
        carry = s >> 32;
    }
    return r;
}

// a - b with |a| >= |b|
inline std::vector<uint32_t> sub_mag(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b)
{
    std::vector<uint32_t> r(a.size(), 0);
    int64_t borrow = 0;
    for (size_t i = 0; i < a.size(); ++i) {
        int64_t s = (int64_t)a[i] - borrow - (i < b.size() ? (int64_t)b[i] : 0);
        borrow = s < 0 ? 1 : 0;
        if (s < 0) s += (int64_t)1 << 32;
        r[i] = (uint32_t)s;
    }
    return r;
}

inline Big add(const Big& a, const Big& b)
{
    if (a.sign == 0) return b;
    if (b.sign == 0) return a;
    Big r;
    if (a.sign == b.sign) {
        r.sign = a.sign;
        r.mag = add_mag(a.mag, b.mag);
    } else {
        int c = cmp_mag(a, b);
        if (c == 0) return Big{};
        if (c > 0) {
            r.sign = a.sign;
            r.mag = sub_mag(a.mag, b.mag);
        } else {
            r.sign = b.sign;
            r.mag = sub_mag(b.mag, a.mag);
        }
    }
    r.trim();
    return r;
}

inline Big neg(Big a)
{
    a.sign = -a.sign;
    return a;
}

inline Big sub(const Big& a, const Big& b) { return add(a, neg(b)); }

inline Big mul(const Big& a, const Big& b)
{
    if (a.sign == 0 || b.sign == 0) return Big{};
    Big r;
    r.sign = a.sign * b.sign;
    r.mag.assign(a.mag.size() + b.mag.size() + 1, 0);
    for (size_t i = 0; i < a.mag.size(); ++i) {
        uint64_t carry = 0;
        for (size_t j = 0; j < b.mag.size(); ++j) {
            uint64_t t = (uint64_t)a.mag[i] * b.mag[j] + r.mag[i + j] + carry;
            r.mag[i + j] = (uint32_t)t;
            carry = t >> 32;
        }
        size_t k = i + b.mag.size();
        while (carry) {
            uint64_t t = (uint64_t)r.mag[k] + carry;
            r.mag[k++] = (uint32_t)t;
            carry = t >> 32;
        }
    }
    r.trim();
    return r;
}

// The double's value times 2^-base_exp as an integer (exact when base_exp is
// at most the exponent of the double's last mantissa bit).
inline Big from_double(double v, int base_exp)
{
    Big r;
    if (v == 0) return r;
    int e;
    double m = std::frexp(std::fabs(v), &e);     // |v| = m * 2^e, m in [0.5, 1)
    uint64_t mant = (uint64_t)std::ldexp(m, 53);  // exact: 53-bit integer
    int shift = e - 53 - base_exp;                // |v| = mant * 2^(e-53)
    r.sign = v < 0 ? -1 : 1;
    r.mag = {(uint32_t)mant, (uint32_t)(mant >> 32)};
    int limbs = shift / 32, bits = shift % 32;
    std::vector<uint32_t> out(r.mag.size() + limbs + 1, 0);
    for (size_t i = 0; i < r.mag.size(); ++i) {
        uint64_t t = (uint64_t)r.mag[i] << bits;
        out[i + limbs] |= (uint32_t)t;
        out[i + limbs + 1] |= (uint32_t)(t >> 32);
    }
    r.mag = out;
    r.trim();
    return r;
}

inline int base_exponent(const std::vector<double>& vals)
{
    int base = 0;
    bool first = true;
    for (double v : vals) {
        if (v == 0) continue;
        int e;
        std::frexp(v, &e);
        if (first || e - 53 < base) base = e - 53;
        first = false;
    }
    return base;
}

// Results in the predicates' convention: -1 counter-clockwise / inside.
inline int orient(const double* a, const double* b, const double* c)
{
    int base = base_exponent({a[0], a[1], b[0], b[1], c[0], c[1]});
    Big ax = from_double(a[0], base), ay = from_double(a[1], base);
    Big bx = from_double(b[0], base), by = from_double(b[1], base);
    Big cx = from_double(c[0], base), cy = from_double(c[1], base);
    Big det = sub(mul(sub(bx, ax), sub(cy, ay)), mul(sub(by, ay), sub(cx, ax)));
    return -det.sign;
}

inline int incircle(const double* a, const double* b, const double* c, const double* d)
{
    int base = base_exponent({a[0], a[1], b[0], b[1], c[0], c[1], d[0], d[1]});
    Big dx = from_double(d[0], base), dy = from_double(d[1], base);
    Big adx = sub(from_double(a[0], base), dx), ady = sub(from_double(a[1], base), dy);
    Big bdx = sub(from_double(b[0], base), dx), bdy = sub(from_double(b[1], base), dy);
    Big cdx = sub(from_double(c[0], base), dx), cdy = sub(from_double(c[1], base), dy);
    Big la = add(mul(adx, adx), mul(ady, ady));
    Big lb = add(mul(bdx, bdx), mul(bdy, bdy));
    Big lc = add(mul(cdx, cdx), mul(cdy, cdy));
    Big det = add(add(mul(la, sub(mul(bdx, cdy), mul(cdx, bdy))),
                      mul(lb, sub(mul(cdx, ady), mul(adx, cdy)))),
                  mul(lc, sub(mul(adx, bdy), mul(bdx, ady))));
    return -det.sign;
}

}  // namespace exactref
