#include "core/seqtree.h"
#include "seqtree_check.h"
#include "support/failalloc.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

constexpr uint64_t kTag = 0x74657374;  // "test"
const AllocOps* ops = &mem_alloc_ops_default;

struct Tree {
    SeqTree t{};
    uint64_t size;
    int32_t per_leaf;
    Tree(uint64_t s, int32_t per) : size(s), per_leaf(per) {}
    ~Tree() { seqtree_free(&t, ops, kTag); }
    int insert(int32_t pos, int32_t n) { return seqtree_insert(&t, pos, n, size, per_leaf, ops, kTag); }
    void erase(int32_t pos, int32_t n) { seqtree_erase(&t, pos, n, size, per_leaf, ops, kTag); }
    uint32_t& at(int32_t i) { return *static_cast<uint32_t*>(seqtree_at(&t, i, size)); }
    seqcheck::Walk check() const
    {
        return seqcheck::check_tree(seqcheck::Kind::Plain, t.root, t.count, t.depth, size, per_leaf);
    }
    // Inserts at pos one element at a time, numbering them.
    void fill(int32_t n, bool at_front = false)
    {
        for (int32_t i = 0; i < n; ++i) {
            const int32_t pos = at_front ? 0 : t.count;
            ASSERT_EQ(insert(pos, 1), 0);
            at(pos) = static_cast<uint32_t>(t.count);
        }
    }
    std::vector<uint32_t> values()
    {
        std::vector<uint32_t> v;
        for (int32_t i = 0; i < t.count; ++i) v.push_back(at(i));
        return v;
    }
};

int cmp_u32(void*, const void* key, const void* element)
{
    const uint32_t a = *static_cast<const uint32_t*>(key), b = *static_cast<const uint32_t*>(element);
    return a < b ? -1 : (a > b ? 1 : 0);
}

int cmp_low_byte(void*, const void* x, const void* y)
{
    return (*static_cast<const uint32_t*>(x) & 0xff) - (*static_cast<const uint32_t*>(y) & 0xff);
}

struct Calls {
    int calls = 0;
    int elements = 0;
};

int count_run(void*, int32_t run_count, uint64_t, void* user)
{
    auto* c = static_cast<Calls*>(user);
    ++c->calls;
    c->elements += run_count;
    return 7;
}

} // namespace

TEST(SeqTree, ShapeOfBuildsAndAppends)
{
    for (int32_t per : {4, 16384}) {
        Tree a(4, per);
        ASSERT_EQ(a.insert(0, per), 0);
        EXPECT_EQ(a.t.depth, 1);
        Tree b(4, per);
        ASSERT_EQ(b.insert(0, per + 1), 0);
        auto w = b.check();
        EXPECT_EQ(w.fault, "");
        EXPECT_EQ(b.t.depth, 2);
        EXPECT_EQ(w.leaf_counts, (std::vector<uint32_t>{static_cast<uint32_t>(per), 1}));
    }
    // One at a time at the end fills every leaf. At the front of a tree of two leaves
    // {4, 1}, every leaf split off behind the first one is full.
    for (bool front : {false, true}) {
        Tree t(4, 4);
        t.fill(5);
        t.fill(98, front);
        auto w = t.check();
        ASSERT_EQ(w.fault, "");
        EXPECT_GE(t.t.depth, 4);
        const size_t last = w.leaf_counts.size() - 1;
        for (size_t i = 0; i < last; ++i) {
            if (!front || i > 0) {
                EXPECT_EQ(w.leaf_counts[i], 4u) << i;
            }
        }
        EXPECT_EQ(w.leaf_counts[last], front ? 1u : 3u);
        for (int32_t i = 0; i < 103; ++i) {
            const uint32_t want = front ? (i < 98 ? 103 - i : i - 97) : i + 1;
            EXPECT_EQ(t.at(i), want) << i;
        }
    }
}

