#include "core/seqcount.h"
#include "core/seqkey.h"
#include "core/seqref.h"
#include "seqtree_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint64_t kTag = 0x74657374;
constexpr int32_t M = 0x7fffffff;
const AllocOps* ops = &mem_alloc_ops_default;

int cmp_u32(const void* key, const void* element)
{
    const uint32_t a = *static_cast<const uint32_t*>(key), b = *static_cast<const uint32_t*>(element);
    return a < b ? -1 : (a > b ? 1 : 0);
}

struct Refs {
    SeqRefTree t{};
    int32_t per = 4;
    ~Refs() { seqtree_ext_free(&t, ops, kTag); }
    void set(int32_t i, int32_t r)
    {
        int32_t o = 0;
        auto* w = static_cast<int32_t*>(seqtree_ref_at(&t, i, 4, &o));
        *w = seqtree_ref_write_word(r, o);
    }
    int32_t get(int32_t i) const
    {
        int32_t o = 0;
        const auto* w = static_cast<const int32_t*>(seqtree_ref_at(&t, i, 4, &o));
        return seqtree_ref_read_word(*w, o);
    }
    int32_t raw(int32_t i) const { return *static_cast<const int32_t*>(seqtree_ref_at(&t, i, 4, nullptr)); }
};

} // namespace

TEST(SeqRef, WordArithmetic)
{
    struct Case {
        int32_t r, offset;
    };
    const Case cases[] = {{1, 0}, {-1, 0}, {5, 5}, {-5, 5}, {M, 0}, {-M, 0}, {M, M - 1}, {1, M - 1}, {-7, 123456},
                          {0, 99}, {M - 1, 1}};
    for (const Case& c : cases) {
        const int32_t s = seqtree_ref_write_word(c.r, c.offset);
        EXPECT_EQ(seqtree_ref_read_word(s, c.offset), c.r) << c.r << " at " << c.offset;
        if (c.r) {
            EXPECT_NE(s, 0);
            EXPECT_EQ(s < 0, c.r < 0);
        } else {
            EXPECT_EQ(s, 0);
        }
    }
    // Reading a word at offset M - 1 lowers its magnitude by one; 1 becomes M.
    EXPECT_EQ(seqtree_ref_read_word(1, M - 1), M);
    EXPECT_EQ(seqtree_ref_read_word(-1, M - 1), -M);
    EXPECT_EQ(seqtree_ref_read_word(10, M - 1), 9);
    EXPECT_EQ(seqtree_ref_read_word(0, M - 1), 0);
}

TEST(SeqRef, AddingToRanges)
{
    Refs a, b;
    ASSERT_EQ(seqtree_ref_insert(&a.t, 0, 100, 4, a.per, ops, kTag), 0);
    ASSERT_EQ(seqtree_ref_insert(&b.t, 0, 100, 4, b.per, ops, kTag), 0);
    ASSERT_GE(a.t.depth, 3);
    for (int32_t i = 0; i < 100; ++i) {
        const int32_t r = i % 10 == 0 ? 0 : (i % 3 == 0 ? -i : i);
        a.set(i, r);
        b.set(i, r);
    }
    a.set(99, 1);
    b.set(99, 1);
    // The whole range: only the base moves.
    std::vector<int32_t> raw;
    for (int32_t i = 0; i < 100; ++i) raw.push_back(a.raw(i));
    seqtree_ref_add(&a.t, 0, 100, 4, M - 1);
    EXPECT_EQ(a.t.base, M - 1);
    for (int32_t i = 0; i < 100; ++i) {
        EXPECT_EQ(a.raw(i), raw[i]);
        const int32_t was = b.get(i);
        const int32_t want = was == 0 ? 0 : (was == 1 ? M : (was > 0 ? was - 1 : was + 1));
        EXPECT_EQ(a.get(i), want) << i;
    }
    seqtree_ref_add(&a.t, 0, 100, 4, 1);
    EXPECT_EQ(a.t.base, 0);
    // A range over whole leaves and parts of others equals element-by-element adds.
    seqtree_ref_add(&a.t, 3, 90, 4, -1000);
    for (int32_t i = 3; i < 93; ++i) seqtree_ref_add(&b.t, i, 1, 4, -1000);
    for (int32_t i = 0; i < 100; ++i) EXPECT_EQ(a.get(i), b.get(i)) << i;
    // Bad ranges do nothing.
    seqtree_ref_add(&a.t, 99, 2, 4, 5);
    seqtree_ref_add(&a.t, -1, 2, 4, 5);
    EXPECT_EQ(a.get(99), b.get(99));

    // Erasing across parents, so that nodes merge and the root collapses, keeps the readings.
    const int32_t depth = a.t.depth;
    seqtree_ref_erase(&a.t, 1, 97, 4, a.per, ops, kTag);
    EXPECT_LT(a.t.depth, depth);
    EXPECT_EQ(a.t.depth, 2);  // the two remaining leaves end up under one root
    EXPECT_EQ(seqcheck::check_tree(seqcheck::Kind::Ref, a.t.root, a.t.count, a.t.depth, 4, a.per).fault, "");
    EXPECT_EQ(a.get(0), b.get(0));
    EXPECT_EQ(a.get(1), b.get(98));
    EXPECT_EQ(a.get(2), b.get(99));
    int32_t off = -1;
    EXPECT_EQ(seqtree_ref_at(&a.t, 3, 4, &off), nullptr);
    EXPECT_EQ(off, a.t.base);
    seqtree_ref_add(&a.t, 0, 3, 4, 77);
    seqtree_ref_erase(&a.t, 0, 3, 4, a.per, ops, kTag);
    EXPECT_EQ(a.t.base, 0);
    EXPECT_EQ(a.t.count, 0);
    EXPECT_EQ(a.t.depth, 0);
    EXPECT_EQ(a.t.root, nullptr);
}

