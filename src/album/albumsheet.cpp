/*
 * Stores a project's sheets in one growable array and each sheet's entities in another, and
 * manages what their records own. Lookups go through sheet_get and sheet_entity, which turn an
 * index into a pointer or null, so the small getters need just a null test. Index 0 is a valid
 * slot in both arrays, while counted items start at 1. Growing or shrinking may move an array, so
 * a pointer from a lookup must be fetched again afterwards. Records are shifted bytewise on
 * deletion, and the vacated slot is zeroed to keep each owned block with a single owner.
 */
#include "album/albumsheet.h"

#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetgfx.h"
#include "annotation/dimtab.h"
#include "annotation/textextent.h"
#include "core/list.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/framehook.h"
#include "model/model.h"
#include "model/options.h"

#include <cstring>

namespace {

AlbumTables& tab(ProjectModel* model) { return model->album; }

// Frees what the entity owns and leaves the slot zeroed, so releasing it again finds no stale
// pointers. The contents of dim and draw must go before the records holding them. ref_parts and
// ref_groups are views into refs, so they are not freed here, merely wiped.
void entity_release(SheetEntity* e)
{
    if (e->dim) dim_record_release(e->dim);
    mem_heap_free(e->dim);
    // The drawing record owns its work buffers and texts.
    dim_draw_cache_release(e->draw);
    mem_heap_free(e->draw);
    mem_heap_free(e->text_slots);
    mem_heap_free(e->text);
    mem_heap_free(e->code_text);
    mem_heap_free(e->list_table.columns);
    sheet_graphics_release(&e->graphics);
    list_int_free(&e->hidden_lines);
    list_int_free(&e->hidden_texts);
    list_intpair_free(&e->refs);
    std::memset(static_cast<void*>(e), 0, sizeof *e);
}

}  // namespace

int sheet_count(ProjectModel* model) { return tab(model).sheet_count; }

AlbumSheet* sheet_get(ProjectModel* model, int sheet)
{
    AlbumTables& t = tab(model);
    // The null test matters because an empty array also has last index 0. The count and the
    // capacity are both checked, since spare slots beyond the count are not sheets.
    return t.sheets && sheet >= 0 && sheet <= t.sheet_count && sheet <= t.sheets_last ? &t.sheets[sheet] : nullptr;
}

namespace {

// Room for slots 0..n: the growth of the core lists, then halving while at most a
// quarter is needed and 64 slots or more remain; n = 0 frees the array. A failed shrink
// keeps the array as it was.
template <class T>
int album_array_resize(T** items, int32_t* last, int n)
{
    // The elements themselves are not released here or by a shrink; whatever they own must be gone
    // beforehand.
    if (n <= 0) {
        mem_heap_free(*items);
        *items = nullptr;
        *last = 0;
        return 0;
    }
    if (const int r = list_reserve(items, last, n); r < 0) return r;
    // 64-bit arithmetic keeps n + 1 and the multiplication by 4 from overflowing.
    const int64_t need = int64_t(n) + 1, present = int64_t(*last) + 1;
    if (present < 64 || need * 4 > present) return 0;
    // With 256 slots and n = 20, need is 21 and 84 is compared: 256 goes to 128, then to 64, where
    // 84 no longer fits, so 64 slots stay and *last becomes 63.
    int64_t to = present / 2;
    while (to >= 64 && need * 4 <= to) to /= 2;
    void* p = mem_heap_realloc(*items, size_t(to) * sizeof(T));
    // The larger array is still intact and big enough, so this counts as success.
    if (!p) return 0;
    *items = static_cast<T*>(p);
    *last = int32_t(to - 1);
    return 0;
}

}  // namespace

int album_sheets_resize(AlbumSheet** sheets, int32_t* last, int n) { return album_array_resize(sheets, last, n); }

int sheet_entities_resize(SheetEntity** entities, int32_t* last, int n) { return album_array_resize(entities, last, n); }

int album_sheet_add(ProjectModel* model)
{
    AlbumTables& t = tab(model);
    const bool first = !t.sheets;
    // Without an array a leftover count would have no sheets behind it; numbering restarts so that
    // the new sheet is 1.
    if (first) t.sheet_count = 0;
    if (album_sheets_resize(&t.sheets, &t.sheets_last, t.sheet_count + 1) < 0) return -1;
    if (first) {
        // Slot 0 must be zeroed first, because the entity set-up reads its array pointer and
        // capacity.
        std::memset(static_cast<void*>(&t.sheets[0]), 0, sizeof(AlbumSheet));
        if (sheet_entity_zero_init(model, 0, 0) < 0) return -1;
    }
    // The new slot is cleared before the count includes it. The sheet therefore starts with id 0,
    // no entity array and no name; the caller fills these in.
    std::memset(static_cast<void*>(&t.sheets[t.sheet_count + 1]), 0, sizeof(AlbumSheet));
    return ++t.sheet_count;
}

