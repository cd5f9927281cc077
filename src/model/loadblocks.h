// Document blocks read by the load: history, user references, id counters,
// synchronisation data, the part change set, file references, per-face materials and
// the per-part workshop records; the load flags of the document.
#pragma once
#include <cstdio>
struct ProjectModel;
struct ProjFileReader;

int model_history_read(FILE* stream, ProjectModel* model, int expert_mode, ProjFileReader* reader);
int model_last_ids_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int model_sync_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
int change_set_parts_read(FILE* stream, ProjectModel* model, ProjFileReader* reader);
void model_read_complete_set(ProjectModel* model, int flag);
int model_read_complete(ProjectModel* model);
void model_loaded_flag_set(ProjectModel* model, int flag);
int model_loaded_flag(ProjectModel* model);