TEST(SeqRef, PartListLeafSize)
{
    // Two references per element, 512 elements per leaf, as the per-part range lists use.
    SeqRefTree t{};
    const int32_t n = 200000;
    ASSERT_EQ(seqtree_ref_insert(&t, 0, n, 8, 512, ops, kTag), 0);
    for (int32_t i = 0; i < n; ++i) {
        int32_t o = 0;
        auto* w = static_cast<int32_t*>(seqtree_ref_at(&t, i, 8, &o));
        w[0] = seqtree_ref_write_word(i + 1, o);
        w[1] = seqtree_ref_write_word(-(i + 1), o);
    }
    seqtree_ref_add(&t, 1000, 150000, 8, 7);
    seqtree_ref_erase(&t, 700, 148000, 8, 512, ops, kTag);
    ASSERT_EQ(t.count, n - 148000);
    EXPECT_EQ(seqcheck::check_tree(seqcheck::Kind::Ref, t.root, t.count, t.depth, 8, 512).fault, "");
    std::vector<int32_t> all(2 * t.count);
    int32_t* out = all.data();
    ASSERT_EQ(seqtree_ref_visit(&t, 0, -1, 8, seqtree_ref_decode_run, &out), 0);
    for (int32_t i = 0; i < t.count; ++i) {
        const int32_t orig = i < 700 ? i : i + 148000;
        const int32_t want = orig + 1 + (orig >= 1000 && orig < 151000 ? 7 : 0);
        ASSERT_EQ(all[2 * i], want) << i;
        ASSERT_EQ(all[2 * i + 1], -want) << i;
    }
    ASSERT_EQ(seqtree_ref_visit(&t, 100, 2000, 8, seqtree_visit_zero, nullptr), 0);
    int32_t o = 0;
    EXPECT_EQ(*static_cast<int32_t*>(seqtree_ref_at(&t, 2099, 8, &o)), 0);
    EXPECT_EQ(seqtree_ref_read_word(*static_cast<int32_t*>(seqtree_ref_at(&t, 2100, 8, &o)), o), all[4200]);
    seqtree_ext_free(&t, ops, kTag);
}

TEST(SeqRef, ResizeUnsetThenWrittenReadsBack)
{
    // A tree emptied after a shift keeps its base; the fresh leaves must still read back
    // what the caller wrote, and the elements past the caller's part are none.
    SeqRefTree t{};
    ASSERT_EQ(seqtree_ref_insert(&t, 0, 5, 8, 4, ops, kTag), 0);
    seqtree_ref_add(&t, 0, 5, 8, 11);
    seqtree_ref_erase(&t, 0, 5, 8, 4, ops, kTag);
    ASSERT_EQ(t.count, 0);
    const int32_t n = 70, unset = 61;
    ASSERT_EQ(seqtree_ref_resize_unset(&t, n, unset, 8, 4, ops, kTag), 0);
    std::vector<int32_t> refs(2 * unset);
    for (int32_t i = 0; i < unset; ++i) refs[2 * i] = i + 1, refs[2 * i + 1] = -(i + 3);
    ASSERT_EQ(seqtree_ref_write_range(&t, 0, unset, 8, refs.data()), 0);
    EXPECT_EQ(seqcheck::check_tree(seqcheck::Kind::Ref, t.root, t.count, t.depth, 8, 4).fault, "");
    seqtree_ref_add(&t, 10, 20, 8, 5);
    std::vector<int32_t> back(2 * n, -1);
    ASSERT_EQ(seqtree_ref_read_range(&t, 0, n, 8, back.data()), 0);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t d = i >= 10 && i < 30 ? 5 : 0;
        EXPECT_EQ(back[2 * i], i < unset ? i + 1 + d : 0) << i;
        EXPECT_EQ(back[2 * i + 1], i < unset ? -(i + 3 + d) : 0) << i;
    }
    seqtree_ext_free(&t, ops, kTag);
}

