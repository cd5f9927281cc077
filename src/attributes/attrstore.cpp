/*
 * Keeps the attribute values of many entities in one long sequence, ordered by entity, beside a
 * counted index that gives the start and length of each entity's run. Reads and edits first turn
 * the 1-based entity number into a run through locate, then search that run by key. Sequence and
 * index have to change together: a value inserted or erased without the matching count would shift
 * the runs of later entities. Texts sit in the store's own pool with one reference per string
 * value, so dropping or overwriting a string value has to release its reference.
 */
#include "attributes/attrstore.h"

#include <cstring>
#include <initializer_list>

namespace {

const AllocOps* const kOps = &mem_alloc_ops_default;
constexpr uint64_t kSize = sizeof(AttrValue);

// Start and count of entity i's run; -8002 for a bad entity.
int locate(const AttrStore* s, int i, int32_t* start, int32_t* count)
{
    *start = *count = 0;
    // Only the lower bound is tested here; a number above the entity count is left for
    // seqtree_cnt_get to answer.
    if (i < 1) return -8002;
    return seqtree_cnt_get(&s->index, i - 1, start, count);
}

AttrValue* at(AttrStore* s, int32_t pos)
{
    return static_cast<AttrValue*>(seqtree_at(&s->values, pos, kSize));
}

int compare_key(void*, const void* key, const void* element)
{
    int32_t k = *static_cast<const int32_t*>(key);
    int32_t e = static_cast<const AttrValue*>(element)->key;
    return k < e ? -1 : k > e ? 1 : 0;
}

// Orders a key before every element with a greater key: the lower bound under it is
// the place behind all values of that key.
int compare_key_after(void*, const void* key, const void* element)
{
    // With keys 3, 5, 5, 8 in the run and a new key 5, the first three elements give 1 and the 8
    // gives -1, so the new value goes in front of the 8.
    return static_cast<const AttrValue*>(element)->key > *static_cast<const int32_t*>(key) ? -1 : 1;
}

// Gives back the texts and zeroes the values, but leaves them in the sequence: the caller still
// has to erase them and correct the index. A zeroed value has type ATTR_EMPTY, so a second pass
// over it releases nothing.
void release_range(AttrStore* s, int32_t pos, int32_t n)
{
    for (int32_t k = 0; k < n; ++k) {
        AttrValue* v = at(s, pos + k);
        if (v && attr_value_type(v->type_word) == ATTR_STRING) strpool_release(&s->pool, v->payload.text);
        if (v) memset(v, 0, sizeof *v);
    }
}

// Empties a value in place. The key stays, so the value keeps its right position in the sorted run
// whatever type it gets next.
void release_payload(AttrStore* s, AttrValue* v)
{
    if (attr_value_type(v->type_word) == ATTR_STRING) strpool_release(&s->pool, v->payload.text);
    v->type_word = 0;
    v->payload.integer = 0;
}

// Inserts a value of the given type word; the payload is written by the caller.
int insert_typed(AttrStore* s, int i, int32_t key, uint32_t type, int code, int row, AttrValue** out)
{
    uint32_t word;
    // The word is built before the insertion, so a bad code fails with the store unchanged.
    int rc = attr_type_word(type, code, row, &word);
    if (rc < 0) return rc;
    rc = attrstore_value_insert(s, i, key, out, nullptr);
    if (rc < 0) return rc;
    (*out)->type_word = word;
    return 0;
}

// The n-th value with the key when it has the value type asked for.
int find_typed(AttrStore* s, int i, int32_t key, int n, uint32_t type, AttrValue** v)
{
    int rc = attrstore_value_find(s, i, key, n, v);
    if (rc < 0) return rc;
    // Nothing is converted: an int64 value asked for as a double gives -8004, while a missing key
    // has already returned -8010.
    return attr_value_type((*v)->type_word) == type ? 0 : -8004;
}

// The first value with the key becomes a value of the type word (payload cleared);
// an absent key gets a new value.
int set_first(AttrStore* s, int i, int32_t key, uint32_t word, AttrValue** out)
{
    int rc = attrstore_value_find(s, i, key, 1, out);
    // Only a missing key leads to an insertion; other errors, such as a bad entity, are passed on.
    if (rc == -8010) rc = attrstore_value_insert(s, i, key, out, nullptr);
    else if (rc == 0) release_payload(s, *out);
    if (rc < 0) return rc;
    (*out)->type_word = word;
    return 0;
}

}  // namespace

// Type 2, code 3 and row 5 give 0x00050302. A row too large for its 15 bits is cut without an
// error, so row 0x8001 is stored as 1.
int attr_type_word(uint32_t type, int code, int row, uint32_t* word)
{
    if (code < 0 || code > 255) return -8008;
    *word = type | (static_cast<uint32_t>(code) << 8) | ((static_cast<uint32_t>(row) << 16) & 0x7FFF0000u);
    return 0;
}

