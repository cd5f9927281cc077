// User references: names stored with the project that stand for one entity each, so
// that texts on plot sheets can name it after a "$". Two trees hold them: by name
// (ignoring case) and by target (kind, id, owner id).
#pragma once
#include <cstdio>

#include "core/rbtree.h"

struct ProjectModel;
struct ProjFileReader;

struct UserRefTrees {
    RbNode* by_name;
    RbNode* by_target;
};

// -8003 for an empty name; 1 when a reference of that name (any case) was re-targeted,
// 0 when one was made, -8001 without memory. After equal targets with place_after.
int model_userref_set(ProjectModel* model, int kind, int id, int owner_id, const char16_t* name, int place_after);
// Removes every reference to the target.
void model_userrefs_drop_entity(ProjectModel* model, int kind, int id, int owner_id);
// Walks the references in target order; *cursor null starts. The name, or null at the end.
const char16_t* model_userref_next(ProjectModel* model, int* kind, int* id, int* owner_id, void** cursor);
// The reference whose name starts the text (longest stored name that is an exact
// prefix): 0 with its entity, -8010 when none or its entity is gone, -8003 for an
// empty text. *matched is the name's length.
int model_userref_find(ProjectModel* model, const char16_t* text, int* kind, int* index, int* owner, int* matched);
void model_userrefs_free(ProjectModel* model);
// 1 when the file has none; 0; -8008 when a name overruns the text (the names before
// it stay); a read failure's code.
int model_userrefs_read(ProjectModel* model, FILE* stream, ProjFileReader* reader);
