/*
 * Checks an intrusive red-black tree whose nodes also carry the weight sum of their left subtree,
 * which allows searches by position. Random operations run on the tree and on a plain ordered
 * vector side by side, and after each step the whole tree is compared with the vector. Fixed cases
 * then cover single-node trees, nodes that do not belong, weight changes, and cloning with
 * failures. A payload callback passed to the tree calls keeps the sums right while nodes move.
 */
#include "core/rbtree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

// leftsum belongs to the tree and is the total weight of the node's left subtree. The comparators
// do not look at seq, which records the pool slot.
struct TNode {
    RbNode link;  // first, so a node address is the record address
    int key;
    int seq;
    int weight;
    int leftsum;
};

TNode* rec(RbNode* n) { return reinterpret_cast<TNode*>(n); }
const TNode* rec(const RbNode* n) { return reinterpret_cast<const TNode*>(n); }

// Tells the tree where a record keeps its own weight and its left sum. The same callback has to be
// used for all changes to one tree, or the sums stop matching.
int* weights(RbNode* n, int op, int* v)
{
    return rbtree_payload_weights(n, op, v, 1, offsetof(TNode, weight), offsetof(TNode, leftsum));
}

// Needs no weight offset because each node counts as one, so the left sum is the number of nodes
// to the left.
int* counts(RbNode* n, int op, int* v) { return rbtree_payload_counts(n, op, v, 1, offsetof(TNode, leftsum)); }

// The search key comes first and the tree node second. Comparing instead of subtracting avoids int
// overflow.
int by_key(void*, const RbNode* key, const RbNode* node)
{
    return rec(key)->key < rec(node)->key ? -1 : (rec(key)->key > rec(node)->key ? 1 : 0);
}

// Position search: the key's left sum is the remaining position.
int by_position(void*, const RbNode* key, const RbNode* node)
{
    // The node covers positions s up to but not including s + w. With s = 3 and w = 2, position 2
    // goes left, 3 and 4 match, and 5 goes right. A node of weight 0 covers nothing and is never
    // found this way.
    int p = rec(key)->leftsum, s = rec(node)->leftsum, w = rec(node)->weight;
    return p < s ? -1 : (p >= s + w ? 1 : 0);
}

// The lowest bit of the parent word is the colour, so it must be masked off before the word is
// used as an address.
RbNode* parent_of(const RbNode* n) { return reinterpret_cast<RbNode*>(n->parent & ~uintptr_t(1)); }
// A set low bit means black; a null child counts as black too.
bool is_red(const RbNode* n) { return n && !(n->parent & 1); }

// Checks the tree shape below h; returns the black height, accumulates weight.
int check_subtree(const RbNode* h, long* weight, std::vector<const TNode*>* order)
{
    // An empty subtree has black height 0 and, as the caller starts the sum at 0, no weight.
    if (!h) return 0;
    // Red nodes may only be left children, a stricter rule than in an ordinary red-black tree, so
    // rebalancing must keep it as well.
    EXPECT_FALSE(is_red(h->right)) << "red right child at key " << rec(h)->key;
    if (is_red(h)) {
        EXPECT_FALSE(is_red(h->left)) << "two reds in a row at key " << rec(h)->key;
    }
    if (h->left) {
        EXPECT_EQ(h, parent_of(h->left));
    }
    if (h->right) {
        EXPECT_EQ(h, parent_of(h->right));
    }
    // The sums are rebuilt from the nodes' own weights, so a wrong stored left sum cannot hide
    // behind another wrong one.
    long lw = 0, rw = 0;
    int lb = check_subtree(h->left, &lw, order);
    // Recording the node between the two recursive calls gives in-order sequence.
    order->push_back(rec(h));
    int rb = check_subtree(h->right, &rw, order);
    // Every path down must pass the same number of black nodes, which keeps the depth logarithmic.
    EXPECT_EQ(lb, rb) << "black heights differ at key " << rec(h)->key;
    EXPECT_EQ(lw, rec(h)->leftsum) << "left sum of key " << rec(h)->key;
    *weight = lw + rw + rec(h)->weight;
    // Only a black node adds a level.
    return lb + (is_red(h) ? 0 : 1);
}

