// Binary event log: events of typed fields packed into variable-length records
// of a ring buffer, reserved without a lock and linked newest first. Records are
// addressed by 32-bit offsets from the ring's base.
#pragma once
#include <cstdint>

struct EventLog;
using EventLogHook = void (*)(EventLog* log, int level, int category, int count);

struct EventLog {
    uint8_t* ring;       // 2^k bytes (k >= 16), 8-byte aligned; null: nothing is written
    uint64_t frequency;  // counter ticks per second
    int32_t level;       // events above this level are dropped
    EventLogHook hook2;  // called before every level-2 event
};

struct EventField {
    int32_t type;    // one ASCII letter, see evlog_write
    int32_t length;  // texts: most units/bytes to take, -1 all; the writer stores the actual length
    union {
        int64_t i;
        double d;
        const void* p;
    } value;
};
static_assert(sizeof(EventField) == 16);

// Ring header offsets.
enum {
    EVLOG_MASK = 48,
    EVLOG_CURSOR = 56,
    EVLOG_NEWEST = 64,
    EVLOG_FIRST_RECORD = 128,
    EVLOG_MAX_RECORD = 65528,
};

// Field types: I X (64-bit, narrowed to i x when they fit 32 bits), T (FILETIME,
// filled), d f (double), i x R r e W c (32-bit), t (microsecond counter, filled),
// h (thread id, filled), S (UTF-16 text), s (8-bit text); others carry no value.
void evlog_write(EventLog* log, int level, int category, int count, EventField* fields);
// evlog_write on the program's log with two fields.
void evlog_write2(int level, int category, EventField* fields);
// Fills a reserved record from offset 8 on with prepared fields.
void evlog_serialize(EventLog* log, uint8_t* record, uint32_t size, int level, int category, int count,
                     const EventField* fields);

// The program's one log (no ring, level 0 unless someone attaches one).
EventLog* evlog_program();

// Field builders for callers' stack lists.
inline EventField evlog_field_int(int type, int64_t v)
{
    EventField f{type, 0, {}};
    f.value.i = v;
    return f;
}
inline EventField evlog_field_text(const char16_t* s, int32_t length = -1)
{
    EventField f{'S', length, {}};
    f.value.p = s;
    return f;
}
inline EventField evlog_field_text8(const char* s, int32_t length = -1)
{
    EventField f{'s', length, {}};
    f.value.p = s;
    return f;
}
inline EventField evlog_field_double(double v)
{
    EventField f{'d', 0, {}};
    f.value.d = v;
    return f;
}