// A leaf split away from both ends of the tree shares the overflow between the leaf
// and its last new sibling, the leaf keeping the larger half; siblings between are full.
TEST(SeqTree, AnInteriorSplitGivesTheLeafTheLargerHalf)
{
    const struct {
        int32_t pos, n;
        std::vector<uint32_t> leaves;
    } cases[] = {
        {6, 3, {4, 4, 3, 4}},     // 7 items: 4 stay, 3 move
        {6, 7, {4, 4, 4, 3, 4}},  // 11 items: 4 stay, one full leaf, 3 in the last
        {5, 1, {4, 3, 2, 4}},     // 5 items: 3 stay, 2 move
    };
    for (const auto& c : cases) {
        Tree t(4, 4);
        t.fill(12);  // leaves {4, 4, 4}: the middle one is interior
        ASSERT_EQ(t.check().leaf_counts, (std::vector<uint32_t>{4, 4, 4}));
        ASSERT_EQ(t.insert(c.pos, c.n), 0);
        const auto w = t.check();
        ASSERT_EQ(w.fault, "");
        EXPECT_EQ(w.leaf_counts, c.leaves) << c.pos << " " << c.n;
        // The old elements keep their order around the n zero elements.
        for (int32_t i = 0; i < 12 + c.n; ++i) {
            const uint32_t want = i < c.pos ? uint32_t(i + 1) : i < c.pos + c.n ? 0u : uint32_t(i - c.n + 1);
            EXPECT_EQ(t.at(i), want) << i;
        }
    }
}

TEST(SeqTree, InsertArgumentsAndLookups)
{
    Tree t(4, 4);
    EXPECT_EQ(t.insert(1, 1), -8002);
    EXPECT_EQ(t.insert(0, 0), 0);
    EXPECT_EQ(t.t.depth, 0);
    t.fill(8);
    EXPECT_EQ(t.insert(9, 1), -8002);
    EXPECT_EQ(t.insert(-1, 1), -8002);
    EXPECT_EQ(t.insert(0, -1), -8002);
    EXPECT_EQ(t.insert(8, 0x7fffffff - 7), -8002);
    EXPECT_EQ(t.t.count, 8);
    EXPECT_EQ(seqtree_at(&t.t, 8, 4), nullptr);
    EXPECT_EQ(seqtree_at(&t.t, -1, 4), nullptr);

    // A boundary between two leaves extends the left one.
    t.erase(0, 1);  // leaves {3, 4}
    ASSERT_EQ(t.check().leaf_counts, (std::vector<uint32_t>{3, 4}));
    ASSERT_EQ(t.insert(3, 1), 0);
    EXPECT_EQ(t.check().leaf_counts, (std::vector<uint32_t>{4, 4}));
    EXPECT_EQ(t.at(3), 0u);
    EXPECT_EQ(t.at(4), 5u);

    Calls c;
    EXPECT_EQ(seqtree_visit_range(&t.t, 7, -1, 4, count_run, &c), 0);
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.elements, 1);
    EXPECT_EQ(seqtree_visit_range(&t.t, 8, -1, 4, count_run, &c), -8002);
    EXPECT_EQ(seqtree_visit_range(&t.t, 2, 7, 4, count_run, &c), -8002);
    c = {};
    EXPECT_EQ(seqtree_visit_range(&t.t, 2, 5, 4, count_run, &c), 0);
    EXPECT_EQ(c.calls, 2);
    EXPECT_EQ(c.elements, 5);
    ASSERT_EQ(seqtree_visit_range(&t.t, 1, 6, 4, seqtree_visit_zero, nullptr), 0);
    EXPECT_EQ(t.values(), (std::vector<uint32_t>{2, 0, 0, 0, 0, 0, 0, 8}));
    Tree one(4, 4);
    one.fill(3);
    c = {};
    EXPECT_EQ(seqtree_visit_range(&one.t, 0, -1, 4, count_run, &c), 7);  // a root leaf passes the result on
}

