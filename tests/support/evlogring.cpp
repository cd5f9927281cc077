/*
 * Swaps a zeroed buffer into an event log and reads back what was written there. The constructor
 * keeps the log's own ring and level, and the destructor puts both back before freeing the buffer,
 * so the log must outlive the object. records() starts from the offset stored at EVLOG_NEWEST and
 * follows the previous links through decode(), where a size of 0 ends the walk.
 */
#include "support/evlogring.h"

#include <cstdlib>
#include <cstring>

int64_t EvlogRecord::message() const
{
    for (const EvlogValue& v : fields)
        if (v.type == 'R' || v.type == 'r') return v.i;
    return 0;
}

EvlogTestRing::EvlogTestRing(uint32_t bytes, int level, EventLog* log)
    : log_(log), old_ring_(log->ring), old_level_(log->level), bytes_(bytes)
{
    ring_ = static_cast<uint8_t*>(std::aligned_alloc(64, bytes));
    std::memset(ring_, 0, bytes);
    // Works as a mask only when bytes is a power of two: 65536 gives 0xFFFF.
    uint32_t mask = bytes - 1;
    std::memcpy(ring_ + EVLOG_MASK, &mask, 4);
    log_->ring = ring_;
    log_->level = level;
}

EvlogTestRing::~EvlogTestRing()
{
    log_->ring = old_ring_;
    log_->level = old_level_;
    std::free(ring_);
}

namespace {

template <class T>
T get(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

} // namespace

EvlogRecord EvlogTestRing::decode(uint32_t offset) const
{
    EvlogRecord r;
    if (offset < EVLOG_FIRST_RECORD || offset % 8 || offset + 16 > bytes_) return r;
    const uint8_t* p = ring_ + offset;
    uint16_t size = get<uint16_t>(p + 2);
    if (get<uint16_t>(p) != 0xFFFF || size % 8 || size < 16 || offset + size > bytes_) return r;
    r.offset = offset;
    r.size = size;
    r.previous = get<uint32_t>(p + 4);
    r.category = get<uint16_t>(p + 8);
    r.level = p[10] - '0';
    size_t n = 0;
    while (11 + n < size && p[11 + n]) ++n;
    // The type letters start at byte 11 and end with a zero; the values follow it. With two
    // letters at is 14, and a leading 'i' then aligns to 16.
    size_t at = 12 + n;
    for (size_t k = 0; k < n; ++k) {
        EvlogValue v;
        v.type = char(p[11 + k]);
        switch (v.type) {
        case 'I': case 'X': case 'T': case 'd': case 'f':
            at = (at + 7) & ~size_t(7);
            // The same eight bytes are read both ways; the type letter tells the caller which one
            // counts.
            v.i = get<int64_t>(p + at);
            v.d = get<double>(p + at);
            at += 8;
            break;
        case 'i': case 'x': case 't': case 'h': case 'R': case 'r': case 'e': case 'W': case 'c':
            at = (at + 3) & ~size_t(3);
            v.i = get<int32_t>(p + at);
            at += 4;
            break;
        case 'S':
            at = (at + 1) & ~size_t(1);
            while (at + 2 <= size && get<char16_t>(p + at)) {
                v.text += get<char16_t>(p + at);
                at += 2;
            }
            at += 2;
            break;
        case 's':
            while (at < size && p[at]) v.text8 += char(p[at++]);
            at += 1;
            break;
        default:
            break;
        }
        r.fields.push_back(v);
    }
    return r;
}

std::vector<EvlogRecord> EvlogTestRing::records() const
{
    std::vector<EvlogRecord> out;
    uint32_t at = get<uint32_t>(ring_ + EVLOG_NEWEST);
    // A record takes at least 16 bytes, so a 65536-byte ring holds at most 4096; the bound ends
    // the walk even if the links form a circle.
    while (at && out.size() < bytes_ / 16) {
        EvlogRecord r = decode(at);
        if (r.size == 0) break;
        out.push_back(r);
        at = r.previous;
    }
    return out;
}