// Full check against the expected in-order sequence.
void check_tree(RbNode* root, const std::vector<TNode*>& want)
{
    if (root) {
        // The root has no parent and is black, so its parent word is exactly 1.
        EXPECT_EQ(uintptr_t(1), root->parent);
    }
    long w = 0;
    std::vector<const TNode*> order;
    check_subtree(root, &w, &order);
    // Sizes must agree before the loop below may index both vectors.
    ASSERT_EQ(want.size(), order.size());
    for (size_t i = 0; i < want.size(); ++i) ASSERT_EQ(want[i], order[i]) << "position " << i;
    // The parent-word walk agrees with the recursive one.
    size_t i = 0;
    for (RbNode* n = rbtree_first(root); n; n = rbtree_next(n), ++i) ASSERT_EQ(&want[i]->link, n);
    EXPECT_EQ(want.size(), i);
}

// State of a node that is outside any tree. A parent word of 0 cannot be mistaken for a linked
// root, whose word is 1.
bool cleared(const TNode& n) { return !n.link.left && !n.link.right && n.link.parent == 0 && n.leftsum == 0; }

// The tree stores addresses of these nodes, so the vector gets its full size at once and never
// grows.
struct Pool {
    std::vector<TNode> nodes;
    explicit Pool(size_t n) : nodes(n) {}
    TNode* make(int i, int key, int weight)
    {
        // Each slot is rewritten as an unlinked node with a zero left sum, so a slot in use by a
        // tree must not be made again.
        TNode* t = &nodes[static_cast<size_t>(i)];
        *t = TNode{{nullptr, nullptr, 0}, key, i, weight, 0};
        return t;
    }
};

} // namespace

TEST(RbTree, RandomisedUniqueKeysWithWeights)
{
    // A fixed seed repeats the same sequence, so a reported step number can be reproduced.
    std::mt19937 rng(1234);
    // Each of the 3000 steps makes at most one node, so 4000 slots last without reusing any.
    Pool pool(4000);
    int next = 0;
    RbNode* root = nullptr;
    std::vector<TNode*> want;  // in key order
    auto lower = [&](int key) {
        return std::lower_bound(want.begin(), want.end(), key, [](TNode* n, int k) { return n->key < k; });
    };
    for (int step = 0; step < 3000; ++step) {
        // Of ten values, four insert, two remove by key, one removes by position, one by node, one
        // pops the first and one replaces. An empty tree always inserts, so the other branches
        // have a node to pick.
        int op = static_cast<int>(rng() % 10);
        int key = static_cast<int>(rng() % 400);
        if (op < 4 || want.empty()) {
            TNode* n = pool.make(next++, key, static_cast<int>(rng() % 5));
            auto it = lower(key);
            bool dup = it != want.end() && (*it)->key == key;
            // An equal key does not add a second node: the new node takes the old one's place, and
            // the old one is returned.
            RbNode* old = rbtree_insert(&root, &n->link, by_key, nullptr, weights);
            if (dup) {
                ASSERT_EQ(&(*it)->link, old);
                EXPECT_TRUE(cleared(**it));
                *it = n;
            } else {
                ASSERT_EQ(nullptr, old);
                want.insert(it, n);
            }
        } else if (op < 6) {
            // Only the key of this stack node matters to by_key; it is never linked.
            TNode k{};
            k.key = key;
            auto it = lower(key);
            bool present = it != want.end() && (*it)->key == key;
            RbNode* got = rbtree_remove_key(&root, &k.link, by_key, nullptr, weights);
            if (present) {
                ASSERT_EQ(&(*it)->link, got);
                EXPECT_TRUE(cleared(**it));
                want.erase(it);
            } else {
                ASSERT_EQ(nullptr, got);
            }
        } else if (op == 6 && want.size() > 1) {
            // By position: a node with weight, found by a point inside it.
            size_t i = rng() % want.size();
            while (want[i]->weight == 0 && i + 1 < want.size()) ++i;
            // The scan skips weightless nodes, which no position can reach. If it ends on one,
            // this step changes nothing.
            if (want[i]->weight > 0) {
                TNode k{};
                // The weights before node i give its first position, and the random part stays
                // below its weight: after a sum of 7, a weight of 4 allows 7 to 10.
                for (size_t j = 0; j < i; ++j) k.leftsum += want[j]->weight;
                k.leftsum += static_cast<int>(rng() % static_cast<unsigned>(want[i]->weight));
                ASSERT_EQ(&want[i]->link, rbtree_remove_key(&root, &k.link, by_position, nullptr, weights));
                want.erase(want.begin() + static_cast<long>(i));
            }
        } else if (op < 8) {
            size_t i = rng() % want.size();
            TNode* n = want[i];
            ASSERT_EQ(&n->link, rbtree_remove_node(&root, &n->link, weights));
            EXPECT_TRUE(cleared(*n));
            want.erase(want.begin() + static_cast<long>(i));
        } else if (op == 8) {
            RbNode* got = rbtree_pop_first(&root, weights);
            ASSERT_EQ(&want.front()->link, got);
            EXPECT_TRUE(cleared(*want.front()));
            want.erase(want.begin());
        } else {
            size_t i = rng() % want.size();
            // The key is the same, so the order holds, but the weight may differ and the left sums
            // of ancestors have to follow.
            TNode* n = pool.make(next++, want[i]->key, static_cast<int>(rng() % 7));
            rbtree_replace_node(&root, &want[i]->link, &n->link, weights);
            EXPECT_TRUE(cleared(*want[i]));
            want[i] = n;
        }
        // A fatal check returns only from check_tree, so this wrapper is needed to stop the test
        // as well.
        ASSERT_NO_FATAL_FAILURE(check_tree(root, want)) << "step " << step << " op " << op;
        // Ordinary EXPECT failures do not stop anything; leaving here keeps one broken step from
        // flooding the output.
        if (HasFailure()) return;

        // Position queries on a random node.
        if (!want.empty()) {
            size_t i = rng() % want.size();
            int before = 0;
            for (size_t j = 0; j < i; ++j) before += want[j]->weight;
            TNode key{};
            // Gathers the weight of everything before the node into the key's left sum, which
            // starts at 0.
            rbtree_node_position(&want[i]->link, &key.link, weights);
            ASSERT_EQ(before, key.leftsum);
            if (want[i]->weight > 0) {
                // The last position inside the node. The search takes off the weight passed on the
                // way, so the key ends as the offset within the node, weight - 1.
                key.leftsum = before + want[i]->weight - 1;
                ASSERT_EQ(&want[i]->link, rbtree_find(root, &key.link, by_position, nullptr, weights));
                EXPECT_EQ(want[i]->weight - 1, key.leftsum);
            }
        }
    }
    while (root) rbtree_pop_first(&root, weights);
}

