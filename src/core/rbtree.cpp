/*
 * Keeps caller-embedded nodes in a left-leaning red-black tree and, given a payload function,
 * maintains left-subtree weight sums through insertions, removals and rotations. Insertion and
 * deletion recurse from the root, return the new subtree root and rebalance with rbtree_fixup
 * while unwinding. Removal by node first walks up with path_to, then replays the recorded turns
 * downwards, so it needs no compare function. Searches subtract from the key's left sum as they
 * turn right, leaving an offset relative to where they stop.
 */
#include "core/rbtree.h"

#include <cstring>

namespace {

constexpr int max_vector = 32;
// Shared vectors that the payload functions return: zeros as the weight of a null node, ones as
// the unit weight. Callers must not write to them.
int zeros[max_vector];
int ones[max_vector] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                        1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

// Wrapping arithmetic: weights are the caller's and may run over.
inline int wrap_add(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) + static_cast<unsigned>(b)); }
inline int wrap_sub(int a, int b) { return static_cast<int>(static_cast<unsigned>(a) - static_cast<unsigned>(b)); }

int* leftsum_op(int* s, int op, int* v, int n)
{
    switch (op) {
    case 3:
        std::memmove(s, v, sizeof(int) * static_cast<size_t>(n));
        break;
    case 4:
        for (int i = 0; i < n; ++i) s[i] = wrap_add(s[i], v[i]);
        break;
    case 5:
        for (int i = 0; i < n; ++i) s[i] = wrap_sub(s[i], v[i]);
        break;
    case 6:
        for (int i = 0; i < n; ++i) {
            int t = s[i];
            s[i] = v[i];
            v[i] = t;
        }
        break;
    }
    return s;
}

inline int* field(RbNode* node, int offset) { return reinterpret_cast<int*>(reinterpret_cast<char*>(node) + offset); }

// ---- links and colours ----

inline RbNode* parent_of(const RbNode* n) { return reinterpret_cast<RbNode*>(n->parent & ~uintptr_t(1)); }
inline bool red(const RbNode* n) { return n && !(n->parent & 1); }
// Replaces the address but keeps the colour bit, so relinking a child does not recolour it.
inline void set_parent(RbNode* n, RbNode* p) { n->parent = reinterpret_cast<uintptr_t>(p) | (n->parent & 1); }
inline void set_colour(RbNode* n, uintptr_t black) { n->parent = (n->parent & ~uintptr_t(1)) | black; }
inline void set_left(RbNode* h, RbNode* c)
{
    h->left = c;
    if (c) set_parent(c, h);
}
inline void set_right(RbNode* h, RbNode* c)
{
    h->right = c;
    if (c) set_parent(c, h);
}

// ---- weights; every helper is a no-op without a payload ----

struct W {
    RbPayloadFn pl;
    // weight and leftsum call pl without a test, so their callers check pl first.
    int* weight(RbNode* n) const { return pl(n, 0, nullptr); }
    int* leftsum(RbNode* n) const { return pl(n, 2, nullptr); }
    void add_ls(RbNode* n, int* v) const { if (pl) pl(n, 4, v); }
    void sub_ls(RbNode* n, int* v) const { if (pl) pl(n, 5, v); }
    void set_ls(RbNode* n, int* v) const { if (pl) pl(n, 3, v); }
    void add_weight_to_ls(RbNode* n, RbNode* of) const { if (pl) pl(n, 4, weight(of)); }
    void sub_weight_from_ls(RbNode* n, RbNode* of) const { if (pl) pl(n, 5, weight(of)); }
    void zero_ls(RbNode* n) const { if (pl) pl(n, 3, pl(nullptr, 0, nullptr)); }
    // A key passes node h to the right: it loses h's left sum and weight.
    void pass_right(RbNode* key, RbNode* h) const
    {
        if (!pl) return;
        // With position 7 at a node of left sum 3 and weight 2, 7 - 3 - 2 = 2 is the position
        // inside the right subtree.
        pl(key, 5, leftsum(h));
        pl(key, 5, weight(h));
    }
};

