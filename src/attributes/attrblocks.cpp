// Reading an attribute store from its family of seven project-file blocks.
#include <algorithm>
#include <cstring>

#include "attributes/attrstore.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "blockfile/bfcontainer.h"

namespace {

// One value of the entity being read, held here until the entity's values are sorted and copied
// into the store.
struct Scratch {
    int32_t position;  // order in the file, for a stable sort by key
    AttrValue value;
};

// Everything the read allocates; released on every path.
struct Arrays {
    int32_t* ref = nullptr;
    int32_t* control = nullptr;
    double* doubles = nullptr;
    int64_t* integers = nullptr;
    int32_t* str_idx = nullptr;
    Scratch* scratch = nullptr;
    const char16_t** table = nullptr;
    int table_count = 0;

    // The table is left out on purpose: attrstore_read_blocks still needs it to release the texts,
    // and frees it itself.
    ~Arrays()
    {
        mem_heap_free(ref);
        mem_heap_free(control);
        mem_heap_free(doubles);
        mem_heap_free(integers);
        mem_heap_free(str_idx);
        mem_heap_free(scratch);
    }
};

// A value whose payload is missing keeps its key and row as an empty value.
uint32_t emptied(uint32_t word)
{
    // Clears the low 16 bits and keeps the high ones: 0x00120003 becomes 0x00120000.
    return word & 0xFFFF0000u;
}

// Rebuilds the values of entities 1 to n. REF holds a value count per entity, CONTROL a pair of
// key and type word per value, and the payloads lie in separate blocks by type. The payload blocks
// have no back links, so they are consumed with running cursors in CONTROL order. Returns 0 or a
// negative code; the caller then discards the store.
int fill(FILE* stream, AttrStore* store, int n, int ref_id, int control_id, int double_id, int integer_id,
         int str_idx_id, Arrays& a, ProjFileReader* reader)
{
    const int r = projfile_block_count(ref_id, reader);
    const int c = projfile_block_count(control_id, reader);
    const int d = projfile_block_count(double_id, reader);
    const int g = projfile_block_count(integer_id, reader);
    const int s = projfile_block_count(str_idx_id, reader);
    a.ref = mem_heap_zeroed_array<int32_t>(r);
    a.control = mem_heap_zeroed_array<int32_t>(c);
    a.doubles = mem_heap_zeroed_array<double>(d);
    a.integers = mem_heap_zeroed_array<int64_t>(g);
    a.str_idx = mem_heap_zeroed_array<int32_t>(s);
    if (!a.ref || !a.control || !a.doubles || !a.integers || !a.str_idx) return -8001;
    if (projfile_block_read(stream, a.ref, r, PF_TYPE_INT32, ref_id, reader) != 0) return -1;
    if (projfile_block_read(stream, a.control, c, PF_TYPE_INT32, control_id, reader) != 0 ||
        projfile_block_read(stream, a.doubles, d, PF_TYPE_DOUBLE, double_id, reader) != 0 ||
        projfile_block_read(stream, a.integers, g, PF_TYPE_INT64, integer_id, reader) != 0 ||
        projfile_block_read(stream, a.str_idx, s, PF_TYPE_INT32, str_idx_id, reader) != 0)
        return -1;

    const int e = std::min(n, r);
    int64_t t = 0;
    for (int k = 0; k < e; ++k) t += a.ref[k];
    // Example: counts 2 and 3 ask for 5 values, but a CONTROL block of 8 integers holds 4 pairs,
    // so 4 rows are made.
    const int32_t values = static_cast<int32_t>(std::max<int64_t>(0, std::min<int64_t>(t, c / 2)));
    // No entity can place more values than the CONTROL block holds, whatever REF says.
    int32_t largest = 0;
    for (int k = 0; k < e; ++k) largest = std::max(largest, a.ref[k]);
    // Sized for the largest single entity, because the scratch is reused for each one.
    a.scratch = mem_heap_zeroed_array<Scratch>(std::min(largest, values));
    if (!a.scratch) return -8001;

    // All rows are appended in one go and overwritten in place below, entity by entity.
    int rc = seqtree_insert(&store->values, store->values.count, values, sizeof(AttrValue), ATTR_VALUES_PER_LEAF,
                            &mem_alloc_ops_default, 0);
    if (rc < 0) return rc;
    int32_t placed = 0, ci = 0, di = 0, gi = 0, si = 0;
    for (int k = 1; k <= e; ++k) {
        int32_t cnt = a.ref[k - 1];
        if (cnt < 0) return -1;
        // The last entities get what is left: in the example above the second entity receives 2
        // values instead of 3. This also keeps cnt within the scratch array.
        cnt = std::min(cnt, values - placed);
        for (int32_t v = 0; v < cnt; ++v, ++ci) {
            Scratch& x = a.scratch[v];
            x.position = v;
            x.value = AttrValue{};
            x.value.key = a.control[2 * ci];
            uint32_t word = static_cast<uint32_t>(a.control[2 * ci + 1]);
            switch (attr_value_type(word)) {
            case ATTR_EMPTY:
            // Empty values and container marks carry no payload, so no cursor moves.
            case ATTR_CONTAINER:
            case ATTR_CONTAINER_END:
                break;
            case ATTR_DOUBLE:
                if (di < d) x.value.payload.number = a.doubles[di++];
                else word = emptied(word);
                break;
            case ATTR_INT64:
                if (gi < g) x.value.payload.integer = a.integers[gi++];
                else word = emptied(word);
                break;
            case ATTR_STRING:
                if (si < s && a.str_idx[si] >= 1 && a.str_idx[si] <= a.table_count) {
                    x.value.payload.text = a.table[a.str_idx[si++]];
                    // Each value takes its own reference, which keeps the text alive when the
                    // caller releases the table's references.
                    strpool_addref(x.value.payload.text);
                } else {
                    word = emptied(word);
                }
                break;
            default:
                word = emptied(word);
                break;
            }
            x.value.type_word = word;
        }
        // Rows of an entity are kept in key order. std::sort is not stable, so the file position
        // breaks ties: keys 7, 3, 7 become 3, then the first 7, then the second. Sorting must wait
        // until the payloads are assigned, since these follow file order.
        std::sort(a.scratch, a.scratch + cnt, [](const Scratch& p, const Scratch& q) {
            return p.value.key != q.value.key ? p.value.key < q.value.key : p.position < q.position;
        });
        for (int32_t v = 0; v < cnt; ++v)
            *static_cast<AttrValue*>(seqtree_at(&store->values, placed + v, sizeof(AttrValue))) = a.scratch[v].value;
        // Entity k counts its rows at slot k - 1; the rows themselves start at placed, so both
        // must advance together.
        seqtree_cnt_add(&store->index, k - 1, cnt);
        placed += cnt;
    }
    return 0;
}

}  // namespace

