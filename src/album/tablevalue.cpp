#include "album/tablevalue.h"

#include "core/memheap.h"
#include "core/rbtree.h"
#include "core/str.h"
#include "core/variant.h"

namespace {

int key_order(void*, const RbNode* key, const RbNode* node)
{
    const auto* a = reinterpret_cast<const VariantNode*>(key);
    const auto* b = reinterpret_cast<const VariantNode*>(node);
    const char16_t* s = a->key.text ? a->key.text : u"";
    const char16_t* t = b->key.text ? b->key.text : u"";
    for (; *s && *s == *t; ++s, ++t) {}
    return *s < *t ? -1 : *s > *t ? 1 : 0;
}

}  // namespace

int table_value_set_map(Variant* value, int n, const char16_t* const* keys, const double* numbers)
{
    RbNode* root = nullptr;
    for (int i = 0; i < n; ++i) {
        auto* node = static_cast<VariantNode*>(mem_heap_calloc(1, sizeof(VariantNode)));
        if (node && str_set_copy(&node->key.text, keys[i] ? keys[i] : u"") < 0) {
            mem_heap_free(node);
            node = nullptr;
        }
        if (!node) {
            rbtree_destroy(&root, mem_variant_node_free, nullptr, nullptr);
            return -1;
        }
        node->key.flags = VARIANT_TEXT | VARIANT_TEXT_OWNED;
        node->value.flags = VARIANT_NUMBER;
        node->value.number = numbers[i];
        rbtree_insert_multi(&root, &node->link, key_order, nullptr, nullptr);
    }
    mem_variant_free(value, nullptr);
    value->flags = VARIANT_TREE | VARIANT_TREE_OWNED;
    value->tree = root;
    return 0;
}
