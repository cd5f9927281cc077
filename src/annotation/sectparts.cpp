// The parts a section shows: its body ids as sorted part indexes, kept per section
// until its body list changes or parts at or below them are deleted.
#include "annotation/sectbox.h"

#include "annotation/anntables.h"
#include "annotation/sectgeom.h"
#include "annotation/secttab.h"
#include "core/list.h"
#include "model/model.h"
#include "model/parttab.h"

namespace {

SectionGeomCache* cache_of(ProjectModel* model, int i)
{
    AnnotationTables& t = model->annotation;
    return t.section_geoms && i <= t.section_geoms_last && sect_get(model, i) ? &t.section_geoms[i] : nullptr;
}

}  // namespace

int sect_parts_get(ProjectModel* model, int section, IntList* out)
{
    list_clear(out);
    const AssocSection* s = sect_get(model, section);
    SectionGeomCache* c = cache_of(model, section);
    if (!s || !c) return -1;
    if (!c->parts_valid) {
        if (model_part_indexes_from_ids(model, &s->body_ids, &c->parts) < 0) return -8001;
        list_int_sort_unique(&c->parts);
        c->parts_valid = 1;
    }
    return list_int_copy(out, &c->parts) < 0 ? -8001 : 0;
}

int sect_part_cache_free(ProjectModel* model, int i)
{
    SectionGeomCache* c = cache_of(model, i);
    if (!c) return -1;
    list_int_free(&c->parts);
    c->parts_valid = 0;
    return 0;
}

void sect_parts_cache_drop(ProjectModel* model, int first, int)
{
    // Indexes above the deleted run move down as well, so any index from first on is stale.
    for (int i = 1; i <= sect_count_get(model); ++i) {
        SectionGeomCache* c = cache_of(model, i);
        if (!c || !c->parts_valid) continue;
        if (c->parts.count > 0 && c->parts.items[c->parts.count] >= first) sect_part_cache_free(model, i);
    }
}