TEST(SeqCount, OffsetsAndRuns)
{
    SeqCountTree t{};
    ASSERT_EQ(seqtree_cnt_insert(&t, 0, 3, 4, 1024, ops, kTag), 0);
    ASSERT_EQ(seqtree_cnt_add(&t, 2, 5), 0);
    EXPECT_EQ(seqtree_cnt_find_offset(&t, 0), 2);
    EXPECT_EQ(seqtree_cnt_find_offset(&t, 3), 2);
    EXPECT_EQ(seqtree_cnt_find_offset(&t, 4), 2);
    EXPECT_EQ(seqtree_cnt_find_offset(&t, 5), -1);
    EXPECT_EQ(seqtree_cnt_find_offset(&t, -1), -1);
    int32_t s = 9, c = 9;
    EXPECT_EQ(seqtree_cnt_get(&t, 1, &s, &c), 0);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(seqtree_cnt_get(&t, 3, &s, &c), -8002);
    EXPECT_EQ(s, 0);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(seqtree_cnt_add(&t, 7, 0), 0);
    EXPECT_EQ(seqtree_cnt_add(&t, 7, 1), -8002);
    EXPECT_EQ(t.total, 5);
    seqtree_ext_free(&t, ops, kTag);

    // Deep tree: zero counts inserted anywhere keep every later start; clearing a range
    // lowers the total and every later start by its sum.
    ASSERT_EQ(seqtree_cnt_insert(&t, 0, 60, 4, 4, ops, kTag), 0);
    for (int32_t i = 0; i < 60; ++i) ASSERT_EQ(seqtree_cnt_add(&t, i, i % 4), 0);
    ASSERT_GE(t.depth, 3);
    seqtree_cnt_get(&t, 40, &s, &c);
    const int32_t start40 = s;
    ASSERT_EQ(seqtree_cnt_insert(&t, 17, 5, 4, 4, ops, kTag), 0);
    seqtree_cnt_get(&t, 45, &s, &c);
    EXPECT_EQ(s, start40);
    EXPECT_EQ(c, 0);
    const int32_t total = t.total;
    EXPECT_EQ(seqtree_cnt_visit(&t, 10, 20, seqtree_cnt_visit_clear, nullptr), 0);
    int32_t cleared = 0;
    for (int32_t i = 10; i < 30; ++i) cleared += (i < 17 ? i : (i < 22 ? 0 : i - 5)) % 4;
    EXPECT_EQ(t.total, total - cleared);
    seqtree_cnt_get(&t, 45, &s, &c);
    EXPECT_EQ(s, start40 - cleared);
    EXPECT_EQ(seqtree_cnt_visit(&t, 65, 1, seqtree_cnt_visit_clear, nullptr), -8002);
    EXPECT_EQ(seqcheck::check_tree(seqcheck::Kind::Count, t.root, t.count, t.depth, 4, 4, t.total).fault, "");
    // Erasing subtracts exactly the erased counts.
    const int32_t before = t.total;
    seqtree_cnt_get(&t, 50, &s, &c);
    const int32_t from = s;
    seqtree_cnt_get(&t, 60, &s, &c);
    seqtree_cnt_erase(&t, 50, 10, 4, 4, ops, kTag);
    EXPECT_EQ(t.total, before - (s - from));
    seqtree_ext_free(&t, ops, kTag);
    EXPECT_EQ(t.total, 0);
}

// The visitor sees each run with the offset of its leaf's first element: that start plus
// the entry before the run is the run's own start offset. A negative result stops the
// walk there, and the counts it raised so far are kept.
struct VisitLog {
    int calls = 0, stop_at = 0;
    std::vector<int32_t> run_starts, run_counts;
};

int log_and_raise(int32_t* entries, int32_t run_count, int32_t before, int32_t start, void* user)
{
    auto* log = static_cast<VisitLog*>(user);
    log->run_starts.push_back(start + before);
    log->run_counts.push_back(run_count);
    for (int32_t k = 0; k < run_count; ++k) entries[k] += k + 1;  // every count one more
    return ++log->calls == log->stop_at ? -1 : 0;
}

