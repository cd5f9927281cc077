/*
 * Writes typed event records into a ring buffer that several threads can share without a lock.
 * evlog_write filters by level, prepares the fields, computes the record's size, claims space by
 * advancing an atomic cursor, fills the record and finally links it in as the newest. Each record
 * stores the offset of the one linked before it, so the log can be walked backwards from the
 * newest. Sizing and serializing walk the fields with the same layout rules and have to stay in
 * step.
 */
#include "core/eventlog.h"

#include <atomic>
#include <cstring>
#include <ctime>
#include <unistd.h>

namespace {

// Starts without a ring, so evlog_write stores nothing through it until one is attached.
EventLog program_log = {nullptr, 1000000000ull, 0, nullptr};

// The offset must be a multiple of 4, as the words are accessed atomically.
uint32_t& ring_word(uint8_t* ring, uint32_t offset) { return *reinterpret_cast<uint32_t*>(ring + offset); }

// Size and alignment of a prepared field's value.
void field_layout(const EventField& f, uint64_t* size, uint64_t* align)
{
    switch (f.type) {
    case 'I': case 'X': case 'T': case 'd': case 'f':
        *size = 8;
        *align = 8;
        return;
    case 'i': case 'x': case 't': case 'h': case 'R': case 'r': case 'e': case 'W': case 'c':
        *size = 4;
        *align = 4;
        return;
    case 'S':
        *size = 2 * (uint64_t(f.length) + 1);
        *align = 2;
        return;
    case 's':
        *size = uint64_t(f.length) + 1;
        *align = 1;
        return;
    default:
        *size = 0;
        *align = 1;
    }
}

// Needs a power of two for a: 13 rounded to 8 is (13 + 7) & ~7 = 16.
uint64_t round_up(uint64_t v, uint64_t a) { return (v + a - 1) & ~(a - 1); }

int64_t filetime_now()
{
    timespec ts;
    clock_gettime(CLOCK_REALTIME, &ts);
    // Counts steps of 100 ns from an epoch 11644473600 seconds before 1970.
    return (int64_t(ts.tv_sec) + 11644473600ll) * 10000000ll + ts.tv_nsec / 100;
}

uint32_t counter_microseconds(const EventLog* log)
{
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    // 128 bits are needed for the product below: at 20 seconds and a frequency of 1000000000 it is
    // 2e19, more than 64 bits hold.
    unsigned __int128 ticks = (unsigned __int128)ts.tv_sec * 1000000000u + (unsigned)ts.tv_nsec;
    uint64_t freq = log->frequency ? log->frequency : 1000000000ull;
    // The counter runs in nanoseconds; scale it to the log's frequency first.
    ticks = ticks * freq / 1000000000u;
    // Cut to 32 bits, the value wraps after about 71 minutes.
    return uint32_t(ticks * 1000000u / freq);
}

// Units before the terminator, at most limit of them when limit >= 0; 0 for null.
template <class Char>
int32_t text_length(const Char* s, int32_t limit)
{
    int32_t n = 0;
    while (s && (limit < 0 || n < limit) && s[n] && n < INT32_MAX) ++n;
    return n;
}

// Rewrites the caller's fields in place: the clock and thread types get their values, and a text's
// length changes from a limit to the measured count. This has to happen before field_layout sees
// the fields.
void prepare(const EventLog* log, int count, EventField* fields)
{
    for (int k = 0; k < count; ++k) {
        EventField& f = fields[k];
        switch (f.type) {
        case 'I':
        case 'X':
            // Small values shrink to the four-byte type: 5 is stored as 'i', while 4294967295 does
            // not fit a signed 32-bit integer and keeps eight bytes.
            if (f.value.i >= INT32_MIN && f.value.i <= INT32_MAX) f.type = f.type == 'I' ? 'i' : 'x';
            break;
        case 'S': f.length = text_length(static_cast<const char16_t*>(f.value.p), f.length); break;
        case 's': f.length = text_length(static_cast<const char*>(f.value.p), f.length); break;
        case 'T': f.value.i = filetime_now(); break;
        case 't': f.value.i = counter_microseconds(log); break;
        case 'h': f.value.i = (int64_t)gettid(); break;
        default: break;
        }
    }
}

} // namespace

EventLog* evlog_program() { return &program_log; }