void clear_node(RbNode* n, const W& w)
{
    n->left = n->right = nullptr;
    n->parent = 0;
    w.zero_ls(n);
}

int sign(int c) { return c < 0 ? -1 : (c > 0 ? 1 : 0); }

// ---- rotations and repairs of the left-leaning tree ----

RbNode* rotate_left(RbNode* h, const W& w)
{
    // x takes h's place and colour, and h becomes its red left child. The parent address in x is
    // stale until the caller links the returned node.
    RbNode* x = h->right;
    set_right(h, x->left);
    x->left = h;
    set_colour(x, h->parent & 1);
    h->parent = reinterpret_cast<uintptr_t>(x);  // red, parent x
    if (w.pl) {
        // h and its left subtree now lie left of x: with left sum 3 and weight 2 in h, a left sum
        // of 1 in x becomes 6.
        w.pl(x, 4, w.leftsum(h));
        w.pl(x, 4, w.weight(h));
    }
    return x;
}

RbNode* rotate_right(RbNode* h, const W& w)
{
    RbNode* x = h->left;
    set_left(h, x->right);
    x->right = h;
    set_colour(x, h->parent & 1);
    h->parent = reinterpret_cast<uintptr_t>(x);
    if (w.pl) {
        // The left subtree of h has shrunk to x's former right subtree, so x and everything left
        // of it leave h's sum.
        w.pl(h, 5, w.leftsum(x));
        w.pl(h, 5, w.weight(x));
    }
    return x;
}

void flip(RbNode* h)
{
    h->parent ^= 1;
    if (h->left) h->left->parent ^= 1;
    if (h->right) h->right->parent ^= 1;
}

// Restores the left-leaning shape after a change below h. The order matters: turning a red right
// link left can create two reds in a row, rotating those right leaves two red children, and the
// flip then splits them.
RbNode* rbtree_fixup(RbNode* h, const W& w)
{
    if (red(h->right) && !red(h->left)) h = rotate_left(h, w);
    if (red(h->left) && red(h->left->left)) h = rotate_right(h, w);
    if (red(h->left) && red(h->right)) flip(h);
    return h;
}

// Makes h->left or its left child red before a descent to the left. Expects a red h with a right
// child. If the right child has a red left child to lend, two rotations lift that one, and the old
// h becomes the left child of the result; path-mode deletion must record this extra level.
RbNode* move_red_left(RbNode* h, const W& w, bool* rotated)
{
    flip(h);
    *rotated = false;
    if (h->right && red(h->right->left)) {
        set_right(h, rotate_right(h->right, w));
        h = rotate_left(h, w);
        flip(h);
        *rotated = true;
    }
    return h;
}

// Counterpart for a descent to the right. One rotation is enough to borrow, because the red
// grandchild already leans outwards; the old h is then the right child of the result.
RbNode* move_red_right(RbNode* h, const W& w, bool* rotated)
{
    flip(h);
    *rotated = false;
    if (h->left && red(h->left->left)) {
        h = rotate_right(h, w);
        flip(h);
        *rotated = true;
    }
    return h;
}

void set_root(RbNode** root, RbNode* r)
{
    *root = r;
    // The word 1 means black without a parent: it ends upward walks, yet differs from the 0 of a
    // detached node.
    if (r) r->parent = 1;
}

// ---- insertion ----

struct Ins {
    RbNode* node;
    RbCompareFn compare;
    void* ctx;
    W w;
    bool multi;
    RbNode* replaced;
};

