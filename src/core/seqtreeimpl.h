// Shared machinery of the counted tree sequences (plain, sorted, prefix-count and
// relative-reference). Internal to the core library: callers use seqtree.h, seqkey.h,
// seqcount.h and seqref.h.
#pragma once
#include "core/memalloc.h"

#include <cstdint>

namespace seqimpl {

enum class Kind { Plain, Key, Count, Ref };

struct Params {
    Kind kind;
    uint64_t size;
    int32_t per_leaf;
    const AllocOps* ops;
    uint64_t tag;
    // Elements 0 .. unset - 1 of a tree built from empty are left for the caller to
    // write (plain and reference trees only); every other slot is zeroed.
    int32_t unset = 0;
};

// A view of one of the variant headers.
struct Header {
    void** root;
    int32_t* count;
    int32_t* depth;
    int32_t* extra;  // base of a reference tree, total of a count tree, else null
};

// Inner node; the variants append their per-child data: four element copies (sorted
// trees), four running totals (count trees) or four relative offsets (reference trees).
struct Node {
    uint32_t cum[4];
    void* child[4];
};

constexpr uint32_t kRefModulus = 0x7fffffff;
constexpr int kMaxDepth = 40;  // well above what 2^31 elements can need

inline int32_t* node_aux(Node* x) { return reinterpret_cast<int32_t*>(x + 1); }
inline const int32_t* node_aux(const Node* x) { return reinterpret_cast<const int32_t*>(x + 1); }
inline char* node_copy(Node* x, int k, uint64_t size) { return reinterpret_cast<char*>(x + 1) + k * size; }
inline const char* node_copy(const Node* x, int k, uint64_t size) { return reinterpret_cast<const char*>(x + 1) + k * size; }
inline uint32_t cum_before(const Node* x, int k) { return k ? x->cum[k - 1] : 0; }
inline int node_children(const Node* x)
{
    int m = 0;
    while (m < 4 && x->child[m]) ++m;
    return m;
}
// The child holding local element i (i < the node's count).
inline int child_holding(const Node* x, uint32_t i)
{
    int k = 0;
    while (k < 3 && i >= x->cum[k]) ++k;
    return k;
}

// Offsets modulo 2^31 - 1 (both arguments in 0 .. M-1).
inline uint32_t ref_add_mod(uint32_t a, uint32_t b) { return a + b >= kRefModulus ? a + b - kRefModulus : a + b; }
inline uint32_t ref_sub_mod(uint32_t a, uint32_t b) { return a >= b ? a - b : a + kRefModulus - b; }
// Adds d (0 .. M-1) to the reference of a stored word, keeping the sign; 0 stays 0.
// mag - 1 <= M and d < M: one subtraction brings the sum below M, with no division.
inline int32_t ref_word_add(int32_t s, uint32_t d)
{
    if (s == 0 || d == 0) return s;
    const uint32_t mag = s < 0 ? 0u - static_cast<uint32_t>(s) : static_cast<uint32_t>(s);
    uint32_t t = mag - 1 + d;
    if (t >= kRefModulus) t -= kRefModulus;
    const int32_t r = static_cast<int32_t>(t + 1);
    return s < 0 ? -r : r;
}

// A child of an inner node as the restructuring code edits it.
struct Slot {
    void* child;
    uint32_t count;
    uint32_t off;  // relative offset of a reference tree's child
};

uint64_t node_bytes(const Params& p);
char* leaf_at(const Params& p, void* leaf, uint64_t i);
void free_subtree(const Params& p, void* x, int h);
void free_node_only(const Params& p, void* x, int h);
// Count leaves hold running sums; structural moves work on the plain counts in between.
void leaf_open(const Params& p, void* leaf, uint32_t c);
void leaf_close(const Params& p, void* leaf, uint32_t c);
// Moves elements between leaves whose path offsets differ by delta (source minus destination).
void move_elems(const Params& p, void* dst, const void* src, uint64_t n, uint32_t delta);
int load(const Node* x, Slot* s, const Params& p);
// Writes the children of inner node x (height h) and rebuilds its counts and the
// variant's per-child data from the children, which must be final.
void store(const Params& p, Node* x, int h, const Slot* s, int m);

// Element i (0 <= i < count) and, when off is given, its path offset from the root
// (the header's base is not included).
char* locate(const Header& h, uint64_t size, int32_t i, uint32_t* off);
int32_t root_total(const Header& h);

int insert(const Header& h, const Params& p, int32_t pos, int32_t n);
void erase(const Header& h, const Params& p, int32_t pos, int32_t n);
int resize(const Header& h, const Params& p, int32_t n);
void free_all(const Header& h, const Params& p);

// Element-by-element moves of the count-keeping shifts when no memory is left.
struct ElemMoves {
    void (*copy)(const Header& h, const Params& p, int32_t dst, int32_t src);
    void (*clear)(const Header& h, const Params& p, int32_t i);
};
void shift_insert(const Header& h, const Params& p, int32_t pos, int32_t n, const ElemMoves& moves);
void shift_remove(const Header& h, const Params& p, int32_t pos, int32_t n, const ElemMoves& moves);

// Calls fn(ctx, run, run_count, path_offset) on each leaf part of [pos, pos + n) in order
// (n = -1: to the end); stops at and returns a negative result; -8002 for a bad range.
using WalkFn = int (*)(void* ctx, char* run, int32_t run_count, uint32_t path_offset);
int walk(const Header& h, uint64_t size, bool offsets, int32_t pos, int32_t n, WalkFn fn, void* ctx);

} // namespace seqimpl