int attrstore_entity_count(const AttrStore* store)
{
    return store->index.count;
}

int attrstore_resize(AttrStore* s, int n)
{
    if (n < 0) n = 0;
    if (n < s->index.count) {
        // Values of dropped entities would be left without an owner: drop them too.
        int32_t start, count;
        // Element n of the index is entity n + 1, the first one dropped, so start is also the
        // number of values kept. With runs of 2, 3 and 4 values and n = 1, start is 2 and the last
        // 7 values go. This has to be read before the index shrinks.
        seqtree_cnt_get(&s->index, n, &start, &count);
        int32_t tail = s->values.count - start;
        release_range(s, start, tail);
        seqtree_erase(&s->values, start, tail, kSize, ATTR_VALUES_PER_LEAF, kOps, 0);
    }
    return seqtree_cnt_resize(&s->index, n, ATTR_INDEX_PER_LEAF, kOps, 0);
}

// Strings are not released one by one because the pool goes as a whole. The zero fill leaves an
// empty store that can be used again.
void attrstore_free(AttrStore* s)
{
    seqtree_ext_free(&s->index, kOps, 0);
    seqtree_free(&s->values, kOps, 0);
    strpool_free(&s->pool);
    memset(s, 0, sizeof *s);
}

// Writes only the key; type word and payload are up to the caller. The position handed out counts
// from the start of the whole sequence, not of the entity's run.
int attrstore_value_insert(AttrStore* s, int i, int32_t key, AttrValue** out, int32_t* position)
{
    if (out) *out = nullptr;
    int32_t start, count;
    int rc = locate(s, i, &start, &count);
    if (rc < 0) return rc;
    int32_t pos = seqtree_search_lower(&key, &s->values, start, count, kSize, compare_key_after, nullptr);
    rc = seqtree_insert(&s->values, pos, 1, kSize, ATTR_VALUES_PER_LEAF, kOps, 0);
    if (rc < 0) return rc;
    // The count grows only once the insertion has succeeded, so a failure leaves index and
    // sequence in step.
    seqtree_cnt_add(&s->index, i - 1, 1);
    AttrValue* v = at(s, pos);
    v->key = key;
    if (out) *out = v;
    if (position) *position = pos;
    return 0;
}

int attrstore_add_double(AttrStore* s, int i, int32_t key, int row, double x, int code)
{
    AttrValue* v;
    int rc = insert_typed(s, i, key, ATTR_DOUBLE, code, row, &v);
    if (rc == 0) v->payload.number = x;
    return rc;
}

int attrstore_add_int64(AttrStore* s, int i, int32_t key, int row, int64_t value, int code)
{
    AttrValue* v;
    int rc = insert_typed(s, i, key, ATTR_INT64, code, row, &v);
    if (rc == 0) v->payload.integer = value;
    return rc;
}

int attrstore_add_string(AttrStore* s, int i, int32_t key, int row, const char16_t* text, int code)
{
    uint32_t word;
    int rc = attr_type_word(ATTR_STRING, code, row, &word);
    if (rc < 0) return rc;
    const char16_t* pooled;
    // The reference gained here passes to the new value, or is given back below when the insertion
    // fails.
    rc = strpool_intern(&s->pool, &pooled, text, -1);
    if (rc < 0) return rc;
    AttrValue* v;
    rc = insert_typed(s, i, key, ATTR_STRING, code, row, &v);
    if (rc < 0) {
        strpool_release(&s->pool, pooled);
        return rc;
    }
    v->payload.text = pooled;
    return 0;
}

// Start marker, contents and end marker can share one key, and since equal keys keep their order
// of insertion, the order of the calls is what records the nesting.
int attrstore_add_container(AttrStore* s, int i, int32_t key, int row)
{
    AttrValue* v;
    return insert_typed(s, i, key, ATTR_CONTAINER, 0, row, &v);
}

int attrstore_add_container_end(AttrStore* s, int i, int32_t key)
{
    AttrValue* v;
    return insert_typed(s, i, key, ATTR_CONTAINER_END, 0, 0, &v);
}

// Stores three int64 values under one key, in the order kind, id, owner id. If a later one fails,
// the earlier ones stay in the entity.
int attrstore_add_ref(AttrStore* s, int i, int32_t key, int row, int64_t kind, int64_t id, int64_t owner_id)
{
    for (int64_t v : {kind, id, owner_id}) {
        int rc = attrstore_add_int64(s, i, key, row, v, ATTR_CODE_REF);
        if (rc < 0) return rc;
    }
    return 0;
}