TEST(SeqCount, VisitorStartsAndStopOnANegativeResult)
{
    SeqCountTree t{};
    ASSERT_EQ(seqtree_cnt_insert(&t, 0, 60, 4, 4, ops, kTag), 0);
    std::vector<int32_t> starts(61, 0);
    for (int32_t i = 0; i < 60; ++i) {
        ASSERT_EQ(seqtree_cnt_add(&t, i, i % 5 + 1), 0);
        starts[size_t(i) + 1] = starts[size_t(i)] + i % 5 + 1;
    }
    ASSERT_GE(t.depth, 3);
    VisitLog all;
    EXPECT_EQ(seqtree_cnt_visit(&t, 13, 30, log_and_raise, &all), 0);
    ASSERT_GE(all.calls, 4);
    int32_t i = 13;
    for (size_t r = 0; r < all.run_starts.size(); ++r) {
        EXPECT_EQ(all.run_starts[r], starts[size_t(i)] + i - 13) << r;  // earlier runs raised already
        i += all.run_counts[r];
    }
    EXPECT_EQ(i, 43);
    EXPECT_EQ(t.total, starts[60] + 30);

    VisitLog stopped;
    stopped.stop_at = 2;
    EXPECT_EQ(seqtree_cnt_visit(&t, 13, 30, log_and_raise, &stopped), -1);
    EXPECT_EQ(stopped.calls, 2);
    const int32_t raised = stopped.run_counts[0] + stopped.run_counts[1];
    EXPECT_EQ(t.total, starts[60] + 30 + raised);
    int32_t s = 0, c = 0;
    seqtree_cnt_get(&t, 13 + raised, &s, &c);  // the first element the walk did not reach
    EXPECT_EQ(c, (13 + raised) % 5 + 2);
    seqtree_ext_free(&t, ops, kTag);
}

// A range written at once leaves every copy above it as single writes would: ranges that
// start on and between leaf and node boundaries, the whole tree, and one element.
TEST(SeqKey, WriteRangeRefreshesCopies)
{
    const int32_t n = 200;
    const struct {
        int32_t pos, count;
    } ranges[] = {{0, n}, {1, 3}, {4, 4}, {37, 50}, {64, 64}, {199, 1}, {0, 0}};
    for (const auto& r : ranges) {
        SeqKeyTree t{};
        ASSERT_EQ(seqtree_key_insert(&t, 0, n, 4, 4, ops, kTag), 0);
        std::vector<uint32_t> v(static_cast<size_t>(n));
        for (int32_t i = 0; i < n; ++i) v[size_t(i)] = uint32_t(3 * i);
        ASSERT_EQ(seqtree_key_write_range(&t, 0, n, 4, v.data()), 0);
        for (int32_t i = r.pos; i < r.pos + r.count; ++i) v[size_t(i)] = uint32_t(3 * i + 1);
        ASSERT_EQ(seqtree_key_write_range(&t, r.pos, r.count, 4, v.data() + r.pos), 0) << r.pos;
        EXPECT_EQ(seqcheck::check_tree(seqcheck::Kind::Key, t.root, t.count, t.depth, 4, 4).fault, "") << r.pos;
        for (int32_t i = 0; i < n; ++i) {
            ASSERT_EQ(*static_cast<uint32_t*>(seqtree_at(&t, i, 4)), v[size_t(i)]) << i;
            ASSERT_EQ(seqtree_key_find_index(&t, 4, &v[size_t(i)], cmp_u32), i) << i;
        }
        EXPECT_EQ(seqtree_key_write_range(&t, n - 1, 2, 4, v.data()), -8002);
        seqtree_free(&t, ops, kTag);
    }
}

