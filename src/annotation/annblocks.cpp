#include "annotation/annblocks.h"

void dim_count_set(ProjectModel* model, int n, int update_title) {}

int dim_slot_count(ProjectModel* model)
{
    return 0;
}

int dim_slots_prepare(ProjectModel* model, int n)
{
    return -1;
}

int dim_columns_read(FILE* stream, ProjectModel* model, int points_per_dim, ProjFileReader* reader)
{
    return -1;
}

int dim_attributes_read(FILE* stream, ProjectModel* model, int* convert, ProjFileReader* reader)
{
    *convert = 0;
    return -1;
}

int symbol_count_set(ProjectModel* model, int n)
{
    return 0;
}

int text_count_block_read(FILE* stream, ProjFileReader* reader)
{
    return 0;
}

int text_blocks_v190_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int text_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int leader_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int text_leader_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int sect_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}