int sheet_entity_zero_init(ProjectModel* model, int sheet, int world)
{
    AlbumSheet* s = sheet_get(model, sheet);
    // Asking for n = 1 gives slot 0 and the first real entity room in one go.
    if (!s || sheet_entities_resize(&s->entities, &s->entities_last, 1) < 0) return -1;
    sheet_entity_init(model, sheet, 0, 1.0, 0, world);
    return 0;
}

// Texts of a new entity start from the plot-sheet text options, and its block width
// from the reference text measured in them.
void sheet_entity_init(ProjectModel* model, int sheet, int entity, double scale, int frame_flags, int world)
{
    // The entity must already lie within the sheet's entity count and array, otherwise nothing
    // happens. Its old contents are overwritten without being freed, so the slot must be new or
    // released.
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return;
    std::memset(static_cast<void*>(e), 0, sizeof *e);
    // Incremented before use, so the first id after album_free is 1.
    e->id = ++tab(model).last_entity_id;
    e->frame_flags = frame_flags;
    e->scale = scale;
    e->scale_factor = 1.0;
    // The array is one char longer than this fill, and the zero left there by the memset
    // terminates the string.
    std::memset(e->layers, '1', SHEET_LAYER_CHARS);
    e->text_anchor = 3;
    str_copy_bounded(e->font, opt_plot_sheet_font_name_get(model), SHEET_FONT_UNITS);
    e->text_pen = opt_plot_sheet_pen_get(model);
    e->text_height = opt_plot_sheet_font_height_get(model);
    e->width_value = opt_plot_sheet_font_ratio_get(model);
    if (opt_plot_sheet_bold_get(model)) e->style |= 0x4;
    if (opt_plot_sheet_italic_get(model)) e->style |= 0x8;
    // Has to follow the font, height and width value, which it measures with.
    e->text_block_width = text_reference_width(e->font, e->text_height, e->width_value);
    e->world = world;
}

// Changes the number alone. The array must already reach slot n, as sheet_index_by_id dereferences
// each sheet up to the count without a null test.
void sheet_count_set(ProjectModel* model, int n) { tab(model).sheet_count = n; }

void album_sheet_clear(ProjectModel* model, int sheet)
{
    AlbumSheet* s = sheet_get(model, sheet);
    if (!s) return;
    // Walks the whole capacity, not just the counted entities, so spare slots must hold zeroes or
    // a valid entity.
    for (int i = s->entities_last; i >= 0 && s->entities; --i) entity_release(&s->entities[i]);
    mem_heap_free(s->entities);
    mem_heap_free(s->pen_colours);
    mem_heap_free(s->pen_widths);
    mem_heap_free(s->printer_settings);
    sheet_record_clear(s);
}

// Ownership passes with the bytes. The destination is overwritten without freeing, so it must be
// cleared beforehand, and the two records must be distinct.
void sheet_record_move(AlbumSheet* destination, AlbumSheet* source)
{
    std::memcpy(static_cast<void*>(destination), source, sizeof *destination);
    sheet_record_clear(source);
}

void sheet_record_clear(AlbumSheet* sheet) { std::memset(static_cast<void*>(sheet), 0, sizeof *sheet); }

// Zeroes without freeing, so it suits a slot whose contents have moved elsewhere or been released.
void sheet_slot_clear(ProjectModel* model, int sheet)
{
    AlbumTables& t = tab(model);
    if (t.sheets && sheet >= 0 && sheet <= t.sheets_last) sheet_record_clear(&t.sheets[sheet]);
}

void album_sheet_delete(ProjectModel* model, int sheet)
{
    AlbumTables& t = tab(model);
    album_sheet_clear(model, sheet);
    // Each move fills a slot emptied by the step before. Deleting sheet 1 of 3 clears 1, moves 2
    // to 1 and 3 to 2, and leaves the count at 2. Indexes above the deleted sheet change, ids do
    // not.
    for (int k = sheet; k < t.sheet_count; ++k) sheet_record_move(&t.sheets[k], &t.sheets[k + 1]);
    sheet_slot_clear(model, t.sheet_count);
    if (t.sheet_count > 0) --t.sheet_count;
}

// From the last sheet down, so no deletion moves a later sheet.
void album_free(ProjectModel* model)
{
    AlbumTables& t = tab(model);
    // Ends with slot 0, which owns an entity array too; by then the count is 0 and stays there.
    for (int i = t.sheet_count; i >= 0 && t.sheets; --i) album_sheet_delete(model, i);
    mem_heap_free(t.sheets);
    t.sheets = nullptr;
    t.sheets_last = 0;
    t.sheet_count = 0;
    t.last_sheet_id = 0;
    t.last_entity_id = 0;
}

// Searches from the last sheet down, so the highest index wins if an id occurs twice. Slot 0 is
// not searched, which lets 0 mean not found.
int sheet_index_by_id(ProjectModel* model, int id)
{
    for (int i = sheet_count(model); i >= 1; --i)
        if (sheet_get(model, i)->id == id) return i;
    return 0;
}

int model_current_sheet_id_get(ProjectModel* model) { return tab(model).current_sheet_id; }

