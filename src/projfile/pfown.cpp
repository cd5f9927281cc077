#include "projfile/pfown.h"

int projfile_read_pens(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return -1;
}

int projfile_read_text_version(FILE* stream, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_font_counts(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_texts(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_leaders(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_parts_list_all(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_foops(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_edge_banding(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_nurbs(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_bezier(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_symbols(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_background(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_local_coords(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_lights(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}

int projfile_read_history(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    return 0;
}
