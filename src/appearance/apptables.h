// Layers, layer sets, hatchings, materials and the local coordinate system of the document.
#pragma once
#include <cstdint>

#include "appearance/layer.h"
#include "appearance/linetype.h"
#include "appearance/pen.h"

struct ProjectModel;

struct AppearanceTables {
    LayerState layers;
    LayerSetTable layer_sets;
    PenTable pens;
    int32_t hatch_count;
    int32_t pattern_count;
    int32_t material_count;
};

void hatch_free_all(ProjectModel* model);
void mat_table_free(ProjectModel* model);
// Forgets the texture paths that were searched for and not found.
void tex_missing_list_clear();
// World point to the project's local coordinate system and back; unchanged while no
// local system is active (in and out may be the same).
void scene_world_to_local(ProjectModel* model, double* out, const double* in, int translate);
void scene_local_to_world(ProjectModel* model, double* out, const double* in, int translate);

// Per-face hatch records (kept in the face table's hatch column).
void hatch_face_clear(ProjectModel* model, int face);
void hatch_face_copy_from(ProjectModel* model, int face_a, ProjectModel* other, int face_b);
// Copies the first 16 bytes of a loaded 20-byte record into the face's record.
void hatch_face_record_set(ProjectModel* model, int face, const void* record);
// Materials: 1-based index of the material with the id (0 when none) and its display name.
int mat_find_by_id(ProjectModel* model, int id);
const char16_t* mat_name_display(ProjectModel* model, int index);
// Light parts: any light, and lights left out of extents (every type but 6 and 7).
int scene_light_is_light(ProjectModel* model, int part);
int scene_light_is_marker(ProjectModel* model, int part);