// Descends to the free place and returns the new subtree root; left sums are adjusted while
// unwinding. With a position-based comparison the node's own left sum is the wanted position,
// reduced at right turns and zeroed on arrival.
RbNode* insert_at(RbNode* h, Ins& s)
{
    if (!h) {
        s.w.zero_ls(s.node);
        return s.node;
    }
    int c = sign(s.compare(s.ctx, s.node, h));
    // Treating equal as greater sends the node past its equals, so duplicates stay in insertion
    // order.
    if (c == 0 && s.multi) c = 1;
    if (c < 0) {
        set_left(h, insert_at(h->left, s));
        if (s.w.pl) {
            // Done before rbtree_fixup, whose rotations read this sum. Replacing an equal node of
            // weight 2 by one of weight 5 changes it by 3; without a replacement the null node
            // weighs zero.
            s.w.add_weight_to_ls(h, s.node);
            s.w.sub_weight_from_ls(h, s.replaced);
        }
    } else if (c > 0) {
        s.w.pass_right(s.node, h);
        set_right(h, insert_at(h->right, s));
    } else {
        // The new node takes over links, colour and left sum, so the shape is unchanged and needs
        // no rebalancing here. The caller fills in the parent address.
        RbNode* n = s.node;
        set_left(n, h->left);
        set_right(n, h->right);
        n->parent = h->parent & 1;
        if (s.w.pl) s.w.set_ls(n, s.w.leftsum(h));
        s.replaced = h;
        return n;
    }
    return rbtree_fixup(h, s.w);
}

RbNode* insert_common(RbNode** root, RbNode* node, RbCompareFn compare, void* ctx, RbPayloadFn payload,
                      bool multi)
{
    // A zero parent word also means red, the colour a new leaf needs to keep black heights equal.
    node->left = node->right = nullptr;
    node->parent = 0;
    Ins s{node, compare, ctx, W{payload}, multi, nullptr};
    set_root(root, insert_at(*root, s));
    if (s.replaced) clear_node(s.replaced, s.w);
    return s.replaced;
}

// ---- paths of direction bits (1 right, 0 left), head first ----

struct Path {
    // path_to stops at 128 bits; the rest is room for bits that rotations push back during
    // deletion.
    static constexpr int cap = 256;
    unsigned char bits[cap];  // a stack: the head is bits[n - 1]
    int n = 0;
    bool push(int b)
    {
        if (n >= cap) return false;
        bits[n++] = static_cast<unsigned char>(b);
        return true;
    }
    int head() const { return n ? bits[n - 1] : 0; }
    void pop()
    {
        if (n) --n;
    }
};

// Builds the path from the root to the node followed by a terminal 1; false when
// the node is in no tree or in another tree, or too deep for the 128-bit path.
bool path_to(RbNode* root, RbNode* node, Path* p)
{
    if (!node || node->parent == 0) return false;
    p->n = 0;
    // Bits are pushed from the node upwards, so the root's turn ends up as the head. For the left
    // child of the root's right child the pushes are 1, 0, 1, and popping gives right, left, then
    // the terminal 1.
    p->push(1);
    RbNode* cur = node;
    for (RbNode* up = parent_of(cur); up; cur = up, up = parent_of(cur)) {
        if (p->n >= 128) return false;
        p->push(up->right == cur ? 1 : 0);
    }
    return cur == root;
}

struct InsAfter {
    RbNode* node;
    Path path;
    bool front;
    W w;
};

// Follows the path to the given node, turns right there on the terminal 1, then keeps left to a
// free place, which is directly after that node in order. Rotations happen while unwinding, so
// they cannot invalidate the path.
RbNode* insert_after_at(RbNode* h, InsAfter& s)
{
    if (!h) {
        s.w.zero_ls(s.node);
        return s.node;
    }
    // Past the end of the path only zeros remain.
    int bit = s.front || s.path.n == 0 ? 0 : s.path.head();
    s.path.pop();
    if (bit) {
        set_right(h, insert_after_at(h->right, s));
    } else {
        set_left(h, insert_after_at(h->left, s));
        s.w.add_weight_to_ls(h, s.node);
    }
    return rbtree_fixup(h, s.w);
}

// ---- deletion, by key or by a path to the node ----

struct Del {
    // Key mode
    RbNode* key;
    RbCompareFn compare;
    void* ctx;
    // Path mode
    RbNode* target;
    // The turns still ahead of the current node; a rotation that adds a level above it adds a bit.
    Path path;
    W w;
    RbNode* removed;

    int cmp(RbNode* h) const
    {
        if (target) {
            if (h == target) return 0;
            return path.head() ? 1 : -1;
        }
        return sign(compare(ctx, key, h));
    }
    void went_left() { if (target) path.pop(); }
    void went_right(RbNode* h)
    {
        if (target) path.pop();
        else w.pass_right(key, h);
    }
    // A rotation lifted a node above the current one, which became its left (0)
    // or right (1) child.
    void lifted(int bit) { if (target) path.push(bit); }
};

