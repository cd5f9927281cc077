/*
 * Keeps one heap block per distinct text in a red-black tree and hands out pointers to the
 * characters inside the block. Interning hashes the text, searches the tree and either raises the
 * count of the block found or inserts a new one; releasing walks back from the text to its block
 * and removes it when the last reference goes. Reading a pair of file blocks checks all the
 * lengths before it interns anything, and drops its references again on failure. The pool's count
 * and total change together with the tree.
 */
#include "attributes/strpool.h"

#include <climits>
#include <cstddef>
#include <cstring>

#include "core/hash.h"
#include "core/memheap.h"
#include "core/rbtree.h"
#include "core/str.h"
#include "blockfile/bfcontainer.h"

namespace {

// One heap block per distinct text; users hold &text[0].
struct PooledText {
    // Must stay the first member: the tree hands back node pointers that are cast straight to
    // blocks, and free_block frees the node's address as the block's.
    RbNode node;
    uint32_t hash;
    int32_t leftsum;  // the tree's count of the nodes in the left subtree
    int32_t refs;
    int32_t length;
    char16_t text[1];
};

// Steps back from the characters to the start of their block, so it holds only for pointers that
// strpool_intern returned. Any other string would make it read memory in front of that string.
PooledText* block_of(const char16_t* text)
{
    return reinterpret_cast<PooledText*>(
        const_cast<char*>(reinterpret_cast<const char*>(text) - offsetof(PooledText, text)));
}

// Keeps leftsum right while the tree changes shape. Insert, remove and destroy all have to pass
// this same function, or the subtree counts would drift.
int* pool_payload(RbNode* node, int op, int* vector)
{
    return rbtree_payload_counts(node, op, vector, 1, static_cast<int>(offsetof(PooledText, leftsum)));
}

// Order: hash (unsigned), length, then the bytes. A search passes its text as ctx
// (the key block then carries only hash and length); an insert compares blocks.
int compare(void* ctx, const RbNode* key, const RbNode* node)
{
    const auto* k = reinterpret_cast<const PooledText*>(key);
    const auto* n = reinterpret_cast<const PooledText*>(node);
    if (k->hash != n->hash) return k->hash < n->hash ? -1 : 1;
    if (k->length != n->length) return k->length < n->length ? -1 : 1;
    // The lengths are equal here, so one byte count serves both sides. The search key has no room
    // for characters of its own, which is why they come through ctx.
    const char16_t* text = ctx ? static_cast<const char16_t*>(ctx) : k->text;
    return memcmp(text, n->text, sizeof(char16_t) * static_cast<size_t>(k->length));
}

void free_block(RbNode* node, void*)
{
    mem_heap_free(node);
}

}  // namespace

int strpool_intern(StringPool* pool, const char16_t** out, const char16_t* text, ptrdiff_t length)
{
    if (out) *out = nullptr;
    if (!pool || !out || length < -1) return -8003;
    if (!text) {
        text = u"";
        length = 0;
    }
    if (length == -1) length = static_cast<ptrdiff_t>(str_len(text));
    if (length > INT32_MAX) return -8001;
    // A stack key without the characters: compare reads its hash and length, and takes the text
    // from the ctx argument of the search.
    PooledText key{};
    key.hash = hash_superfast(text, sizeof(char16_t) * static_cast<uint64_t>(length), 0);
    key.length = static_cast<int32_t>(length);
    RbNode* found = rbtree_find(pool->root, &key.node, compare, const_cast<char16_t*>(text), nullptr);
    if (found) {
        PooledText* p = reinterpret_cast<PooledText*>(found);
        // A full count is refused before the increment, because a wrapped count would let a later
        // release free a text still in use.
        if (p->refs == INT32_MAX) return -8001;
        ++p->refs;
        *out = p->text;
        return 1;
    }
    // The sum is taken in 64 bits, so the test itself cannot overflow the 32-bit total.
    if (pool->count == INT32_MAX || int64_t{pool->total} + length > INT32_MAX) return -8001;
    // The header, the characters and one terminator: a text of 3 units takes the offset of text
    // plus 8 bytes.
    size_t bytes = offsetof(PooledText, text) + sizeof(char16_t) * (static_cast<size_t>(length) + 1);
    auto* p = static_cast<PooledText*>(mem_heap_calloc(1, bytes));
    if (!p) return -8001;
    p->hash = key.hash;
    p->refs = 1;
    p->length = key.length;
    if (length > 0) memcpy(p->text, text, sizeof(char16_t) * static_cast<size_t>(length));
    p->text[length] = 0;
    // Hash, length and characters have to be in place before this call, since with a null ctx
    // compare reads them from the block.
    rbtree_insert(&pool->root, &p->node, compare, nullptr, pool_payload);
    ++pool->count;
    pool->total += p->length;
    *out = p->text;
    return 0;
}

