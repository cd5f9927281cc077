#include "core/eventlog.h"
#include "support/evlogring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <future>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

uint32_t word(const uint8_t* ring, uint32_t at)
{
    uint32_t v;
    std::memcpy(&v, ring + at, 4);
    return v;
}

EventLog make_log(uint8_t* ring, int level) { return EventLog{ring, 1000000000ull, level, nullptr}; }

int hook_calls = 0;
void count_hook(EventLog*, int level, int, int count) { hook_calls += level * 100 + count; }

} // namespace

TEST(EventLog, NothingIsWrittenWithoutRingOrLevel)
{
    EventLog quiet = make_log(nullptr, 0);
    EventField f[2] = {evlog_field_int('I', 5), evlog_field_text(u"abc")};
    evlog_write(&quiet, 2, 1, 2, f);
    EXPECT_EQ(f[0].type, 'I');  // the level test came first: fields untouched
    EXPECT_EQ(f[1].length, -1);
    evlog_write(nullptr, 2, 1, 2, f);

    // A level high enough but no ring: fields are prepared, nothing is stored.
    EventLog noring = make_log(nullptr, 8);
    evlog_write(&noring, 4, 1, 2, f);
    EXPECT_EQ(f[0].type, 'i');
    EXPECT_EQ(f[1].length, 3);

    // The program's log is silent until someone attaches a ring.
    EXPECT_EQ(evlog_program()->ring, nullptr);
    EXPECT_EQ(evlog_program()->level, 0);
}

TEST(EventLog, RecordLayout)
{
    EvlogTestRing ring(1u << 16, 8);
    EventField f[4] = {evlog_field_int('R', 27009), evlog_field_text(u"C:\\a\\b.txt"), evlog_field_int('e', 2),
                       evlog_field_int('T', 0)};
    evlog_write(evlog_program(), 4, 2, 4, f);
    const uint8_t* r = ring.ring() + 128;
    EXPECT_EQ(word(ring.ring(), EVLOG_NEWEST), 128u);
    EXPECT_EQ(word(ring.ring(), EVLOG_CURSOR), 184u);  // the first claim [0, 56) fell below 128
    EXPECT_EQ(r[0], 0xFF);
    EXPECT_EQ(r[1], 0xFF);
    EXPECT_EQ(r[2] | (r[3] << 8), 56);
    EXPECT_EQ(word(r, 4), 0u);
    EXPECT_EQ(r[8] | (r[9] << 8), 2);
    EXPECT_EQ(r[10], '4');
    EXPECT_EQ(std::string((const char*)r + 11, 5), std::string("RSeT\0", 5));
    EXPECT_EQ(word(r, 16), 27009u);
    EXPECT_EQ(std::u16string((const char16_t*)(r + 20), 11), std::u16string(u"C:\\a\\b.txt\0", 11));
    EXPECT_EQ(word(r, 44), 2u);
    int64_t t;
    std::memcpy(&t, r + 48, 8);
    EXPECT_EQ(t, f[3].value.i);
    EXPECT_GT(t, 116444736000000000ll);

    // 64-bit values narrow when they fit; texts are cut at their given length.
    EventField g[6] = {evlog_field_int('I', 5), evlog_field_int('I', 1ll << 40), evlog_field_int('X', -1),
                       evlog_field_text8("abcdef", 3), evlog_field_int('h', 0), evlog_field_int('t', 0)};
    evlog_write(evlog_program(), 8, 7, 6, g);
    auto recs = ring.records();
    ASSERT_EQ(recs.size(), 2u);
    const EvlogRecord& n = recs[0];
    EXPECT_EQ(n.offset, 184u);
    EXPECT_EQ(n.previous, 128u);
    EXPECT_EQ(n.level, 8);
    EXPECT_EQ(n.category, 7);
    ASSERT_EQ(n.fields.size(), 6u);
    EXPECT_EQ(n.fields[0].type, 'i');
    EXPECT_EQ(n.fields[0].i, 5);
    EXPECT_EQ(n.fields[1].type, 'I');
    EXPECT_EQ(n.fields[1].i, 1ll << 40);
    EXPECT_EQ(n.fields[2].type, 'x');
    EXPECT_EQ(n.fields[3].text8, "abc");
    EXPECT_EQ(n.fields[4].i, gettid());
    // i at 20, I at 24, x at 32, s at 36..39, h at 40, t at 44: 48 bytes.
    EXPECT_EQ(n.size, 48u);
    const uint8_t* q = ring.ring() + n.offset;
    int64_t big;
    std::memcpy(&big, q + 24, 8);
    EXPECT_EQ(big, 1ll << 40);
}