// Removes the first node of the subtree into *removed; returns the new subtree.
RbNode* delete_first(RbNode* h, const W& w, RbNode** removed)
{
    // In a left-leaning tree a node without a left child has no right child either, so dropping h
    // loses nothing else.
    if (!h->left) {
        *removed = h;
        return nullptr;
    }
    bool rotated;
    if (!red(h->left) && !red(h->left->left)) h = move_red_left(h, w, &rotated);
    set_left(h, delete_first(h->left, w, removed));
    // Done before rebalancing, because rotations derive new sums from this one.
    w.sub_weight_from_ls(h, *removed);
    return rbtree_fixup(h, w);
}

// Removes the match below h and returns the new subtree root. The descent keeps the current node
// or the child ahead red, so that below the root the leaf finally dropped is red and black heights
// stay equal. An absent key still unwinds through rbtree_fixup, which undoes the temporary
// recolouring.
RbNode* delete_at(RbNode* h, Del& s)
{
    int c = s.cmp(h);
    if (c < 0) {
        if (!h->left) return rbtree_fixup(h, s.w);  // absent
        if (!red(h->left) && !red(h->left->left)) {
            bool rotated;
            h = move_red_left(h, s.w, &rotated);
            if (rotated) s.lifted(0);
        }
        s.went_left();
        set_left(h, delete_at(h->left, s));
        s.w.sub_weight_from_ls(h, s.removed);
        return rbtree_fixup(h, s.w);
    }
    // Turning a red left child over gives the right descent its red link, and ensures that a node
    // without a right child is a leaf.
    if (red(h->left)) {
        h = rotate_right(h, s.w);
        s.lifted(1);
    }
    if (!h->right) {
        if (s.cmp(h) == 0) {
            s.removed = h;
            return nullptr;
        }
        return rbtree_fixup(h, s.w);  // absent
    }
    if (!red(h->right) && !red(h->right->left)) {
        bool rotated;
        h = move_red_right(h, s.w, &rotated);
        if (rotated) s.lifted(1);
    }
    // Compared again, because either rotation above may have put another node into h.
    if (s.cmp(h) != 0) {
        s.went_right(h);
        set_right(h, delete_at(h->right, s));
        return rbtree_fixup(h, s.w);
    }
    // The match has a right subtree: its first node m is taken out and put in h's place with h's
    // colour. The left subtree is the same one, so m takes h's left sum unchanged.
    RbNode* m = nullptr;
    RbNode* rest = delete_first(h->right, s.w, &m);
    set_left(m, h->left);
    set_right(m, rest);
    m->parent = h->parent & 1;
    if (s.w.pl) s.w.set_ls(m, s.w.leftsum(h));
    s.removed = h;
    return rbtree_fixup(m, s.w);
}

RbNode* delete_common(RbNode** root, Del& s)
{
    RbNode* r = *root;
    if (!r) return nullptr;
    // The descent needs a red node to start from; with a black left child the root is made red,
    // and set_root blackens the new root afterwards.
    if (r->left && !red(r->left)) set_colour(r, 0);
    set_root(root, delete_at(r, s));
    if (!s.removed) return nullptr;
    clear_node(s.removed, s.w);
    return s.removed;
}

// ---- searches ----

struct Search {
    RbNode* key;
    RbCompareFn compare;
    void* ctx;
    W w;
    int cmp(RbNode* h) const { return sign(compare(ctx, key, h)); }
    void sub_leftsum(RbNode* h) const { if (w.pl) w.pl(key, 5, w.leftsum(h)); }
    void sub_weight(RbNode* h) const { if (w.pl) w.pl(key, 5, w.weight(h)); }
    void add_weight(RbNode* h) const { if (w.pl) w.pl(key, 4, w.weight(h)); }
};

