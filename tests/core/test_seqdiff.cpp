// Randomised comparison of the four tree sequence variants against a plain vector model,
// checking the structure after every step.
#include "core/seqcount.h"
#include "core/seqkey.h"
#include "core/seqref.h"
#include "core/seqtree.h"
#include "seqtree_check.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <random>
#include <vector>

namespace {

constexpr uint64_t kTag = 0x74657374;
// Largest magnitude of a reference word in the model, and the modulus its magnitudes wrap by. It
// is 64 bits wide so that the sums in model_ref_add cannot overflow.
constexpr int64_t M = 0x7fffffff;
const AllocOps* ops = &mem_alloc_ops_default;

using Elem = std::array<int32_t, 2>;
using Model = std::vector<Elem>;

// Moves the magnitude of r by d within 1..M and keeps its sign; zero stays zero. The magnitude is
// shifted down to 0..M-1 for the modulo and back up afterwards, so it can never land on zero: M
// plus 1 gives 1, 1 minus 1 gives M, and -5 plus 2 gives -7. The double modulo makes a negative d
// non-negative first, because % keeps the sign of its left operand.
int32_t model_ref_add(int32_t r, int64_t d)
{
    if (r == 0) return 0;
    const int64_t dm = ((d % M) + M) % M;
    const int64_t mag = (std::abs(static_cast<int64_t>(r)) - 1 + dm) % M + 1;
    return static_cast<int32_t>(r < 0 ? -mag : mag);
}

// Gives the plain tree the interface that the templated runs below expect; KeyV, CountV and RefV
// do the same for their trees. The member per has no initialiser, so a run must set it before its
// first operation and leave it alone afterwards, since it is passed to each insert, erase and
// check. The destructor frees with the same ops and tag that the operations use.
struct PlainV {
    static constexpr seqcheck::Kind kind = seqcheck::Kind::Plain;
    static constexpr uint64_t size = 8;
    SeqTree t{};
    int32_t per;
    ~PlainV() { seqtree_free(&t, ops, kTag); }
    int32_t count() const { return t.count; }
    int insert(int32_t pos, int32_t n) { return seqtree_insert(&t, pos, n, size, per, ops, kTag); }
    void erase(int32_t pos, int32_t n) { seqtree_erase(&t, pos, n, size, per, ops, kTag); }
    int resize(int32_t n) { return seqtree_resize(&t, n, size, per, ops, kTag); }
    void shift_insert(int32_t pos, int32_t n) { seqtree_shift_insert(&t, pos, n, size, per, ops, kTag); }
    void shift_remove(int32_t pos, int32_t n) { seqtree_shift_remove(&t, pos, n, size, per, ops, kTag); }
    void write(int32_t i, Elem v) { std::memcpy(seqtree_at(&t, i, size), v.data(), size); }
    Elem read(int32_t i) const
    {
        Elem v;
        std::memcpy(v.data(), seqtree_at(&t, i, size), size);
        return v;
    }
    seqcheck::Walk check() const { return seqcheck::check_tree(kind, t.root, t.count, t.depth, size, per); }
    Elem random_value(std::mt19937& rng) const { return {static_cast<int32_t>(rng()), static_cast<int32_t>(rng())}; }
    // Nothing beyond the shared operations to try here, so a step that lands on extra just repeats
    // the checks.
    void extra(std::mt19937&, Model&) {}
    void queries(std::mt19937&, const Model&) {}
    int insert_from(int32_t pos, const Model& v)
    {
        return seqtree_insert_from(&t, pos, int32_t(v.size()), v.data(), size, per, ops, kTag);
    }
    int write_range(int32_t pos, const Model& v) { return seqtree_write_range(&t, pos, int32_t(v.size()), size, v.data()); }
    int read_range(int32_t pos, Model& out) const { return seqtree_read_range(&t, pos, int32_t(out.size()), size, out.data()); }
    // Keeps run_bulk_differential compiling for trees without references; such a step changes
    // nothing in either twin.
    void add_refs(int32_t, int32_t, int32_t) {}
};

// Compares instead of subtracting, because an unsigned difference can have the wrong sign as an
// int: 0 - 0x80000001 wraps to 0x7fffffff, which would call the smaller key the larger one.
int cmp_key(const void* key, const void* element)
{
    const uint32_t a = *static_cast<const uint32_t*>(key), b = *static_cast<const uint32_t*>(element);
    return a < b ? -1 : (a > b ? 1 : 0);
}

// Adapter for the keyed tree. Its elements are a single 4-byte key, so read and random_value set
// the second word of Elem to 0 to let whole elements compare equal with the model. The shared
// steps insert zeros and write random keys at random places, which breaks the order; the keyed
// searches therefore run only while sorted(m) holds.
struct KeyV {
    static constexpr seqcheck::Kind kind = seqcheck::Kind::Key;
    static constexpr uint64_t size = 4;
    SeqKeyTree t{};
    int32_t per;
    ~KeyV() { seqtree_free(&t, ops, kTag); }
    int32_t count() const { return t.count; }
    int insert(int32_t pos, int32_t n) { return seqtree_key_insert(&t, pos, n, size, per, ops, kTag); }
    void erase(int32_t pos, int32_t n) { seqtree_key_erase(&t, pos, n, size, per, ops, kTag); }
    int resize(int32_t n) { return seqtree_key_resize(&t, n, size, per, ops, kTag); }
    void shift_insert(int32_t pos, int32_t n) { seqtree_key_shift_insert(&t, pos, n, size, per, ops, kTag); }
    void shift_remove(int32_t pos, int32_t n) { seqtree_key_shift_remove(&t, pos, n, size, per, ops, kTag); }
    void write(int32_t i, Elem v) { seqtree_key_set(&t, i, size, &v[0]); }
    Elem read(int32_t i) const { return {*static_cast<const int32_t*>(seqtree_at(&t, i, size)), 0}; }
    seqcheck::Walk check() const { return seqcheck::check_tree(kind, t.root, t.count, t.depth, size, per); }
    Elem random_value(std::mt19937& rng) const { return {static_cast<int32_t>(rng() % 1000), 0}; }
    static bool sorted(const Model& m)
    {
        return std::is_sorted(m.begin(), m.end(), [](const Elem& a, const Elem& b) { return uint32_t(a[0]) < uint32_t(b[0]); });
    }
    // Keyed inserts, and now and then a rewrite that puts the sequence back in order.
    void extra(std::mt19937& rng, Model& m)
    {
        // The rewrite sorts the model and then sets each key in the tree one by one, which brings
        // an unordered sequence back to where keyed inserts and searches apply. The indexes match
        // because the step before ended with equal counts.
        if (rng() % 3 == 0 && !sorted(m)) {
            std::sort(m.begin(), m.end(), [](const Elem& a, const Elem& b) { return uint32_t(a[0]) < uint32_t(b[0]); });
            for (int32_t i = 0; i < count(); ++i) write(i, m[i]);
            return;
        }
        if (!sorted(m)) return;
        const Elem v = random_value(rng);
        // The lower bound is the first position whose key is not less than v, so inserting there
        // keeps the order: 5 into 2, 5, 9 goes to position 1. The insert opens a zero element, and
        // the order holds again only once the write has filled it.
        const int32_t pos = seqtree_key_lower_bound(&t, size, &v[0], cmp_key);
        ASSERT_EQ(insert(pos, 1), 0);
        write(pos, v);
        m.insert(m.begin() + pos, v);
    }
    void queries(std::mt19937& rng, const Model& m)
    {
        if (!sorted(m)) return;
        for (int q = 0; q < 4; ++q) {
            // Stored random keys are at most 999, so 1000 and 1001 test a search that runs past
            // the last element.
            const uint32_t key = rng() % 1002;
            const auto lb = std::lower_bound(m.begin(), m.end(), key, [](const Elem& e, uint32_t k) { return uint32_t(e[0]) < k; });
            ASSERT_EQ(seqtree_key_lower_bound(&t, size, &key, cmp_key), lb - m.begin()) << key;
            // Starts at a value that neither a hit nor a miss may leave behind, so a find that
            // does not set the index is noticed. With duplicate keys the find may report a
            // different one than the lower bound, hence the checks on the key at idx and on the
            // address instead of on the position.
            int32_t idx = -2;
            const void* found = seqtree_key_find(&t, size, &key, cmp_key, &idx);
            const bool present = lb != m.end() && uint32_t((*lb)[0]) == key;
            ASSERT_EQ(found != nullptr, present) << key;
            if (present) {
                ASSERT_EQ(uint32_t(m[idx][0]), key);
                ASSERT_EQ(found, seqtree_at(&t, idx, size));
            } else {
                ASSERT_EQ(idx, -1);
            }
        }
    }
};

// Visitor that raises each count in the run by one. The entries are running totals, so entry k
// grows by k + 1: counts 3, 1, 2 held as 3, 4, 6 become 4, 6, 9, which reads back as 4, 2, 3.
// Adding 1 to each entry would raise the first count alone.
int add_one_each(int32_t* entries, int32_t run_count, int32_t, int32_t, void*)
{
    for (int32_t k = 0; k < run_count; ++k) entries[k] += k + 1;
    return 0;
}

// Adapter for the count tree, where an element is a count and its start is the sum of the counts
// before it. The value sits in the first word of Elem and the second stays 0. The check also
// receives t.total, so the stored sum is verified together with the structure.
struct CountV {
    static constexpr seqcheck::Kind kind = seqcheck::Kind::Count;
    static constexpr uint64_t size = 4;
    SeqCountTree t{};
    int32_t per;
    ~CountV() { seqtree_ext_free(&t, ops, kTag); }
    int32_t count() const { return t.count; }
    int insert(int32_t pos, int32_t n) { return seqtree_cnt_insert(&t, pos, n, size, per, ops, kTag); }
    void erase(int32_t pos, int32_t n) { seqtree_cnt_erase(&t, pos, n, size, per, ops, kTag); }
    int resize(int32_t n) { return seqtree_cnt_resize(&t, n, per, ops, kTag); }
    void shift_insert(int32_t pos, int32_t n) { seqtree_cnt_shift_insert(&t, pos, n, per, ops, kTag); }
    void shift_remove(int32_t pos, int32_t n) { seqtree_cnt_shift_remove(&t, pos, n, per, ops, kTag); }
    Elem read(int32_t i) const
    {
        int32_t s = 0, c = 0;
        // EXPECT and not ASSERT, because a fatal assertion returns without a value and so does not
        // compile in a function that returns one.
        EXPECT_EQ(seqtree_cnt_get(&t, i, &s, &c), 0);
        return {c, 0};
    }
    // Counts are changed by a difference, so the current value is read first: going from 5 to 2
    // adds -3.
    void write(int32_t i, Elem v) { ASSERT_EQ(seqtree_cnt_add(&t, i, v[0] - read(i)[0]), 0); }
    // Packs the counts next to each other, since Elem is 8 bytes apart while the bulk calls take
    // plain 4-byte counts. The callers use the returned temporary inside a single expression,
    // which keeps its data alive until the call has returned.
    static std::vector<int32_t> firsts(const Model& v)
    {
        std::vector<int32_t> c;
        for (const Elem& e : v) c.push_back(e[0]);
        return c;
    }
    int insert_from(int32_t pos, const Model& v)
    {
        return seqtree_cnt_insert_from(&t, pos, int32_t(v.size()), firsts(v).data(), per, ops, kTag);
    }
    int write_range(int32_t pos, const Model& v) { return seqtree_cnt_write_range(&t, pos, int32_t(v.size()), firsts(v).data()); }
    int read_range(int32_t pos, Model& out) const
    {
        std::vector<int32_t> c(out.size());
        const int rc = seqtree_cnt_read_range(&t, pos, int32_t(out.size()), c.data());
        for (size_t i = 0; i < out.size(); ++i) out[i] = {c[i], 0};
        return rc;
    }
    void add_refs(int32_t, int32_t, int32_t) {}
    seqcheck::Walk check() const { return seqcheck::check_tree(kind, t.root, t.count, t.depth, size, per, t.total); }
    // About a third of the counts are zero. Such elements share their start with the next one, and
    // the offset search has to step over them.
    Elem random_value(std::mt19937& rng) const { return {static_cast<int32_t>(rng() % 4 == 0 ? 0 : rng() % 9), 0}; }
    void extra(std::mt19937& rng, Model& m)
    {
        if (m.empty()) return;
        const int32_t pos = static_cast<int32_t>(rng() % m.size());
        const int32_t n = static_cast<int32_t>(1 + rng() % (m.size() - pos));
        if (rng() % 2) {
            ASSERT_EQ(seqtree_cnt_visit(&t, pos, n, seqtree_cnt_visit_clear, nullptr), 0);
            for (int32_t i = pos; i < pos + n; ++i) m[i][0] = 0;
        } else {
            ASSERT_EQ(seqtree_cnt_visit(&t, pos, n, add_one_each, nullptr), 0);
            for (int32_t i = pos; i < pos + n; ++i) m[i][0] += 1;
        }
    }
    // Rebuilds each start by summing the model. With counts 2, 0, 3 the starts are 0, 2, 2 and the
    // total is 5. Offset 2 must find the third element, because the empty second one covers no
    // offset, and offset 5 lies past the end and gives -1. The first query takes the last valid
    // offset, here 4; the others are random.
    void queries(std::mt19937& rng, const Model& m)
    {
        int32_t start = 0;
        for (size_t i = 0; i < m.size(); ++i) {
            int32_t s = -1, c = -1;
            ASSERT_EQ(seqtree_cnt_get(&t, static_cast<int32_t>(i), &s, &c), 0);
            ASSERT_EQ(s, start) << i;
            start += m[i][0];
        }
        ASSERT_EQ(t.total, start);
        ASSERT_EQ(seqtree_cnt_find_offset(&t, start), -1);
        if (start == 0) return;
        for (int q = 0; q < 3; ++q) {
            const int32_t off = q == 0 ? start - 1 : static_cast<int32_t>(rng() % start);
            const int32_t i = seqtree_cnt_find_offset(&t, off);
            ASSERT_GE(i, 0);
            int32_t s = 0, c = 0;
            seqtree_cnt_get(&t, i, &s, &c);
            ASSERT_TRUE(s <= off && off < s + c) << off;
        }
    }
};

// Adapter for the reference tree, with two reference words to an element. A stored word is
// relative to an offset that seqtree_ref_at reports for its position, so read and write must both
// convert with that offset. Copying raw words would give wrong values wherever the offset is not
// zero.
struct RefV {
    static constexpr seqcheck::Kind kind = seqcheck::Kind::Ref;
    static constexpr uint64_t size = 8;
    SeqRefTree t{};
    int32_t per;
    ~RefV() { seqtree_ext_free(&t, ops, kTag); }
    int32_t count() const { return t.count; }
    int insert(int32_t pos, int32_t n) { return seqtree_ref_insert(&t, pos, n, size, per, ops, kTag); }
    void erase(int32_t pos, int32_t n) { seqtree_ref_erase(&t, pos, n, size, per, ops, kTag); }
    int resize(int32_t n) { return seqtree_ref_resize(&t, n, size, per, ops, kTag); }
    void shift_insert(int32_t pos, int32_t n) { seqtree_ref_shift_insert(&t, pos, n, size, per, ops, kTag); }
    void shift_remove(int32_t pos, int32_t n) { seqtree_ref_shift_remove(&t, pos, n, size, per, ops, kTag); }
    void write(int32_t i, Elem v)
    {
        int32_t o = 0;
        auto* w = static_cast<int32_t*>(seqtree_ref_at(&t, i, size, &o));
        for (int k = 0; k < 2; ++k) w[k] = seqtree_ref_write_word(v[k], o);
    }
    Elem read(int32_t i) const
    {
        int32_t o = 0;
        const auto* w = static_cast<const int32_t*>(seqtree_ref_at(&t, i, size, &o));
        return {seqtree_ref_read_word(w[0], o), seqtree_ref_read_word(w[1], o)};
    }
    int insert_from(int32_t pos, const Model& v)
    {
        // Indexing an empty vector is undefined, so an empty range passes a null pointer with a
        // count of zero.
        return seqtree_ref_insert_from(&t, pos, int32_t(v.size()), v.empty() ? nullptr : &v[0][0], size, per, ops, kTag);
    }
    int write_range(int32_t pos, const Model& v)
    {
        return seqtree_ref_write_range(&t, pos, int32_t(v.size()), size, v.empty() ? nullptr : &v[0][0]);
    }
    int read_range(int32_t pos, Model& out) const
    {
        return seqtree_ref_read_range(&t, pos, int32_t(out.size()), size, out.empty() ? nullptr : &out[0][0]);
    }
    void add_refs(int32_t pos, int32_t n, int32_t d) { seqtree_ref_add(&t, pos, n, size, d); }
    seqcheck::Walk check() const { return seqcheck::check_tree(kind, t.root, t.count, t.depth, size, per); }
    // Mixes zeros, which no addition may move, the extremes M and -M, which wrap on a small
    // addition, small positive values and arbitrary ones of either sign. The smallest 32-bit
    // integer is never produced, as its magnitude is M + 1 and lies outside the range.
    Elem random_value(std::mt19937& rng) const
    {
        auto one = [&]() -> int32_t {
            switch (rng() % 5) {
            case 0: return 0;
            case 1: return rng() % 2 ? static_cast<int32_t>(M) : -static_cast<int32_t>(M);
            case 2: return static_cast<int32_t>(1 + rng() % 50);
            default: return static_cast<int32_t>(1 + rng() % M) * (rng() % 2 ? 1 : -1);
            }
        };
        return {one(), one()};
    }
    void extra(std::mt19937& rng, Model& m)
    {
        if (m.empty()) return;
        const int32_t pos = static_cast<int32_t>(rng() % m.size());
        const int32_t n = rng() % 4 == 0 ? static_cast<int32_t>(m.size()) - pos : static_cast<int32_t>(1 + rng() % (m.size() - pos));
        // Adding M - 1 has the same effect as adding -1, because magnitudes wrap modulo M; the
        // result must not depend on which form is used. The random entries cover large steps in
        // both directions.
        const int32_t choices[] = {1, -1, static_cast<int32_t>(M - 1), static_cast<int32_t>(rng()), -static_cast<int32_t>(rng() % M)};
        const int32_t d = choices[rng() % 5];
        // One addition in five covers the whole tree, whatever pos and n were drawn.
        if (rng() % 5 == 0) {
            seqtree_ref_add(&t, 0, static_cast<int32_t>(m.size()), size, d);
            for (auto& e : m) e = {model_ref_add(e[0], d), model_ref_add(e[1], d)};
        } else {
            seqtree_ref_add(&t, pos, n, size, d);
            for (int32_t i = pos; i < pos + n; ++i) m[i] = {model_ref_add(m[i][0], d), model_ref_add(m[i][1], d)};
        }
    }
    void queries(std::mt19937&, const Model& m)
    {
        // The extra word keeps data() pointing at real storage when the model is empty. The
        // visitor moves out forward as it decodes, so its final position shows whether exactly two
        // words per element were written.
        std::vector<int32_t> all(m.size() * 2 + 1, 12345);
        int32_t* out = all.data();
        if (!m.empty()) {
            ASSERT_EQ(seqtree_ref_visit(&t, 0, -1, size, seqtree_ref_decode_run, &out), 0);
        }
        ASSERT_EQ(out, all.data() + m.size() * 2);
        for (size_t i = 0; i < m.size(); ++i) {
            ASSERT_EQ(all[2 * i], m[i][0]) << i;
            ASSERT_EQ(all[2 * i + 1], m[i][1]) << i;
        }
    }
};

// Applies the same random operation to a tree and to its model, then compares count, structure and
// each element before the next step. The seed is fixed and traced, so a failure can be repeated.
// Draws from rng must keep their order, because one added or removed draw changes all later steps
// of the run.
template <class V>
void run_differential(int32_t per, uint32_t seed, int steps)
{
    SCOPED_TRACE(testing::Message() << "per_leaf " << per << " seed " << seed);
    std::mt19937 rng(seed);
    V v;
    v.per = per;
    Model m;
    // Mostly 1 to 5 elements, which stay within a leaf or its neighbours, and one time in eight up
    // to 60, which spans many leaves at the sizes used here.
    auto random_n = [&]() -> int32_t { return rng() % 8 == 0 ? static_cast<int32_t>(1 + rng() % 60) : static_cast<int32_t>(1 + rng() % 5); };
    for (int step = 0; step < steps; ++step) {
        const int32_t c = static_cast<int32_t>(m.size());
        // The position may equal the count, which appends on insert. The + 1 also keeps the modulo
        // defined for an empty tree.
        const int32_t pos = static_cast<int32_t>(rng() % (c + 1));
        const unsigned op = rng() % 10;
        const bool crowded = c > 300;
        if (op <= 1 && !crowded) {
            const int32_t n = random_n();
            ASSERT_EQ(v.insert(pos, n), 0);
            // New elements are expected to read as zero in each variant.
            m.insert(m.begin() + pos, n, Elem{0, 0});
        } else if (op <= 3 || (crowded && op <= 5)) {
            const int32_t n = random_n();
            v.erase(pos, n);  // past the end: nothing
            if (pos + n <= c) m.erase(m.begin() + pos, m.begin() + pos + n);
        } else if (op == 4) {
            // Changes the size by -20 to 20 and stops at zero, so small trees are often emptied
            // and grown again.
            const int32_t n = std::max(0, c + static_cast<int32_t>(rng() % 41) - (crowded ? 40 : 20));
            ASSERT_EQ(v.resize(n), 0);
            m.resize(n, Elem{0, 0});
        } else if (op == 5) {
            const int32_t n = random_n();
            v.shift_insert(pos, n);
            // A shift keeps the count: zeros open at pos and the tail falls off the end. With 10
            // elements, pos 8 and n 5, k is 2, the model grows to 12 and is cut back to 10.
            const int32_t k = std::min(n, c - pos);
            m.insert(m.begin() + pos, k, Elem{0, 0});
            m.resize(c);
        } else if (op == 6) {
            const int32_t n = random_n();
            v.shift_remove(pos, n);
            // A range that reaches past the end must change nothing; otherwise the gap closes and
            // zeros fill the end, again with the count unchanged.
            if (pos + n <= c) {
                m.erase(m.begin() + pos, m.begin() + pos + n);
                m.resize(c, Elem{0, 0});
            }
        } else if (op == 7 && c > 0) {
            for (int k = 0; k < 3; ++k) {
                const int32_t i = static_cast<int32_t>(rng() % c);
                const Elem e = v.random_value(rng);
                v.write(i, e);
                m[i] = e;
            }
        } else {
            v.extra(rng, m);
        }
        // A fatal assertion inside a helper returns from that helper alone, so the run has to stop
        // itself here.
        if (testing::Test::HasFatalFailure()) return;
        // The counts must agree before the element loop, which indexes the model by the count of
        // the tree.
        ASSERT_EQ(v.count(), static_cast<int32_t>(m.size())) << "step " << step;
        const auto w = v.check();
        ASSERT_EQ(w.fault, "") << "step " << step;
        for (int32_t i = 0; i < v.count(); ++i) ASSERT_EQ(v.read(i), m[i]) << "step " << step << " element " << i;
        v.queries(rng, m);
        if (testing::Test::HasFatalFailure()) return;
    }
}

// Reads through the element accessor, so two trees with different leaves but the same values
// compare equal. Depth and structure need their own checks.
template <class V>
Model contents(const V& v)
{
    Model m;
    for (int32_t i = 0; i < v.count(); ++i) m.push_back(v.read(i));
    return m;
}

template <class V>
void fill_random(V& v, std::mt19937& rng, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        ASSERT_EQ(v.insert(v.count(), 1), 0);
        v.write(v.count() - 1, v.random_value(rng));
    }
}

