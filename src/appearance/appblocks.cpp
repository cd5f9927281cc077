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

int mat_project_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

void mat_resolve_unresolved(ProjectModel* model) {}

void mat_unresolved_check(ProjectModel* model) {}

int scene_camera_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int scene_render_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int scene_background_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int scene_view_blocks_read(FILE* stream, ProjectModel* model, int* view_count, void** view_data, int* kind_and_sheet, ProjFileReader* reader)
{
    *view_count = 0;
    *view_data = nullptr;
    kind_and_sheet[0] = kind_and_sheet[1] = 0;
    return 0;
}
