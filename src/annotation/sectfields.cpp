// Section fields beyond the reader's own: setters, the vectors, the lengths and
// text height converted between sheet millimetres and model lengths, and the title
// position that a section view keeps with its album entity.
#include "annotation/secttab.h"

#include "album/sheetentget.h"
#include "annotation/dimunit.h"
#include "annotation/sectgeom.h"
#include "attributes/attrcol.h"
#include "core/mathdeg.h"
#include "core/str.h"

#include <cmath>

namespace {

// A length kept in sheet millimetres, unless the section keeps model units, as a model
// length of the view; sheet 0 is the model itself.
double to_model(ProjectModel* model, int i, double AssocSection::*field, int sheet, int entity)
{
    // The member pointer lets the four length getters below share one lookup and one conversion. A
    // bad index gives 0.
    const AssocSection* s = sect_get(model, i);
    if (!s) return 0;
    // The section's model_units flag goes along with the raw value, since it decides whether the
    // length needs converting at all.
    return dim_len_scaled(model, s->model_units, s->*field, sheet, entity);
}

// A text that does not fit its field is stored empty, as every fixed text field is.
void set_text(char16_t* field, size_t units, const char16_t* text)
{
    // The size counts the closing zero, so a field of 8 units takes at most 7 characters. A text
    // of 8 is not cut short but leaves the field empty, as does a null pointer.
    if (!text || str_len(text) >= units) field[0] = 0;
    else str_copy_bounded(field, text, units);
}

}  // namespace

// Each setter made from this does nothing for a bad index and stores the value as given, without a
// range check. None of them touches the cached geometry, so clearing that is up to the caller.
#define SECT_FIELD_SET(name, type, field)                 \
    void name(ProjectModel* model, int i, type v)         \
    {                                                     \
        if (AssocSection* s = sect_get(model, i)) s->field = v; \
    }

SECT_FIELD_SET(sect_id_set, int, id)
SECT_FIELD_SET(sect_cut_count_set, int, cut_count)
SECT_FIELD_SET(sect_plane_kind_set, int, plane_kind)
SECT_FIELD_SET(sect_plane_offset_set, double, plane_offset)
SECT_FIELD_SET(sect_format_code_set, int, format_code)
SECT_FIELD_SET(sect_line_angle_set, double, line_angle)
SECT_FIELD_SET(sect_line_type_set, int, line_type)
SECT_FIELD_SET(sect_pen_set, int, pen)
SECT_FIELD_SET(sect_end_style_set, int, end_style)
SECT_FIELD_SET(sect_ext_start_set, double, ext_start)
SECT_FIELD_SET(sect_ext_end_set, double, ext_end)
SECT_FIELD_SET(sect_end_piece_set, double, end_piece)
SECT_FIELD_SET(sect_split_set, int, split)
SECT_FIELD_SET(sect_text_height_set, double, text_height)
SECT_FIELD_SET(sect_width_factor_set, double, width_factor)
SECT_FIELD_SET(sect_bold_set, int, bold)
SECT_FIELD_SET(sect_italic_set, int, italic)
SECT_FIELD_SET(sect_line_mark_set, int, line_mark)
SECT_FIELD_SET(sect_title_mark_set, int, title_mark)
SECT_FIELD_SET(sect_title_style_set, int, title_style)
SECT_FIELD_SET(sect_source_set, int, source)

void sect_with_dims_set(ProjectModel* model, int i, int v)
{
    // The flag is brought to 0 or 1, so a value of 5 is stored as 1.
    if (AssocSection* s = sect_get(model, i)) s->with_dims = v ? 1 : 0;
}

void sect_model_units_set(ProjectModel* model, int i, int v)
{
    if (AssocSection* s = sect_get(model, i)) s->model_units = v ? 1 : 0;
}

// The stored point is zero-based, while the result uses slots 1 to 3. A point closer to the origin
// than the tolerance reads as exactly zero. The result is still 1 then, because 0 is kept for a
// bad index.
int sect_line_point_get(ProjectModel* model, int i, Vec3OneBased out)
{
    out[1] = out[2] = out[3] = 0;
    const AssocSection* s = sect_get(model, i);
    if (!s) return 0;
    const double* p = s->line_point;
    if (std::sqrt(p[0] * p[0] + p[1] * p[1] + p[2] * p[2]) >= math_tolerance)
        out[1] = p[0], out[2] = p[1], out[3] = p[2];
    return 1;
}

void sect_line_point_set(ProjectModel* model, int i, double x, double y, double z)
{
    if (AssocSection* s = sect_get(model, i)) s->line_point[0] = x, s->line_point[1] = y, s->line_point[2] = z;
}

void sect_view_normal_set(ProjectModel* model, int i, double x, double y, double z)
{
    // The vector is stored as given and not brought to unit length: (0, 0, 2) stays (0, 0, 2).
    if (AssocSection* s = sect_get(model, i)) s->view_normal[0] = x, s->view_normal[1] = y, s->view_normal[2] = z;
}

// A label that is too long clears the old one instead of leaving it in place; the face and the
// title below behave the same way.
void sect_label_set(ProjectModel* model, int i, const char16_t* text)
{
    if (AssocSection* s = sect_get(model, i)) set_text(s->label, SECT_LABEL_UNITS, text);
}

void sect_font_set(ProjectModel* model, int i, const char16_t* text)
{
    if (AssocSection* s = sect_get(model, i)) set_text(s->face, SECT_FACE_UNITS, text);
}

void sect_title_set(ProjectModel* model, int i, const char16_t* text)
{
    if (AssocSection* s = sect_get(model, i)) set_text(s->title, SECT_TITLE_UNITS, text);
}