void strpool_release(StringPool* pool, const char16_t* text)
{
    if (!text) return;
    PooledText* p = block_of(text);
    if (--p->refs > 0 || !pool) return;
    // Unlink first: the tree still reads the node, and the total still needs its length, before
    // the block is freed.
    rbtree_remove_node(&pool->root, &p->node, pool_payload);
    --pool->count;
    pool->total -= p->length;
    mem_heap_free(p);
}

void strpool_addref(const char16_t* text)
{
    if (text) ++block_of(text)->refs;
}

void strpool_free(StringPool* pool)
{
    if (!pool) return;
    rbtree_destroy(&pool->root, free_block, nullptr, pool_payload);
    pool->count = 0;
    pool->total = 0;
}

uint32_t strpool_hash_of(const char16_t* text)
{
    return block_of(text)->hash;
}

int32_t strpool_length_of(const char16_t* text)
{
    return block_of(text)->length;
}

int32_t strpool_refcount_of(const char16_t* text)
{
    return block_of(text)->refs;
}

int strpool_read_blocks(FILE* stream, StringPool* pool, int* count, const char16_t*** table, int len_id,
                        int txt_id, ProjFileReader* reader)
{
    if (!count || !table) return -8003;
    *count = 0;
    *table = nullptr;
    const int n = projfile_block_count(len_id, reader);
    if (n == 0) return 0;
    if (!pool) return -8003;
    const int m = projfile_block_count(txt_id, reader);
    auto* lengths = static_cast<int32_t*>(mem_heap_calloc(static_cast<size_t>(n), sizeof(int32_t)));
    // The extra unit keeps the request above zero bytes when the text block is empty.
    auto* units = static_cast<char16_t*>(mem_heap_calloc(static_cast<size_t>(m) + 1, sizeof(char16_t)));
    auto* texts = static_cast<const char16_t**>(mem_heap_calloc(static_cast<size_t>(n) + 1, sizeof(char16_t*)));
    int rc = lengths && units && texts ? 0 : -8001;
    if (rc == 0 && projfile_block_read(stream, lengths, n, PF_TYPE_INT32, len_id, reader) != 0) rc = -1;
    // Every length must be a run of the units still left; the sum is taken in 64 bits.
    int64_t used = 0;
    for (int k = 0; rc == 0 && k < n; ++k) {
        // Comparing with what is left avoids adding first. With m = 5 and lengths 3 and 4, the
        // second fails because 4 is more than 5 - 3.
        if (lengths[k] < 0 || lengths[k] > m - used) rc = -8008;
        else used += lengths[k];
    }
    // The lengths must use up the text exactly; leftover units count as a mismatch too.
    if (rc == 0 && used != m) rc = -8008;
    if (rc == 0 && projfile_block_read(stream, units, m, PF_TYPE_UTF16, txt_id, reader) != 0) rc = -1;
    int64_t at = 0;
    // Results 0 and 1 both leave one reference in texts[k], so a repeated text appears in several
    // entries with one reference for each.
    for (int k = 1; rc == 0 && k <= n; ++k) {
        int r = strpool_intern(pool, &texts[k], units + at, lengths[k - 1]);
        if (r < 0) rc = r;
        at += lengths[k - 1];
    }
    mem_heap_free(lengths);
    mem_heap_free(units);
    if (rc < 0) {
        // Undoes the references taken so far. Entries not reached are still null from the zeroed
        // allocation, and release ignores those.
        if (texts)
            for (int k = 1; k <= n; ++k) strpool_release(pool, texts[k]);
        mem_heap_free(texts);
        return rc;
    }
    *count = n;
    *table = texts;
    return 0;
}