void model_current_sheet_id_set(ProjectModel* model, int id) { tab(model).current_sheet_id = id; }

int sheet_current_index(ProjectModel* model) { return sheet_index_by_id(model, model_current_sheet_id_get(model)); }

// The current sheet is remembered by id, so it stays the same when a deletion shifts indexes. A
// sheet still without an id is refused.
void sheet_make_current(ProjectModel* model, int sheet)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    if (s && s->id != 0) model_current_sheet_id_set(model, s->id);
}

int sheet_id(ProjectModel* model, int sheet)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    return s ? s->id : 0;
}

int sheet_frame_mode(ProjectModel* model, int sheet)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    return s ? s->frame_mode : 0;
}

int sheet_header_pen(ProjectModel* model, int sheet)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    return !s ? 0 : s->header_pen <= 0 ? 1 : s->header_pen;
}

int sheet_print_as_raster(ProjectModel* model, int sheet)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    return s && s->print_as_raster == 1;
}

int sheet_pen_count(ProjectModel* model, int sheet)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    return s ? s->own_pen_count : 0;
}

int sheet_entity_count(ProjectModel* model, int sheet)
{
    const AlbumSheet* s = sheet_get(model, sheet);
    return s ? s->entity_count : 0;
}

SheetEntity* sheet_entity(ProjectModel* model, int sheet, int entity)
{
    AlbumSheet* s = sheet_get(model, sheet);
    // The count itself is a valid index because entities are numbered from 1; slot 0 is reachable
    // even on a sheet with no entities.
    if (!s || !s->entities || entity < 0 || entity > s->entity_count || entity > s->entities_last) return nullptr;
    return &s->entities[entity];
}

int sheet_entities_reserve(AlbumSheet* sheet, int n)
{
    return sheet_entities_resize(&sheet->entities, &sheet->entities_last, n);
}

DimRecord* sheet_entity_dim_record1(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    // Null means either a bad index or an entity whose records have not been allocated.
    return e ? e->dim : nullptr;
}

DimDrawCache* sheet_entity_dim_record2(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    return e ? e->draw : nullptr;
}

DimTextSlots* sheet_entity_dim_record3(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    return e ? e->text_slots : nullptr;
}

// A record that held data before the failure releases it: none of the three survives.
int sheet_entity_dim_records_alloc(SheetEntity* e)
{
    // Records already present are kept, so calling this again on a complete entity changes
    // nothing.
    if (!e->dim) e->dim = static_cast<DimRecord*>(mem_heap_calloc(1, sizeof(DimRecord)));
    if (!e->draw) e->draw = static_cast<DimDrawCache*>(mem_heap_calloc(1, sizeof(DimDrawCache)));
    if (!e->text_slots) e->text_slots = static_cast<DimTextSlots*>(mem_heap_calloc(1, sizeof(DimTextSlots)));
    if (e->dim && e->draw && e->text_slots) return 0;
    if (e->dim) dim_record_release(e->dim);
    mem_heap_free(e->dim);
    dim_draw_cache_release(e->draw);
    mem_heap_free(e->draw);
    mem_heap_free(e->text_slots);
    e->dim = nullptr, e->draw = nullptr, e->text_slots = nullptr;
    return -1;
}

int sheet_entity_dim_records_alloc_at(ProjectModel* model, int sheet, int entity)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    return e ? sheet_entity_dim_records_alloc(e) : -1;
}

void sheet_entity_remove(ProjectModel* model, int sheet, int entity)
{
    AlbumSheet* s = sheet_get(model, sheet);
    SheetEntity* e = sheet_entity(model, sheet, entity);
    // Slot 0 is refused, being the sheet's permanent first slot and not a counted entity.
    if (!s || !e || entity < 1) return;
    entity_release(e);
    const int n = s->entity_count;
    // Closes the gap: removing entity 2 of 5 moves three records, 3..5 to 2..4.
    if (entity < n) std::memmove(static_cast<void*>(e), e + 1, sizeof(SheetEntity) * size_t(n - entity));
    // The last slot still duplicates the pointers of its moved copy; zeroing it prevents a double
    // free in album_sheet_clear, which visits spare slots as well.
    std::memset(static_cast<void*>(&s->entities[n]), 0, sizeof(SheetEntity));
    if (s->entity_count > 0) --s->entity_count;
    model_frame_title_update_expert(model);
}

void sheet_dimension_set_attached(ProjectModel* model, int sheet, int entity, int first, int second)
{
    if (SheetEntity* e = sheet_entity(model, sheet, entity)) e->attached[0] = first, e->attached[1] = second;
}

void sheet_name_copy(ProjectModel* model, int sheet, char16_t* out, int size)
{
    if (!out || size <= 0) return;
    // Sheet 0 is a valid slot for sheet_get but yields an empty name here.
    const AlbumSheet* s = sheet >= 1 ? sheet_get(model, sheet) : nullptr;
    str_copy_bounded(out, s ? s->name : u"", size_t(size));
}
