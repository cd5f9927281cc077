/*
 * Resets and copies hatch and material data held in the model, and gives neutral answers for
 * material lookups and coordinate conversions. The per-face hatch functions reach their record
 * through model_face_hatch_slot and do nothing when it returns null.
 */
#include "appearance/apptables.h"

#include "model/facetab.h"
#include "model/model.h"

#include <cstring>

void hatch_free_all(ProjectModel* model)
{
    model->appearance.hatch_count = 0;
    model->appearance.pattern_count = 0;
}

void mat_table_free(ProjectModel* model) { model->appearance.material_count = 0; }

void tex_missing_list_clear() {}

// No local coordinate system exists until the appearance subsystem reads one.
void scene_world_to_local(ProjectModel*, double* out, const double* in, int)
{
    // The conversion is the identity. Converting in place needs no copy, and memmove also copes
    // with partly overlapping points.
    if (out != in) std::memmove(out, in, 3 * sizeof(double));
}

void scene_local_to_world(ProjectModel*, double* out, const double* in, int)
{
    if (out != in) std::memmove(out, in, 3 * sizeof(double));
}

void hatch_face_clear(ProjectModel* model, int face)
{
    if (FaceHatchRecord* r = model_face_hatch_slot(model, face)) *r = FaceHatchRecord{};
}

void hatch_face_copy_from(ProjectModel* model, int face_a, ProjectModel* other, int face_b)
{
    FaceHatchRecord* dst = model_face_hatch_slot(model, face_a);
    const FaceHatchRecord* src = model_face_hatch_slot(other, face_b);
    // Copies the whole record by value, and only when both faces have a slot.
    if (dst && src) *dst = *src;
}

void hatch_face_record_set(ProjectModel* model, int face, const void* record)
{
    FaceHatchRecord* dst = model_face_hatch_slot(model, face);
    // The untyped record must provide at least 16 readable bytes.
    if (dst && record) std::memcpy(dst, record, 16);
}

// No material table exists until the appearance subsystem reads one.
int mat_find_by_id(ProjectModel*, int) { return 0; }
const char16_t* mat_name_display(ProjectModel*, int) { return u""; }
