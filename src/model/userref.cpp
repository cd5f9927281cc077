/*
 * Keeps named references to entities, each one heap record linked into two red-black trees at
 * once, one ordered by upper-cased name and one by kind, id and owner id. Setting, dropping and
 * reading keep both trees in step, so a record is unlinked from both before it is freed. A search
 * goes through the name tree, then turns the stored id into a current index and caches the outcome
 * in the record.
 */
#include "model/userref.h"

#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/entityids.h"
#include "model/model.h"

#include <cstddef>
#include <cstring>
#include <cwctype>

namespace {

struct UserRef {
    RbNode name_node;
    RbNode target_node;
    // Payload of the name tree, reached by name_payload at a fixed distance from name_node. Calls
    // that add or remove name nodes pass that callback; target tree calls pass none.
    int32_t left_sum;
    int32_t kind, id, owner_id;
    // 0 means not looked up yet, -1 looked up without success, and a positive index must still be
    // checked against the id before use.
    int32_t cached_index, cached_owner;
    char16_t name[1];
};

UserRef* of_name(const RbNode* n)
{
    return n ? reinterpret_cast<UserRef*>(reinterpret_cast<char*>(const_cast<RbNode*>(n)) - offsetof(UserRef, name_node)) : nullptr;
}
UserRef* of_target(const RbNode* n)
{
    return n ? reinterpret_cast<UserRef*>(reinterpret_cast<char*>(const_cast<RbNode*>(n)) - offsetof(UserRef, target_node)) : nullptr;
}

int* name_payload(RbNode* node, int op, int* vector)
{
    return rbtree_payload_counts(node, op, vector, 1, int(offsetof(UserRef, left_sum) - offsetof(UserRef, name_node)));
}

// ctx, when given, is the text to compare with in place of the key's name.
int compare_name(void* ctx, const RbNode* key, const RbNode* node)
{
    // With ctx given the key is never read, which is why the searches by text can pass a null key.
    const char16_t* text = ctx ? static_cast<const char16_t*>(ctx) : of_name(key)->name;
    return str_compare(text, of_name(node)->name, 1);
}

int compare_target(void*, const RbNode* key, const RbNode* node)
{
    const UserRef* a = of_target(key);
    const UserRef* b = of_target(node);
    // Equal targets compare as 0 and so sit side by side, which lets the drop function find them
    // one after another.
    if (a->kind != b->kind) return a->kind < b->kind ? -1 : 1;
    if (a->id != b->id) return a->id < b->id ? -1 : 1;
    if (a->owner_id != b->owner_id) return a->owner_id < b->owner_id ? -1 : 1;
    return 0;
}

void insert_target(UserRefTrees& t, UserRef* r, int place_after)
{
    if (place_after) {
        rbtree_insert_multi(&t.by_target, &r->target_node, compare_target, nullptr, nullptr);
        return;
    }
    // Before the references with an equal target: after the last smaller one.
    RbNode* before = rbtree_last_less(t.by_target, &r->target_node, compare_target, nullptr, nullptr);
    rbtree_insert_after(&t.by_target, &r->target_node, before, nullptr);
}

void free_record(RbNode* node, void*) { mem_heap_free(of_name(node)); }

bool is_prefix(const char16_t* name, const char16_t* text)
{
    // A text shorter than the name fails at its own terminator, so nothing is read beyond it. Case
    // counts here: the stored "AB" does not start the text "abc".
    for (; *name; ++name, ++text)
        if (*name != *text) return false;
    return true;
}

}  // namespace

int model_userref_set(ProjectModel* model, int kind, int id, int owner_id, const char16_t* name, int place_after)
{
    // An empty name would count as a prefix of every text in model_userref_find.
    if (!name || !name[0]) return -8003;
    UserRefTrees& t = model->userrefs;
    RbNode* found = rbtree_find(t.by_name, nullptr, compare_name, const_cast<char16_t*>(name), nullptr);
    UserRef* r = of_name(found);
    int result = 1;
    if (r) {
        // The target fields are the sort key of this tree, so the node leaves it before they
        // change. The name stays the same, so the name tree is untouched.
        rbtree_remove_node(&t.by_target, &r->target_node, nullptr);
    } else {
        const size_t n = str_len(name);
        // The struct already holds one name unit, so n more leave room for the terminator, which
        // calloc has zeroed: "AB" fills name[0] and name[1], and name[2] stays 0.
        r = static_cast<UserRef*>(mem_heap_calloc(1, sizeof(UserRef) + n * sizeof(char16_t)));
        if (!r) return -8001;
        for (size_t k = 0; k < n; ++k) r->name[k] = char16_t(std::towupper(wint_t(name[k])));
        rbtree_insert(&t.by_name, &r->name_node, compare_name, nullptr, name_payload);
        result = 0;
    }
    r->kind = kind, r->id = id, r->owner_id = owner_id;
    // A cached index belongs to the previous target, and a remembered failure must not outlive it
    // either.
    r->cached_index = r->cached_owner = 0;
    insert_target(t, r, place_after);
    return result;
}

void model_userrefs_drop_entity(ProjectModel* model, int kind, int id, int owner_id)
{
    UserRefTrees& t = model->userrefs;
    // A stack record serves as the search key; compare_target reads only its three target fields.
    UserRef key{};
    key.kind = kind, key.id = id, key.owner_id = owner_id;
    // Searches afresh each turn because the node just found is freed in the body.
    while (RbNode* n = rbtree_find_first(t.by_target, &key.target_node, compare_target, nullptr, nullptr)) {
        UserRef* r = of_target(n);
        rbtree_remove_node(&t.by_target, n, nullptr);
        rbtree_remove_node(&t.by_name, &r->name_node, name_payload);
        mem_heap_free(r);
    }
}