int attrstore_add_vec3(AttrStore* s, int i, int32_t key, int row, double x, double y, double z)
{
    for (double v : {x, y, z}) {
        int rc = attrstore_add_double(s, i, key, row, v, ATTR_CODE_VEC3);
        if (rc < 0) return rc;
    }
    return 0;
}

int attrstore_value_find(AttrStore* s, int i, int32_t key, int n, AttrValue** out)
{
    if (out) *out = nullptr;
    int32_t start, count;
    int rc = locate(s, i, &start, &count);
    if (rc < 0) return rc;
    if (n < 1) return -8002;
    // The search has to land on the first of several equal keys, since n is counted on from there.
    int32_t first = seqtree_search_exact(&key, &s->values, start, count, kSize, compare_key, nullptr);
    if (first < 0) return -8010;
    // Computed in 64 bits so that a very large n cannot overflow before the range check.
    int64_t pos = int64_t{first} + n - 1;
    if (pos >= int64_t{start} + count) return -8002;
    AttrValue* v = at(s, static_cast<int32_t>(pos));
    if (!v) return -8005;
    // The position can lie inside the run but under another key: with keys 3, 3, 5, asking for key
    // 3 and n = 3 lands on the 5.
    if (v->key != key) return -8002;
    if (out) *out = v;
    return 0;
}

int attrstore_get_double_at(AttrStore* s, int i, int32_t key, int n, double* out)
{
    if (!out) return -8003;
    *out = 0;
    AttrValue* v;
    int rc = find_typed(s, i, key, n, ATTR_DOUBLE, &v);
    if (rc == 0) *out = v->payload.number;
    return rc;
}

int attrstore_get_int64_at(AttrStore* s, int i, int32_t key, int n, int64_t* out)
{
    if (!out) return -8003;
    *out = 0;
    AttrValue* v;
    int rc = find_typed(s, i, key, n, ATTR_INT64, &v);
    if (rc == 0) *out = v->payload.integer;
    return rc;
}

// Hands out the pooled text itself, not a copy, so the pointer should not be kept across a change
// or removal of the value.
int attrstore_get_string_at(AttrStore* s, int i, int32_t key, int n, const char16_t** out)
{
    if (!out) return -8003;
    *out = nullptr;
    AttrValue* v;
    int rc = find_typed(s, i, key, n, ATTR_STRING, &v);
    if (rc == 0) *out = v->payload.text;
    return rc;
}

int attrstore_get_double(AttrStore* s, int i, int32_t key, double* out) { return attrstore_get_double_at(s, i, key, 1, out); }
int attrstore_get_int64(AttrStore* s, int i, int32_t key, int64_t* out) { return attrstore_get_int64_at(s, i, key, 1, out); }
int attrstore_get_string(AttrStore* s, int i, int32_t key, const char16_t** out) { return attrstore_get_string_at(s, i, key, 1, out); }

// The type pointer is optional; with null the call just tests whether the key is there.
int attrstore_get_type(AttrStore* s, int i, int32_t key, uint32_t* type)
{
    if (type) *type = 0;
    AttrValue* v;
    int rc = attrstore_value_find(s, i, key, 1, &v);
    if (rc == 0 && type) *type = attr_value_type(v->type_word);
    return rc;
}

int attrstore_get_type_word_at(AttrStore* s, int i, int32_t key, int n, uint32_t* word)
{
    if (word) *word = 0;
    AttrValue* v;
    int rc = attrstore_value_find(s, i, key, n, &v);
    if (rc == 0 && word) *word = v->type_word;
    return rc;
}

int attrstore_key_count(AttrStore* s, int i, int32_t key)
{
    int32_t start, count;
    if (locate(s, i, &start, &count) < 0) return 0;
    int32_t first = seqtree_search_exact(&key, &s->values, start, count, kSize, compare_key, nullptr);
    if (first < 0) return 0;
    // The walk needs the end of the run as its bound, because the next entity may begin with the
    // same key.
    int32_t end = start + count, k = first;
    while (k < end && at(s, k)->key == key) ++k;
    return k - first;
}

// Replaces the first value of the key and resets its row to 0; further values under the same key
// stay.
int attrstore_set_double(AttrStore* s, int i, int32_t key, double x, int code)
{
    uint32_t word;
    int rc = attr_type_word(ATTR_DOUBLE, code, 0, &word);
    AttrValue* v;
    if (rc == 0) rc = set_first(s, i, key, word, &v);
    if (rc == 0) v->payload.number = x;
    return rc;
}

int attrstore_set_int64(AttrStore* s, int i, int32_t key, int64_t value)
{
    AttrValue* v;
    int rc = set_first(s, i, key, ATTR_INT64, &v);
    if (rc == 0) v->payload.integer = value;
    return rc;
}