// This and the next three getters return model lengths for the given view, while the setters take
// the stored value. Writing a result straight back would therefore apply the conversion twice
// wherever the view scale is not 1.
double sect_ext_start_get(ProjectModel* model, int i, int sheet, int entity)
{
    return to_model(model, i, &AssocSection::ext_start, sheet, entity);
}

double sect_ext_end_get(ProjectModel* model, int i, int sheet, int entity)
{
    return to_model(model, i, &AssocSection::ext_end, sheet, entity);
}

double sect_end_piece_get(ProjectModel* model, int i, int sheet, int entity)
{
    return to_model(model, i, &AssocSection::end_piece, sheet, entity);
}

double sect_text_height_model_get(ProjectModel* model, int i, int sheet, int entity)
{
    return to_model(model, i, &AssocSection::text_height, sheet, entity);
}

// This is the reverse case of sect_text_height_model_get: sheet millimetres pass through, and
// model units are divided by the view scale. A height of 50 in model units at a scale of 10 gives
// 5.
double sect_text_height_view_get(ProjectModel* model, int i, int sheet, int entity)
{
    const AssocSection* s = sect_get(model, i);
    if (!s) return 0;
    if (!s->model_units) return s->text_height;
    const double f = dim_view_scale_get(model, sheet, entity, 0);
    // A scale near zero leaves the height undivided, which avoids a division by zero.
    return std::fabs(f) > math_tolerance ? s->text_height / f : s->text_height;
}

void sect_title_pos_raw_get(ProjectModel* model, int i, double* xy)
{
    // A bad index reads as (0, 0), so the caller cannot tell it from a title placed at the origin.
    const AssocSection* s = sect_get(model, i);
    xy[0] = s ? s->title_pos[0] : 0, xy[1] = s ? s->title_pos[1] : 0;
}

void sect_title_offset_get(ProjectModel* model, int i, double* dxy)
{
    const AssocSection* s = sect_get(model, i);
    dxy[0] = s ? s->title_offset[0] : 0, dxy[1] = s ? s->title_offset[1] : 0;
}

// The title of a source 2 section lives with the sheet entity, so each entity can hold its own
// position; other sections have one position for all views. The setter below must choose the store
// by the same test, or a stored position would not be read back.
void sect_title_pos_get(ProjectModel* model, int i, int sheet, int entity, double* xy)
{
    const AssocSection* s = sect_get(model, i);
    if (s && s->source == 2) sheet_entity_anchor16(model, sheet, entity, &xy[0], &xy[1]);
    else sect_title_pos_raw_get(model, i, xy);
}

void sect_title_pos_set(ProjectModel* model, int i, int sheet, int entity, const double* xy)
{
    // A bad index falls through to the raw setter, which ignores it.
    const AssocSection* s = sect_get(model, i);
    if (s && s->source == 2) sheet_entity_set_anchor16(model, sheet, entity, xy[0], xy[1]);
    else sect_title_pos_raw_set(model, i, xy);
}

void sect_title_pos_raw_set(ProjectModel* model, int i, const double* xy) { sect_title_pos_xy_set(model, i, xy[0], xy[1]); }

void sect_title_pos_xy_set(ProjectModel* model, int i, double x, double y)
{
    if (AssocSection* s = sect_get(model, i)) s->title_pos[0] = x, s->title_pos[1] = y;
}

void sect_title_offset_set(ProjectModel* model, int i, double dx, double dy)
{
    if (AssocSection* s = sect_get(model, i)) s->title_offset[0] = dx, s->title_offset[1] = dy;
}

int sect_body_ids_copy(ProjectModel* model, int i, IntList* out)
{
    // Clearing comes first, so a bad index leaves an empty list and not the caller's old contents.
    list_clear(out);
    const AssocSection* s = sect_get(model, i);
    if (!s) return -1;
    return list_int_copy(out, &s->body_ids) < 0 ? -8001 : 0;
}

int sect_body_ids_free(ProjectModel* model, int i)
{
    AssocSection* s = sect_get(model, i);
    if (!s) return -1;
    // The part cache is dropped together with the ids, so that it does not outlive the list it
    // belongs to.
    sect_part_cache_free(model, i);
    list_int_free(&s->body_ids);
    return 0;
}

int sect_cut_ids_set(ProjectModel* model, int i, const IntList* ids)
{
    AssocSection* s = sect_get(model, i);
    if (!s) return -1;
    // The ids are copied, so the caller keeps its own list and still has to free it.
    return list_int_copy(&s->cut_ids, ids) < 0 ? -8001 : 0;
}

// The list is one-based: with three ids, n runs from 1 to 3 and items[3] is the last. The ids are
// persistent, so the current part index is looked up on each call.
int sect_cut_part_get(ProjectModel* model, int i, int n)
{
    const AssocSection* s = sect_get(model, i);
    if (!s || n < 1 || n > s->cut_ids.count) return 0;
    return attr_part_index_of_pid(model, s->cut_ids.items[n]);
}

int sect_label_for_drawing(ProjectModel* model, int i, char16_t* out)
{
    // The buffer has twice the field's size so that the label is trimmed before its length is
    // judged; outer spaces alone then do not make it too long.
    char16_t wide[2 * SECT_LABEL_UNITS];
    str_copy_trimmed(wide, 2 * SECT_LABEL_UNITS, sect_label_get(model, i));
    set_text(out, SECT_LABEL_UNITS, wide);
    // For a lone dash the result is 0, but out still holds the dash, so callers must go by the
    // result and not by the text.
    return out[0] != 0 && str_compare(out, u"-", 0) != 0;
}
