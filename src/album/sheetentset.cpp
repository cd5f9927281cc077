// Sheet entity getters of several values and the plain setters the readers use; each
// does nothing (setters with a result answer -2) for a missing entity.
#include "album/sheetentget.h"

#include "album/albumsheet.h"
#include "album/sheetentops.h"
#include "core/str.h"
#include "model/fileref.h"

#include <cstring>

namespace {

// The pointer to member picks which int32 field is written, so the setters below share one lookup
// and one missing-entity test. The value is stored as given, without a range check; -2 means
// nothing was written.
int set_int(ProjectModel* model, int sheet, int entity, int32_t SheetEntity::*field, int value)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return -2;
    e->*field = value;
    return 0;
}

// Writes both outputs without testing them, so callers must pass two valid pointers.
void copy2(const double* from, double* a, double* b) { *a = from[0], *b = from[1]; }

}  // namespace

// Defines a setter that drops the result of set_int, so its caller cannot tell a missing entity
// from a successful write. Setters that must report -2 are written out as functions below.
#define ENTITY_SET(name, field)                                          \
    void name(ProjectModel* model, int sheet, int entity, int value)     \
    {                                                                    \
        set_int(model, sheet, entity, &SheetEntity::field, value);       \
    }

// These store the raw value and update nothing that depends on it. The kind setter, for one, does
// not turn the older dimension codes into -23 and leaves the graphics record alone.
ENTITY_SET(sheet_entity_set_id, id)
ENTITY_SET(sheet_entity_set_section_id, section_id)
ENTITY_SET(sheet_entity_set_world, world)
ENTITY_SET(sheet_entity_set_detail_source, detail_source)
ENTITY_SET(sheet_entity_set_kind, kind)
ENTITY_SET(sheet_entity_set_display_flags, display_flags)
ENTITY_SET(sheet_entity_set_light_mode, light_mode)
ENTITY_SET(sheet_entity_set_string_id, file_ref)
ENTITY_SET(sheet_entity_set_text_anchor, text_anchor)
ENTITY_SET(sheet_entity_set_text_pen, text_pen)
ENTITY_SET(sheet_entity_set_style_word, style)
ENTITY_SET(sheet_entity_set_kept_value1, kept1)
ENTITY_SET(sheet_entity_set_kept_value4, kept4)
ENTITY_SET(sheet_entity_set_kept_value8, kept8)
ENTITY_SET(sheet_entity_set_kept_value10, kept10)
ENTITY_SET(sheet_entity_set_kept_value11, kept11)
#undef ENTITY_SET

int sheet_entity_set_link_on(ProjectModel* model, int sheet, int entity, int on)
{
    return set_int(model, sheet, entity, &SheetEntity::link_on, on);
}

int sheet_entity_set_link_pen(ProjectModel* model, int sheet, int entity, int pen)
{
    return set_int(model, sheet, entity, &SheetEntity::link_pen, pen);
}

int sheet_entity_set_link_line_type(ProjectModel* model, int sheet, int entity, int type)
{
    return set_int(model, sheet, entity, &SheetEntity::link_line_type, type);
}

int sheet_entity_set_frame_pen(ProjectModel* model, int sheet, int entity, int pen)
{
    return set_int(model, sheet, entity, &SheetEntity::frame_pen, pen);
}

int sheet_entity_set_frame_line_type(ProjectModel* model, int sheet, int entity, int type)
{
    return set_int(model, sheet, entity, &SheetEntity::frame_line_type, type);
}

namespace {

// The pair number counts from 0 and is not checked: pair 0 fills cutout[0] and cutout[1], pair 1
// fills cutout[2] and cutout[3]. The public names count from 1, hence the shift in the two
// callers.
int set_cutout_pair(ProjectModel* model, int sheet, int entity, int pair, int first, int second)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return -2;
    e->cutout[2 * pair] = first;
    e->cutout[2 * pair + 1] = second;
    return 0;
}

}  // namespace

int sheet_entity_set_cutout_pair1(ProjectModel* model, int sheet, int entity, int first, int second)
{
    return set_cutout_pair(model, sheet, entity, 0, first, second);
}

int sheet_entity_set_cutout_pair2(ProjectModel* model, int sheet, int entity, int first, int second)
{
    return set_cutout_pair(model, sheet, entity, 1, first, second);
}

// A missing entity answers kind 0 and id 0. The kind is written in either case, so the pointer
// must not be null.
int sheet_entity_typed_ref(ProjectModel* model, int sheet, int entity, int* kind)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    *kind = e ? e->typed_ref_kind : 0;
    return e ? e->typed_ref_id : 0;
}

// Kind and id go in together because the id has a meaning only within its kind.
void sheet_entity_set_typed_ref(ProjectModel* model, int sheet, int entity, int kind, int id)
{
    if (SheetEntity* e = sheet_entity(model, sheet, entity)) e->typed_ref_kind = kind, e->typed_ref_id = id;
}

// The entity holds a file-reference id, not the text, so the path is looked up through the
// reference table on each call.
int sheet_entity_string(ProjectModel* model, int sheet, int entity, char16_t* out, int size)
{
    if (!out || size <= 0) return 0;
    // Terminated before the lookups, so a missing entity or an id without a table entry leaves an
    // empty string rather than old buffer contents.
    out[0] = 0;
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    const int index = e ? fileref_index_from_id(model, e->file_ref) : 0;
    return index > 0 ? fileref_path_get(model, out, size, index) : 0;
}