int attrstore_set_string(AttrStore* s, int i, int32_t key, const char16_t* text)
{
    const char16_t* pooled;
    // The new text is interned before set_first releases the old one, so setting a value to its
    // own current text keeps that text alive.
    int rc = strpool_intern(&s->pool, &pooled, text, -1);
    if (rc < 0) return rc;
    AttrValue* v;
    rc = set_first(s, i, key, ATTR_STRING, &v);
    if (rc < 0) {
        strpool_release(&s->pool, pooled);
        return rc;
    }
    v->payload.text = pooled;
    return 0;
}

void attrstore_remove_key(AttrStore* s, int i, int32_t key)
{
    int32_t start, count;
    if (locate(s, i, &start, &count) < 0) return;
    int32_t first = seqtree_search_exact(&key, &s->values, start, count, kSize, compare_key, nullptr);
    if (first < 0) return;
    int32_t end = start + count, k = first;
    while (k < end && at(s, k)->key == key) ++k;
    // Texts are released while the values can still be reached, then the values are erased, and
    // last the count is lowered by the same number.
    release_range(s, first, k - first);
    seqtree_erase(&s->values, first, k - first, kSize, ATTR_VALUES_PER_LEAF, kOps, 0);
    seqtree_cnt_add(&s->index, i - 1, -(k - first));
}

void attrstore_entity_clear(AttrStore* s, int i)
{
    int32_t start, count;
    if (locate(s, i, &start, &count) < 0 || count == 0) return;
    release_range(s, start, count);
    seqtree_erase(&s->values, start, count, kSize, ATTR_VALUES_PER_LEAF, kOps, 0);
    seqtree_cnt_add(&s->index, i - 1, -count);
}

// Unlike attrstore_entity_clear this removes the entity itself, so later entities move down by one
// number. The values go first because the index entry is needed to find them.
void attrstore_entity_erase(AttrStore* s, int i)
{
    if (i < 1 || i > s->index.count) return;
    attrstore_entity_clear(s, i);
    seqtree_cnt_shift_remove(&s->index, i - 1, 1, ATTR_INDEX_PER_LEAF, kOps, 0);
}

// Makes entity i an empty run of n zeroed values; returns its start or a negative code.
static int32_t open_run(AttrStore* s, int i, int32_t n)
{
    attrstore_entity_clear(s, i);
    int32_t start, count;
    int rc = locate(s, i, &start, &count);
    if (rc < 0) return rc;
    rc = seqtree_insert(&s->values, start, n, kSize, ATTR_VALUES_PER_LEAF, kOps, 0);
    if (rc < 0) return rc;
    seqtree_cnt_add(&s->index, i - 1, n);
    return start;
}

int attrstore_entity_copy(AttrStore* s, int i, AttrStore* source, int j)
{
    if (source == s) return attrstore_entity_copy_within(s, i, j);
    int32_t from, n, start, count;
    // Both entities are looked up before anything is cleared, so a bad number leaves the target as
    // it was.
    int rc = locate(source, j, &from, &n);
    if (rc == 0) rc = locate(s, i, &start, &count);
    if (rc < 0) return rc;
    int32_t to = open_run(s, i, n);
    if (to < 0) return to;
    for (int32_t k = 0; k < n; ++k) {
        AttrValue v = *at(source, from + k);
        if (attr_value_type(v.type_word) == ATTR_STRING) {
            const char16_t* pooled;
            // The source has its own pool, so the text is interned again here and the copy does
            // not depend on the source store.
            rc = strpool_intern(&s->pool, &pooled, v.payload.text, strpool_length_of(v.payload.text));
            if (rc < 0) {
                // Values not yet copied are still zero: clearing releases only our own texts.
                attrstore_entity_clear(s, i);
                return rc;
            }
            v.payload.text = pooled;
        }
        *at(s, to + k) = v;
    }
    return 0;
}

int attrstore_entity_copy_within(AttrStore* s, int i, int j)
{
    int32_t from, n, start, count;
    int rc = locate(s, j, &from, &n);
    if (rc == 0) rc = locate(s, i, &start, &count);
    if (rc < 0) return rc;
    // Without this test open_run would clear the source before it is read.
    if (i == j) return 0;
    int32_t to = open_run(s, i, n);
    if (to < 0) return to;
    // With 2 values in entity 1 and 5 in entity 2, copying 2 onto 1 moves the source run from
    // position 2 to position 5.
    locate(s, j, &from, &n);  // j's run moved when i lies before it
    for (int32_t k = 0; k < n; ++k) {
        AttrValue v = *at(s, from + k);
        // Both values share one pooled text, which therefore needs a second reference.
        if (attr_value_type(v.type_word) == ATTR_STRING) strpool_addref(v.payload.text);
        *at(s, to + k) = v;
    }
    return 0;
}
