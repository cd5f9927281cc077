// Walks over the album's entities and text items in file order (sheet by sheet, entity
// by entity, item by item), and column runs distributed over them.
#pragma once
#include <cstdint>

#include "album/albumsheet.h"
#include "album/sheetgfx.h"
#include "blockfile/bfcolumns.h"

template <class Fn>
void album_each_entity(ProjectModel* model, Fn fn)
{
    for (int s = 1; s <= sheet_count(model); ++s) {
        AlbumSheet* sheet = sheet_get(model, s);
        for (int e = 1; sheet->entities && e <= sheet->entity_count; ++e) fn(&sheet->entities[e]);
    }
}

template <class Fn>
void album_each_item(ProjectModel* model, Fn fn)
{
    album_each_entity(model, [&](SheetEntity* e) {
        for (int i = 1; e->graphics.texts && i <= e->graphics.text_count; ++i) fn(&e->graphics.texts[i]);
    });
}

inline int64_t album_entity_total(ProjectModel* model)
{
    int64_t m = 0;
    album_each_entity(model, [&](SheetEntity*) { ++m; });
    return m;
}

inline int64_t album_item_total(ProjectModel* model)
{
    int64_t t = 0;
    album_each_item(model, [&](HatchPatternText*) { ++t; });
    return t;
}

// One value per entity of the album; fn(entity, value). 0 or -1 (nothing set).
template <class T, class Fn>
int album_entity_run(BlockColumns* b, ProjectModel* model, Fn fn)
{
    BlockRun<T> v(b, album_entity_total(model));
    if (!v) return -1;
    int64_t k = 0;
    album_each_entity(model, [&](SheetEntity* e) { fn(e, v[k++]); });
    return 0;
}

// One value per text item of the album; fn(fields, value).
template <class T, class Fn>
int album_item_run(BlockColumns* b, ProjectModel* model, Fn fn)
{
    BlockRun<T> v(b, album_item_total(model));
    if (!v) return -1;
    int64_t k = 0;
    album_each_item(model, [&](HatchPatternText* i) { sheet_text_edit(i, [&](SheetTextFields* f) { fn(f, v[k++]); }); });
    return 0;
}

// One value per entity of one sheet.
template <class T, class Fn>
int sheet_entity_run(BlockColumns* b, AlbumSheet* sheet, Fn fn)
{
    BlockRun<T> v(b, sheet->entity_count);
    if (!v) return -1;
    for (int e = 1; e <= sheet->entity_count; ++e) fn(&sheet->entities[e], v[e - 1]);
    return 0;
}

// One value per text item of one sheet.
template <class T, class Fn>
int sheet_item_run(BlockColumns* b, AlbumSheet* sheet, int64_t items, Fn fn)
{
    BlockRun<T> v(b, items);
    if (!v) return -1;
    int64_t k = 0;
    for (int e = 1; e <= sheet->entity_count; ++e) {
        HatchPattern& g = sheet->entities[e].graphics;
        for (int i = 1; g.texts && i <= g.text_count; ++i)
            sheet_text_edit(&g.texts[i], [&](SheetTextFields* f) { fn(f, v[k++]); });
    }
    return 0;
}
