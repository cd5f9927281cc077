/*
 * Looks up sheet elements by id, removes them along with the dimensions attached to them, and
 * answers view questions that may lead through the section a view shows. Elements are addressed by
 * indexes from 1, but dimensions remember the ids of the elements at their ends, so ids are turned
 * into indexes at the moment of use. Clip boxes come from the model, the element or the element a
 * dimension is attached to. The hidden lists hold section ids, although they are queried by
 * section index.
 */
#include "album/sheetentops.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetkind.h"
#include "annotation/secttab.h"
#include "core/list.h"
#include "model/clipbox.h"

#include <vector>

int sheet_entity_index_by_id(ProjectModel* model, int sheet, int id)
{
    // Runs from the last element down, so if two share an id the higher index wins. An id of 0
    // would match an element that has none, so callers with a possible 0 test for it first.
    for (int i = sheet_entity_count(model, sheet); i >= 1; --i) {
        const SheetEntity* e = sheet_entity(model, sheet, i);
        if (e && e->id == id) return i;
    }
    return 0;
}

// Searches from the last sheet to the first and answers the index within the sheet found. The
// sheet output may be null; otherwise it is 0 when nothing matches.
int album_find_entity(ProjectModel* model, int* sheet, int id)
{
    for (int s = sheet_count(model); s >= 1; --s)
        if (int i = sheet_entity_index_by_id(model, s, id); i > 0) {
            if (sheet) *sheet = s;
            return i;
        }
    if (sheet) *sheet = 0;
    return 0;
}

// An id of 0 names no element: dimensions with an unattached end are not taken along,
// and the element itself is removed by its index.
void sheet_entity_delete(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e || entity < 1) return;
    // Taken now because e must not be used once elements have been removed.
    const int id = e->id;
    if (id != 0 && !sheet_kind_is_dimension(sheet_kind_normalize(e->kind)) && sheet_kind_is_view(e->kind)) {
        // Ids are gathered before anything is removed, since a removal can shift the indexes this
        // loop runs over.
        std::vector<int> dims;
        for (int i = 1; i <= sheet_entity_count(model, sheet); ++i) {
            const SheetEntity* d = sheet_entity(model, sheet, i);
            if (i != entity && d && sheet_kind_normalize(d->kind) == -23 && (d->attached[0] == id || d->attached[1] == id))
                dims.push_back(d->id);
        }
        // Each index is looked up afresh, because the removal before it may have moved the
        // remaining dimensions.
        for (int dim_id : dims) sheet_entity_remove(model, sheet, sheet_entity_index_by_id(model, sheet, dim_id));
    }
    // The view's own index may have moved as well, so it is found again by id. With id 0 no
    // dimension was removed, and the index passed in still holds.
    sheet_entity_remove(model, sheet, id != 0 ? sheet_entity_index_by_id(model, sheet, id) : entity);
}

int sheet_entity_kind_resolved(ProjectModel* model, int sheet, int entity)
{
    const int code = sheet_entity_kind(model, sheet, entity);
    // Only a section view (-4) has to ask its section for the kind; when that section is gone the
    // answer is 0.
    if (code != -4) return code;
    const int section = sheet_entity_section_index(model, sheet, entity);
    return section > 0 ? sheet_view_kind_to_code(sect_view_kind_get(model, section)) : 0;
}

int sheet_entity_view_kind(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return 0;
    // The same detour through the section as in sheet_entity_kind_resolved, but the answer is a
    // view kind, not a sheet code.
    if (e->kind == -4) return sect_view_kind_get(model, sheet_entity_section_index(model, sheet, entity));
    return sheet_kind_to_view_kind(e->kind);
}

int sheet_entity_frame_shape(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return 0;
    // A kind-6 view without frame flags answers shape 1, though its stored flags stay 0. With
    // flags 2 it answers 2, and other kinds answer their flags unchanged.
    return e->kind == 6 && e->frame_flags == 0 ? 1 : e->frame_flags;
}

int sheet_entity_detail_link(ProjectModel* model, int sheet, int entity, int* on, int* pen, int* line_type)
{
    *on = *pen = *line_type = 0;
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return -2;
    *on = e->link_on, *pen = e->link_pen, *line_type = e->link_line_type;
    return 0;
}

