// Album entities built in memory for tests: sheets are added up to the one asked for and
// the sheet grows to hold the entity, whose layers all start shown.
#pragma once
#include "album/albumsheet.h"
#include "album/albumtables.h"

#include <cstring>

inline SheetEntity* album_fix_entity(ProjectModel* model, int sheet, int entity, int kind, int world = 0)
{
    while (sheet_count(model) < sheet)
        if (album_sheet_add(model) < 0) return nullptr;
    AlbumSheet* s = sheet_get(model, sheet);
    if (s->entity_count < entity) {
        if (sheet_entities_reserve(s, entity) < 0) return nullptr;
        s->entity_count = entity;
    }
    SheetEntity* e = sheet_entity(model, sheet, entity);
    std::memset(e->layers, '1', SHEET_LAYER_CHARS);
    e->kind = kind;
    e->world = world;
    e->view_dir[0] = 1.0;
    e->zoom = 1.0;
    return e;
}