// Points the entity at a path, adding it to the model's file references when needed. A missing
// entity answers 0 here, not -2, and is tested first so that no reference is added for it.
int sheet_entity_set_file_path(ProjectModel* model, int sheet, int entity, const char16_t* path)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return 0;
    int index = 0;
    const int rc = fileref_find_or_add(model, &index, path);
    // A failed lookup or insertion leaves the entity's previous reference in place.
    if (rc < 0) return rc;
    // The table's index is turned into its id before storing, since the getter above resolves the
    // field as an id; an index of 0 clears the reference.
    e->file_ref = index > 0 ? fileref_id_from_index(model, index) : 0;
    return rc;
}

// Answers 0x40 or 0, not 1 or 0, so test the result for nonzero instead of comparing it with 1.
int sheet_entity_display_bit40(ProjectModel* model, int sheet, int entity)
{
    return sheet_entity_display_flags(model, sheet, entity) & 0x40;
}

// Answers 0x80 or 0, in the same way as the bit 0x40 test.
int sheet_entity_display_bit80(ProjectModel* model, int sheet, int entity)
{
    return sheet_entity_display_flags(model, sheet, entity) & 0x80;
}

// Hatch lines of hatched faces (bit 13) and kept out of texts and dimensions (bit 14).
int sheet_entity_display_bit13(ProjectModel* model, int sheet, int entity)
{
    // Shifted down, so unlike the two masks above the answer is 0 or 1: flags of 0x2000 give 1
    // here and 0 for bit 14.
    return (sheet_entity_display_flags(model, sheet, entity) >> 13) & 1;
}

int sheet_entity_display_bit14(ProjectModel* model, int sheet, int entity)
{
    return (sheet_entity_display_flags(model, sheet, entity) >> 14) & 1;
}

// Ignores its arguments; no entity changes the factor.
double sheet_entity_scale_factor(ProjectModel*, int, int) { return 1.0; }

// Both angles are zeroed before the copy, so a missing entity reads as 0, 0.
void sheet_entity_view_angles(ProjectModel* model, int sheet, int entity, double* a, double* b)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    *a = *b = 0;
    if (e) copy2(e->view_angles, a, b);
}

// Unlike the angles, x and y stay untouched for a missing entity, so callers must set them
// beforehand.
void sheet_entity_position(ProjectModel* model, int sheet, int entity, double* x, double* y)
{
    if (const SheetEntity* e = sheet_entity(model, sheet, entity)) copy2(e->pos, x, y);
}

// Sheet 0 is turned away before the lookup and answers 0, 0 like a missing entity.
void sheet_entity_anchor16(ProjectModel* model, int sheet, int entity, double* x, double* y)
{
    const SheetEntity* e = sheet != 0 ? sheet_entity(model, sheet, entity) : nullptr;
    *x = *y = 0;
    if (e) copy2(e->title_pos, x, y);
}

void sheet_entity_set_anchor16(ProjectModel* model, int sheet, int entity, double x, double y)
{
    if (SheetEntity* e = sheet_entity(model, sheet, entity)) e->title_pos[0] = x, e->title_pos[1] = y;
}

// Fills three doubles in every case, with zeros for a missing entity, so the caller's array needs
// room for three.
void sheet_entity_explosion(ProjectModel* model, int sheet, int entity, double* out)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    for (int k = 0; k < 3; ++k) out[k] = e ? e->explosion[k] : 0.0;
}

void sheet_entity_set_explosion(ProjectModel* model, int sheet, int entity, double x, double y, double z)
{
    if (SheetEntity* e = sheet_entity(model, sheet, entity)) e->explosion[0] = x, e->explosion[1] = y, e->explosion[2] = z;
}

int sheet_entity_text_fixed_height(ProjectModel* model, int sheet, int entity)
{
    return sheet_entity_style_word(model, sheet, entity) & 1;
}

// Bold is bit 2 and italic bit 3 of the style word: a style of 12 sets both, 4 sets bold alone.
// Each output is 0 or 1.
void sheet_entity_style_bytes(ProjectModel* model, int sheet, int entity, uint8_t* bold, uint8_t* italic)
{
    const int style = sheet_entity_style_word(model, sheet, entity);
    *bold = uint8_t((style >> 2) & 1);
    *italic = uint8_t((style >> 3) & 1);
}

void sheet_entity_font(ProjectModel* model, int sheet, int entity, char16_t* out, int size)
{
    const SheetEntity* e = sheet_entity(model, sheet, entity);
    // The size counts char16_t units, terminator included. It is tested as positive before the
    // cast, because a negative value would become a huge size_t.
    if (e && out && size > 0) str_copy_bounded(out, e->font, size_t(size));
}

// Layer switches are characters, so the fill is the digit '1' and not the number 1. It covers
// SHEET_LAYER_CHARS bytes and writes no terminator.
void sheet_entity_layers_show_all(ProjectModel* model, int sheet, int entity)
{
    if (SheetEntity* e = sheet_entity(model, sheet, entity)) std::memset(e->layers, '1', SHEET_LAYER_CHARS);
}
