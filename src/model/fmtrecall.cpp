#include "model/fmtrecall.h"

#include <cmath>
#include <cstdlib>
#include <cwchar>
#include <string>

#include "core/memcompare.h"
#include "core/rbtree.h"
#include "core/str.h"

namespace {

constexpr double kSame = 0.01 / 1048576.0;
constexpr char16_t kRecallMark = u'`';

struct Entry {
    RbNode node;  // first: the tree links
    double shown;
    char16_t tag[2];
    double exact;
};

// The ring: the next remembered value takes entry `next`. The entries in use are also
// in a tree by shown value and tag, so that the values one shown number stands for are
// found together.
Entry entries[256];
RbNode* tree = nullptr;
int next = 0;

const Entry* entry_of(const RbNode* n) { return reinterpret_cast<const Entry*>(n); }
Entry* entry_of(RbNode* n) { return reinterpret_cast<Entry*>(n); }

int tag_number(const char16_t* tag) { return tag[0] ? tag[0] - u'a' + 1 : 0; }

// Age of a ring position: larger is older.
int age(int position) { return (next - position + 256) % 256; }

// Reads the number at the start of text: its length in units, 0 when none.
size_t number_at_start(const char16_t* text, double* value)
{
    std::wstring wide;
    for (size_t i = 0; text[i] && text[i] < 128 && i < 64; ++i) wide.push_back(wchar_t(text[i]));
    wchar_t* end = nullptr;
    *value = std::wcstod(wide.c_str(), &end);
    return size_t(end - wide.c_str());
}

void entry_forget(Entry* e)
{
    if (rbtree_node_linked(&e->node)) rbtree_remove_node(&tree, &e->node, nullptr);
    *e = Entry{};
}

}  // namespace

int fmt_recall_compare(void*, const RbNode* key, const RbNode* node)
{
    if (int c = fmt_recall_compare_value(nullptr, key, node)) return c;
    const char16_t a = entry_of(key)->tag[0], b = entry_of(node)->tag[0];
    return a < b ? -1 : a > b ? 1 : 0;
}

int fmt_recall_compare_value(void*, const RbNode* key, const RbNode* node)
{
    return math_compare_double(&entry_of(key)->shown, &entry_of(node)->shown);
}

void fmt_recall_clear()
{
    for (Entry& e : entries) e = Entry{};
    tree = nullptr;
    next = 0;
}

void fmt_recall_remember(char16_t* text, double value)
{
    if (!std::isfinite(value) || !text) return;
    double number = 0;
    const size_t length = number_at_start(text, &number);
    if (length == 0) return;
    const double shown = std::fabs(number), exact = std::fabs(value);
    if (std::fabs(shown - exact) < kSame) return;
    Entry& slot = entries[next];
    entry_forget(&slot);
    Entry key{};
    key.shown = shown;
    bool used_tags[27] = {};
    Entry* oldest = nullptr;
    Entry* known = nullptr;
    for (RbNode* n = rbtree_find_first(tree, &key.node, fmt_recall_compare_value, nullptr, nullptr);
         n && entry_of(n)->shown == shown; n = rbtree_next(n)) {
        Entry* e = entry_of(n);
        if (std::fabs(e->exact - exact) < kSame) {
            known = e;
            break;
        }
        const int t = tag_number(e->tag);
        if (t >= 0 && t < 27) used_tags[t] = true;
        if (!oldest || age(int(e - entries)) > age(int(oldest - entries))) oldest = e;
    }
    if (known) {
        // Known already: the value moves to the newest position, with its tag and exact value.
        slot.shown = known->shown, slot.tag[0] = known->tag[0], slot.exact = known->exact;
        rbtree_replace_node(&tree, &known->node, &slot.node, nullptr);
        *known = Entry{};
    } else {
        int free_tag = -1;
        for (int t = 0; t < 8 && free_tag < 0; ++t)
            if (!used_tags[t]) free_tag = t;
        char16_t tag = 0;
        if (free_tag < 0) {
            tag = oldest->tag[0];
            entry_forget(oldest);
        } else {
            tag = free_tag ? char16_t(u'a' + free_tag - 1) : 0;
        }
        slot.shown = shown, slot.tag[0] = tag, slot.exact = exact;
        rbtree_insert(&tree, &slot.node, fmt_recall_compare, nullptr, nullptr);
    }
    // The suffix replaces whatever followed the number.
    bool has_point = false;
    for (size_t i = 0; text[i]; ++i) has_point = has_point || text[i] == u'.';
    size_t n = length;
    if (!has_point) text[n++] = u'.';
    text[n++] = kRecallMark;
    if (slot.tag[0]) text[n++] = slot.tag[0];
    text[n] = 0;
    next = (next + 1) % 256;
}

double fmt_recall_lookup(double value, char16_t tag)
{
    Entry key{};
    key.shown = std::fabs(value);
    key.tag[0] = tag;
    if (RbNode* n = rbtree_find(tree, &key.node, fmt_recall_compare, nullptr, nullptr))
        return std::copysign(entry_of(n)->exact, value);
    return value;
}