// Runs insert with each allocation failing in turn: every failed run must leave the
// tree as it was (contents, count, depth, structure). Returns the number of runs.
template <class V, class Insert>
long fail_each_insert(V& v, Insert insert)
{
    const Model before = contents(v);
    const int32_t count = v.count(), depth = v.t.depth;
    // The snapshot dates from before the first run, so each failed run is held against the
    // original state and damage cannot build up unseen. A run whose insert succeeds skips the
    // checks and leaves its elements in the tree, which the callers rely on.
    return fail_each_allocation([&](long) {
        if (insert() == 0) return;
        ASSERT_EQ(v.count(), count);
        ASSERT_EQ(v.t.depth, depth);
        ASSERT_EQ(contents(v), before);
        ASSERT_EQ(v.check().fault, "");
    });
}

// A failed insert changes nothing; the count-keeping shifts give the same result with and
// without memory.
template <class V>
void run_memory_cases()
{
    std::mt19937 rng(5);
    V v;
    v.per = 4;
    fill_random(v, rng, 64);
    const Model before = contents(v);
    // More than four runs means that the insert asked for memory several times, so failures were
    // also met after part of the work had been done.
    EXPECT_GT(fail_each_insert(v, [&] { return v.insert(21, 9); }), 4);
    // Takes out the nine elements left by the successful run, which must restore the original
    // contents.
    v.erase(21, 9);
    ASSERT_EQ(contents(v), before);

    struct Case {
        bool insert;
        int32_t pos, n;
    };
    // The cases open at the front, in the middle, near the end with more elements than fit behind
    // pos, and exactly at the end; then they remove from the front, across many leaves, the exact
    // tail and the whole sequence.
    const Case cases[] = {{true, 0, 3}, {true, 30, 9}, {true, 60, 10}, {true, 64, 2},
                          {false, 0, 5}, {false, 17, 30}, {false, 60, 4}, {false, 0, 64}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.insert ? "shift_insert " : "shift_remove ") << c.pos << " " << c.n);
        V with, without;
        with.per = without.per = 4;
        // Equal seeds fill both trees with the same values, so any later difference comes from the
        // shift.
        std::mt19937 r1(9), r2(9);
        fill_random(with, r1, 64);
        fill_random(without, r2, 64);
        if (c.insert) with.shift_insert(c.pos, c.n);
        else with.shift_remove(c.pos, c.n);
        {
            // Lives in its own block so that allocation fails during the shift alone. The number
            // of failures shows that the shift did ask for memory and had to finish without it.
            FailAlloc none(1, true);
            if (c.insert) without.shift_insert(c.pos, c.n);
            else without.shift_remove(c.pos, c.n);
            EXPECT_EQ(none.failures() > 0, c.pos < 64);  // opening at the end does nothing
        }
        EXPECT_EQ(with.count(), 64);
        EXPECT_EQ(contents(without), contents(with));
        EXPECT_EQ(without.check().fault, "");
        EXPECT_EQ(with.check().fault, "");
    }
}

