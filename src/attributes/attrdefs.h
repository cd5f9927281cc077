// The project's own attribute definitions (entity kind 21). Values of a project
// attribute are stored in the other stores under the negative of the definition's
// own id; each definition's own values (its name under key 3) live in one store.
#pragma once
#include <cstdint>
#include <cstdio>

#include "attributes/attrstore.h"

struct ProjectModel;
struct ProjFileReader;

struct AttrDefinitions {
    int32_t count;
    int32_t own_ids_last;
    int32_t* own_ids;           // 1-based; 0 = none given
    int32_t external_ids_last;
    char16_t** external_ids;    // 1-based owned texts
    AttrStore values;           // entity i = definition i
    int32_t last_own_id;
};

// Grows arrays and store by one; *index the new definition. give_id 1: the next own id.
// -8001 with the count unchanged.
int attr_def_add(ProjectModel* model, int* index, int give_id);
void attr_def_remove(ProjectModel* model, int i);
int attr_defs_resize(AttrDefinitions* defs, int n);
void attr_defs_free(ProjectModel* model);
// Binary searches over the own ids (kept ascending). attribute id -n finds own id n.
int attr_def_index_of_id(ProjectModel* model, int attribute_id);
int attr_def_index_of_own_id(ProjectModel* model, int own_id);
int attr_def_count(ProjectModel* model);
AttrStore* attr_defs_store(ProjectModel* model);
int attr_def_last_id_get(ProjectModel* model);
void attr_def_last_id_set(ProjectModel* model, int value);
int attr_def_id_get(ProjectModel* model, int i);
void attr_def_id_set(ProjectModel* model, int i, int id);
const char16_t* attr_def_external_id_get(ProjectModel* model, int i);
// 0, -8002 outside 1..count, -8001.
int attr_def_external_id_set(ProjectModel* model, int i, const char16_t* text);
const char16_t* attr_def_name_get(ProjectModel* model, int i);
int attr_def_name_set(ProjectModel* model, int i, const char16_t* text);
// Case-insensitive order of the external ids.
int attr_def_compare(ProjectModel* a, int i, ProjectModel* b, int j);
int attr_def_copy_from(ProjectModel* model, int i, ProjectModel* other, int j, int with_id);
// ADEF_OWN_PID, ADEF_ID_STR_* and the ADEF_ATTR2 family: 0, -1, -8001, -8008.
int attr_defs_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
