// Whole-entity services of an attribute store: the record view of a multi-valued key
// (rows and nested containers as a row-indexed table), the comparison of an entity
// against one of another model with references resolved in both, and the visit of the
// references an entity holds.
#pragma once
#include <cstdint>

struct AttrStore;
struct ProjectModel;

// One value of a key (container ends have none). For containers the payload holds the
// offset from this item to its first child and the number of children.
struct AttrRecordItem {
    uint32_t type_word;
    int32_t position;  // 1-based among the values of the key
    union {
        const char16_t* text;
        double number;
        int64_t integer;
        struct {
            int32_t offset;
            int32_t count;
        } children;
    } payload;
};

// Top-level items first, sorted by row then position; children of each container lie
// together further back, sorted the same way.
struct AttrRecordView {
    AttrRecordItem* items;
    int32_t count;  // top-level items
    int32_t total;
};

// 0, -8001, or the store's codes (the view is then empty).
int attrstore_record_view(AttrStore* store, int entity, int32_t key, AttrRecordView* view);
// 0; -8010 when no top-level item has the row; -8002 when the row has fewer items.
// position <= 0 means the first item of the row.
int attr_record_view_find(const AttrRecordView* view, int row, int position, const AttrRecordItem** out);
// The value when the item exists, has the type and lies in [min, max]; else fallback.
double attr_record_view_double(const AttrRecordView* view, int row, int position, double fallback, double min, double max);
int64_t attr_record_view_int64(const AttrRecordView* view, int row, int position, int64_t fallback, int64_t min,
                               int64_t max);
void attr_record_view_free(AttrRecordView* view);

// One cross-model comparison in progress; the chain through `enclosing` ends cycles of
// references. As a context only the models and the enclosing comparison are used.
struct EntityCompare {
    ProjectModel* a;
    ProjectModel* b;
    int kind;
    int index_a, index_b;
    int owner_a, owner_b;
    const EntityCompare* enclosing;
};

// Orders entity a of store sa against entity b of store sb. With a context, reference
// triples are compared as the entities they name; without one, as plain numbers.
int attrstore_entity_compare(AttrStore* sa, int a, AttrStore* sb, int b, const EntityCompare* context);
int model_entity_compare(const EntityCompare* compare);

// A reference visitor: gets the referenced kind, id and owner id, returns the id to
// store in its place.
using RefVisitFn = int (*)(ProjectModel* model, int kind, int id, int owner_id, void* user);
// Reference triples, then the project-attribute keys (negative keys, kind 21) of an
// entity; the entity's values are re-sorted by key afterwards.
void attrstore_refs_visit(ProjectModel* model, int kind, int entity, RefVisitFn visit, void* user);
void attrstore_ref_triples_visit(ProjectModel* model, int kind, int entity, RefVisitFn visit, void* user);