// The bulk paths against the element-at-a-time accessors: one tree takes every step in
// bulk, its twin element by element; both must agree in contents, count, depth and
// structure after each step, and bad ranges must change nothing.
template <class V>
void run_bulk_differential(int32_t per, uint32_t seed, int steps)
{
    SCOPED_TRACE(testing::Message() << "per_leaf " << per << " seed " << seed);
    std::mt19937 rng(seed);
    V bulk, single;
    bulk.per = single.per = per;
    // A length of zero is possible, so the bulk calls are also tried with empty input.
    auto values = [&](int32_t n) {
        Model v(size_t(n), Elem{0, 0});
        for (Elem& e : v) e = bulk.random_value(rng);
        return v;
    };
    for (int step = 0; step < steps; ++step) {
        const int32_t c = bulk.count();
        const int32_t pos = static_cast<int32_t>(rng() % (c + 1));
        const unsigned op = rng() % 7;
        // From 2000 elements on, these operations fall through to the overwrite below, which
        // bounds the growth.
        if (op <= 1 && c < 2000) {
            const Model v = values(rng() % 10 == 0 ? int32_t(100 + rng() % 400) : int32_t(rng() % 40));
            ASSERT_EQ(bulk.insert_from(pos, v), 0);
            // The twin opens the same gap with one insert and then fills it element by element.
            // Inserting one at a time could split leaves differently and make the depth comparison
            // below meaningless.
            ASSERT_EQ(single.insert(pos, int32_t(v.size())), 0);
            for (size_t k = 0; k < v.size(); ++k) single.write(pos + int32_t(k), v[k]);
        } else if (op <= 3 && c > 0) {
            const int32_t n = static_cast<int32_t>(rng() % (c - pos + 1));
            const Model v = values(n);
            ASSERT_EQ(bulk.write_range(pos, v), 0);
            for (int32_t k = 0; k < n; ++k) single.write(pos + k, v[size_t(k)]);
        } else if (op == 4) {
            const int32_t n = static_cast<int32_t>(1 + rng() % 80);
            bulk.erase(pos, n);
            single.erase(pos, n);
        } else if (op == 5 && c > 0) {
            // Reference trees: leaves at non-zero path offsets, and the whole-tree base.
            const int32_t n = rng() % 4 == 0 ? c - pos : static_cast<int32_t>(rng() % (c - pos + 1));
            const int32_t d = static_cast<int32_t>(rng());
            bulk.add_refs(pos, n, d);
            single.add_refs(pos, n, d);
        } else {
            // Ranges that reach past either end are refused whole.
            const Model v = values(3);
            Model out(3, Elem{7, 7});
            // Three elements from c - 2 end one past the last, and with fewer than two elements
            // the range starts below zero. The twin is left alone, so the comparison after the
            // branch would show a partial write. The insert uses c + 1 because c itself is a valid
            // append.
            ASSERT_EQ(bulk.write_range(c - 2, v), -8002);
            ASSERT_EQ(bulk.read_range(c - 2, out), -8002);
            ASSERT_EQ(bulk.write_range(-1, v), -8002);
            ASSERT_EQ(bulk.insert_from(c + 1, v), -8002);
        }
        if (testing::Test::HasFatalFailure()) return;
        ASSERT_EQ(bulk.count(), single.count()) << "step " << step;
        ASSERT_EQ(bulk.t.depth, single.t.depth) << "step " << step;
        ASSERT_EQ(bulk.check().fault, "") << "step " << step;
        // Reads the bulk tree in bulk and its twin by element, which tests the range reader as
        // well. An empty tree must accept a read of zero elements.
        Model all(size_t(bulk.count()), Elem{0, 0});
        ASSERT_EQ(bulk.read_range(0, all), 0);
        ASSERT_EQ(all, contents(single)) << "step " << step;
        if (bulk.count() > 0) {
            const int32_t from = static_cast<int32_t>(rng() % bulk.count());
            // The length runs from zero to what is left behind from, so reads begin and end inside
            // leaves as well as on their edges.
            Model part(size_t(rng() % (bulk.count() - from + 1)), Elem{0, 0});
            ASSERT_EQ(bulk.read_range(from, part), 0);
            ASSERT_TRUE(std::equal(part.begin(), part.end(), all.begin() + from)) << "step " << step;
        }
    }
}

