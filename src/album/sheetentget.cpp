// Sheet entity getters with their defaults, and the view getters the model and the
// geometry read (kind, world, camera, layers, references).
#include "album/sheetentget.h"

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "album/entfilter.h"
#include "album/plotextent.h"
#include "album/sheetent.h"
#include "album/sheetkind.h"
#include "annotation/secttab.h"
#include "core/list.h"
#include "core/listpair.h"
#include "core/str.h"
#include "model/fileref.h"

#include <cmath>
#include <cstring>

namespace {

// The scale and explosion getters treat anything below this, 2^-20 or about 0.00000095, as zero.
constexpr double kTolerance = 1.0 / (1 << 20);

// Read-only lookup shared by the getters below; a null result marks a missing entity, and callers
// test it before touching a field.
const SheetEntity* get(ProjectModel* model, int sheet, int entity) { return sheet_entity(model, sheet, entity); }

}  // namespace

// The field expression is pasted in as text, so it can name e, and it is evaluated only once e is
// known to be non-null. Both branches are cast to the return type, so the default and the field
// convert alike.
#define ENTITY_GET(name, type, missing, expr)                  \
    type name(ProjectModel* model, int sheet, int entity)      \
    {                                                          \
        const SheetEntity* e = get(model, sheet, entity);      \
        return e ? type(expr) : type(missing);                 \
    }

ENTITY_GET(sheet_entity_id, int, 0, e->id)
ENTITY_GET(sheet_entity_section_id, int, 0, e->section_id)
ENTITY_GET(sheet_entity_world, int, 0, e->world)
ENTITY_GET(sheet_entity_detail_source, int, 0, e->detail_source)
ENTITY_GET(sheet_entity_kind, int, 0, sheet_kind_normalize(e->kind))
ENTITY_GET(sheet_entity_display_flags, int, 0, e->display_flags)
ENTITY_GET(sheet_entity_render_mode, int, 0, e->light_mode)
ENTITY_GET(sheet_entity_view_zoom, double, 1.0, e->zoom)
ENTITY_GET(sheet_entity_scale, double, 1.0, std::fabs(e->scale) < kTolerance ? 1.0 : e->scale)
ENTITY_GET(sheet_entity_x, double, 0.0, e->pos[0])
ENTITY_GET(sheet_entity_y, double, 0.0, e->pos[1])
ENTITY_GET(sheet_entity_width, double, 0.0, e->image_width)
ENTITY_GET(sheet_entity_aspect, double, 1.0, e->aspect)
ENTITY_GET(sheet_entity_string_id, int, 0, e->file_ref)
ENTITY_GET(sheet_entity_text_anchor, int, 1, e->text_anchor)
ENTITY_GET(sheet_entity_text_block_width, double, 1.0, e->text_block_width)
ENTITY_GET(sheet_entity_text_angle, double, 0.0, e->text_angle)
ENTITY_GET(sheet_entity_text_pen, int, 0, e->text_pen)
ENTITY_GET(sheet_entity_style_word, int, 0, e->style)
ENTITY_GET(sheet_entity_text_count, int, 0, e->graphics.texts ? e->graphics.text_count : 0)
ENTITY_GET(sheet_entity_ref_count, int, 0, e->refs.count)
#undef ENTITY_GET

double sheet_entity_rotation(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet > 0 ? get(model, sheet, entity) : nullptr;
    // An infinite or NaN angle has to be caught here, because fmod would turn infinity into NaN
    // and pass it on to the caller.
    if (!e || !std::isfinite(e->rotation)) return 0.0;
    // The remainder keeps the sign of the angle, so negative ones need a further turn: -450 leaves
    // -90 and answers 270, while 725 leaves 5.
    const double r = std::fmod(e->rotation, 360.0);
    return r < 0 ? r + 360.0 : r;
}

int sheet_entity_has_explosion(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = sheet > 0 && entity > 0 ? get(model, sheet, entity) : nullptr;
    if (!e) return 0;
    // One component is enough, so the largest decides: (0, 0, 2.5) answers 1 and (0, 0, 0.0000001)
    // answers 0. Components are compared with their sign.
    const double m = std::fmax(e->explosion[0], std::fmax(e->explosion[1], e->explosion[2]));
    return m > kTolerance;
}

int sheet_entity_part_filter(ProjectModel* model, int sheet, int entity)
{
    // This test comes before the lookup because sheet 0 and a missing entity have different
    // defaults, 0 and 3.
    if (sheet == 0) return 0;
    const SheetEntity* e = get(model, sheet, entity);
    return e ? e->part_filter : 3;
}

