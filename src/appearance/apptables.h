// Layers, layer sets, hatchings, materials and the local coordinate system of the document.
#pragma once
#include <cstdint>

#include "appearance/camset.h"
#include "appearance/layer.h"
#include "appearance/light.h"
#include "appearance/linetype.h"
#include "appearance/mat.h"
#include "appearance/pen.h"
#include "appearance/texsearch.h"

struct ProjectModel;

struct AppearanceTables {
    LayerState layers;
    LayerSetTable layer_sets;
    PenTable pens;
    MaterialTable materials;
    SceneSettings scene;
    int32_t hatch_count;
    int32_t pattern_count;
};

void hatch_free_all(ProjectModel* model);
// Per-face hatch records (kept in the face table's hatch column).
void hatch_face_clear(ProjectModel* model, int face);
void hatch_face_copy_from(ProjectModel* model, int face_a, ProjectModel* other, int face_b);
// Copies the first 16 bytes of a loaded 20-byte record into the face's record.
void hatch_face_record_set(ProjectModel* model, int face, const void* record);