TEST(RbTree, MultiInsertKeepsInsertionOrderAndInsertAfter)
{
    std::mt19937 rng(99);
    Pool pool(3000);
    RbNode* root = nullptr;
    std::vector<TNode*> want;
    for (int i = 0; i < 1500; ++i) {
        int op = static_cast<int>(rng() % 8);
        if (op < 4 || want.empty()) {
            TNode* n = pool.make(i, static_cast<int>(rng() % 20), 1);
            // Equal keys are kept, and a new one goes behind those already there, which is why the
            // vector uses upper_bound.
            rbtree_insert_multi(&root, &n->link, by_key, nullptr, weights);
            auto it = std::upper_bound(want.begin(), want.end(), n->key,
                                       [](int k, TNode* m) { return k < m->key; });
            want.insert(it, n);
        } else if (op < 6) {
            // After a random node, with its key so that the order stays sorted.
            size_t j = rng() % (want.size() + 1);
            // One more choice than there are nodes: the extra one gives a null anchor, meaning
            // insert at the front.
            TNode* after = j == want.size() ? nullptr : want[j];
            // No comparator is passed to this insert, so the caller has to choose a key that fits
            // the spot.
            TNode* n = pool.make(i, after ? after->key : (want.empty() ? 0 : want.front()->key), 1);
            rbtree_insert_after(&root, &n->link, after ? &after->link : nullptr, weights);
            want.insert(after ? want.begin() + static_cast<long>(j) + 1 : want.begin(), n);
        } else {
            size_t j = rng() % want.size();
            ASSERT_EQ(&want[j]->link, rbtree_remove_node(&root, &want[j]->link, weights));
            want.erase(want.begin() + static_cast<long>(j));
        }
        ASSERT_NO_FATAL_FAILURE(check_tree(root, want)) << "step " << i;
        if (HasFailure()) return;
    }
    // Every run of equal keys is found from any of its members, and by the searches.
    for (size_t j = 0; j < want.size(); ++j) {
        size_t first = j;
        while (first > 0 && want[first - 1]->key == want[j]->key) --first;
        // Starting from any member of a run must lead back to its first node, even if the run is
        // spread over several subtrees.
        ASSERT_EQ(&want[first]->link, rbtree_run_first(&want[j]->link, by_key, nullptr)) << j;
    }
    TNode k{};
    // Taken from a node in the tree, so the run is not empty and hi - 1 is valid.
    k.key = want[want.size() / 2]->key;
    auto lo = std::lower_bound(want.begin(), want.end(), k.key, [](TNode* n, int v) { return n->key < v; });
    auto hi = std::upper_bound(want.begin(), want.end(), k.key, [](int v, TNode* n) { return v < n->key; });
    // Plain key searches use no sums, so the payload callback may be null here.
    EXPECT_EQ(&(*lo)->link, rbtree_find_first(root, &k.link, by_key, nullptr, nullptr));
    EXPECT_EQ(&(*(hi - 1))->link, rbtree_find_last(root, &k.link, by_key, nullptr, nullptr));
    // Null is the answer when the run reaches the end or the start of the tree and has no
    // neighbour there.
    EXPECT_EQ(hi == want.end() ? nullptr : &(*hi)->link, rbtree_first_greater(root, &k.link, by_key, nullptr, nullptr));
    EXPECT_EQ(lo == want.begin() ? nullptr : &(*(lo - 1))->link,
              rbtree_last_less(root, &k.link, by_key, nullptr, nullptr));
    while (root) rbtree_pop_first(&root, weights);
}