const char16_t* model_userref_next(ProjectModel* model, int* kind, int* id, int* owner_id, void** cursor)
{
    UserRef* r = nullptr;
    if (cursor) {
        UserRef* at = static_cast<UserRef*>(*cursor);
        // The cursor is the record last returned, so that record must still exist at the next
        // call. At the end the cursor becomes null, and a further call starts over.
        r = of_target(at ? rbtree_next(&at->target_node) : rbtree_first(model->userrefs.by_target));
        *cursor = r;
    }
    *kind = r ? r->kind : 0;
    *id = r ? r->id : 0;
    *owner_id = r ? r->owner_id : 0;
    return r ? r->name : nullptr;
}

int model_userref_find(ProjectModel* model, const char16_t* text, int* kind, int* index, int* owner, int* matched)
{
    *matched = 0;
    *kind = *index = *owner = 0;
    if (!text || !text[0]) return -8003;
    UserRefTrees& t = model->userrefs;
    // A prefix of the text sorts no later than the text, so walking backwards meets the longest
    // one first. With "A", "AB" and "AC" stored, "ABX" stops before "AC", and "AB" matches with
    // length 2.
    RbNode* after = rbtree_first_greater(t.by_name, nullptr, compare_name, const_cast<char16_t*>(text), nullptr);
    RbNode* n = after ? rbtree_prev(after) : rbtree_last(t.by_name);
    // The nearest name not after the text; a shorter stored name can still start it.
    while (n && !is_prefix(of_name(n)->name, text)) n = rbtree_prev(n);
    if (!n) return -8010;
    UserRef* r = of_name(n);
    *matched = int(str_len(r->name));
    *kind = r->kind;
    // The failure is remembered until model_userref_set resets the cache. The matched length and
    // kind are already set by then, so the caller still learns which name was recognised.
    if (r->cached_index == -1) return -8010;
    // The cached index is trusted only while the entity there still has the stored id; otherwise
    // the search below runs again.
    if (r->cached_index > 0 &&
        model_entity_id_from_owner_index(model, r->kind, r->cached_owner, r->cached_index) == r->id) {
        *index = r->cached_index, *owner = r->cached_owner;
        return 0;
    }
    int found_owner = 0;
    const int found = model_entity_find_by_id(model, r->kind, r->id, &found_owner);
    r->cached_index = found > 0 ? found : -1;
    r->cached_owner = found > 0 ? found_owner : 0;
    if (found <= 0) return -8010;
    *index = found, *owner = found_owner;
    return 0;
}

void model_userrefs_free(ProjectModel* model)
{
    UserRefTrees& t = model->userrefs;
    // Only unlinks the nodes; the records are still held by the name tree, whose destruction then
    // frees each of them once.
    while (rbtree_pop_first(&t.by_target, nullptr)) {
    }
    rbtree_destroy(&t.by_name, free_record, nullptr, name_payload);
}

int model_userrefs_read(ProjectModel* model, FILE* stream, ProjFileReader* reader)
{
    const int n = projfile_block_count(BLK_UREF_ID_LEN, reader);
    const int units = projfile_block_count(BLK_UREF_ID_TXT, reader);
    if (n <= 0 || units <= 0) return 1;
    // Lengths are used from index 1, hence the extra element; pids holds an id and owner id pair
    // per reference.
    MemBuffer<int32_t> lengths(int64_t(n) + 1), pids(2 * int64_t(n));
    MemBuffer<int16_t> kinds(n);
    MemBuffer<char16_t> text(int64_t(units) + 1);
    if (!lengths.p || !pids.p || !kinds.p || !text.p) return -8001;
    if (projfile_read_ints(stream, n, lengths.p, BLK_UREF_ID_LEN, reader) != 0) return -1;
    if (projfile_read_run(stream, text.p, 0, units, PF_TYPE_UTF16, BLK_UREF_ID_TXT, reader) != 0) return -1;
    if (projfile_read_run(stream, kinds.p, 0, n, PF_TYPE_INT16, BLK_UREF_ELEM_TYPE, reader) != 0) return -1;
    if (projfile_read_run(stream, pids.p, 0, 2 * int64_t(n), PF_TYPE_INT32, BLK_UREF_ELEM_PID, reader) != 0) return -1;
    int64_t at = 0;
    for (int i = 1; i <= n; ++i) {
        const int64_t length = lengths.p[i];
        // Negative lengths would walk back into names already read.
        if (length < 0 || at + length > units) return -8008;
        // Names lie back to back without terminators, so one is written temporarily over the next
        // name's first unit. Lengths 3 and 2 over "ABCDE" give "ABC", then "DE", whose terminator
        // lands in the extra unit allocated past the text.
        const char16_t saved = text.p[at + length];
        text.p[at + length] = 0;
        // Placing after equal targets keeps the file's order among them. A zero length yields
        // -8003 and ends the read.
        const int rc = model_userref_set(model, kinds.p[i - 1], pids.p[2 * (i - 1)], pids.p[2 * (i - 1) + 1],
                                         text.p + at, 1);
        text.p[at + length] = saved;
        if (rc < 0) return rc;
        at += length;
    }
    return 0;
}
