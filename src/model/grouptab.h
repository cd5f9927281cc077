// Groups: count, persistent ids and parents (the owner-group column of the group
// attributes), and the group blocks of a project file.
#pragma once
#include <cstdio>

struct ProjectModel;
struct ProjFileReader;

int group_count(ProjectModel* model);
void group_count_set(ProjectModel* model, int n);
int group_id_from_index(ProjectModel* model, int index);
// 0 for id 0, an unknown id or an index above the group count.
int group_index_from_id(ProjectModel* model, int id);
// Persistent id of the parent group, 0 at top level.
int group_parent_get(ProjectModel* model, int index);
void group_parent_set(ProjectModel* model, int index, int parent_id);
// 0, or -1 when the groups could not be read (the caller then drops them).
int group_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
