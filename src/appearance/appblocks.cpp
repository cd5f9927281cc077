/*
 * Reports zero hatch definitions and patterns without reading the stream; the other functions
 * leave the model unchanged.
 */
#include "appearance/appblocks.h"

#include <cstdint>

int hatch_blocks_read(FILE* stream, ProjectModel* model, int* def_count, int* pattern_count, ProjFileReader* reader)
{
    *def_count = 0;
    *pattern_count = 0;
    return 0;
}

void hatch_pattern_cache_release_all(ProjectModel* model) {}

int hatch_type8_fixup(ProjectModel* model)
{
    return 0;
}