void sheet_entity_detail_clip(ProjectModel* model, int sheet, int entity, ClipBox* out)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    // Nothing is written for a missing entity, so the caller should fill out beforehand.
    if (!e) return;
    out->flags = e->clip_flags;
    // The stored limits run min, max for x, then y, then z, so clip[3] is max_y. The setter below
    // lists them in the same order, and the two must be changed together.
    double* limits[6] = {&out->min_x, &out->max_x, &out->min_y, &out->max_y, &out->min_z, &out->max_z};
    for (int k = 0; k < 6; ++k) *limits[k] = e->clip[k];
}

void sheet_entity_set_detail_clip(ProjectModel* model, int sheet, int entity, const ClipBox* clip)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return;
    e->clip_flags = clip->flags;
    const double limits[6] = {clip->min_x, clip->max_x, clip->min_y, clip->max_y, clip->min_z, clip->max_z};
    for (int k = 0; k < 6; ++k) e->clip[k] = limits[k];
}

void sheet_dimension_attached_ids(ProjectModel* model, int sheet, int entity, int* first, int* second)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    *first = e ? e->attached[0] : 0;
    *second = e ? e->attached[1] : 0;
}

void sheet_dimension_attached_indexes(ProjectModel* model, int sheet, int entity, int* first, int* second)
{
    int ids[2];
    // Ids of 0 mean an unattached end and are kept from the search, which could otherwise hit an
    // element whose own id is 0.
    sheet_dimension_attached_ids(model, sheet, entity, &ids[0], &ids[1]);
    *first = ids[0] ? sheet_entity_index_by_id(model, sheet, ids[0]) : 0;
    *second = ids[1] ? sheet_entity_index_by_id(model, sheet, ids[1]) : 0;
}

int sheet_dimension_first_index(ProjectModel* model, int sheet, int entity)
{
    int first = 0, second = 0;
    sheet_dimension_attached_indexes(model, sheet, entity, &first, &second);
    // This is 0 when the first end is unattached or its element is no longer on the sheet.
    return first;
}

void sheet_entity_clip_box(ProjectModel* model, int sheet, int entity, ClipBox* out)
{
    if (sheet == 0) {
        model_clip_box_copy(model, out);
        return;
    }
    if (!sheet_entity(model, sheet, entity)) return;
    if (sheet_entity_kind(model, sheet, entity) != -23) {
        sheet_entity_detail_clip(model, sheet, entity, out);
        return;
    }
    int first = 0, second = 0;
    sheet_dimension_attached_indexes(model, sheet, entity, &first, &second);
    // A dimension has a clip box only through a single element: with both ends on element 4 it
    // takes that element's box, with ends on 4 and 6 out is left as it was.
    if (first == second) sheet_entity_detail_clip(model, sheet, first, out);
}

namespace {

// The member pointer picks which of the two hidden lists is used, so lines and texts share this
// code. Ids are appended without looking for duplicates.
int hidden_add(ProjectModel* model, int sheet, int entity, IntList SheetEntity::*list, int section_id)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    const int r = e ? list_int_append(section_id, &(e->*list)) : 0;
    // Failure codes pass through, and a positive result becomes 0, so callers need only test for
    // negative.
    return r < 0 ? r : 0;
}

int hidden_has(ProjectModel* model, int sheet, int entity, IntList SheetEntity::*list, int section)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    // The range test must come before the index is turned into an id, which is what the list
    // stores.
    return e && section >= 1 && section <= sect_count_get(model) &&
           list_int_find(sect_id_get(model, section), &(e->*list)) > 0;
}

}  // namespace

int sheet_entity_hidden_lines_add(ProjectModel* model, int sheet, int entity, int section_id)
{
    return hidden_add(model, sheet, entity, &SheetEntity::hidden_lines, section_id);
}

int sheet_entity_hidden_texts_add(ProjectModel* model, int sheet, int entity, int section_id)
{
    return hidden_add(model, sheet, entity, &SheetEntity::hidden_texts, section_id);
}

int sheet_entity_in_section_list1(ProjectModel* model, int sheet, int entity, int section)
{
    return hidden_has(model, sheet, entity, &SheetEntity::hidden_lines, section);
}

int sheet_entity_in_section_list2(ProjectModel* model, int sheet, int entity, int section)
{
    // Sheet 0 answers 0 here without any lookup.
    return sheet != 0 && hidden_has(model, sheet, entity, &SheetEntity::hidden_texts, section);
}