TEST(EventLog, LevelsHookAndDrops)
{
    EvlogTestRing ring(1u << 16, 4);
    evlog_program()->hook2 = count_hook;
    hook_calls = 0;
    EventField f[2] = {evlog_field_int('R', 1), evlog_field_int('c', 2)};
    evlog_write2(2, 5, f);
    evlog_write2(4, 5, f);
    evlog_write2(6, 5, f);  // above the level: dropped
    evlog_program()->hook2 = nullptr;
    EXPECT_EQ(hook_calls, 202);
    EXPECT_EQ(ring.records().size(), 2u);

    // A record above 65528 bytes is dropped.
    std::string huge(70000, 'x');
    EventField h[1] = {evlog_field_text8(huge.c_str())};
    evlog_write(evlog_program(), 2, 0, 1, h);
    EXPECT_EQ(ring.records().size(), 2u);

    // A ring whose mask does not end in 16 one bits is not written.
    alignas(8) static uint8_t small[1024];
    std::memset(small, 0, sizeof small);
    uint32_t mask = 1023;
    std::memcpy(small + EVLOG_MASK, &mask, 4);
    EventLog bad = make_log(small, 8);
    evlog_write(&bad, 2, 0, 2, f);
    EXPECT_EQ(word(small, EVLOG_CURSOR), 0u);
}

TEST(EventLog, RecordsNeverCrossTheRingEnd)
{
    EvlogTestRing ring(1u << 16, 8);
    std::string text(1000, 'y');
    std::vector<uint32_t> starts;
    for (int i = 0; i < 200; ++i) {
        EventField f[2] = {evlog_field_int('i', i), evlog_field_text8(text.c_str())};
        evlog_write(evlog_program(), 4, 1, 2, f);
        uint32_t at = word(ring.ring(), EVLOG_NEWEST);
        EvlogRecord r = ring.decode(at);
        ASSERT_EQ(r.size, 1024u);
        ASSERT_GE(at, 128u);
        ASSERT_LE(at + r.size, ring.bytes());
        ASSERT_EQ(r.fields[0].i, i);
        starts.push_back(at);
    }
    // After going round, writing resumes at the start of the record area.
    EXPECT_NE(std::find(starts.begin() + 1, starts.end(), 128u), starts.end());
}

TEST(EventLog, HalfRingRecordDoesNotStallTheWriter)
{
    // A record a little shorter than half the ring: the reservation must still
    // settle (a retry that keeps landing on the wrap would never finish).
    EvlogTestRing ring(1u << 16, 8);
    // The writes run apart, so that a writer that stalls fails the test at once.
    auto writes = std::async(std::launch::async, [&] {
        std::vector<EvlogRecord> newest;
        for (int i = 0; i < 5; ++i) {
            std::string text(32706, char('a' + i));  // 12 + 1 + 32707 -> 32720 bytes
            EventField f[1] = {evlog_field_text8(text.c_str())};
            evlog_write(evlog_program(), 4, 1, 1, f);
            newest.push_back(ring.decode(word(ring.ring(), EVLOG_NEWEST)));
        }
        return newest;
    });
    if (writes.wait_for(std::chrono::seconds(5)) != std::future_status::ready) {
        ADD_FAILURE() << "the writer does not settle";
        std::fflush(stdout);
        std::_Exit(1);  // the stalled thread cannot be stopped
    }
    const std::vector<EvlogRecord> newest = writes.get();
    for (int i = 0; i < 5; ++i) {
        const EvlogRecord& r = newest[size_t(i)];
        ASSERT_EQ(r.size, 32720u) << i;
        ASSERT_GE(r.offset, 128u);
        ASSERT_LE(r.offset + r.size, ring.bytes());
        ASSERT_EQ(r.fields.size(), 1u);
        EXPECT_EQ(r.fields[0].text8, std::string(32706, char('a' + i))) << i;
    }
}

TEST(EventLog, TwoThreadsGetDisjointLinkedRecords)
{
    EvlogTestRing ring(1u << 20, 8);
    constexpr int kEach = 3000;
    std::atomic<int> ready{0};
    auto writer = [&](int id) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (int i = 0; i < kEach; ++i) {
            EventField f[3] = {evlog_field_int('i', id), evlog_field_int('i', i), evlog_field_int('h', 0)};
            evlog_write(evlog_program(), 4, 1, 3, f);
        }
    };
    std::thread a(writer, 1), b(writer, 2);
    a.join();
    b.join();

    auto recs = ring.records();
    ASSERT_EQ(recs.size(), size_t(2 * kEach));
    int next[3] = {0, kEach - 1, kEach - 1};  // newest first: each thread counts down
    std::vector<std::pair<uint32_t, uint32_t>> spans;
    for (const EvlogRecord& r : recs) {
        int id = int(r.fields[0].i);
        ASSERT_TRUE(id == 1 || id == 2);
        EXPECT_EQ(r.fields[1].i, next[id]--);
        spans.push_back({r.offset, r.offset + r.size});
    }
    EXPECT_EQ(next[1], -1);
    EXPECT_EQ(next[2], -1);
    std::sort(spans.begin(), spans.end());
    for (size_t i = 1; i < spans.size(); ++i) ASSERT_LE(spans[i - 1].second, spans[i].first);
}