TEST(RbTree, EdgeCases)
{
    Pool pool(10);
    RbNode* root = nullptr;
    TNode* a = pool.make(0, 10, 1);
    // Inserting must overwrite a stale left sum; a node without left children has 0.
    a->leftsum = 77;
    EXPECT_EQ(nullptr, rbtree_insert(&root, &a->link, by_key, nullptr, counts));
    EXPECT_EQ(&a->link, root);
    EXPECT_EQ(uintptr_t(1), a->link.parent);
    EXPECT_EQ(0, a->leftsum);

    TNode* b = pool.make(1, 20, 1);
    TNode* c = pool.make(2, 30, 1);
    rbtree_insert(&root, &b->link, by_key, nullptr, counts);
    rbtree_insert(&root, &c->link, by_key, nullptr, counts);
    TNode key{};
    rbtree_node_position(&c->link, &key.link, counts);
    // Nodes a and b come before c, and each counts as one.
    EXPECT_EQ(2, key.leftsum);
    key.leftsum = 1;
    EXPECT_EQ(&b->link, rbtree_find(root, &key.link, by_position, nullptr, counts));
    // Position 1 is the start of b, so the offset left in the key is 0. by_position reads the
    // weight field, which is 1 in these nodes and so agrees with the counting callback.
    EXPECT_EQ(0, key.leftsum);
    key.leftsum = 2;
    EXPECT_EQ(&c->link, rbtree_find_last(root, &key.link, by_position, nullptr, counts));
    EXPECT_EQ(0, key.leftsum);

    // A duplicate hands back the old node cleared; the new one takes its left sum.
    TNode* b2 = pool.make(3, 20, 1);
    EXPECT_EQ(&b->link, rbtree_insert(&root, &b2->link, by_key, nullptr, counts));
    EXPECT_TRUE(cleared(*b));
    check_tree(root, {a, b2, c});

    // Foreign and never-inserted nodes are refused.
    TNode* stray = pool.make(4, 5, 1);
    // A node that was never inserted has parent word 0, and removal returns null without touching
    // the tree.
    EXPECT_EQ(nullptr, rbtree_remove_node(&root, &stray->link, counts));
    RbNode* other = nullptr;
    TNode* o = pool.make(5, 1, 1);
    rbtree_insert(&other, &o->link, by_key, nullptr, counts);
    // This node is linked, but in another tree, so walking up from it does not end at the given
    // root.
    EXPECT_EQ(nullptr, rbtree_remove_node(&root, &o->link, counts));
    // With an anchor from another tree nothing is inserted, and stray stays unlinked and usable
    // below.
    rbtree_insert_after(&root, &stray->link, &o->link, counts);
    EXPECT_FALSE(rbtree_node_linked(&stray->link));
    check_tree(root, {a, b2, c});

    rbtree_insert_after(&root, &stray->link, nullptr, counts);
    TNode* tail = pool.make(6, 99, 1);
    rbtree_insert_after(&root, &tail->link, &c->link, counts);
    check_tree(root, {stray, a, b2, c, tail});

    // Weights change in place; ancestors follow.
    TNode delta{};
    delta.weight = 3;
    // The amount comes from the weight field of a second node; 1 + 3 = 4. The ancestors that have
    // b2 in their left subtree need the same 3 added to their sums.
    rbtree_node_add_weight(&b2->link, weights, &delta.link);
    EXPECT_EQ(4, b2->weight);
    for (TNode* t : {a, c, tail, stray}) t->weight = 1;
    key = TNode{};
    rbtree_node_position(&c->link, &key.link, weights);
    // Before c lie stray with 1, a with 1 and b2 with 4.
    EXPECT_EQ(6, key.leftsum);

    RbNode* one = nullptr;
    TNode* s = pool.make(7, 1, 1);
    rbtree_insert(&one, &s->link, by_key, nullptr, counts);
    // Removing the last node has to set the root to null, and a further pop then returns null.
    EXPECT_EQ(&s->link, rbtree_pop_first(&one, counts));
    EXPECT_EQ(nullptr, one);
    EXPECT_TRUE(cleared(*s));
    EXPECT_EQ(nullptr, rbtree_pop_first(&one, counts));
    EXPECT_EQ(0, rbtree_node_linked(nullptr));
}