// Fills an empty store from the blocks. The store is sized first, then the texts are read, then
// the values that refer to them. A store that already holds values is refused with -8003 and left
// as it is.
int attrstore_read_blocks(FILE* stream, AttrStore* store, int n, int ref_id, int control_id, int double_id,
                          int integer_id, int str_idx_id, int str_len_id, int str_txt_id, ProjFileReader* reader)
{
    if (!store) return -8003;
    if (n < 0) return -1;
    if (store->values.count != 0) return -8003;
    // Keeps n + 2 below from overflowing.
    if (n > INT32_MAX - 2) return -8002;
    int rc = attrstore_resize(store, n + 2);
    if (rc < 0) return rc;
    // No REF block means that no entity has values; the store keeps its size and the read
    // succeeds.
    if (projfile_block_count(ref_id, reader) == 0) return 0;
    Arrays a;
    rc = strpool_read_blocks(stream, &store->pool, &a.table_count, &a.table, str_len_id, str_txt_id, reader);
    if (rc == 0) rc = fill(stream, store, n, ref_id, control_id, double_id, integer_id, str_idx_id, a, reader);
    // Each text now keeps the references of the values that use it.
    for (int k = 1; k <= a.table_count; ++k) strpool_release(&store->pool, a.table[k]);
    mem_heap_free(a.table);
    if (rc < 0) attrstore_free(store);  // nothing half-built stays behind
    return rc;
}
