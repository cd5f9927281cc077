/*
 * Mixes the data in groups of four bytes, then the one to three left over, and finally stirs the
 * bits; bytes are joined low first, so alignment and byte order do not matter.
 */
#include "core/hash.h"

namespace {

inline uint32_t half16(const unsigned char* p) { return static_cast<uint32_t>(p[0] | (p[1] << 8)); }

} // namespace

uint32_t hash_superfast(const void* data, uint64_t length, uint32_t seed)
{
    if (!data || length == 0) return 0x80000000u;
    const unsigned char* p = static_cast<const unsigned char*>(data);
    // The length enters too, so chained parts generally hash differently from the same bytes in
    // one piece.
    uint32_t h = seed ^ static_cast<uint32_t>(length);
    for (uint64_t groups = length >> 2; groups; --groups, p += 4) {
        h += half16(p);
        uint32_t t = (half16(p + 2) << 11) ^ h;
        h = (h << 16) ^ t;
        h += h >> 11;
    }
    switch (length & 3) {
    case 3:
        h += half16(p);
        h ^= h << 16;
        h ^= static_cast<uint32_t>(p[2]) << 18;
        h += h >> 11;
        break;
    case 2:
        h += half16(p);
        h ^= h << 11;
        h += h >> 17;
        break;
    case 1:
        h += p[0];
        h ^= h << 10;
        h += h >> 1;
        break;
    }
    h ^= h << 3;
    h += h >> 5;
    h ^= h << 4;
    h += h >> 17;
    h ^= h << 25;
    h += h >> 6;
    // 0 becomes 2 and 1 becomes 3.
    return h < 2 ? h + 2 : h;
}