void sheet_entity_text_size(ProjectModel* model, int sheet, int entity, double* height, double* width)
{
    const SheetEntity* e = get(model, sheet, entity);
    *height = e ? e->text_height : 1.0;
    *width = e ? e->width_value : 0.0;
}

int sheet_entity_frame_pen(ProjectModel* model, int sheet, int entity, int* pen, int* line_type)
{
    *pen = 0, *line_type = 0;
    const SheetEntity* e = get(model, sheet, entity);
    // The code tells a missing entity from one whose pen and line type are really 0, since the
    // outputs are 0 in both cases.
    if (!e) return -2;
    *pen = e->frame_pen, *line_type = e->frame_line_type;
    return 0;
}

const HatchPattern* sheet_entity_subrecord(ProjectModel* model, int sheet, int entity)
{
    // Being static, the empty record outlives the call, so the result is never null and callers
    // can read it without a test.
    static const HatchPattern none{};
    const SheetEntity* e = get(model, sheet, entity);
    return e ? &e->graphics : &none;
}

int sheet_entity_has_content(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = get(model, sheet, entity);
    if (!e) return 0;
    // Both label codes are compared with the stored kind, not the normalised one. For other kinds
    // the answer is a count and may exceed 1, so test it for non-zero.
    return e->kind == -18 || e->kind == -24 ? 1 : sheet_entity_text_count(model, sheet, entity);
}

// Layer lookups index the row by layer number, so a missing entity answers a full row of
// shown layers rather than an empty text.
const char* sheet_entity_layer_flags(ProjectModel* model, int sheet, int entity)
{
    static char all_on[SHEET_LAYER_CHARS + 1];
    // Static storage starts as zeros, so a zero first character means the row is not filled yet.
    // The fill leaves out the last character, which stays 0 and ends the text.
    if (!all_on[0]) std::memset(all_on, '1', SHEET_LAYER_CHARS);
    const SheetEntity* e = get(model, sheet, entity);
    return e ? e->layers : all_on;
}

int sheet_entity_set_layer_flag(ProjectModel* model, int sheet, int entity, int layer, int value)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    // Layers count from 0, and one outside the row is ignored. The value may be a number or a
    // character: 0 and '0' store '0', while 1, '1' or 5 store '1'.
    if (e && layer >= 0 && layer < SHEET_LAYER_CHARS) e->layers[layer] = value == 0 || value == '0' ? '0' : '1';
    // The answer depends on the value alone, so it is the same when nothing was stored.
    return value != 0;
}

void sheet_entity_view_point(ProjectModel* model, int sheet, int entity, double* out)
{
    const SheetEntity* e = get(model, sheet, entity);
    for (int k = 0; k < 3; ++k) out[k] = e ? e->view_point[k] : 0.0;
}

void sheet_entity_view_dir(ProjectModel* model, int sheet, int entity, double* out)
{
    const SheetEntity* e = get(model, sheet, entity);
    // A missing entity gets the unit x direction instead of a zero vector, which has no direction
    // and could not be normalised.
    for (int k = 0; k < 3; ++k) out[k] = e ? e->view_dir[k] : k == 0 ? 1.0 : 0.0;
}

// The section a section view shows: by its section id, else by the number its file
// reference's text holds.
int sheet_entity_section_index(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = get(model, sheet, entity);
    if (!e) return 0;
    // An id that matches no section does not end the search; the file reference below is tried
    // next.
    if (e->section_id != 0)
        if (int i = sect_find_by_id(model, e->section_id); i > 0) return i;
    const int ref = fileref_index_from_id(model, e->file_ref);
    char16_t text[264] = {};
    // No reference, an unknown one or a path that can't be read all answer 0, which is no section,
    // as indexes start at 1.
    if (e->file_ref == 0 || ref <= 0 || fileref_path_get(model, text, 261, ref) < 0) return 0;
    return sect_find_by_id_text(model, text);
}

int sheet_entity_set_refs(ProjectModel* model, int sheet, int entity, const IntPairList* list)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return 0;
    // The copy must succeed before normalising, which works in place on the entity's own list.
    // Normalised order is what sheet_entity_ref_sublists relies on to find each kind as one run.
    if (list_intpair_copy(&e->refs, list) < 0) return -1;
    return entity_filter_normalize(&e->refs);
}

