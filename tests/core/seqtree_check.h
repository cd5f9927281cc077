// Structural checks of the counted tree sequences for the tests: node shape, counts,
// zeroed vacated slots and the per-variant node data.
#pragma once
#include "core/seqtreeimpl.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace seqcheck {

using seqimpl::Kind;
using seqimpl::Node;

// Carried through the whole descent: the kind selects the extra rules, size is that of one element
// in bytes, and an empty fault means that no rule has been broken so far.
struct Walk {
    Kind kind;
    uint64_t size;
    int32_t per_leaf;
    std::vector<uint32_t> leaf_counts;  // in sequence order
    std::string fault;
};

// True for n = 0, so a full leaf, which has no vacated slots, passes.
inline bool all_zero(const char* p, uint64_t n)
{
    for (uint64_t i = 0; i < n; ++i) {
        if (p[i]) return false;
    }
    return true;
}

// Returns the subtree's total (count trees); sets w.fault at the first broken rule.
inline int32_t check_node(Walk& w, void* node, int h, uint32_t count, const char** first)
{
    // After a fault the remaining nodes are not entered, as their counts and pointers may be wrong
    // too.
    if (!w.fault.empty()) return 0;
    if (h == 1) {
        char* leaf = static_cast<char*>(node);
        // The tail is looked at only when the count is in range; a count above per_leaf would make
        // the unsigned difference below wrap to a huge size.
        if (count < 1 || count > static_cast<uint32_t>(w.per_leaf)) w.fault = "leaf count " + std::to_string(count);
        else if (!all_zero(leaf + count * w.size, (w.per_leaf - count) * w.size)) w.fault = "vacated leaf slot not zero";
        w.leaf_counts.push_back(count);
        *first = leaf;
        if (w.kind == Kind::Count) {
            auto* e = reinterpret_cast<int32_t*>(leaf);
            // Elements of a count leaf are running sums: 2, 2, 5 is accepted, 2, 1 is not, and a
            // negative first one fails against 0. The last sum is the leaf's total.
            for (uint32_t k = 0; k < count; ++k) {
                if (e[k] < (k ? e[k - 1] : 0)) w.fault = "count leaf sums decrease";
            }
            return e[count - 1];
        }
        return 0;
    }
    Node* x = static_cast<Node*>(node);
    const int m = seqimpl::node_children(x);
    if (m < 1) {
        w.fault = "inner node without children";
        return 0;
    }
    int32_t run = 0;
    for (int k = 0; k < 4; ++k) {
        if (k >= m) {
            // Unused slots must be cleared, not just ignored.
            if (x->child[k] || x->cum[k]) w.fault = "free child slot not empty";
            if (w.kind == Kind::Key && !all_zero(seqimpl::node_copy(x, k, w.size), w.size)) w.fault = "free copy not zero";
            if ((w.kind == Kind::Count || w.kind == Kind::Ref) && seqimpl::node_aux(x)[k]) w.fault = "free aux not zero";
            continue;
        }
        // cum holds running element counts, so with 3, 7, 9 the children have 3, 4 and 2 elements.
        const uint32_t before = seqimpl::cum_before(x, k);
        // Equal values would mean an empty child, and a smaller one would make the difference
        // passed down wrap.
        if (x->cum[k] <= before) {
            w.fault = "cum not strictly increasing";
            return 0;
        }
        const char* child_first = nullptr;
        // The child hands back its leftmost element, which may lie several levels below; the key
        // copy is compared with it.
        const int32_t t = check_node(w, x->child[k], h - 1, x->cum[k] - before, &child_first);
        if (!w.fault.empty()) return 0;
        if (k == 0) *first = child_first;
        if (w.kind == Kind::Key && std::memcmp(seqimpl::node_copy(x, k, w.size), child_first, w.size) != 0)
            w.fault = "key copy differs from the child's first element";
        if (w.kind == Kind::Count) {
            // The node's totals run on as well: children totalling 5 and 2 need 5 and 7 here.
            run += t;
            if (seqimpl::node_aux(x)[k] != run) w.fault = "count node total wrong";
        }
        // The cast turns a negative offset into a large number, so one comparison covers both
        // ends.
        if (w.kind == Kind::Ref && static_cast<uint32_t>(seqimpl::node_aux(x)[k]) >= seqimpl::kRefModulus)
            w.fault = "offset out of range";
    }
    if (x->cum[m - 1] != count) w.fault = "node count differs from parent's";
    return run;
}

// Checks a tree header; total is the count tree's header total (ignored otherwise).
inline Walk check_tree(Kind kind, void* root, int32_t count, int32_t depth, uint64_t size, int32_t per_leaf,
                       int32_t total = 0)
{
    Walk w{kind, size, per_leaf, {}, {}};
    if (depth == 0) {
        if (root || count) w.fault = "empty tree with root or count";
        return w;
    }
    if (!root || count <= 0) {
        w.fault = "non-empty depth without root or count";
        return w;
    }
    // Only the root needs two children; the walk accepts an inner node with one.
    if (depth > 1 && seqimpl::node_children(static_cast<Node*>(root)) < 2) w.fault = "root with a single child";
    const char* first = nullptr;
    const int32_t t = check_node(w, root, depth, static_cast<uint32_t>(count), &first);
    // After a fault the returned total is not meaningful, so it is not compared.
    if (w.fault.empty() && kind == Kind::Count && t != total) w.fault = "header total wrong";
    return w;
}

} // namespace seqcheck
