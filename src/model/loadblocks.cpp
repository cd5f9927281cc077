#include "model/loadblocks.h"

#include <cstdint>

#include "model/entityids.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"

int model_history_read(FILE* stream, ProjectModel* model, int expert_mode, ProjFileReader* reader)
{
    return 0;
}

int userref_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int model_last_ids_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    const int count = projfile_block_exists(BLK_MAX_PIDS, reader) ? projfile_block_count(BLK_MAX_PIDS, reader) : 0;
    if (count <= 0) return 1;
    int32_t last[MAX_PIDS] = {};
    const int n = count < MAX_PIDS ? count : MAX_PIDS;
    if (projfile_block_read(stream, last, n, PF_TYPE_INT32, BLK_MAX_PIDS, reader) != 0) return -1;
    for (int kind = 1; kind <= MAX_PIDS; ++kind) model_entity_last_id_set(model, kind, last[kind - 1]);
    return 0;
}

int model_sync_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int change_set_parts_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int fileref_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int model_face_materials_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int partdata_wb_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int params_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

void model_read_complete_set(ProjectModel* model, int flag) {}

void model_loaded_flag_set(ProjectModel* model, int flag) {}

void model_check_part_ranges(ProjectModel* model, int flag) {}

void model_text_count_set(ProjectModel* model, int n) {}
