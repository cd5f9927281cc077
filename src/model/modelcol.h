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
