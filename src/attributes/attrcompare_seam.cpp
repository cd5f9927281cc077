// Stand-in until attribute comparison lands: values compared one by one in stored order,
// references by their numbers (never followed, so records that refer to each other end).
#include "attributes/attrstore.h"

#include "core/seqcount.h"
#include "core/seqtree.h"
#include "core/str.h"

namespace {

int compare_value(const AttrValue* x, const AttrValue* y)
{
    if (x->key != y->key) return x->key < y->key ? -1 : 1;
    if (x->type_word != y->type_word) return x->type_word < y->type_word ? -1 : 1;
    switch (attr_value_type(x->type_word)) {
    case 1: return str_compare(x->payload.text, y->payload.text, 0);
    case 2: return x->payload.number == y->payload.number ? 0 : (x->payload.number < y->payload.number ? -1 : 1);
    case 3: return x->payload.integer == y->payload.integer ? 0 : (x->payload.integer < y->payload.integer ? -1 : 1);
    default: return 0;
    }
}

}  // namespace

int attrstore_entity_compare(AttrStore* a, int i, AttrStore* b, int j)
{
    int32_t sa = 0, na = 0, sb = 0, nb = 0;
    if (i < 1 || i > a->index.count || seqtree_cnt_get(&a->index, i - 1, &sa, &na) < 0) na = 0;
    if (j < 1 || j > b->index.count || seqtree_cnt_get(&b->index, j - 1, &sb, &nb) < 0) nb = 0;
    if (na != nb) return na < nb ? -1 : 1;
    for (int32_t k = 0; k < na; ++k) {
        const auto* x = static_cast<const AttrValue*>(seqtree_at(&a->values, sa + k, sizeof(AttrValue)));
        const auto* y = static_cast<const AttrValue*>(seqtree_at(&b->values, sb + k, sizeof(AttrValue)));
        if (int c = compare_value(x, y); c != 0) return c;
    }
    return 0;
}
