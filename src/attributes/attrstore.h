// Typed attribute values of all entities of one kind, each value keyed by an
// attribute id. Entities are 1-based; the values of one entity form one run of the
// value sequence, sorted by key, equal keys in the order they were added.
#pragma once
#include <cstdint>
#include <cstdio>

#include "attributes/strpool.h"
#include "core/seqcount.h"
#include "core/seqtree.h"

struct ProjFileReader;

// Value types (low byte of the type word).
enum : uint32_t {
    ATTR_EMPTY = 0,
    ATTR_STRING = 1,
    ATTR_DOUBLE = 2,
    ATTR_INT64 = 3,
    ATTR_CONTAINER = 4,
    ATTR_CONTAINER_END = 5,
};

// Interpretation codes (bits 8-15 of the type word).
enum : int {
    ATTR_CODE_PLAIN = 0,
    ATTR_CODE_REF = 1,
    ATTR_CODE_VEC3 = 3,
    ATTR_CODE_TAGGED = 4,
};

struct AttrValue {
    int32_t key;
    uint32_t type_word;  // bits 0-7 value type, 8-15 code, 16-30 row
    union {
        const char16_t* text;  // type 1: pooled in the store's pool, one reference held
        double number;         // type 2
        int64_t integer;       // type 3
    } payload;
};

// A zero-filled store is a valid empty store.
struct AttrStore {
    SeqCountTree index;  // element i-1: number of values of entity i
    SeqTree values;      // all values, entity by entity
    StringPool pool;
};

enum : int {
    ATTR_INDEX_PER_LEAF = 1024,
    ATTR_VALUES_PER_LEAF = 4096,
};

inline uint32_t attr_value_type(uint32_t type_word) { return type_word & 0xFFu; }
// -8008 for a code outside 0..255, which would spill into the row bits.
int attr_type_word(uint32_t type, int code, int row, uint32_t* word);

int attrstore_entity_count(const AttrStore* store);
int attrstore_resize(AttrStore* store, int n);
void attrstore_free(AttrStore* store);

int attrstore_value_insert(AttrStore* store, int i, int32_t key, AttrValue** out, int32_t* position);
int attrstore_add_double(AttrStore* store, int i, int32_t key, int row, double x, int code);
int attrstore_add_int64(AttrStore* store, int i, int32_t key, int row, int64_t v, int code);
int attrstore_add_string(AttrStore* store, int i, int32_t key, int row, const char16_t* text, int code);
int attrstore_add_container(AttrStore* store, int i, int32_t key, int row);
int attrstore_add_container_end(AttrStore* store, int i, int32_t key);
int attrstore_add_ref(AttrStore* store, int i, int32_t key, int row, int64_t kind, int64_t id, int64_t owner_id);
int attrstore_add_vec3(AttrStore* store, int i, int32_t key, int row, double x, double y, double z);

int attrstore_value_find(AttrStore* store, int i, int32_t key, int n, AttrValue** out);
int attrstore_get_double(AttrStore* store, int i, int32_t key, double* out);
int attrstore_get_int64(AttrStore* store, int i, int32_t key, int64_t* out);
int attrstore_get_string(AttrStore* store, int i, int32_t key, const char16_t** out);
int attrstore_get_double_at(AttrStore* store, int i, int32_t key, int n, double* out);
int attrstore_get_int64_at(AttrStore* store, int i, int32_t key, int n, int64_t* out);
int attrstore_get_string_at(AttrStore* store, int i, int32_t key, int n, const char16_t** out);
int attrstore_get_type(AttrStore* store, int i, int32_t key, uint32_t* type);
int attrstore_get_type_word_at(AttrStore* store, int i, int32_t key, int n, uint32_t* word);
int attrstore_key_count(AttrStore* store, int i, int32_t key);

int attrstore_set_double(AttrStore* store, int i, int32_t key, double x, int code);
int attrstore_set_int64(AttrStore* store, int i, int32_t key, int64_t v);
int attrstore_set_string(AttrStore* store, int i, int32_t key, const char16_t* text);

void attrstore_remove_key(AttrStore* store, int i, int32_t key);
void attrstore_entity_clear(AttrStore* store, int i);
void attrstore_entity_erase(AttrStore* store, int i);

int attrstore_entity_copy(AttrStore* store, int i, AttrStore* source, int j);
int attrstore_entity_copy_within(AttrStore* store, int i, int j);

// Reads one attribute block family (REF, CONTROL, DOUBLE, INTEGER, STR_IDX, STR_LEN,
// STR_TXT) into a store that holds no values yet, giving it n + 2 entities. 0; -1 when
// a block read fails or an entity count is negative; -8001; -8008 from the string table.
// On failure the store is left empty.
int attrstore_read_blocks(FILE* stream, AttrStore* store, int n, int ref_id, int control_id, int double_id,
                          int integer_id, int str_idx_id, int str_len_id, int str_txt_id, ProjFileReader* reader);
