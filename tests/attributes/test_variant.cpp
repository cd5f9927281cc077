#include "attributes/strpool.h"
#include "core/memheap.h"
#include "core/str.h"
#include "attributes/variant.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool is_zero(const Variant& v)
{
    Variant z{};
    return std::memcmp(&v, &z, sizeof v) == 0;
}

char16_t* owned(const char16_t* s)
{
    char16_t* p = nullptr;
    str_set_copy(&p, s);
    return p;
}

int by_number(void*, const RbNode* a, const RbNode* b)
{
    double x = reinterpret_cast<const VariantNode*>(a)->key.number;
    double y = reinterpret_cast<const VariantNode*>(b)->key.number;
    return x < y ? -1 : (x > y ? 1 : 0);
}

VariantNode* node(double key)
{
    auto* n = static_cast<VariantNode*>(mem_heap_calloc(1, sizeof(VariantNode)));
    n->key.flags = VARIANT_NUMBER;
    n->key.number = key;
    return n;
}

// A tree of n nodes whose values own texts, and, when depth > 0, nested trees again.
RbNode* build(int n, int depth)
{
    RbNode* root = nullptr;
    for (int i = 0; i < n; ++i) {
        VariantNode* v = node(i);
        v->key.flags |= VARIANT_TEXT | VARIANT_TEXT_OWNED;
        v->key.text = owned(u"key");
        v->value.flags = VARIANT_TEXT | VARIANT_TEXT_OWNED;
        v->value.text = owned(u"value");
        if (depth > 0) {
            v->value.flags |= VARIANT_TREE | VARIANT_TREE_OWNED;
            v->value.tree = build(n, depth - 1);
        }
        rbtree_insert(&root, &v->link, by_number, nullptr, nullptr);
    }
    return root;
}

} // namespace

TEST(Variant, ReleaseRules)
{
    Variant v{};
    mem_variant_free(&v, nullptr);
    EXPECT_TRUE(is_zero(v));

    // Foreign text: left alone, the record zeroed.
    char16_t foreign[] = u"theirs";
    v = Variant{VARIANT_TEXT | 0x8, 0, foreign, nullptr};
    mem_variant_free(&v, nullptr);
    EXPECT_TRUE(is_zero(v));
    EXPECT_EQ(0, std::memcmp(foreign, u"theirs", sizeof foreign));

    // Owned text is freed; the number and the users' bits stay.
    v = Variant{VARIANT_NUMBER | VARIANT_TEXT | VARIANT_TEXT_OWNED | 0x8, 2.5, owned(u"mine"), nullptr};
    mem_variant_drop_text(&v, nullptr);
    EXPECT_EQ(uint32_t(VARIANT_NUMBER | 0x8), v.flags);
    EXPECT_EQ(2.5, v.number);
    EXPECT_EQ(nullptr, v.text);

    // Ownership flags without the text flag own nothing.
    v = Variant{VARIANT_TEXT_OWNED, 0, foreign, nullptr};
    mem_variant_drop_text(&v, nullptr);
    EXPECT_EQ(0u, v.flags);
    EXPECT_EQ(nullptr, v.text);
}

TEST(Variant, PooledTextIsReleasedThroughThePool)
{
    StringPool pool{};
    const char16_t* a = nullptr;
    const char16_t* b = nullptr;
    ASSERT_EQ(0, strpool_intern(&pool, &a, u"Eiche", -1));
    ASSERT_EQ(1, strpool_intern(&pool, &b, u"Eiche", -1));
    ASSERT_EQ(a, b);
    ASSERT_EQ(2, strpool_refcount_of(a));

    Variant v{VARIANT_TEXT | VARIANT_TEXT_POOLED, 0, const_cast<char16_t*>(a), nullptr};
    mem_variant_free(&v, &pool);
    EXPECT_TRUE(is_zero(v));
    EXPECT_EQ(1, strpool_refcount_of(b));

    // Without a pool nothing is released, but the flags are cleared all the same.
    Variant w{VARIANT_TEXT | VARIANT_TEXT_POOLED | VARIANT_NUMBER, 1, const_cast<char16_t*>(b), nullptr};
    mem_variant_drop_text(&w, nullptr);
    EXPECT_EQ(uint32_t(VARIANT_NUMBER), w.flags);
    EXPECT_EQ(1, strpool_refcount_of(b));

    Variant x{VARIANT_TEXT | VARIANT_TEXT_POOLED, 0, const_cast<char16_t*>(b), nullptr};
    mem_variant_free(&x, &pool);
    EXPECT_EQ(0, pool.count);
    EXPECT_EQ(nullptr, pool.root);
}

TEST(Variant, NestedTreesAreFreedOnceEach)
{
    // Owned trees with owned nested trees: every node and text freed exactly once
    // (the sanitizers report a double free or a leak).
    Variant v{VARIANT_TREE | VARIANT_TREE_OWNED, 0, nullptr, build(6, 2)};
    mem_variant_free(&v, nullptr);
    EXPECT_TRUE(is_zero(v));

    // A foreign tree is not touched.
    RbNode* theirs = build(5, 1);
    Variant f{VARIANT_TREE, 0, nullptr, theirs};
    mem_variant_free(&f, nullptr);
    EXPECT_TRUE(is_zero(f));
    int n = 0;
    for (RbNode* p = rbtree_first(theirs); p; p = rbtree_next(p)) {
        EXPECT_EQ(n, reinterpret_cast<VariantNode*>(p)->key.number);
        ++n;
    }
    EXPECT_EQ(5, n);
    rbtree_destroy(&theirs, mem_variant_node_free, nullptr, nullptr);

    // Pooled keys in a nested tree go back to the pool given to the free.
    StringPool pool{};
    RbNode* root = nullptr;
    for (int i = 0; i < 3; ++i) {
        VariantNode* k = node(i);
        const char16_t* t = nullptr;
        strpool_intern(&pool, &t, u"shared", -1);
        k->value = Variant{VARIANT_TEXT | VARIANT_TEXT_POOLED, 0, const_cast<char16_t*>(t), nullptr};
        rbtree_insert(&root, &k->link, by_number, nullptr, nullptr);
    }
    EXPECT_EQ(1, pool.count);
    Variant p{VARIANT_TREE | VARIANT_TREE_OWNED, 0, nullptr, root};
    mem_variant_free(&p, &pool);
    EXPECT_EQ(0, pool.count);
}
