#include "annotation/anntables.h"

// The annotation tables are filled by the annotation subsystem, which frees them too.
void sect_table_free(ProjectModel*) {}
void symbol_table_free(ProjectModel*) {}

// No dimension records exist until the annotation subsystem reads them.
void dim_invalidate_for_parts(ProjectModel*, int) {}
