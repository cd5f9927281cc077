// Tagged values of attributes and table cells: a number, a wide text and a nested
// key/value tree, each optional, with flags that say which the record owns.
#pragma once

#include "core/rbtree.h"

#include <cstdint>

struct StringPool;

enum : uint32_t {
    VARIANT_NUMBER = 0x1,
    VARIANT_TEXT = 0x2,
    VARIANT_TREE = 0x4,
    VARIANT_TEXT_OWNED = 0x1000,   // a heap copy that the record frees
    VARIANT_TEXT_POOLED = 0x2000,  // a reference held in a StringPool
    VARIANT_TREE_OWNED = 0x4000,   // the record destroys the tree
};

// A zeroed record is the empty value. Text or tree without their ownership flag is
// foreign and never freed here. Bits outside these belong to the users.
struct Variant {
    uint32_t flags;
    double number;
    char16_t* text;
    RbNode* tree;
};

// Node of a nested tree, ordered by key; a heap block of the core heap.
struct VariantNode {
    RbNode link;
    Variant key;
    Variant value;
};

// Releases the text only (pooled text through the pool, when one is given) and
// clears the text flags; the number, the tree and other flags stay.
void mem_variant_drop_text(Variant* v, StringPool* pool);
// Releases text and owned tree, then zeroes the record.
void mem_variant_free(Variant* v, StringPool* pool);
// The free function of nested trees; pool is the StringPool (or null).
void mem_variant_node_free(RbNode* node, void* pool);