TEST(SeqTree, SearchesAndStableSort)
{
    Tree t(4, 4);
    const uint32_t v[] = {1, 3, 3, 3, 3, 3, 5, 7, 7, 9};
    for (uint32_t x : v) {
        ASSERT_EQ(t.insert(t.t.count, 1), 0);
        t.at(t.t.count - 1) = x;
    }
    const uint32_t k3 = 3, k4 = 4, k0 = 0, k10 = 10, k7 = 7;
    EXPECT_EQ(seqtree_search_exact(&k3, &t.t, 0, -1, 4, cmp_u32, nullptr), 1);
    EXPECT_EQ(seqtree_search_exact(&k3, &t.t, 3, -1, 4, cmp_u32, nullptr), 3);
    EXPECT_EQ(seqtree_search_exact(&k7, &t.t, 0, 7, 4, cmp_u32, nullptr), -1);
    EXPECT_EQ(seqtree_search_exact(&k4, &t.t, 0, -1, 4, cmp_u32, nullptr), -1);
    EXPECT_EQ(seqtree_search_exact(&k3, &t.t, 10, -1, 4, cmp_u32, nullptr), -1);
    EXPECT_EQ(seqtree_search_lower(&k4, &t.t, 0, -1, 4, cmp_u32, nullptr), 6);
    EXPECT_EQ(seqtree_search_lower(&k0, &t.t, -5, -1, 4, cmp_u32, nullptr), 0);
    EXPECT_EQ(seqtree_search_lower(&k10, &t.t, 0, -1, 4, cmp_u32, nullptr), 10);
    EXPECT_EQ(seqtree_search_lower(&k10, &t.t, 2, 0, 4, cmp_u32, nullptr), 2);

    Tree s(4, 4);
    const uint32_t u[] = {0x102, 0x201, 0x302, 0x401, 0x500, 0x601, 0x700};
    for (uint32_t x : u) {
        ASSERT_EQ(s.insert(s.t.count, 1), 0);
        s.at(s.t.count - 1) = x;
    }
    seqtree_merge_sort(&s.t, 1, 6, 4, cmp_low_byte, nullptr);
    EXPECT_EQ(s.values(), (std::vector<uint32_t>{0x102, 0x500, 0x700, 0x201, 0x401, 0x601, 0x302}));
}

TEST(SeqTree, FailedAllocationLeavesTheTreeAsItWas)
{
    Tree t(4, 4);
    t.fill(64);
    ASSERT_EQ(t.t.depth, 3);
    const std::vector<uint32_t> before = t.values();
    long runs = fail_each_allocation([&](long) {
        const int r = t.insert(21, 9);
        if (r == 0) return;
        EXPECT_EQ(r, -8001);
        EXPECT_EQ(t.t.count, 64);
        EXPECT_EQ(t.t.depth, 3);
        EXPECT_EQ(t.values(), before);
        EXPECT_EQ(t.check().fault, "");
    });
    EXPECT_GT(runs, 4);  // leaves, inner nodes and a new root level were all taken
    EXPECT_EQ(t.t.count, 73);
    EXPECT_EQ(t.t.depth, 4);
    EXPECT_EQ(t.check().fault, "");
    for (int32_t i = 0; i < 73; ++i) EXPECT_EQ(t.at(i), i < 21 ? i + 1u : (i < 30 ? 0u : i - 8u)) << i;
}