// Views into the entity's normalised references: part ids and group ids; none when the
// entity lists nothing.
void sheet_entity_ref_sublists(ProjectModel* model, int sheet, int entity, const IntList** part_ids,
                               const IntList** group_ids)
{
    *part_ids = *group_ids = nullptr;
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e || e->refs.count <= 0) return;
    IntList* views[2] = {&e->ref_parts, &e->ref_groups};
    // Kind 4 entries are the part ids and kind 6 the group ids, in the same order as the views
    // above.
    const int kinds[2] = {4, 6};
    for (int k = 0; k < 2; ++k) {
        int first = 1, count = 0;
        // The run's start counts from 1, hence the minus 1 below: a run with first 4 and count 2
        // starts at element 3 of the array. The views borrow the memory of refs and are stored in
        // the entity, so they must not be freed or grown, they go stale when refs changes, and the
        // next call for this entity overwrites them.
        entity_filter_kind_run(&e->refs, kinds[k], &first, &count);
        *views[k] = IntList{count, count, count > 0 ? e->refs.first + (first - 1) : nullptr};
    }
    *part_ids = &e->ref_parts;
    *group_ids = &e->ref_groups;
}

int album_resolve_entity_parts(ProjectModel* model, int sheet, int entity, IntList* out)
{
    // Cleared before the lookup, so a missing entity leaves an empty list and not the caller's
    // earlier contents.
    list_clear(out);
    const SheetEntity* e = get(model, sheet, entity);
    return e ? entity_filter_resolve(model, &e->refs, out, nullptr, nullptr) : 0;
}

int sheet_entity_refs_resolve(ProjectModel* model, int sheet, int entity, IntList* parts, IntList* groups)
{
    list_clear(parts);
    list_clear(groups);
    const SheetEntity* e = get(model, sheet, entity);
    return e ? entity_filter_resolve(model, &e->refs, parts, nullptr, groups) : 0;
}

int sheet_entity_refs_copy(ProjectModel* model, int sheet, int entity, IntPairList* out)
{
    out->count = 0;
    const SheetEntity* e = get(model, sheet, entity);
    // An empty reference list skips the copy; out was already emptied above, so the answer is 0
    // with no entries.
    return e && e->refs.count > 0 && list_intpair_copy(out, &e->refs) < 0 ? -8001 : 0;
}

int sheet_entity_set_refs_raw(ProjectModel* model, int sheet, int entity, const IntPairList* list)
{
    SheetEntity* e = sheet_entity(model, sheet, entity);
    if (!e) return 0;
    // Until the list is normalised, sheet_entity_ref_sublists can't count on finding each kind in
    // one run.
    return list_intpair_copy(&e->refs, list) < 0 ? -1 : 0;
}

void album_text_extents_store(ProjectModel* model)
{
    for (int s = 1; s <= sheet_count(model); ++s)
        for (int i = 1; i <= sheet_entity_count(model, s); ++i) {
            const SheetEntity* e = sheet_entity(model, s, i);
            // Text elements without a text are passed over and keep both their extents and their
            // valid flag.
            if (!e || e->kind != -10 || !e->text) continue;
            double quad[4][2] = {};
            plot_text_extents(model, s, i, quad, 0.0);
            // Stores the upright bounds of the four corners, so a turned text box gets a larger
            // rectangle than its own, and marks them valid.
            sheet_entity_set_extents_quad(model, s, i, quad);
        }
}

namespace {

// Compares normalised kinds, so older codes of the same kind are found too. When an append fails,
// out keeps the pairs gathered so far, and the negative answer is the only sign that the list is
// incomplete.
int collect_kind(ProjectModel* model, int code, IntPairList* out)
{
    out->count = 0;
    for (int s = 1; s <= sheet_count(model); ++s)
        for (int i = 1; i <= sheet_entity_count(model, s); ++i)
            if (sheet_entity_kind(model, s, i) == code && list_intpair_append(s, i, out) < 0) return -8001;
    return out->count;
}

}  // namespace

int album_collect_dimensions(ProjectModel* model, IntPairList* out) { return collect_kind(model, -23, out); }
int album_collect_partset_views(ProjectModel* model, IntPairList* out) { return collect_kind(model, -31, out); }

int sheet_entity_text(ProjectModel* model, int sheet, int entity, char16_t** out)
{
    const SheetEntity* e = get(model, sheet, entity);
    if (!e) return -1;
    return str_set_copy(out, e->text ? e->text : u"") < 0 ? -8001 : 0;
}

const char16_t* sheet_entity_code_text(ProjectModel* model, int sheet, int entity)
{
    const SheetEntity* e = get(model, sheet, entity);
    // This is the entity's own string, not a copy as sheet_entity_text gives, so the caller must
    // not free it or keep it past a change to the entity.
    return e ? e->code_text : nullptr;
}
