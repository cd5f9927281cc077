/*
 * Keeps a sequence in a tree whose leaves hold runs of elements and whose inner nodes hold up to
 * four children with running element counts. Lookups and walks descend from the root, subtracting
 * the counts of the children they pass. An insert records its path, takes its new nodes at once,
 * rewrites the leaf and then climbs the path, reading nodes with load and writing them with store;
 * an empty tree is built from the leaves upwards. Shifts pair an insert with an erase. The
 * caller's root, count and depth are reached through the Header pointers.
 */
#include "core/seqtreeimpl.h"

#include "core/memheap.h"

#include <algorithm>
#include <cstring>

namespace seqimpl {

uint64_t node_bytes(const Params& p)
{
    switch (p.kind) {
    // Room for one element copy per child; Count and Ref need one 32-bit value per child instead.
    case Kind::Key: return sizeof(Node) + 4 * p.size;
    case Kind::Count:
    case Kind::Ref: return sizeof(Node) + 16;
    default: return sizeof(Node);
    }
}

char* leaf_at(const Params& p, void* leaf, uint64_t i) { return static_cast<char*>(leaf) + i * p.size; }

void free_subtree(const Params& p, void* x, int h)
{
    if (h <= 1) {
        p.ops->free(x, p.tag);
        return;
    }
    Node* nd = static_cast<Node*>(x);
    // Children are packed to the front, so the first null ends them. The node goes last because
    // its pointers are still being read.
    for (int k = 0; k < 4 && nd->child[k]; ++k) free_subtree(p, nd->child[k], h - 1);
    p.ops->free_aligned(nd, p.tag);
}

void free_node_only(const Params& p, void* x, int h)
{
    if (h <= 1) p.ops->free(x, p.tag);
    else p.ops->free_aligned(x, p.tag);
}

void leaf_open(const Params& p, void* leaf, uint32_t c)
{
    if (p.kind != Kind::Count) return;
    auto* e = static_cast<uint32_t*>(leaf);
    // A Count leaf stores running sums, which depend on what stands before them, so elements are
    // moved only in this opened form. Working from the back keeps e[k - 1] a sum while it is
    // needed: 2, 5, 9 becomes 2, 3, 4.
    for (uint32_t k = c; k-- > 1;) e[k] -= e[k - 1];
}

void leaf_close(const Params& p, void* leaf, uint32_t c)
{
    if (p.kind != Kind::Count) return;
    auto* e = static_cast<uint32_t*>(leaf);
    // The inverse, front to back: 2, 3, 4 becomes 2, 5, 9. A leaf must be closed before its parent
    // is stored, because subtree_total takes the last element as the total.
    for (uint32_t k = 1; k < c; ++k) e[k] += e[k - 1];
}

void move_elems(const Params& p, void* dst, const void* src, uint64_t n, uint32_t delta)
{
    std::memmove(dst, src, n * p.size);
    // Words of a Ref tree are relative to the offsets on their path, so delta makes up for the
    // difference between the two paths.
    if (p.kind != Kind::Ref || delta == 0) return;
    auto* w = static_cast<int32_t*>(dst);
    const uint64_t words = n * p.size / 4;
    for (uint64_t i = 0; i < words; ++i) w[i] = ref_word_add(w[i], delta);
}

int load(const Node* x, Slot* s, const Params& p)
{
    const int m = node_children(x);
    // Running counts become single ones: cum 4, 7, 10 gives 4, 3, 3. Slots from m on are not
    // written.
    for (int k = 0; k < m; ++k)
        s[k] = {x->child[k], x->cum[k] - cum_before(x, k),
                p.kind == Kind::Ref ? static_cast<uint32_t>(node_aux(x)[k]) : 0u};
    return m;
}

int32_t subtree_total(void* child, int h, uint32_t count)
{
    // Needs count >= 1 and a closed leaf.
    if (h == 1) return static_cast<int32_t*>(child)[count - 1];
    const Node* c = static_cast<const Node*>(child);
    return node_aux(c)[node_children(c) - 1];
}

const void* subtree_first(const Params& p, void* child, int h)
{
    return h == 1 ? child : node_copy(static_cast<Node*>(child), 0, p.size);
}

void store(const Params& p, Node* x, int h, const Slot* s, int m)
{
    uint32_t run = 0;
    uint32_t tot = 0;
    // Places from m on are cleared, since a null child marks the end of the list. For Count and
    // Key the children are read here, so they must be finished before their parent: levels are
    // stored bottom-up.
    for (int k = 0; k < 4; ++k) {
        const bool used = k < m;
        if (used) run += s[k].count;
        x->cum[k] = used ? run : 0;
        x->child[k] = used ? s[k].child : nullptr;
        switch (p.kind) {
        case Kind::Ref: node_aux(x)[k] = used ? static_cast<int32_t>(s[k].off) : 0; break;
        case Kind::Count:
            if (used) tot += static_cast<uint32_t>(subtree_total(s[k].child, h - 1, s[k].count));
            node_aux(x)[k] = used ? static_cast<int32_t>(tot) : 0;
            break;
        case Kind::Key:
            if (used) std::memcpy(node_copy(x, k, p.size), subtree_first(p, s[k].child, h - 1), p.size);
            else std::memset(node_copy(x, k, p.size), 0, p.size);
            break;
        default: break;
        }
    }
}


namespace {

struct NewNode {
    void* node;
    uint32_t count;
};

// Sizes of a node and its g new siblings sharing T items of capacity c (j = 0: the node).
// The rightmost path fills towards the back, the leftmost towards the front, and an
// interior split shares the overflow between the two outer nodes.
uint64_t part_size(uint64_t T, uint64_t c, uint64_t g, int edge, uint64_t j)
{
    // With c = 4, T = 9 and g = 2 the sizes are 4, 4, 1 on the right edge, 1, 4, 4 on the left and
    // 3, 4, 2 inside. The root has both bits and counts as rightmost. Callers pass g = ceil(T / c)
    // - 1, which keeps each size between 1 and c.
    if (edge & 2) return j < g ? c : T - c * g;
    if (edge & 1) return j == 0 ? T - c * g : c;
    const uint64_t r = T - c * (g - 1);
    if (j == 0) return r - r / 2;
    return j == g ? r / 2 : c;
}

// Groups items (height h) four at a time into the prepared nodes, level by level, until
// one remains; nodes holds every level's nodes in order. Returns the top.
template <class Get>
NewNode group_up(const Params& p, Get get, uint64_t items, int h, NewNode* nodes)
{
    // get supplies only the lowest level; after that the nodes just stored are the items of the
    // next one.
    NewNode* prev = nullptr;
    while (items > 1) {
        const uint64_t r = (items + 3) / 4;
        for (uint64_t q = 0; q < r; ++q) {
            Slot s[4];
            int m = 0;
            uint32_t sum = 0;
            for (uint64_t i = 4 * q; i < std::min(items, 4 * q + 4); ++i) {
                const NewNode it = prev ? prev[i] : get(i);
                // Offset 0 on the new levels leaves the path offsets of everything below
                // unchanged.
                s[m++] = {it.node, it.count, 0};
                sum += it.count;
            }
            store(p, static_cast<Node*>(nodes[q].node), h + 1, s, m);
            nodes[q].count = sum;
        }
        prev = nodes;
        nodes += r;
        items = r;
        ++h;
    }
    return prev ? prev[0] : get(0);
}

uint64_t group_node_count(uint64_t items)
{
    // 9 items need 3 nodes and 1 above them, so 4; a single item needs none. It must match the
    // grouping in group_up, which fills exactly this many entries.
    uint64_t total = 0;
    while (items > 1) {
        items = (items + 3) / 4;
        total += items;
    }
    return total;
}

// Takes leaves first, then inner nodes; on failure returns every node taken so far.
// Raw leaves are not zeroed: the caller fills them.
bool allocate_nodes(const Params& p, NewNode* out, uint64_t leaves, uint64_t inner, bool raw = false)
{
    void* (*leaf_alloc)(uint64_t, uint64_t, uint64_t) = raw ? p.ops->alloc_raw : p.ops->alloc;
    for (uint64_t i = 0; i < leaves + inner; ++i) {
        out[i].count = 0;
        out[i].node = i < leaves ? leaf_alloc(static_cast<uint64_t>(p.per_leaf), p.size, p.tag)
                                 : p.ops->alloc_aligned(1, node_bytes(p), p.tag);
        if (!out[i].node) {
            // Leaves and inner nodes have different free calls; as leaves come first, the index
            // tells them apart.
            for (uint64_t j = 0; j < i; ++j) free_node_only(p, out[j].node, j < leaves ? 1 : 2);
            return false;
        }
    }
    return true;
}

// Scratch list of the new nodes: on the stack for the usual small inserts.
struct NodeList {
    NewNode local[64];
    // items may point into the object itself, so a NodeList must not be copied. The destructor
    // releases the list, not the tree nodes it names.
    NewNode* items = local;
    bool init(uint64_t n)
    {
        if (n <= 64) return true;
        items = static_cast<NewNode*>(mem_heap_malloc(n * sizeof(NewNode)));
        return items != nullptr;
    }
    ~NodeList()
    {
        if (items != local) mem_heap_free(items);
    }
};

int build(const Header& h, const Params& p, int32_t n)
{
    const uint64_t per = static_cast<uint64_t>(p.per_leaf);
    const uint64_t leaves = (static_cast<uint64_t>(n) + per - 1) / per;
    const uint64_t inner = group_node_count(leaves);
    // Leaves wholly inside the caller's part are not zeroed twice (by the allocator and
    // by the caller's writes); the rest of a leaf is zeroed here.
    const uint64_t unset = static_cast<uint64_t>(std::clamp(p.unset, 0, n));
    // Count and Key leaves are read by store during grouping, so they have to start zeroed.
    const bool raw = unset > 0 && p.ops->alloc_raw && (p.kind == Kind::Plain || p.kind == Kind::Ref);
    NodeList list;
    if (!list.init(leaves + inner) || !allocate_nodes(p, list.items, leaves, inner, raw)) return -8001;
    for (uint64_t j = 0; j < leaves; ++j) {
        list.items[j].count = static_cast<uint32_t>(j + 1 < leaves ? per : n - per * (leaves - 1));
        if (!raw) continue;
        // keep is the caller's share of leaf j. With per = 4 and unset = 6 it is 4, 2 and 0 for
        // leaves 0, 1 and 2, and the cells after it are zeroed.
        const uint64_t keep = std::min(per, unset - std::min(unset, j * per));
        std::memset(leaf_at(p, list.items[j].node, keep), 0, (per - keep) * p.size);
    }
    NewNode* leaf_list = list.items;
    const NewNode top = group_up(p, [&](uint64_t i) { return leaf_list[i]; }, leaves, 1, list.items + leaves);
    *h.root = top.node;
    *h.depth = static_cast<int32_t>(1 + (leaves > 1 ? 1 : 0));
    // Each grouping that leaves more than one node adds a level: 9 leaves give 3 nodes, then 1, so
    // the depth is 3.
    for (uint64_t r = (leaves + 3) / 4; leaves > 1 && r > 1; r = (r + 3) / 4) ++*h.depth;
    *h.count = n;
    return 0;
}

// An inner node on the insert path, with the child taken (k) and its number of children before the
// insert (m).
struct PathStep {
    Node* node;
    int k;
    int m;
};

} // namespace

char* locate(const Header& h, uint64_t size, int32_t i, uint32_t* off)
{
    // off collects the offsets along the path, without h.extra. i is not checked and must be below
    // the count.
    if (off) *off = 0;
    void* cur = *h.root;
    uint32_t local = static_cast<uint32_t>(i);
    for (int level = *h.depth; level > 1; --level) {
        const Node* x = static_cast<const Node*>(cur);
        const int k = child_holding(x, local);
        // local now counts inside child k: with cum 4, 7, 10 and i = 8, k is 2 and local becomes
        // 1.
        local -= cum_before(x, k);
        if (off) *off = ref_add_mod(*off, static_cast<uint32_t>(node_aux(x)[k]));
        cur = x->child[k];
    }
    return static_cast<char*>(cur) + uint64_t(local) * size;
}

int32_t root_total(const Header& h)
{
    if (*h.depth == 0) return 0;
    return subtree_total(*h.root, *h.depth, static_cast<uint32_t>(*h.count));
}

void free_all(const Header& h, const Params& p)
{
    if (*h.depth > 0 && *h.root) free_subtree(p, *h.root, *h.depth);
    *h.root = nullptr;
    *h.count = 0;
    *h.depth = 0;
    // Plain trees pass no extra. The header is now an empty tree and can be filled again.
    if (h.extra) *h.extra = 0;
}

int insert(const Header& h, const Params& p, int32_t pos, int32_t n)
{
    const int32_t count = *h.count;
    // Comparing n with INT32_MAX - count avoids an overflowing sum, and the per_leaf test protects
    // the divisions here and in build.
    if (pos < 0 || n < 0 || pos > count || n > INT32_MAX - count || p.per_leaf < 1) return -8002;
    if (n == 0) return 0;
    if (*h.depth == 0) return build(h, p, n);
    const int depth = *h.depth;
    if (depth > kMaxDepth - 2) return -8002;

    // Path from the root; an insert at a child boundary extends the left child.
    PathStep path[kMaxDepth];
    void* cur = *h.root;
    uint32_t local = static_cast<uint32_t>(pos);
    uint32_t cur_count = static_cast<uint32_t>(count);
    // Value 1 means the path still follows the left edge of the tree, 2 the right edge; the root
    // lies on both. part_size uses this to choose how a split is shared out.
    int edge = 3;
    int edges[kMaxDepth];
    for (int level = 0; level < depth - 1; ++level) {
        Node* x = static_cast<Node*>(cur);
        const int m = node_children(x);
        // Looking up local - 1 selects the left child at a boundary: with cum 4, 8 and pos 4, k is
        // 0 and local stays 4, the end of that child.
        const int k = local > 0 ? child_holding(x, local - 1) : 0;
        path[level] = {x, k, m};
        edges[level] = edge;
        const uint32_t before = cum_before(x, k);
        cur_count = x->cum[k] - before;
        local -= before;
        edge = ((edge & 2) && k == m - 1 ? 2 : 0) | ((edge & 1) && k == 0 ? 1 : 0);
        cur = x->child[k];
    }
    void* leaf = cur;
    const uint32_t f = cur_count;
    const uint32_t lp = local;

    // Count the new nodes of every level (u = 0 leaves, u = depth - 1 the root's level),
    // then of the levels above the root.
    const uint64_t per = static_cast<uint64_t>(p.per_leaf);
    uint64_t need[kMaxDepth];
    // Leaves needed beyond the present one. f = 3, n = 6 and per = 4 give 8 / 4 = 2; a parent with
    // 3 children then has 5 and needs (3 + 2 - 1) / 4 = 1 new sibling.
    need[0] = (f + uint64_t(n) - 1) / per;
    for (int u = 1; u < depth; ++u) {
        const uint64_t a = need[u - 1];
        need[u] = a ? (path[depth - 1 - u].m + a - 1) / 4 : 0;
    }
    const uint64_t top_new = need[depth - 1];
    // The old root is grouped with its new siblings, hence top_new + 1.
    const uint64_t grow_nodes = top_new ? group_node_count(top_new + 1) : 0;
    uint64_t inner = grow_nodes;
    for (int u = 1; u < depth; ++u) inner += need[u];

    NodeList list;
    // All memory is taken before the first write to the tree. Nothing after this line returns an
    // error, which is what keeps the tree unchanged on -8001.
    if (!list.init(need[0] + inner) || !allocate_nodes(p, list.items, need[0], inner)) return -8001;

    // Leaf level: the sequence is old[0, lp) + n zeros + old[lp, f).
    NewNode* below = list.items;
    uint32_t existing_count;
    leaf_open(p, leaf, f);
    if (need[0] == 0) {
        // The tail moves before the gap is zeroed, because the gap can cover its old place.
        std::memmove(leaf_at(p, leaf, lp + uint64_t(n)), leaf_at(p, leaf, lp), uint64_t(f - lp) * p.size);
        std::memset(leaf_at(p, leaf, lp), 0, uint64_t(n) * p.size);
        existing_count = f + n;
        leaf_close(p, leaf, existing_count);
    } else {
        const uint64_t T = f + uint64_t(n), g = need[0];
        const uint64_t zeros_end = lp + uint64_t(n);
        // t is where the next new leaf starts in the new sequence. New leaves are filled first,
        // while the old leaf still has all its elements to copy from.
        uint64_t t = part_size(T, per, g, edge, 0);
        for (uint64_t j = 1; j <= g; ++j) {
            const uint64_t len = part_size(T, per, g, edge, j);
            void* dst = below[j - 1].node;
            // New leaves are zeroed: copy only the old elements that fall into them.
            if (t < lp) std::memcpy(dst, leaf_at(p, leaf, t), (std::min<uint64_t>(t + len, lp) - t) * p.size);
            // Old elements after the gap sit n places earlier in the old leaf. With f = 3, lp = 1,
            // n = 6 and sizes 3, 4, 2, the last leaf starts at t = 7 and copies 2 elements from
            // old index 7 - 6 = 1.
            const uint64_t from = std::max(t, zeros_end);
            if (from < t + len)
                std::memcpy(leaf_at(p, dst, from - t), leaf_at(p, leaf, from - n), (t + len - from) * p.size);
            leaf_close(p, dst, static_cast<uint32_t>(len));
            below[j - 1].count = static_cast<uint32_t>(len);
            t += len;
        }
        const uint64_t e = part_size(T, per, g, edge, 0);
        // What stays behind the gap is moved before the gap is cleared over its old place.
        if (e > zeros_end)
            std::memmove(leaf_at(p, leaf, zeros_end), leaf_at(p, leaf, lp), (e - zeros_end) * p.size);
        if (e > lp) std::memset(leaf_at(p, leaf, lp), 0, (std::min(e, zeros_end) - lp) * p.size);
        // Cells past the new count are put back to zero, as erase does too.
        if (f > e) std::memset(leaf_at(p, leaf, e), 0, (f - e) * p.size);
        existing_count = static_cast<uint32_t>(e);
        leaf_close(p, leaf, existing_count);
    }

    // Inner levels: the new nodes of the level below go right after the path child.
    NewNode* next = list.items + need[0];
    uint64_t a = need[0];
    for (int u = 1; u < depth; ++u) {
        const PathStep& st = path[depth - 1 - u];
        const int h_node = u + 1;
        const int k = st.k;
        Slot old[4];
        const int m = load(st.node, old, p);
        // The slots are a copy, so the node can be overwritten below while seq still reads its old
        // children.
        old[k].count = existing_count;
        // New siblings were split off child k, so what they hold is relative to the same offset.
        const uint32_t inherited = old[k].off;
        const NewNode* nb = below;
        const uint64_t na = a;
        // Reads the old children and the new nodes as one list without building it. With k = 1, m
        // = 3 and na = 2 the order is old 0, old 1, new 0, new 1, old 2.
        auto seq = [&](uint64_t i) -> Slot {
            if (i <= static_cast<uint64_t>(k)) return old[i];
            if (i <= k + na) return {nb[i - k - 1].node, nb[i - k - 1].count, inherited};
            return old[i - na];
        };
        const uint64_t T = m + a, g = need[u];
        const int ed = edges[depth - 1 - u];
        uint64_t t = g ? part_size(T, 4, g, ed, 0) : T;
        for (uint64_t j = 1; j <= g; ++j) {
            const uint64_t len = part_size(T, 4, g, ed, j);
            Slot s[4];
            uint32_t sum = 0;
            for (uint64_t q = 0; q < len; ++q) {
                s[q] = seq(t + q);
                sum += s[q].count;
            }
            store(p, static_cast<Node*>(next[j - 1].node), h_node, s, static_cast<int>(len));
            next[j - 1].count = sum;
            t += len;
        }
        const uint64_t e = g ? part_size(T, 4, g, ed, 0) : T;
        Slot s[4];
        uint32_t sum = 0;
        for (uint64_t q = 0; q < e; ++q) {
            s[q] = seq(q);
            sum += s[q].count;
        }
        // Stored even when nothing split, because the counts up to the root change with the
        // insert.
        store(p, st.node, h_node, s, static_cast<int>(e));
        existing_count = sum;
        below = next;
        next += g;
        a = g;
    }

    // A root that split gets new levels above it.
    if (a > 0) {
        // The old root becomes the first child of the new levels, its new siblings follow in
        // order.
        void* old_root = *h.root;
        const uint32_t root_count = existing_count;
        const NewNode* nb = below;
        const NewNode top = group_up(
            p, [&](uint64_t i) { return i == 0 ? NewNode{old_root, root_count} : nb[i - 1]; }, a + 1, depth, next);
        *h.root = top.node;
        for (uint64_t r = a + 1; r > 1; r = (r + 3) / 4) ++*h.depth;
    }
    *h.count = count + n;
    // root_total reads root, depth and count through h, so it comes after they are set.
    if (p.kind == Kind::Count) *h.extra = root_total(h);
    return 0;
}

int resize(const Header& h, const Params& p, int32_t n)
{
    if (n < 0) n = 0;
    const int32_t count = *h.count;
    // Only growing can fail; shrinking returns 0, and shrinking to 0 frees the whole tree.
    if (n > count) return insert(h, p, count, n - count);
    if (n < count) erase(h, p, n, count - n);
    return 0;
}

void shift_insert(const Header& h, const Params& p, int32_t pos, int32_t n, const ElemMoves& moves)
{
    const int32_t count = *h.count;
    if (n <= 0 || pos < 0 || pos > count) return;
    // Opening more than the rest only zeroes the rest.
    n = std::min(n, count - pos);
    if (n == 0) return;
    // The insert pushes the last n elements past the old count, where the erase cuts them off. A
    // failed insert leaves the tree as it was, so the moves below can start from it.
    if (insert(h, p, pos, n) == 0) {
        erase(h, p, count, n);
        return;
    }
    // From the back, so that each source is read before it is overwritten: with count 5, pos 1 and
    // n 2, 4 takes 2 and 3 takes 1, then 1 and 2 are cleared.
    for (int32_t i = count - 1; i >= pos + n; --i) moves.copy(h, p, i, i - n);
    for (int32_t i = pos; i < pos + n; ++i) moves.clear(h, p, i);
}

void shift_remove(const Header& h, const Params& p, int32_t pos, int32_t n, const ElemMoves& moves)
{
    const int32_t count = *h.count;
    if (n <= 0 || pos < 0 || n > count || pos > count - n) return;
    // The zeros are appended first because only the insert can fail; erasing first could leave the
    // count short.
    if (insert(h, p, count, n) == 0) {
        erase(h, p, pos, n);
        return;
    }
    // From the front here, as the sources lie behind: with count 5, pos 1 and n 2, 1 takes 3 and 2
    // takes 4, then 3 and 4 are cleared.
    for (int32_t i = pos; i < count - n; ++i) moves.copy(h, p, i, i + n);
    for (int32_t i = count - n; i < count; ++i) moves.clear(h, p, i);
}

namespace {

int walk_in(void* node, int h, uint64_t size, bool offsets, uint32_t off, uint32_t lo, uint32_t hi, WalkFn fn, void* ctx)
{
    // lo and hi are relative to this node, so in a leaf they are element indexes, and a leaf gives
    // one callback.
    if (h == 1) return fn(ctx, static_cast<char*>(node) + uint64_t(lo) * size, static_cast<int32_t>(hi - lo), off);
    const Node* x = static_cast<const Node*>(node);
    for (int k = child_holding(x, lo); k < 4 && x->child[k] && cum_before(x, k) < hi; ++k) {
        const uint32_t b = cum_before(x, k);
        // Cuts the range to child k and makes it relative to it. With cum 4, 7, 10 and the range 3
        // .. 8 (8 excluded), the children get 3 .. 4, 0 .. 3 and 0 .. 1.
        const uint32_t from = std::max(lo, b) - b, to = std::min(hi, x->cum[k]) - b;
        const uint32_t child_off = offsets ? ref_add_mod(off, static_cast<uint32_t>(node_aux(x)[k])) : 0;
        const int r = walk_in(x->child[k], h - 1, size, offsets, child_off, from, to, fn, ctx);
        if (r < 0) return r;
    }
    return 0;
}

} // namespace

int walk(const Header& h, uint64_t size, bool offsets, int32_t pos, int32_t n, WalkFn fn, void* ctx)
{
    const int32_t count = *h.count;
    // An empty range succeeds before pos is looked at; otherwise bad ranges are refused before the
    // first callback.
    if (n == 0) return 0;
    if (pos < 0 || pos >= count) return -8002;
    if (n == -1) n = count - pos;
    if (n < 0 || n > count - pos) return -8002;
    // In walks with offsets, extra is the base that the offsets on the path are added to.
    const uint32_t base = offsets && h.extra ? static_cast<uint32_t>(*h.extra) : 0;
    const int r = walk_in(*h.root, *h.depth, size, offsets, base, static_cast<uint32_t>(pos),
                          static_cast<uint32_t>(pos + n), fn, ctx);
    // With a single leaf the callback's own result is returned, even a positive one; deeper trees
    // return 0 or the negative result that stopped the walk.
    return *h.depth == 1 ? r : std::min(r, 0);
}

} // namespace seqimpl