// After a match it still searches the left subtree for an earlier one and falls back to h. If that
// search fails, its right turns have subtracted the whole left subtree, so the key's left sum is
// then the offset inside h.
RbNode* find_first_at(RbNode* h, const Search& s)
{
    while (h) {
        int c = s.cmp(h);
        if (c <= 0) {
            RbNode* r = find_first_at(h->left, s);
            if (r) return r;
            return c == 0 ? h : nullptr;
        }
        s.w.pass_right(s.key, h);
        h = h->right;
    }
    return nullptr;
}

// Passes h as if turning right, then looks for a later match. The sums are subtracted before the
// recursion because a position-based comparison needs a key relative to the right subtree.
RbNode* find_last_at(RbNode* h, const Search& s)
{
    while (h) {
        int c = s.cmp(h);
        if (c < 0) {
            h = h->left;
            continue;
        }
        s.sub_leftsum(h);
        s.sub_weight(h);
        RbNode* r = find_last_at(h->right, s);
        if (r) return r;
        if (c != 0) return nullptr;
        s.add_weight(h);  // the position lies inside h
        return h;
    }
    return nullptr;
}

// Remembers the latest node that orders after the key and goes left for a nearer one. The key's
// left sum ends up reduced by the weight of the nodes before the result.
RbNode* first_greater_at(RbNode* h, const Search& s)
{
    RbNode* best = nullptr;
    while (h) {
        if (s.cmp(h) < 0) {
            best = h;
            h = h->left;
        } else {
            s.w.pass_right(s.key, h);
            h = h->right;
        }
    }
    return best;
}

RbNode* last_less_at(RbNode* h, const Search& s)
{
    RbNode* best = nullptr;
    while (h) {
        if (s.cmp(h) > 0) {
            s.w.pass_right(s.key, h);
            best = h;
            h = h->right;
        } else {
            h = h->left;
        }
    }
    return best;
}

// ---- whole-tree walks ----

void destroy_at(RbNode* h, RbFreeFn free_fn, void* ctx, const W& w)
{
    if (!h) return;
    // Children go first, since clear_node wipes the links that lead to them.
    destroy_at(h->left, free_fn, ctx, w);
    destroy_at(h->right, free_fn, ctx, w);
    clear_node(h, w);
    free_fn(h, ctx);
}

// Copies src below parent_copy (already linked to its copy); false when a clone failed.
bool clone_children(const RbNode* src, RbNode* copy, RbCloneFn clone, void* ctx, const W& w)
{
    const RbNode* kids[2] = {src->left, src->right};
    for (int i = 0; i < 2; ++i) {
        if (!kids[i]) continue;
        RbNode* k = clone(kids[i], ctx);
        if (!k) return false;
        // The clone may carry the source's links; clearing them keeps the cleanup of a partial
        // copy from reaching source nodes.
        k->left = k->right = nullptr;
        k->parent = reinterpret_cast<uintptr_t>(copy) | (kids[i]->parent & 1);
        // Left sums are copied, not recomputed, so the clone function has to reproduce the node's
        // weight.
        if (w.pl) w.pl(k, 3, w.pl(const_cast<RbNode*>(kids[i]), 2, nullptr));
        // Linked before its own children are copied, so that after a failure destroy_at reaches it
        // from the top.
        if (i == 0) copy->left = k;
        else copy->right = k;
        if (!clone_children(kids[i], k, clone, ctx, w)) return false;
    }
    return true;
}

} // namespace

// Ops 0 and 1 both return the ones vector, so adding to a unit weight has no effect on the node.
int* rbtree_payload_counts(RbNode* node, int op, int* vector, int n, int leftsum_offset)
{
    if (!node) return zeros;
    if (op < 2 || op > 6) return ones;
    if (n > max_vector) n = max_vector;
    return leftsum_op(field(node, leftsum_offset), op, vector, n);
}

int* rbtree_payload_weights(RbNode* node, int op, int* vector, int n, int weight_offset, int leftsum_offset)
{
    if (!node) return zeros;
    if (n > max_vector) n = max_vector;
    int* own = field(node, weight_offset);
    if (op == 0) return own;
    if (op < 2 || op > 6) {
        for (int i = 0; i < n; ++i) own[i] = wrap_add(own[i], vector[i]);
        return own;
    }
    return leftsum_op(field(node, leftsum_offset), op, vector, n);
}