TEST(SeqTree, EraseResizeAndShifts)
{
    Tree t(4, 4);
    t.fill(40);
    t.erase(3, 0);
    t.erase(38, 3);
    t.erase(-1, 2);
    EXPECT_EQ(t.t.count, 40);
    t.erase(1, 39);
    EXPECT_EQ(t.t.depth, 1);
    EXPECT_EQ(t.values(), (std::vector<uint32_t>{1}));
    t.erase(0, 1);
    EXPECT_EQ(t.t.root, nullptr);
    EXPECT_EQ(t.t.depth, 0);

    // Removing one element from a full leaf in the middle keeps the leaf.
    Tree big(4, 1024);
    ASSERT_EQ(big.insert(0, 100000), 0);
    const size_t leaves = big.check().leaf_counts.size();
    big.erase(50000, 1);
    auto w = big.check();
    EXPECT_EQ(w.fault, "");
    EXPECT_EQ(w.leaf_counts.size(), leaves);
    // What remains of two neighbours joins in one leaf when it fits in half a leaf.
    big.erase(1024 * 10 + 10, 1024 * 2 - 20);
    w = big.check();
    EXPECT_EQ(w.fault, "");
    EXPECT_EQ(w.leaf_counts.size(), leaves - 1);
    EXPECT_EQ(w.leaf_counts[10], 20u);

    // The remains of two leaves under different parents join in the first one.
    Tree q(4, 4);
    q.fill(64);
    q.erase(13, 6);
    w = q.check();
    EXPECT_EQ(w.fault, "");
    EXPECT_EQ(w.leaf_counts.size(), 15u);
    EXPECT_EQ(w.leaf_counts[3], 2u);
    EXPECT_EQ(q.at(12), 13u);
    EXPECT_EQ(q.at(13), 20u);

    // ... and go into the left neighbour when that keeps it at most half full.
    Tree r(4, 8);
    r.fill(64);
    r.erase(17, 6);   // leaf 2 keeps {17, 24}
    r.erase(19, 14);  // leaf 3 keeps {25}, leaf 4 (next parent) keeps {40}
    w = r.check();
    EXPECT_EQ(w.fault, "");
    EXPECT_EQ(w.leaf_counts, (std::vector<uint32_t>{8, 8, 4, 8, 8, 8}));
    EXPECT_EQ(r.values()[16], 17u);
    EXPECT_EQ(r.values()[19], 40u);
    EXPECT_EQ(r.values()[20], 41u);

    EXPECT_EQ(seqtree_resize(&t.t, 5, 4, 4, ops, kTag), 0);
    EXPECT_EQ(t.values(), (std::vector<uint32_t>(5, 0)));
    EXPECT_EQ(seqtree_resize(&t.t, -3, 4, 4, ops, kTag), 0);
    EXPECT_EQ(t.t.depth, 0);

    t.fill(6);
    seqtree_shift_insert(&t.t, 6, 2, 4, 4, ops, kTag);
    EXPECT_EQ(t.values(), (std::vector<uint32_t>{1, 2, 3, 4, 5, 6}));
    seqtree_shift_insert(&t.t, 2, 9, 4, 4, ops, kTag);
    EXPECT_EQ(t.values(), (std::vector<uint32_t>{1, 2, 0, 0, 0, 0}));
    t.at(5) = 9;
    seqtree_shift_remove(&t.t, 4, 2, 4, 4, ops, kTag);
    EXPECT_EQ(t.values(), (std::vector<uint32_t>{1, 2, 0, 0, 0, 0}));
}

// Builds a plain tree of 4-byte elements, 4 to a leaf, from nested child lists by hand,
// so a test can start from a shape the operations would not make themselves.
struct HandTree {
    std::vector<uint32_t> next;  // value of the next element
    void* leaf(uint32_t n)
    {
        auto* l = static_cast<uint32_t*>(ops->alloc(4, 4, kTag));
        for (uint32_t i = 0; i < n; ++i) l[i] = uint32_t(next.size()), next.push_back(0);
        return l;
    }
    void* inner(std::vector<std::pair<void*, uint32_t>> children)
    {
        auto* x = static_cast<seqimpl::Node*>(ops->alloc_aligned(1, sizeof(seqimpl::Node), kTag));
        uint32_t sum = 0;
        for (size_t k = 0; k < children.size(); ++k) {
            sum += children[k].second;
            x->cum[k] = sum;
            x->child[k] = children[k].first;
        }
        return x;
    }
};

TEST(SeqTree, EraseDecidesALevelWhoseMiddleWasFreed)
{
    // Root {P1 {L1}, P2 {L2a, L2b}, P3 {L3}}, 16 elements numbered 0..15. Erasing 2..13
    // frees P2 whole; P1 and P3 lose no child but hold one leaf each, so their level must
    // be decided: P3's leaf joins P1 and the root, left with one child, goes.
    Tree t(4, 4);
    HandTree h;
    void* p1 = h.inner({{h.leaf(4), 4}});
    void* p2 = h.inner({{h.leaf(4), 4}, {h.leaf(4), 4}});
    void* p3 = h.inner({{h.leaf(4), 4}});
    t.t.root = h.inner({{p1, 4}, {p2, 8}, {p3, 4}});
    t.t.count = 16;
    t.t.depth = 3;
    ASSERT_EQ(t.check().fault, "");
    t.erase(2, 12);
    const auto w = t.check();
    EXPECT_EQ(w.fault, "");
    EXPECT_EQ(t.t.depth, 2);
    EXPECT_EQ(w.leaf_counts, (std::vector<uint32_t>{2, 2}));
    EXPECT_EQ(t.values(), (std::vector<uint32_t>{0, 1, 14, 15}));
}

