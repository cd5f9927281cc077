// Album sheets with their entities and the parts-list definitions of the document.
#pragma once
#include <cstdint>

struct ProjectModel;

struct AlbumTables {
    int32_t sheet_count;
    int32_t last_entity_id;
    int32_t plist_count;
};

// Deletes all sheets and frees the sheet array.
void album_free(ProjectModel* model);
// Frees every parts-list definition and the list array.
void plist_free_all(ProjectModel* model);
// The 257-character layer visibility row of an album view entity ('0'/'1' per layer);
// a static default row for a missing entity.
const char* sheet_entity_layer_flags(ProjectModel* model, int sheet, int entity);