// Fills the record from byte 8 on: category, level digit, one type letter per field, a zero, then
// the aligned values. The first eight bytes belong to evlog_write, and the fields must already be
// prepared.
void evlog_serialize(EventLog* log, uint8_t* record, uint32_t size, int level, int category, int count,
                     const EventField* fields)
{
    uint16_t cat = uint16_t(category);
    std::memcpy(record + 8, &cat, 2);
    record[10] = uint8_t('0' + level);
    for (int k = 0; k < count; ++k) record[11 + k] = uint8_t(fields[k].type);
    record[11 + count] = 0;
    uint64_t at = 12 + uint64_t(count);
    for (int k = 0; k < count; ++k) {
        const EventField& f = fields[k];
        uint64_t fsize, align;
        field_layout(f, &fsize, &align);
        // Alignment counts from the record's start. With an 'i' and an 'I', at begins at 14, the
        // values go to 16 and 24, and the record ends at 32.
        at = round_up(at, align);
        if (at + fsize > size) return;  // never past the reserved record
        uint8_t* dst = record + at;
        // A type without a layout writes no value, though its letter stays in the type list.
        switch (fsize == 0 ? 0 : f.type) {
        case 0: break;
        case 'S': {
            const char16_t* s = static_cast<const char16_t*>(f.value.p);
            if (f.length > 0) std::memcpy(dst, s, 2 * size_t(f.length));
            std::memset(dst + 2 * size_t(f.length), 0, 2);
            break;
        }
        case 's': {
            const char* s = static_cast<const char*>(f.value.p);
            if (f.length > 0) std::memcpy(dst, s, size_t(f.length));
            dst[f.length] = 0;
            break;
        }
        default:
            if (fsize == 8) {
                std::memcpy(dst, &f.value, 8);
            } else {
                int32_t v = int32_t(f.value.i);
                std::memcpy(dst, &v, 4);
            }
        }
        at += fsize;
    }
    // Clears the padding at the end, which would otherwise show bytes of an older record.
    if (at < size) std::memset(record + at, 0, size - at);
}

void evlog_write(EventLog* log, int level, int category, int count, EventField* fields)
{
    if (!log || level > log->level) return;
    // The hook runs before the ring is looked at, so it sees level 2 events even when nothing is
    // stored.
    if (level == 2 && log->hook2) log->hook2(log, level, category, count);
    if (count < 0 || (count > 0 && !fields)) return;
    prepare(log, count, fields);

    uint64_t size = 12 + uint64_t(count);
    // Repeats the layout walk of evlog_serialize; a size computed differently would make that
    // function stop early.
    for (int k = 0; k < count; ++k) {
        uint64_t fsize, align;
        field_layout(fields[k], &fsize, &align);
        size = round_up(size, align) + fsize;
    }
    size = round_up(size, 8);

    uint8_t* ring = log->ring;
    if (!ring) return;
    uint32_t mask = std::atomic_ref<uint32_t>(ring_word(ring, EVLOG_MASK)).load(std::memory_order_relaxed);
    // The low 16 bits of the mask must be set, so a ring has at least 65536 bytes. The record must
    // also fit between the ring's header and its end, or the loop below could not place it.
    if ((mask & 0xFFFF) != 0xFFFF || size > EVLOG_MAX_RECORD || size > uint64_t(mask) + 1 - EVLOG_FIRST_RECORD)
        return;

    std::atomic_ref<uint32_t> cursor(ring_word(ring, EVLOG_CURSOR));
    uint32_t ring_size_minus1 = mask;
    uint32_t amount = uint32_t(size);
    uint32_t start;
    for (;;) {
        // fetch_add gives each writer its own stretch. c is the end of the claim and the record
        // takes its last size bytes, so a larger amount skips the bytes in front.
        uint32_t c = cursor.fetch_add(amount, std::memory_order_relaxed) + amount;
        start = (c - uint32_t(size)) & mask;
        uint32_t end = c & mask;
        // Rejects a record that would touch the header words or wrap. With mask 0xFFFF, a cursor
        // at 65520 and size 32, start is 65520 and end is 16, so the claim is given up.
        if (start >= EVLOG_FIRST_RECORD && start < end) break;
        // Abandon these bytes. The next claim is sized so that, unless another
        // writer moves the cursor meanwhile, the record lands where it fits:
        // right after this claim, or else at the start of the record area.
        uint32_t next = end;
        if (next >= EVLOG_FIRST_RECORD && uint64_t(next) + size <= uint64_t(ring_size_minus1) + 1)
            amount = uint32_t(size);
        else if (next < EVLOG_FIRST_RECORD)
            amount = uint32_t(size) + (EVLOG_FIRST_RECORD - next);
        else
            amount = uint32_t(size) + (ring_size_minus1 + 1 - next) + EVLOG_FIRST_RECORD;
    }

    uint8_t* record = ring + start;
    uint16_t mark = 0xFFFF, rsize = uint16_t(size);
    uint32_t prev = 0;
    std::memcpy(record, &mark, 2);
    std::memcpy(record + 2, &rsize, 2);
    std::memcpy(record + 4, &prev, 4);
    evlog_serialize(log, record, uint32_t(size), level, category, count, fields);

    std::atomic_ref<uint32_t> newest(ring_word(ring, EVLOG_NEWEST));
    std::atomic_ref<uint32_t> link(ring_word(ring, start + 4));
    uint32_t seen = newest.load(std::memory_order_relaxed);
    // Linking comes last, and the release order makes the record's contents visible to a reader
    // that acquires the new offset. If another writer got in first, seen holds its offset and the
    // link is stored again before the retry.
    do {
        link.store(seen, std::memory_order_relaxed);
    } while (!newest.compare_exchange_weak(seen, start, std::memory_order_release, std::memory_order_relaxed));
}

void evlog_write2(int level, int category, EventField* fields) { evlog_write(&program_log, level, category, 2, fields); }
