#include "album/tablevalue.h"

#include "attributes/strpool.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/rbtree.h"
#include "core/str.h"
#include "attributes/variant.h"
#include "model/fmtinput.h"
#include "model/fmtvalue.h"

#include <cstdio>
#include <cstring>

namespace {

constexpr uint32_t kKinds = VARIANT_NUMBER | VARIANT_TEXT | VARIANT_TREE;
constexpr uint32_t kOwnership = VARIANT_TEXT_OWNED | VARIANT_TEXT_POOLED | VARIANT_TREE_OWNED;

bool is_number(const Variant* v) { return v->flags & VARIANT_NUMBER; }
bool is_text(const Variant* v) { return (v->flags & VARIANT_TEXT) && v->text; }
bool is_map(const Variant* v) { return v->flags & VARIANT_TREE; }
bool is_empty(const Variant* v) { return !(v->flags & kKinds); }

int code_unit_compare(const char16_t* s, const char16_t* t)
{
    s = s ? s : u"";
    t = t ? t : u"";
    for (; *s && *s == *t; ++s, ++t) {}
    return *s < *t ? -1 : *s > *t ? 1 : 0;
}

int key_order(void*, const RbNode* key, const RbNode* node)
{
    return code_unit_compare(reinterpret_cast<const VariantNode*>(key)->key.text,
                             reinterpret_cast<const VariantNode*>(node)->key.text);
}

VariantNode* node_of(RbNode* n) { return reinterpret_cast<VariantNode*>(n); }

// Drops text and map, keeping the other flag bits.
void clear_kind(Variant* v)
{
    const uint32_t keep = v->flags & ~(kKinds | kOwnership);
    mem_variant_free(v, nullptr);
    v->flags = keep;
}

// A deep copy of a nested value with owned texts (nested texts are never pooled).
int copy_owned(Variant* dst, const Variant* src);

RbNode* node_clone(const RbNode* n, void*)
{
    const VariantNode* s = reinterpret_cast<const VariantNode*>(n);
    auto* d = static_cast<VariantNode*>(mem_heap_calloc(1, sizeof(VariantNode)));
    if (!d) return nullptr;
    if (copy_owned(&d->key, &s->key) < 0 || copy_owned(&d->value, &s->value) < 0) {
        mem_variant_node_free(&d->link, nullptr);
        return nullptr;
    }
    return &d->link;
}

int tree_clone(RbNode** out, RbNode* root)
{
    return rbtree_clone(out, root, node_clone, mem_variant_node_free, nullptr, nullptr);
}

int copy_owned(Variant* dst, const Variant* src)
{
    *dst = Variant{};
    return table_value_copy(dst, src, nullptr);
}

// Sets a value to a text held in buf when it fits, else in an owned block.
int set_text(Variant* v, const char16_t* text, char16_t* buf, int size)
{
    const size_t n = str_len(text);
    clear_kind(v);
    if (buf && size > 0 && n + 1 <= size_t(size)) {
        std::memmove(buf, text, (n + 1) * sizeof(char16_t));
        v->text = buf;
        v->flags |= VARIANT_TEXT;
        return 0;
    }
    char16_t* owned = nullptr;
    if (str_set_copy(&owned, text) < 0) return -1;
    v->text = owned;
    v->flags |= VARIANT_TEXT | VARIANT_TEXT_OWNED;
    return 0;
}

void widen(const char* s, char16_t* out, size_t cap)
{
    size_t i = 0;
    for (; s[i] && i + 1 < cap; ++i) out[i] = char16_t(static_cast<unsigned char>(s[i]));
    out[i] = 0;
}

// "%.*f" in the C locale (snprintf of a double only uses the locale's decimal point,
// and the program keeps LC_NUMERIC at "C").
bool fixed_text(double x, int decimals, char16_t* out, size_t cap)
{
    char s[400];
    const int n = std::snprintf(s, sizeof s, "%.*f", decimals < 0 ? 0 : decimals > 17 ? 17 : decimals, x);
    if (n < 0 || size_t(n) >= sizeof s) return false;
    widen(s, out, cap);
    return true;
}

int map_compare(RbNode* a, RbNode* b)
{
    RbNode *x = rbtree_first(a), *y = rbtree_first(b);
    for (; x && y; x = rbtree_next(x), y = rbtree_next(y)) {
        if (const int r = table_value_compare(&node_of(x)->key, &node_of(y)->key)) return r;
        if (const int r = table_value_compare(&node_of(x)->value, &node_of(y)->value)) return r;
    }
    return x ? 1 : y ? -1 : 0;
}

// Natural order with the code units as the tie-break.
int natural_compare(const char16_t* a, const char16_t* b)
{
    const int r = fmt_compare_natural(a ? a : u"", b ? b : u"");
    return r != 0 ? r : code_unit_compare(a, b);
}

int map_aggregate(Variant* acc, const Variant* value, int mode)
{
    if (!(acc->flags & VARIANT_TREE_OWNED)) {
        RbNode* own = nullptr;
        if (tree_clone(&own, acc->tree) < 0) return -1;
        acc->tree = own;
        acc->flags |= VARIANT_TREE_OWNED;
    }
    for (RbNode* n = rbtree_first(value->tree); n; n = rbtree_next(n)) {
        if (RbNode* same = rbtree_find(acc->tree, n, key_order, nullptr, nullptr)) {
            if (table_value_aggregate(&node_of(same)->value, &node_of(n)->value, mode) < 0) return -1;
            continue;
        }
        RbNode* copy = node_clone(n, nullptr);
        if (!copy) return -1;
        rbtree_insert_multi(&acc->tree, copy, key_order, nullptr, nullptr);
    }
    return 0;
}

int table_value_map_text(ProjectModel* model, Variant* value, int type, int decimals, int strip, int unit, char16_t* buf,
               int size)
{
    if (!(value->flags & VARIANT_TREE_OWNED) && table_value_detach(value, nullptr, 0) < 0) return -1;
    char16_t* text = nullptr;
    int rc = str_set_copy(&text, u"{");
    bool first = true;
    for (RbNode* n = rbtree_first(value->tree); n && rc >= 0; n = rbtree_next(n), first = false) {
        VariantNode* e = node_of(n);
        table_value_format(model, &e->key, 0, decimals, strip, unit, nullptr, 0);
        table_value_format(model, &e->value, type, decimals, strip, unit, nullptr, 0);
        if (!first) rc = str_append(&text, u"; ");
        if (rc >= 0 && is_text(&e->key)) rc = str_append(&text, e->key.text);
        if (rc >= 0 && is_text(&e->key)) rc = str_append(&text, u" = ");
        if (rc >= 0 && is_text(&e->value)) rc = str_append(&text, e->value.text);
    }
    if (rc >= 0) rc = str_append(&text, u"}");
    if (rc >= 0) rc = set_text(value, text, buf, size);
    mem_heap_free(text);
    return rc < 0 ? -1 : (type != 0 ? 1 : 0);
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

int table_value_to_number(ProjectModel* model, Variant* value, int kind)
{
    if (is_number(value)) return 1;
    if (!is_text(value)) return -2;
    // Lengths, areas and volumes are typed in the project unit; other numbers are plain.
    const int unit_kind = kind >= 2 && kind <= 4 ? 1 : 0;
    double x = 0;
    int read = 0;
    if (fmt_values_evaluate(model, value->text, &x, &read, 1, 0, unit_kind, nullptr) != 0) return -2;
    mem_variant_drop_text(value, nullptr);
    value->flags |= VARIANT_NUMBER;
    value->number = x;
    return 0;
}

int table_value_round(Variant* value, int n)
{
    if (is_number(value)) {
        value->number = math_round_decimals(value->number, n);
        return 0;
    }
    if (is_map(value))
        for (RbNode* e = rbtree_first(value->tree); e; e = rbtree_next(e)) table_value_round(&node_of(e)->value, n);
    return 1;
}

void table_value_scale(Variant* value, double x)
{
    if (x == 1.0) return;
    if (is_number(value)) value->number *= x;
    else if (is_map(value))
        for (RbNode* e = rbtree_first(value->tree); e; e = rbtree_next(e)) table_value_scale(&node_of(e)->value, x);
}

int table_value_aggregate(Variant* acc, const Variant* value, int mode)
{
    if (is_empty(acc)) {
        if (!is_number(value) && !is_map(value)) return 1;
        return table_value_copy(acc, value, nullptr);
    }
    if (is_number(acc) && is_number(value)) {
        if (mode == 1 || mode == 2) acc->number += value->number;
        else if (mode == 3 && value->number < acc->number) acc->number = value->number;
        else if (mode == 4 && value->number > acc->number) acc->number = value->number;
        return 0;
    }
    if (is_map(acc) && is_map(value)) return map_aggregate(acc, value, mode);
    return 1;
}

int table_value_compare(const Variant* a, const Variant* b)
{
    if (is_number(a) && is_number(b)) return a->number < b->number ? -1 : a->number > b->number ? 1 : 0;
    if (is_text(a) && is_text(b)) {
        if (const int r = code_unit_compare(a->text, b->text)) return r;
    }
    if (is_map(a) && is_map(b)) return map_compare(a->tree, b->tree);
    const uint32_t ka = a->flags & kKinds, kb = b->flags & kKinds;
    return ka < kb ? -1 : ka > kb ? 1 : 0;
}

int table_value_compare_sorted(const Variant* a, const Variant* b, int n)
{
    if (is_number(a) && is_number(b)) {
        const double x = math_round_decimals(a->number, n), y = math_round_decimals(b->number, n);
        return x < y ? -1 : x > y ? 1 : 0;
    }
    if (is_text(a) && is_text(b)) return natural_compare(a->text, b->text);
    if ((is_number(a) && is_text(b)) || (is_text(a) && is_number(b))) {
        char16_t num[400];
        if (!fixed_text(is_number(a) ? a->number : b->number, n, num, 400)) return 0;
        return is_number(a) ? natural_compare(num, b->text) : natural_compare(a->text, num);
    }
    const bool ra = is_number(a) || is_text(a), rb = is_number(b) || is_text(b);
    return ra == rb ? 0 : (ra ? -1 : 1);
}

int table_value_copy(Variant* dst, const Variant* src, StringPool* pool)
{
    Variant v{src->flags & ~kOwnership, src->number, nullptr, nullptr};
    if (is_text(src)) {
        if (pool) {
            const char16_t* pooled = nullptr;
            if (strpool_intern(pool, &pooled, src->text, -1) < 0) return -1;
            v.text = const_cast<char16_t*>(pooled);
            v.flags |= VARIANT_TEXT_POOLED;
        } else {
            if (str_set_copy(&v.text, src->text) < 0) return -1;
            v.flags |= VARIANT_TEXT_OWNED;
        }
    } else {
        v.flags &= ~uint32_t(VARIANT_TEXT);
    }
    if (is_map(src)) {
        if (tree_clone(&v.tree, src->tree) < 0) {
            if (v.flags & VARIANT_TEXT_POOLED) strpool_release(pool, v.text);
            else mem_heap_free(v.text);
            return -1;
        }
        v.flags |= VARIANT_TREE_OWNED;
    }
    if ((dst->flags & VARIANT_TEXT_POOLED) && pool) {
        strpool_release(pool, dst->text);
        dst->flags &= ~uint32_t(VARIANT_TEXT_POOLED);
    }
    mem_variant_free(dst, nullptr);
    *dst = v;
    return 0;
}

int table_value_detach(Variant* value, char16_t* buf, int size)
{
    if (is_text(value) && !(value->flags & (VARIANT_TEXT_OWNED | VARIANT_TEXT_POOLED))) {
        const uint32_t keep = value->flags;
        Variant t = *value;
        const size_t n = str_len(t.text);
        if (buf && n + 1 <= size_t(size)) {
            std::memmove(buf, t.text, (n + 1) * sizeof(char16_t));
            value->text = buf;
        } else {
            char16_t* owned = nullptr;
            if (str_set_copy(&owned, t.text) < 0) return -1;
            value->text = owned;
            value->flags = keep | VARIANT_TEXT_OWNED;
        }
    }
    if (is_map(value) && !(value->flags & VARIANT_TREE_OWNED)) {
        RbNode* own = nullptr;
        if (tree_clone(&own, value->tree) < 0) return -1;
        value->tree = own;
        value->flags |= VARIANT_TREE_OWNED;
    }
    return 0;
}

int table_value_indent(Variant* value, int depth)
{
    if (!is_text(value)) return -2;
    if (depth <= 1) return 0;
    const size_t pad = size_t(depth - 1) * 2, n = str_len(value->text);
    auto* p = static_cast<char16_t*>(mem_heap_malloc((pad + n + 1) * sizeof(char16_t)));
    if (!p) return -1;
    for (size_t i = 0; i < pad; ++i) p[i] = u' ';
    std::memcpy(p + pad, value->text, (n + 1) * sizeof(char16_t));
    const uint32_t keep = value->flags & ~uint32_t(VARIANT_TEXT_POOLED);
    mem_variant_drop_text(value, nullptr);
    value->flags = keep | VARIANT_TEXT | VARIANT_TEXT_OWNED;
    value->text = p;
    return 0;
}

int table_value_text_reserve(Variant* value, int n)
{
    if (!is_text(value)) return -2;
    const size_t len = str_len(value->text);
    const size_t want = (len + 1 + size_t(n > 0 ? n : 0)) * sizeof(char16_t);
    if (value->flags & VARIANT_TEXT_OWNED) {
        if (mem_heap_usable_size(value->text) < want) {
            auto* p = static_cast<char16_t*>(mem_heap_realloc(value->text, want));
            if (!p) return -1;
            value->text = p;
        }
        return int(len + 1);
    }
    auto* p = static_cast<char16_t*>(mem_heap_malloc(want));
    if (!p) return -1;
    std::memcpy(p, value->text, (len + 1) * sizeof(char16_t));
    const uint32_t keep = value->flags & ~uint32_t(VARIANT_TEXT_POOLED);
    mem_variant_drop_text(value, nullptr);
    value->flags = keep | VARIANT_TEXT | VARIANT_TEXT_OWNED;
    value->text = p;
    return int(len + 1);
}

int table_value_format_fixed(Variant* value, int decimals, char16_t* buf, int size)
{
    if (!is_number(value)) return set_text(value, u"", buf, size) < 0 ? -1 : 1;
    char16_t text[400];
    if (!fixed_text(value->number, decimals, text, 400)) text[0] = 0;
    return set_text(value, text, buf, size) < 0 ? -1 : 0;
}

int table_value_format_number(ProjectModel* model, Variant* value, int decimals, int unit_form, int strip_zeros,
                              char16_t* buf, int size)
{
    if (!is_number(value)) return set_text(value, u"", buf, size) < 0 ? -1 : 1;
    const char16_t* text =
        fmt_length_text(model, value->number, decimals < 0 ? 0 : decimals, unit_form ? 0 : 1, 0, strip_zeros, 0);
    return set_text(value, text, buf, size) < 0 ? -1 : 0;
}

int table_value_format(ProjectModel* model, Variant* value, int type, int decimals, int strip_zeros, int unit_form,
                       char16_t* buf, int size)
{
    if (is_text(value) && !is_number(value)) {
        if (type == 0) return 0;
        if (table_value_to_number(model, value, type) < 0) return 1;
        table_value_round(value, decimals);
        return table_value_format_number(model, value, decimals, unit_form, strip_zeros, buf, size);
    }
    if (is_number(value))
        return table_value_format_number(model, value, decimals, type == 2 ? unit_form : 0, strip_zeros, buf, size);
    if (is_map(value)) return table_value_map_text(model, value, type, decimals, strip_zeros, unit_form, buf, size);
    return set_text(value, u"", buf, size) < 0 ? -1 : 0;
}