namespace {

// made counts successful clones and freed counts releases, so equal numbers mean nothing leaked. A
// fail_at of 0 lets every clone succeed.
struct CloneCtx {
    int made = 0, freed = 0, fail_at = 0;
};

RbNode* clone_node(const RbNode* n, void* ctx)
{
    CloneCtx* c = static_cast<CloneCtx*>(ctx);
    // Refuses the clone numbered fail_at before counting it, so made stops at fail_at - 1.
    if (c->fail_at && c->made + 1 == c->fail_at) return nullptr;
    ++c->made;
    // Each clone is its own heap block and must be given back through free_node, unlike the pool
    // nodes.
    TNode* t = static_cast<TNode*>(std::malloc(sizeof(TNode)));
    *t = *rec(n);
    t->leftsum = -1;  // must be replaced by the source's left sum
    return &t->link;
}

void free_node(RbNode* n, void* ctx)
{
    // The tree has to unlink and clear a node before handing it over, because its memory is gone
    // after this call.
    EXPECT_TRUE(cleared(*rec(n)));
    ++static_cast<CloneCtx*>(ctx)->freed;
    std::free(n);
}

} // namespace

TEST(RbTree, CloneAndDestroy)
{
    Pool pool(64);
    RbNode* root = nullptr;
    std::vector<TNode*> want;
    for (int i = 0; i < 40; ++i) {
        // 17 and 40 share no factor, so the 40 keys are all different (0, 17, 34, 11 and so on)
        // and no insert replaces a node.
        TNode* n = pool.make(i, (i * 17) % 40, i % 3);
        rbtree_insert(&root, &n->link, by_key, nullptr, weights);
    }
    for (RbNode* n = rbtree_first(root); n; n = rbtree_next(n)) want.push_back(rec(n));

    CloneCtx ok;
    RbNode* copy = reinterpret_cast<RbNode*>(&ok);  // must be overwritten
    ASSERT_EQ(0, rbtree_clone(&copy, root, clone_node, free_node, &ok, weights));
    EXPECT_EQ(40, ok.made);
    std::vector<TNode*> copies;
    for (RbNode* n = rbtree_first(copy); n; n = rbtree_next(n)) copies.push_back(rec(n));
    // Links that still pointed into the source would show up here as wrong parents.
    check_tree(copy, copies);
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(want[i]->key, copies[i]->key);
        // The colour bits are copied too, so cloning needs no rebalancing to be valid.
        EXPECT_EQ(want[i]->link.parent & 1, copies[i]->link.parent & 1);
    }
    rbtree_destroy(&copy, free_node, &ok, weights);
    EXPECT_EQ(nullptr, copy);
    EXPECT_EQ(40, ok.freed);

    // Fails at the very first node, early, halfway and at the last one. Each time the nodes cloned
    // so far must all be released and the result left null.
    for (int fail_at : {1, 2, 20, 40}) {
        CloneCtx bad;
        bad.fail_at = fail_at;
        RbNode* c = nullptr;
        EXPECT_EQ(-1, rbtree_clone(&c, root, clone_node, free_node, &bad, weights)) << fail_at;
        EXPECT_EQ(nullptr, c);
        EXPECT_EQ(fail_at - 1, bad.made);
        EXPECT_EQ(bad.made, bad.freed);
    }
    CloneCtx empty;
    RbNode* c = nullptr;
    // Cloning an empty tree succeeds with a null root, so only the return value separates it from
    // a failure.
    EXPECT_EQ(0, rbtree_clone(&c, nullptr, clone_node, free_node, &empty, weights));
    EXPECT_EQ(nullptr, c);
    // Neither the finished clone nor the failed ones may have changed the source.
    check_tree(root, want);
}
