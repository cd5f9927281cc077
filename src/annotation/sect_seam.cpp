// Least bodies of the section and dimension services until they land: no section
// holds a part list, and dimensions keep no drawings to drop.
#include "annotation/anntables.h"

#include "model/header.h"
#include "model/model.h"
#include "model/parttab.h"

void dim_invalidate_all(ProjectModel*) {}
void dim_invalidate_for_group(ProjectModel*, int) {}

double dim_len_from_mm(ProjectModel* model, double mm)
{
    return model_unit_is_imperial(model) ? mm / 25.4 : mm;
}

int sect_part_kind_get(ProjectModel* model, int part)
{
    const int kind = model_part_kind(model, part);
    return kind == 11 ? 1 : kind == 12 ? 2 : 0;
}

int sect_index_of_part(ProjectModel*, int) { return 0; }
int sect_count_get(ProjectModel* model) { return model->annotation.section_count; }
int sect_source_get(ProjectModel*, int) { return 0; }
int sect_view_kind_get(ProjectModel*, int) { return 1; }
int sect_part_list_has(ProjectModel*, int, int) { return 0; }
