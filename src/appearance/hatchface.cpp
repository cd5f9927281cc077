/*
 * Reads and writes the hatch record of each face, which names a definition by id and caches
 * indexes and a reference edge. Reads peek at the record and treat a missing one as zeros, so they
 * do not create storage. Writes first compare with the present value and ask for a writable record
 * only when something changes. Storing a definition id also clears the cached definition index,
 * which belongs to the old id. The last function repairs image definitions in the model's
 * definition table and does not touch the faces.
 */
#include "appearance/hatchface.h"

#include <cstring>

#include "appearance/hatchdef.h"
#include "appearance/hatchpat.h"
#include "model/facetab.h"
#include "model/parttab.h"
#include "model/model.h"

namespace {

// Reads never make the column; writes that change nothing do not either.
int field_get(ProjectModel* model, int face, int k)
{
    const HatchFaceRecord* r = model_face_hatch_peek(model, face);
    return r ? r->field[k] : 0;
}

void field_set(ProjectModel* model, int face, int k, int v)
{
    // A missing record reads 0, so writing 0 to a face without one ends here and makes no column.
    if (field_get(model, face, k) == v) return;
    if (HatchFaceRecord* r = hatch_face_record(model, face)) r->field[k] = v;
}

}  // namespace

// Face 1 is tested on behalf of the whole column.
bool hatch_face_table_present(ProjectModel* model) { return model_face_hatch_peek(model, 1) != nullptr; }

HatchFaceRecord* hatch_face_record(ProjectModel* model, int face)
{
    // The range is checked before the slot is requested, so a bad face number cannot cause the
    // column to be made.
    return face >= 1 && face <= model_face_count(model) ? model_face_hatch_slot(model, face) : nullptr;
}

const HatchFaceRecord* hatch_face_record_read(const ProjectModel* model, int face)
{
    return face >= 1 && face <= model->faces.count ? model_face_hatch_peek(model, face) : nullptr;
}

int hatch_face_def_get(ProjectModel* model, int face) { return field_get(model, face, HATCH_FACE_DEF); }
int hatch_face_covering_get(ProjectModel* model, int face) { return field_get(model, face, HATCH_FACE_COVERING); }
int hatch_face_def_cache_get(ProjectModel* model, int face) { return field_get(model, face, HATCH_FACE_DEF_CACHE); }
int hatch_face_pattern_cache_get(ProjectModel* model, int face) { return field_get(model, face, HATCH_FACE_PATTERN_CACHE); }
int hatch_face_ref_edge_get(ProjectModel* model, int face) { return field_get(model, face, HATCH_FACE_REF_EDGE); }

// For callers that already hold a record, which must not be null. Both fields are written without
// comparing.
void hatch_face_rec_def_set(HatchFaceRecord* r, int id)
{
    r->field[HATCH_FACE_DEF] = id;
    r->field[HATCH_FACE_DEF_CACHE] = 0;
}

void hatch_face_def_set(ProjectModel* model, int face, int id)
{
    field_set(model, face, HATCH_FACE_DEF, id);
    // Done even when the id is unchanged, so setting the same id again still forces a new lookup.
    field_set(model, face, HATCH_FACE_DEF_CACHE, 0);
}

void hatch_face_covering_set(ProjectModel* model, int face, int id) { field_set(model, face, HATCH_FACE_COVERING, id); }
void hatch_face_def_cache_set(ProjectModel* model, int face, int v) { field_set(model, face, HATCH_FACE_DEF_CACHE, v); }
void hatch_face_pattern_cache_set(ProjectModel* model, int face, int v) { field_set(model, face, HATCH_FACE_PATTERN_CACHE, v); }
void hatch_face_ref_edge_set(ProjectModel* model, int face, int v) { field_set(model, face, HATCH_FACE_REF_EDGE, v); }

void hatch_face_record_set(ProjectModel* model, int face, const void* record)
{
    const HatchFaceRecord* now = hatch_face_record_read(model, face);
    // The record passed in must hold at least four 32-bit integers. An equal one returns here,
    // before a writable slot is requested.
    if (!now || !record || std::memcmp(now->field, record, 4 * sizeof(int32_t)) == 0) return;
    if (HatchFaceRecord* dst = hatch_face_record(model, face)) std::memcpy(dst->field, record, 4 * sizeof(int32_t));
}

void hatch_face_copy_from(ProjectModel* model, int face_a, ProjectModel* other, int face_b)
{
    const HatchFaceRecord* src = hatch_face_record_read(other, face_b);
    // When the source has no record, the destination face keeps what it has.
    if (src) hatch_face_record_set(model, face_a, src->field);
}

void hatch_face_clear(ProjectModel* model, int face)
{
    // Goes through the setter so that the cached index is cleared with the id. The pattern cache
    // is left as it is.
    hatch_face_def_set(model, face, 0);
    field_set(model, face, HATCH_FACE_REF_EDGE, 0);
}

void hatch_face_ref_edge_clear_part(ProjectModel* model, int part)
{
    if (!model_face_hatch_any(model)) return;  // no face has a record to clear
    int first = 0, last = 0;
    model_part_face_range(model, part, &first, &last);
    // If the part has no faces and first stays 0, the lower bound stops the loop at once.
    for (int f = first; f >= 1 && f <= last; ++f) hatch_face_ref_edge_set(model, f, 0);
}

// Needs the patterns to be loaded already, since the image is taken from the first file of the
// pattern.
int hatch_type8_fixup(ProjectModel* model)
{
    for (int i = 1; i <= hatch_def_count(model); ++i) {
        HatchDef* d = hatch_def_get(model, i);
        // Requiring a pattern id and no image makes a second run harmless, because the first one
        // clears the pattern id.
        if (d->type != 8 || d->image != 0 || d->pattern_id == 0) continue;
        const int p = hatch_pattern_find_by_id(model, d->pattern_id);
        if (p > 0) d->image = hatch_pattern_first_file_get(model, p);
        // The link is dropped even if the pattern was not found; the image then remains 0.
        d->pattern_id = 0;
        d->pattern_index = 0;
    }
    return 0;
}
