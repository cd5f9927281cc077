// The attribute registry: one descriptor per built-in attribute id (caption, value
// type, decimals, parts-list aggregation, computed flag, flags, XML key) with the get
// and set callbacks of each object kind. Built once at start-up, read-only afterwards.
// Negative ids are the project's own definitions and are not in the registry.
#pragma once
#include <cstdint>

#include "core/liststr.h"

struct ProjectModel;
struct Variant;

using AttrGetFn = int (*)(ProjectModel* model, int kind, int index, int id, Variant* out);
using AttrSetTextFn = int (*)(ProjectModel* model, int kind, int index, int id, const char16_t* text);
using AttrSetVariantFn = int (*)(ProjectModel* model, int kind, int index, int id, const Variant* in);

struct AttrCallbacks {
    AttrGetFn get;
    AttrSetTextFn set_text;
    AttrSetVariantFn set_variant;
};

// Callback slots of the five object kinds.
enum AttrCallbackKind { ATTR_CB_PART, ATTR_CB_GROUP, ATTR_CB_NGO, ATTR_CB_PROJ, ATTR_CB_MAT, ATTR_CB_KINDS };

// Value types.
enum : int {
    ATTR_TYPE_TEXT = 0,
    ATTR_TYPE_NUMBER = 1,
    ATTR_TYPE_LENGTH = 2,
    ATTR_TYPE_AREA = 3,
    ATTR_TYPE_VOLUME = 4,
    ATTR_TYPE_WEIGHT = 5,
    ATTR_TYPE_PRICE = 6,
    ATTR_TYPE_INTEGER = 7,
    ATTR_TYPE_YES_NO = 8,
};

// Flag values: 2 keeps an attribute out of the attributes dialog.
enum : int { ATTR_FLAG_MARKED = 1, ATTR_FLAG_NOT_OFFERED = 2 };

struct AttrDescriptor {
    int32_t id;
    int32_t caption;  // string-table id, 0 none
    int32_t value_type;
    int32_t decimals;
    int32_t aggregation;
    int32_t computed;
    int32_t flags;
    const char16_t* key;  // XML element name, null when none
    AttrCallbacks callbacks[ATTR_CB_KINDS];
    FixedStringList aliases;
    FixedStringList presets;
    char16_t display_name[256];
};

struct AttrRegistry {
    int32_t count;
    AttrDescriptor* descriptors;  // 513 slots, slot 0 empty, 1..count sorted by id
};

enum : int { ATTR_REGISTRY_SLOTS = 513 };

// 0, or -1 when the table cannot be allocated (the registry stays empty).
int attr_registry_build();
void attr_registry_free();
void attr_registry_sort();
AttrRegistry* attr_registry();
// Build, then display names from the captions of the current language.
int attr_registry_setup();

int attr_registry_count();
int attr_registry_id_at(int i);
const char16_t* attr_registry_caption(int i);
const char16_t* attr_registry_name_at(int i);
int attr_registry_name_set(int i, const char16_t* text);
// Exact, case-sensitive; 0 when no descriptor has this key.
int attr_registry_index_of_key(const char16_t* key);

const AttrDescriptor* attr_registry_find(int id);
int attr_registry_index_of_id(int id);
int attr_registry_value_type(ProjectModel* model, int id);
int attr_registry_decimals(ProjectModel* model, int id);
int attr_registry_aggregation(ProjectModel* model, int id);
int attr_registry_computed(ProjectModel* model, int id);
int attr_registry_flags(ProjectModel* model, int id, int mask);
// Getter presence: 1 part, 2 group, 4 attribute-only object, 16 project, 32 material.
int attr_registry_kind_mask(ProjectModel* model, int id);
const FixedStringList* attr_registry_presets(int id);
int attr_registry_next_id(ProjectModel* model, int id);

// Id classes.
enum : int { ATTR_ID_REGISTRY = 1, ATTR_ID_OUTSIDE = 2, ATTR_ID_DEFINITION = 4 };
int attr_id_classify(ProjectModel* model, int id, int* index);
int attr_id_classify_only(ProjectModel* model, int id, int* index);
const char16_t* attr_name_get(ProjectModel* model, int id);
int attr_applies_to_kind(ProjectModel* model, int kind, int id);

// The callback slot of an entity kind (4, 6, 17, 18, 28), -1 for any other.
int attr_callback_kind(int kind);