// A bulk insert that runs out of memory leaves the tree as it was.
template <class V>
void run_bulk_memory_case()
{
    V v;
    Model add(200, Elem{0, 0});
    {
        std::mt19937 rng(7);
        v.per = 4;
        fill_random(v, rng, 64);
        for (Elem& e : add) e = v.random_value(rng);
    }
    // After the failed runs the insert succeeds once, so the 200 values must then stand at 30 to
    // 229 in their order.
    EXPECT_GT(fail_each_insert(v, [&] { return v.insert_from(30, add); }), 4);
    Model middle(200, Elem{0, 0});
    ASSERT_EQ(v.read_range(30, middle), 0);
    EXPECT_EQ(middle, add);
}

} // namespace

TEST(SeqTreeDiff, AllocationFailuresAndShiftFallbacks)
{
    run_memory_cases<PlainV>();
    run_memory_cases<KeyV>();
    run_memory_cases<CountV>();
    run_memory_cases<RefV>();
}

// One element to a leaf gives the deepest trees and splits at once, while 4 and 7 give leaves that
// can be partly filled, with an even and an odd capacity.
TEST(SeqTreeDiff, PlainMatchesModel)
{
    for (int32_t per : {1, 4, 7}) run_differential<PlainV>(per, 11u + per, 900);
}

