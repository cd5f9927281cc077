/*
 * Releases and moves the owned texts of the per-part records, zeroing a record afterwards so that
 * no pointer has two owners and a second free meets only nulls.
 */
#include "model/derived.h"

#include "core/memheap.h"
#include "model/model.h"

#include <cstring>

void projfile_derived_arrays_free(ProjectModel*) {}

void projfile_part_record_init(PartAuxRecord* record) { std::memset(record, 0, sizeof *record); }

void projfile_part_record_free(ProjectModel* model, int part)
{
    PartTable& t = model->parts;
    if (part < 0 || part > t.aux.last || !t.aux.items) return;
    PartAuxRecord& r = t.aux.items[part];
    for (char16_t* text : r.texts) mem_heap_free(text);
    projfile_part_record_init(&r);
}

void projfile_part_records_free(ProjectModel* model)
{
    // Slot 0 is included; the callee returns for indexes past aux.last.
    for (int i = 0; i <= model->parts.count; ++i) projfile_part_record_free(model, i);
}

void projfile_part_record_move(PartAuxRecord* destination, PartAuxRecord* source)
{
    *destination = *source;
    projfile_part_record_init(source);
}
