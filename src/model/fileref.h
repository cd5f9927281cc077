// File references (kind 33): outside files that materials, hatch patterns, pictures and
// sheet entities name by id, each with its location as a file URL and an attribute
// entity. Ids ascend, compared as unsigned 32-bit values.
#pragma once
#include <cstdint>
#include <cstdio>

#include "attributes/attrstore.h"

struct ProjectModel;
struct EntityCompare;
struct ProjFileReader;

struct FileRefEntry {
    int32_t id;
    char16_t* url;  // owned; null when none
};

struct FileRefTable {
    int32_t count;
    int32_t last;        // allocated last index of entries
    FileRefEntry* entries;  // 1-based
    AttrStore store;
    int32_t last_id;
};

int fileref_count(ProjectModel* model);
int fileref_last_id_get(ProjectModel* model);
void fileref_last_id_set(ProjectModel* model, int v);
int fileref_id_from_index(ProjectModel* model, int i);
void fileref_id_set(ProjectModel* model, int i, int id);
// Binary search in unsigned order; 0 for id 0 or when absent.
int fileref_index_from_id(ProjectModel* model, int id);
const char16_t* fileref_url_get(ProjectModel* model, int i);
// -8002 for a bad index, -8001 without memory.
int fileref_url_set(ProjectModel* model, int i, const char16_t* text);
// 0, 1 with an empty path when there is no URL, -8003 when the URL is no file URL
// or the path does not fit.
int fileref_path_get(ProjectModel* model, char16_t* buffer, int size, int i);
AttrStore* fileref_attrstore(ProjectModel* model);
// Appends a reference (with the next id when with_id is 1); -8014 when the id counter
// is used up, or the growth code.
int fileref_append(ProjectModel* model, int* index, int with_id);
// Frees the URL and the attribute entity of reference i and closes the gap; ids stay.
void fileref_remove(ProjectModel* model, int i);
void fileref_table_free(ProjectModel* model);
// Stores the file URL of path: -8003 when no URL can be formed, -8002 for a bad index.
int fileref_url_from_path(ProjectModel* model, int i, const char16_t* path);
// The reference whose path equals path ignoring case (and separator kind), else a new
// one with the next id: 0 with its index; 1 with index 0 for an empty path; a negative
// code with index 0.
int fileref_find_or_add(ProjectModel* model, int* index, const char16_t* path);
// Three-way order: URLs ignoring case (null as empty), then the attribute values, with
// references compared through the enclosing comparison (null for none).
int fileref_compare(ProjectModel* a, int i, ProjectModel* b, int j, const EntityCompare* enclosing);
// Copies URL, attribute values and (with with_id) the id of reference j of other into i.
int fileref_copy_from(ProjectModel* model, int i, ProjectModel* other, int j, int with_id);
// text itself, or buffer holding the URL of a relative file reference resolved against
// the project's folder.
const char16_t* fileref_path_resolve(ProjectModel* model, const char16_t* text, char16_t* buffer, int size);
int fileref_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