TEST(SeqTree, AlignedNodeAllocator)
{
    void* a = mem_aligned64_alloc(1, 48, kTag);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 64, 0u);
    EXPECT_TRUE(seqcheck::all_zero(static_cast<char*>(a), 48));
    mem_aligned64_free(a, kTag);
    FailAlloc f(1, true);
    EXPECT_EQ(mem_alloc_ops_default.alloc_aligned(1, 48, kTag), nullptr);
    EXPECT_EQ(mem_alloc_ops_default.alloc(4, 4, kTag), nullptr);
    EXPECT_EQ(f.allocations(), 2);
}

namespace {

// Raw leaves come back filled with a pattern, so that a slot nobody zeroed shows.
void* patterned_alloc(uint64_t count, uint64_t size, uint64_t tag)
{
    void* p = mem_ops_malloc(count, size, tag);
    if (p) std::memset(p, 0x5a, count * size);
    return p;
}

const AllocOps patterned_ops = {mem_aligned64_alloc, mem_ops_calloc, mem_aligned64_free, mem_ops_free, patterned_alloc};

}  // namespace

TEST(SeqTree, ResizeUnsetZeroesAllButTheCallersPart)
{
    // Leaves of four: the part left to the caller ends inside a leaf, on a leaf edge,
    // covers everything, nothing, or more than the count.
    const struct {
        int32_t n, unset, expect_unset;
    } cases[] = {{10, 7, 7}, {10, 8, 8}, {10, 10, 10}, {10, 0, 0}, {10, 25, 10}, {70, 33, 33}};
    for (const auto& c : cases) {
        SeqTree t{};
        ASSERT_EQ(seqtree_resize_unset(&t, c.n, c.unset, 4, 4, &patterned_ops, kTag), 0);
        ASSERT_EQ(t.count, c.n);
        for (int32_t i = 0; i < c.n; ++i)
            EXPECT_EQ(*static_cast<uint32_t*>(seqtree_at(&t, i, 4)), i < c.expect_unset ? 0x5a5a5a5au : 0u)
                << c.n << " " << c.unset << " " << i;
        // Once the caller has written its part, the tree is whole: every slot past a
        // leaf's count is zero.
        std::vector<uint32_t> values(size_t(c.n), 0);
        for (int32_t i = 0; i < c.expect_unset; ++i) values[size_t(i)] = uint32_t(i + 1);
        ASSERT_EQ(seqtree_write_range(&t, 0, c.expect_unset, 4, values.data()), 0);
        EXPECT_EQ(seqcheck::check_tree(seqcheck::Kind::Plain, t.root, t.count, t.depth, 4, 4).fault, "") << c.n;
        seqtree_free(&t, &patterned_ops, kTag);
    }

    // A tree that holds elements grows with zeros, whatever the caller asks.
    Tree t(4, 4);
    t.fill(3);
    ASSERT_EQ(seqtree_resize_unset(&t.t, 9, 9, 4, 4, &patterned_ops, kTag), 0);
    EXPECT_EQ(t.values(), (std::vector<uint32_t>{1, 2, 3, 0, 0, 0, 0, 0, 0}));

    // Without memory the tree stays empty.
    SeqTree empty{};
    {
        FailAlloc f(1, true);
        EXPECT_EQ(seqtree_resize_unset(&empty, 9, 9, 4, 4, ops, kTag), -8001);
    }
    EXPECT_EQ(empty.count, 0);
    EXPECT_EQ(empty.root, nullptr);
}