RbNode* rbtree_insert(RbNode** root, RbNode* node, RbCompareFn compare, void* ctx, RbPayloadFn payload)
{
    return insert_common(root, node, compare, ctx, payload, false);
}

void rbtree_insert_multi(RbNode** root, RbNode* node, RbCompareFn compare, void* ctx, RbPayloadFn payload)
{
    insert_common(root, node, compare, ctx, payload, true);
}

void rbtree_insert_after(RbNode** root, RbNode* node, RbNode* after, RbPayloadFn payload)
{
    InsAfter s{node, Path{}, after == nullptr, W{payload}};
    // Checked before the node is touched, so an unknown position leaves both node and tree
    // unchanged.
    if (after && !path_to(*root, after, &s.path)) return;
    node->left = node->right = nullptr;
    node->parent = 0;
    set_root(root, insert_after_at(*root, s));
}

// Among equal nodes it returns the first one met from the root. The key's left sum becomes the
// offset inside it: position 7 at a matching root with left sum 5 gives 2.
RbNode* rbtree_find(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload)
{
    Search s{key, compare, ctx, W{payload}};
    for (RbNode* h = root; h;) {
        int c = s.cmp(h);
        if (c == 0) {
            s.sub_leftsum(h);
            return h;
        }
        if (c < 0) {
            h = h->left;
        } else {
            s.w.pass_right(key, h);
            h = h->right;
        }
    }
    return nullptr;
}

RbNode* rbtree_find_first(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload)
{
    return find_first_at(root, Search{key, compare, ctx, W{payload}});
}

RbNode* rbtree_find_last(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload)
{
    return find_last_at(root, Search{key, compare, ctx, W{payload}});
}

RbNode* rbtree_first_greater(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload)
{
    return first_greater_at(root, Search{key, compare, ctx, W{payload}});
}

RbNode* rbtree_last_less(RbNode* root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload)
{
    return last_less_at(root, Search{key, compare, ctx, W{payload}});
}

RbNode* rbtree_first(RbNode* node)
{
    if (!node) return nullptr;
    while (node->left) node = node->left;
    return node;
}

RbNode* rbtree_last(RbNode* node)
{
    if (!node) return nullptr;
    while (node->right) node = node->right;
    return node;
}

// Without a right subtree the successor is the nearest ancestor that has the node in its left
// subtree; null after the last node.
RbNode* rbtree_next(RbNode* node)
{
    if (node->right) return rbtree_first(node->right);
    RbNode* p = parent_of(node);
    while (p && p->right == node) {
        node = p;
        p = parent_of(node);
    }
    return p;
}

RbNode* rbtree_prev(RbNode* node)
{
    if (node->left) return rbtree_last(node->left);
    RbNode* p = parent_of(node);
    while (p && p->left == node) {
        node = p;
        p = parent_of(node);
    }
    return p;
}

int rbtree_node_linked(const RbNode* node) { return node && node->parent != 0; }

// Works in two stages. Ancestors reached from their right side precede the node, so the first of
// them that differs ends the climb. Then the left subtree of the earliest match is searched for
// still earlier ones.
RbNode* rbtree_run_first(RbNode* node, RbCompareFn compare, void* ctx)
{
    RbNode* start = node;
    for (RbNode *cur = node, *p = parent_of(cur); p; cur = p, p = parent_of(cur)) {
        if (p->right != cur) continue;
        if (compare(ctx, node, p) != 0) break;
        start = p;
    }
    for (;;) {
        RbNode* l = start->left;
        if (!l) return start;
        if (compare(ctx, node, l) == 0) {
            start = l;
            continue;
        }
        // l orders before the run, so members can lie only to its right; unequal nodes on that
        // chain precede the run too.
        RbNode* c = l->right;
        while (c && compare(ctx, node, c) != 0) c = c->right;
        if (!c) return start;
        start = c;
    }
}

RbNode* rbtree_remove_key(RbNode** root, RbNode* key, RbCompareFn compare, void* ctx, RbPayloadFn payload)
{
    Del s{key, compare, ctx, nullptr, Path{}, W{payload}, nullptr};
    return delete_common(root, s);
}

