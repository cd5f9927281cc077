/*
 * Frees what a tagged value owns, as told by its flags; a nested tree is destroyed through the
 * node function here, which frees key and value in turn and so recurses into deeper trees.
 */
#include "attributes/variant.h"

#include "attributes/strpool.h"
#include "core/memheap.h"

#include <cstddef>

static_assert(offsetof(VariantNode, link) == 0, "nodes are found from their links");

void mem_variant_drop_text(Variant* v, StringPool* pool)
{
    if (v->flags & VARIANT_TEXT) {
        if (v->flags & VARIANT_TEXT_OWNED) mem_heap_free(v->text);
        else if ((v->flags & VARIANT_TEXT_POOLED) && pool) strpool_release(pool, v->text);
    }
    // The flags and pointer are cleared even for foreign text, so a second call does nothing.
    v->flags &= ~uint32_t(VARIANT_TEXT | VARIANT_TEXT_OWNED | VARIANT_TEXT_POOLED);
    v->text = nullptr;
}

void mem_variant_free(Variant* v, StringPool* pool)
{
    mem_variant_drop_text(v, pool);
    // A tree without the owned flag is only forgotten when the record is zeroed below.
    if ((v->flags & VARIANT_TREE) && (v->flags & VARIANT_TREE_OWNED))
        rbtree_destroy(&v->tree, mem_variant_node_free, pool, nullptr);
    *v = Variant{};
}

void mem_variant_node_free(RbNode* node, void* pool)
{
    VariantNode* n = reinterpret_cast<VariantNode*>(node);
    mem_variant_free(&n->key, static_cast<StringPool*>(pool));
    mem_variant_free(&n->value, static_cast<StringPool*>(pool));
    mem_heap_free(n);
}
