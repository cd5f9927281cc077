// Layout of one tree-sequence column of the entity tables and its bounded resize.
#pragma once
#include <cstdint>

#include "core/memalloc.h"
#include "core/seqtree.h"

struct ModelColumn {
    uint64_t size;
    int per_leaf;
    uint64_t tag;
};

// Sizes the column to n elements; -8002 when n does not fit a tree index.
inline int model_column_resize(SeqTree* tree, const ModelColumn& c, int64_t n)
{
    if (n < 0 || n > 0x7fffffff) return -8002;
    return seqtree_resize(tree, int32_t(n), c.size, c.per_leaf, &mem_alloc_ops_default, c.tag);
}

// As model_column_resize, but an empty column's entities 1 .. unset are left unwritten
// for the caller, who writes every one of them before anything reads the column.
inline int model_column_resize_unset(SeqTree* tree, const ModelColumn& c, int64_t n, int64_t unset)
{
    if (n < 0 || n > 0x7fffffff) return -8002;
    return seqtree_resize_unset(tree, int32_t(n), int32_t(unset < 0 ? 0 : unset < n ? unset : n), c.size, c.per_leaf,
                                &mem_alloc_ops_default, c.tag);
}

// How many of the elements first .. first + n - 1 (1-based) a column of count elements
// holds: bulk writes keep those and drop the rest, as the element setters do. -8002 for
// first < 1 or n < 0.
inline int model_column_span(int first, int n, int32_t count)
{
    if (first < 1 || n < 0) return -8002;
    const int64_t room = int64_t(count) - (first - 1);
    return room <= 0 ? 0 : int(room < n ? room : n);
}

// Calls each(record, i) on the records of entities first .. last (1-based; entity i at
// position i - 1) of a column, a leaf run at a time and in place: one descent of the
// tree per run, not per entity. Entities past the column's end hold nothing and are
// skipped.
template <class T, class Each>
void model_column_each(SeqTree* tree, int first, int last, Each each)
{
    const int m = first < 1 || last < first ? 0 : model_column_span(first, last - first + 1, tree->count);
    if (m <= 0) return;
    struct Walk {
        Each& each;
        int at;
    } walk{each, first};
    auto thunk = [](void* run, int32_t count, uint64_t, void* user) {
        auto* w = static_cast<Walk*>(user);
        for (int32_t k = 0; k < count; ++k) w->each(static_cast<T*>(run)[k], w->at++);
        return 0;
    };
    seqtree_visit_range(tree, first - 1, m, sizeof(T), thunk, &walk);
}

// Hands the leaf runs of entities first .. first + n - 1 (1-based) of a column to fill in
// place, at counting the entities before the run from first: a table is written straight
// into its leaves. Entities past the column's end are skipped. 0, -8002 for first < 1 or
// n < 0, or fill's negative result, which stops the walk.
template <class T>
int model_column_fill(SeqTree* tree, int first, int n, int (*fill)(T* run, int32_t count, int32_t at, void* user),
                      void* user)
{
    const int m = model_column_span(first, n, tree->count);
    if (m <= 0) return m;
    struct Fill {
        int (*fill)(T*, int32_t, int32_t, void*);
        void* user;
        int32_t at;
    } f{fill, user, 0};
    auto run = [](void* records, int32_t count, uint64_t, void* u) {
        auto* f = static_cast<Fill*>(u);
        const int rc = f->fill(static_cast<T*>(records), count, f->at, f->user);
        f->at += count;
        return rc;
    };
    return seqtree_visit_range(tree, first - 1, m, sizeof(T), run, &f);
}