TEST(SeqTreeDiff, SortedMatchesModel)
{
    for (int32_t per : {1, 4, 7}) run_differential<KeyV>(per, 21u + per, 900);
}

TEST(SeqTreeDiff, CountMatchesModel)
{
    for (int32_t per : {1, 4, 7}) run_differential<CountV>(per, 31u + per, 900);
}

TEST(SeqTreeDiff, ReferencesMatchModel)
{
    for (int32_t per : {1, 4, 7}) run_differential<RefV>(per, 41u + per, 900);
}

// KeyV is left out because it has no bulk members. The leaf size of 64 lets a short range stay
// inside one leaf, while the long inserts still cross several.
TEST(SeqTreeDiff, BulkPathsMatchElementAccess)
{
    for (int32_t per : {1, 4, 7, 64}) {
        run_bulk_differential<PlainV>(per, 51u + per, 300);
        run_bulk_differential<CountV>(per, 61u + per, 300);
        run_bulk_differential<RefV>(per, 71u + per, 300);
    }
}

TEST(SeqTreeDiff, BulkInsertFailureChangesNothing)
{
    run_bulk_memory_case<PlainV>();
    run_bulk_memory_case<CountV>();
    run_bulk_memory_case<RefV>();
}

// Bulk writes and inserts of counts must be checked as a whole before anything is stored. In the
// first case the valid 1 stands before the refused -1, so a write that checked as it went would
// leave the 1 behind.
TEST(SeqTreeDiff, BulkCountsRefuseNegativeAndOverflow)
{
    CountV v;
    v.per = 4;
    std::mt19937 rng(3);
    fill_random(v, rng, 20);
    const Model before = contents(v);
    const int32_t total = v.t.total;
    EXPECT_EQ(v.write_range(5, Model{{1, 0}, {-1, 0}}), -8002);
    EXPECT_EQ(v.write_range(0, Model{{0x7fffffff, 0}}), -8002);
    // The room left is 0x7fffffff - total: a total of 80 would leave 2147483567. One more than
    // that must be refused, and exactly that much, tried below, must be accepted and bring the
    // total to its limit.
    EXPECT_EQ(v.insert_from(3, Model{{0x7fffffff - total + 1, 0}}), -8002);
    EXPECT_EQ(contents(v), before);
    EXPECT_EQ(v.t.total, total);
    EXPECT_EQ(v.insert_from(3, Model{{0x7fffffff - total, 0}}), 0);
    EXPECT_EQ(v.t.total, 0x7fffffff);
}