RbNode* rbtree_remove_node(RbNode** root, RbNode* node, RbPayloadFn payload)
{
    Del s{nullptr, nullptr, nullptr, node, Path{}, W{payload}, nullptr};
    if (!*root || !path_to(*root, node, &s.path)) return nullptr;
    return delete_common(root, s);
}

RbNode* rbtree_pop_first(RbNode** root, RbPayloadFn payload)
{
    RbNode* r = *root;
    if (!r) return nullptr;
    W w{payload};
    if (r->left && !red(r->left)) set_colour(r, 0);
    RbNode* removed = nullptr;
    set_root(root, delete_first(r, w, &removed));
    clear_node(removed, w);
    return removed;
}

void rbtree_destroy(RbNode** root, RbFreeFn free_fn, void* ctx, RbPayloadFn payload)
{
    destroy_at(*root, free_fn, ctx, W{payload});
    *root = nullptr;
}

int rbtree_clone(RbNode** new_root, RbNode* root, RbCloneFn clone, RbFreeFn free_fn, void* ctx,
                 RbPayloadFn payload)
{
    *new_root = nullptr;
    if (!root) return 0;
    W w{payload};
    RbNode* top = clone(root, ctx);
    if (!top) return -1;
    top->left = top->right = nullptr;
    top->parent = root->parent & 1;
    if (payload) payload(top, 3, payload(root, 2, nullptr));
    if (!clone_children(root, top, clone, ctx, w)) {
        destroy_at(top, free_fn, ctx, w);
        return -1;
    }
    *new_root = top;
    return 0;
}

// Swaps the records without comparing or rebalancing, so new_node must belong at the same place in
// the order.
void rbtree_replace_node(RbNode** root, RbNode* old_node, RbNode* new_node, RbPayloadFn payload)
{
    if (old_node == new_node) return;
    RbNode* p = parent_of(old_node);
    if (*root == old_node) *root = new_node;
    if (p) {
        if (p->left == old_node) p->left = new_node;
        else p->right = new_node;
    }
    new_node->left = old_node->left;
    new_node->right = old_node->right;
    new_node->parent = old_node->parent;
    if (new_node->left) set_parent(new_node->left, new_node);
    if (new_node->right) set_parent(new_node->right, new_node);
    old_node->left = old_node->right = nullptr;
    old_node->parent = 0;
    if (!payload) return;
    payload(new_node, 3, payload(old_node, 2, nullptr));
    payload(old_node, 3, payload(nullptr, 0, nullptr));
    // The old record has lost its links but not its own weight. Ancestors with this place in their
    // left subtree change by new minus old: weight 5 for 2 adds 3.
    for (RbNode *cur = new_node, *a = parent_of(cur); a; cur = a, a = parent_of(cur)) {
        if (a->left != cur) continue;
        payload(a, 5, payload(old_node, 0, nullptr));
        payload(a, 4, payload(new_node, 0, nullptr));
    }
}

// Adds up what lies before the node: its left sum, plus left sum and weight of ancestors it is to
// the right of. A right child with left sum 1 under a root with left sum 3 and weight 2 gives 6.
void rbtree_node_position(RbNode* node, RbNode* key, RbPayloadFn payload)
{
    if (!payload) return;
    payload(key, 3, payload(node, 2, nullptr));
    for (RbNode *cur = node, *a = parent_of(cur); a; cur = a, a = parent_of(cur)) {
        if (a->right != cur) continue;
        payload(key, 4, payload(a, 2, nullptr));
        payload(key, 4, payload(a, 0, nullptr));
    }
}

// Ancestors with the node in their left subtree gain the same amount. delta must be a separate
// record, since its weight is read again after the node's own has changed.
void rbtree_node_add_weight(RbNode* node, RbPayloadFn payload, RbNode* delta)
{
    if (!payload) return;
    payload(node, 1, payload(delta, 0, nullptr));
    for (RbNode *cur = node, *a = parent_of(cur); a; cur = a, a = parent_of(cur))
        if (a->left == cur) payload(a, 4, payload(delta, 0, nullptr));
}
