#include "appearance/apptables.h"

#include "model/facetab.h"
#include "model/model.h"

#include <cstring>

void hatch_free_all(ProjectModel* model)
{
    model->appearance.hatch_count = 0;
    model->appearance.pattern_count = 0;
}



void hatch_face_clear(ProjectModel* model, int face)
{
    if (FaceHatchRecord* r = model_face_hatch_slot(model, face)) *r = FaceHatchRecord{};
}

void hatch_face_copy_from(ProjectModel* model, int face_a, ProjectModel* other, int face_b)
{
    FaceHatchRecord* dst = model_face_hatch_slot(model, face_a);
    const FaceHatchRecord* src = model_face_hatch_slot(other, face_b);
    if (dst && src) *dst = *src;
}

void hatch_face_record_set(ProjectModel* model, int face, const void* record)
{
    FaceHatchRecord* dst = model_face_hatch_slot(model, face);
    if (dst && record) std::memcpy(dst, record, 16);
}