TEST(SeqKey, LowerBoundAndExactSearch)
{
    for (int32_t per : {4, 16384}) {
        SeqKeyTree t{};
        const int32_t n = 200;
        ASSERT_EQ(seqtree_key_insert(&t, 0, n, 4, per, ops, kTag), 0);
        for (int32_t i = 0; i < n; ++i) {
            const uint32_t v = 10 + 2 * (i / 3);  // runs of three equal keys
            seqtree_key_set(&t, i, 4, &v);
        }
        const uint32_t below = 5, above = 1000, k20 = 20, k21 = 21;
        EXPECT_EQ(seqtree_key_lower_bound(&t, 4, &below, cmp_u32), 0);
        EXPECT_EQ(seqtree_key_lower_bound(&t, 4, &above, cmp_u32), n);
        EXPECT_EQ(seqtree_key_lower_bound(&t, 4, &k20, cmp_u32), 15);
        EXPECT_EQ(seqtree_key_lower_bound(&t, 4, &k21, cmp_u32), 18);
        EXPECT_EQ(seqtree_key_find_index(&t, 4, &below, cmp_u32), -1);
        EXPECT_EQ(seqtree_key_find_index(&t, 4, &k21, cmp_u32), -1);
        const int32_t i = seqtree_key_find_index(&t, 4, &k20, cmp_u32);
        EXPECT_GE(i, 15);
        EXPECT_LE(i, 17);
        EXPECT_NE(seqtree_key_find(&t, 4, &k20, cmp_u32, nullptr), nullptr);
        // Every leaf's first element is found at its own position.
        if (per == 4) {
            for (int32_t j = 0; j < n; j += 4) {
                const uint32_t v = *static_cast<uint32_t*>(seqtree_at(&t, j, 4));
                EXPECT_EQ(seqtree_key_lower_bound(&t, 4, &v, cmp_u32), j - j % 3) << j;
            }
        }
        // A smaller first key is found at once, and keys between it and the old first too.
        const uint32_t first = 1, between = 7;
        seqtree_key_set(&t, 0, 4, &first);
        EXPECT_EQ(seqtree_key_find_index(&t, 4, &first, cmp_u32), 0);
        EXPECT_EQ(seqtree_key_lower_bound(&t, 4, &between, cmp_u32), 1);
        EXPECT_EQ(seqtree_key_find(&t, 4, &below, cmp_u32, nullptr), nullptr);
        seqtree_key_set(&t, n, 4, &first);  // out of range: nothing
        EXPECT_EQ(seqcheck::check_tree(seqcheck::Kind::Key, t.root, t.count, t.depth, 4, per).fault, "");
        seqtree_free(&t, ops, kTag);
        EXPECT_EQ(seqtree_key_lower_bound(&t, 4, &k20, cmp_u32), 0);
        EXPECT_EQ(seqtree_key_find(&t, 4, &k20, cmp_u32, nullptr), nullptr);
    }
}

TEST(SeqRef, FillWritesPlainReferencesOnPathsWithOffsets)
{
    // A tree with offsets on the way to some leaves (and a base): fill hands out leaf
    // runs in order, and what it puts there reads back as written.
    SeqRefTree t{};
    const int32_t n = 300;
    ASSERT_EQ(seqtree_ref_insert(&t, 0, n, 8, 4, ops, kTag), 0);
    seqtree_ref_add(&t, 0, n, 8, 9);
    seqtree_ref_add(&t, 40, 100, 8, -3);
    struct Seen {
        int32_t next = 0;
        bool in_order = true;
    } seen;
    auto fill = [](int32_t* words, int32_t count, int32_t at, void* user) {
        auto* s = static_cast<Seen*>(user);
        s->in_order = s->in_order && at == s->next;
        s->next = at + count;
        for (int32_t i = 0; i < count; ++i) {
            const int32_t e = 20 + at + i;  // the element's index
            words[2 * i] = e == 77 ? 0 : e + 1;
            words[2 * i + 1] = e == 78 ? -M : -(e + 2);
        }
        return 0;
    };
    ASSERT_EQ(seqtree_ref_fill(&t, 20, 250, 8, fill, &seen), 0);
    EXPECT_TRUE(seen.in_order);
    EXPECT_EQ(seen.next, 250);
    std::vector<int32_t> back(2 * n);
    ASSERT_EQ(seqtree_ref_read_range(&t, 0, n, 8, back.data()), 0);
    for (int32_t e = 0; e < n; ++e) {
        if (e < 20 || e >= 270) {  // not filled: still none
            EXPECT_EQ(back[2 * e], 0) << e;
            continue;
        }
        EXPECT_EQ(back[2 * e], e == 77 ? 0 : e + 1) << e;
        EXPECT_EQ(back[2 * e + 1], e == 78 ? -M : -(e + 2)) << e;
    }
    // A failing fill stops the walk with its result; a bad range writes nothing.
    auto fail = [](int32_t*, int32_t, int32_t, void*) { return -7; };
    EXPECT_EQ(seqtree_ref_fill(&t, 0, n, 8, fail, nullptr), -7);
    EXPECT_EQ(seqtree_ref_fill(&t, n - 5, 10, 8, fill, &seen), -8002);
    EXPECT_EQ(seqtree_ref_fill(&t, n, 0, 8, fill, &seen), 0);
    seqtree_ext_free(&t, ops, kTag);
}
