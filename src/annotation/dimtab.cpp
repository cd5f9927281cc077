#include "annotation/dimtab.h"

#include "annotation/anntables.h"

#include "album/albumtables.h"
#include "album/sheetent.h"
#include "album/sheetentops.h"
#include "geometry/geomhelp.h"
#include "model/options.h"
#include "core/memheap.h"
#include "core/str.h"
#include "geometry/planeframe.h"
#include "model/entityids.h"
#include "model/framehook.h"
#include "model/header.h"
#include "model/model.h"
#include "model/modelarr.h"

#include <algorithm>
#include <cstring>

namespace {

AnnotationTables& tab(ProjectModel* model) { return model->annotation; }

bool model_slot(ProjectModel* model, int dim)
{
    const AnnotationTables& t = tab(model);
    return t.dim_records && dim >= 1 && dim <= t.dim_records_last;
}

DimRecord* rec(ProjectModel* model, int dim, int sheet) { return dim_record_get(model, sheet, dim); }

// The model's own dimensions only (the flag setters of parameters).
DimRecord* model_rec(ProjectModel* model, int dim)
{
    return dim >= 1 && dim <= tab(model).dim_count ? dim_record_get(model, 0, dim) : nullptr;
}

}  // namespace

DimRecord* dim_record_get(ProjectModel* model, int sheet, int dim)
{
    if (sheet >= 1) return sheet_entity_dim_record1(model, sheet, dim);
    return model_slot(model, dim) ? &tab(model).dim_records[dim] : nullptr;
}

DimRef* dim_refs_base_get(ProjectModel* model, int sheet, int dim)
{
    DimRecord* r = dim_record_get(model, sheet, dim);
    return r ? r->refs : nullptr;
}

DimTextSlots* dim_text_slots_get(ProjectModel* model, int sheet, int dim)
{
    if (sheet >= 1) return sheet_entity_dim_record3(model, sheet, dim);
    const AnnotationTables& t = tab(model);
    return t.dim_text_slots && dim >= 1 && dim <= t.dim_text_slots_last ? &t.dim_text_slots[dim] : nullptr;
}

DimDrawCache* dim_draw_cache_get(ProjectModel* model, int sheet, int dim)
{
    if (sheet >= 1) return sheet_entity_dim_record2(model, sheet, dim);
    const AnnotationTables& t = tab(model);
    return t.dim_draw_caches && dim >= 1 && dim <= t.dim_draw_caches_last ? &t.dim_draw_caches[dim] : nullptr;
}

DimRef* dim_ref_of(ProjectModel* model, int dim, int j, int sheet) { return dim_ref_at(rec(model, dim, sheet), j); }

DimRef* dim_ref_at(DimRecord* record, int j) { return record && j >= 0 && j < DIM_REF_COUNT ? &record->refs[j] : nullptr; }
void dim_ref_clear(DimRef* r) { *r = DimRef{}; }
void dim_ref_copy(DimRef* to, const DimRef* from) { *to = *from; }
void dim_ref_point_set(DimRef* r, double x, double y, double z)
{
    r->stored_point[0] = x, r->stored_point[1] = y, r->stored_point[2] = z;
}
void dim_ref_link_copy_in(DimRef* r, const PointLinks* links) { r->point_link = *links; }
void dim_ref_link_copy_out(const DimRef* r, PointLinks* out) { *out = r->point_link; }
void dim_ref_section_set(DimRef* r, int section) { r->section_index = section; }

DimStyle* dim_style_get(ProjectModel* model, int dim, int sheet)
{
    DimRecord* r = rec(model, dim, sheet);
    return r ? &r->style : nullptr;
}

DimStyleTexts* dim_style_texts_get(ProjectModel* model, int dim, int sheet)
{
    DimRecord* r = rec(model, dim, sheet);
    return r ? &r->style_texts : nullptr;
}

int dim_count_get(ProjectModel* model) { return tab(model).dim_count; }

int dim_count_set(ProjectModel* model, int n, int update_title)
{
    tab(model).dim_count = n;
    if (update_title) model_frame_title_update_expert(model);
    return n;
}

int dim_capacity_get(ProjectModel* model) { return tab(model).dim_capacity; }
void dim_last_id_set(ProjectModel* model, int id) { tab(model).dim_last_id = id; }
int dim_id_next(ProjectModel* model) { return ++tab(model).dim_last_id; }

int dim_id_ensure(ProjectModel* model, int dim, int sheet)
{
    DimRecord* r = rec(model, dim, sheet);
    if (!r) return 0;
    if (r->id == 0) r->id = uint32_t(dim_id_next(model));
    return int(r->id);
}

int dim_index_of_id(ProjectModel* model, uint32_t id, int sheet)
{
    const int n = sheet >= 1 ? sheet_entity_count(model, sheet) : tab(model).dim_count;
    for (int i = 1; i <= n; ++i) {
        const DimRecord* r = dim_record_get(model, sheet, i);
        if (r && r->id == id) return i;
    }
    return 0;
}

int dim_count_live(ProjectModel* model)
{
    int n = 0;
    for (int i = tab(model).dim_count; i >= 1; --i) n += dim_kind_get(model, i, 0) != -1;
    return n;
}

int dim_is_deleted(ProjectModel* model, int dim, int sheet)
{
    const DimRecord* r = rec(model, dim, sheet);
    return !r || dim_kind_normalize(r->kind) == -1;
}

int dim_param_seq_max(ProjectModel* model)
{
    int best = 0;
    for (int i = 1; i <= tab(model).dim_count; ++i) {
        const DimRecord* r = dim_record_get(model, 0, i);
        if (r && r->param.param_seq > best) best = r->param.param_seq;
    }
    return best;
}

namespace {

// Table growth: m entries need slot index m in all three tables.
int reserve_tables(ProjectModel* model, int64_t m)
{
    if (m > 0x7ffffffe) return -1;
    AnnotationTables& t = tab(model);
    if (model_dim_tables_reserve(model, int(m)) < 0) return -1;
    return dim_draw_table_resize(t.dim_draw_caches, t.dim_draw_caches_last, int(m)) < 0 ? -1 : 0;
}

}  // namespace

int model_dim_tables_reserve(ProjectModel* model, int n)
{
    AnnotationTables& t = tab(model);
    if (model_array_resize_of(t.dim_records, t.dim_records_last, n) < 0 ||
        model_array_resize_of(t.dim_text_slots, t.dim_text_slots_last, n) < 0)
        return -8001;
    return 0;
}

int dim_draw_table_resize(DimDrawCache*& table, int32_t& last, int n)
{
    return model_array_resize_of(table, last, n);
}

int dim_reserve(ProjectModel* model, int n)
{
    AnnotationTables& t = tab(model);
    if (n < 0) return -1;
    if (reserve_tables(model, int64_t(n) + t.dim_capacity + 1) < 0) return -1;
    t.dim_capacity = int(std::min<int64_t>(int64_t(n) + std::min(t.dim_capacity, t.dim_draw_caches_last), INT32_MAX));
    return 0;
}

int dim_append(ProjectModel* model, int style)
{
    AnnotationTables& t = tab(model);
    if (t.dim_count >= t.dim_capacity - 10) {
        if (reserve_tables(model, int64_t(t.dim_capacity) + 51) < 0) return -1;
        t.dim_capacity = std::min(t.dim_capacity, t.dim_draw_caches_last) + 50;
    }
    const int n = dim_count_set(model, t.dim_count + 1, 1);
    dim_reset(model, n, 0);
    if (style) dim_init_default(model, n);
    dim_id_set(model, n, uint32_t(dim_id_next(model)), 0);
    return n;
}

void dim_reset(ProjectModel* model, int dim, int sheet)
{
    if (sheet == 0) {
        DimDrawCache* c = dim_draw_cache_get(model, 0, dim);
        dim_draw_cache_release(c);
        if (c) plane_frame_init(&c->plane);
    }
    if (DimRecord* r = rec(model, dim, sheet)) std::memset(static_cast<void*>(r), 0, sizeof *r);
}

void dim_init_from_style(ProjectModel* model, int dim, int sheet, const DimStyle* style, const DimStyleTexts* texts)
{
    dim_reset(model, dim, sheet);
    DimRecord* r = rec(model, dim, sheet);
    if (!r) return;
    r->kind = -1;
    r->text_along = 0.5;
    r->world_id = sheet == 0 ? opt_current_world_get(model) : 0;
    dim_style_copy(&r->style, style);
    dim_style_texts_copy(&r->style_texts, texts);
    dim_text_position_apply(model, dim, style->mass_text_abstand_mm, style->mass_lage, style->mass_in_ou, sheet);
}

void dim_init_default(ProjectModel* model, int dim)
{
    dim_init_from_style(model, dim, 0, dim_style_default_get(model, DIM_STYLE_MODEL),
                        dim_style_default_texts_get(model, DIM_STYLE_MODEL));
}

void dim_param_release(DimParam* p)
{
    mem_heap_free(p->positions);
    mem_heap_free(p->preset_text);
    mem_heap_free(p->param_name);
    list_int_free(&p->param_parts);
    std::memset(p, 0, sizeof *p);
}

void dim_record_release(DimRecord* r)
{
    list_int_free(&r->dep_parts);
    list_int_free(&r->dep_groups);
    dim_param_release(&r->param);
    dim_style_release(&r->style);
    dim_style_texts_release(&r->style_texts);
    std::memset(static_cast<void*>(r), 0, sizeof *r);
}

void dim_release(ProjectModel* model, int dim)
{
    if (dim < 1 || dim > tab(model).dim_count) return;
    dim_draw_cache_release(dim_draw_cache_get(model, 0, dim));
    if (DimTextSlots* s = dim_text_slots_get(model, 0, dim))
        for (TextExtentCache& slot : s->slots) dim_text_slot_clear(&slot);
    if (DimRecord* r = dim_record_get(model, 0, dim)) dim_record_release(r);
}

void dim_tables_free(ProjectModel* model)
{
    AnnotationTables& t = tab(model);
    // Slots past the count may hold what a failed read left there.
    for (int i = t.dim_records_last; i >= 1 && t.dim_records; --i) dim_record_release(&t.dim_records[i]);
    for (int i = t.dim_draw_caches_last; i >= 1 && t.dim_draw_caches; --i) dim_draw_cache_release(&t.dim_draw_caches[i]);
    mem_heap_free(t.dim_records);
    mem_heap_free(t.dim_text_slots);
    mem_heap_free(t.dim_draw_caches);
    t.dim_records = nullptr;
    t.dim_text_slots = nullptr;
    t.dim_draw_caches = nullptr;
    t.dim_records_last = t.dim_text_slots_last = t.dim_draw_caches_last = 0;
    t.dim_count = 0;
    t.dim_capacity = 0;
}

void dim_delete(ProjectModel* model, int dim, int sheet)
{
    if (sheet >= 1) {
        sheet_entity_delete(model, sheet, dim);
        return;
    }
    AnnotationTables& t = tab(model);
    if (dim < 1 || dim > t.dim_count) return;
    if (dim < t.dim_count) {
        dim_kind_set(model, dim, -1, 0);
        // The views the album keeps extents of may have shown it.
        sheet_entities_invalidate_extents(model);
        return;
    }
    dim_release(model, dim);
    dim_count_set(model, dim - 1, 0);
    while (t.dim_count > 0 && dim_is_deleted(model, t.dim_count, 0)) {
        dim_release(model, t.dim_count);
        dim_count_set(model, t.dim_count - 1, 0);
    }
}

DimKind dim_kind_normalize(DimKind kind) { return kind >= 19 && kind <= 32 ? kind - 14 : kind; }
int dim_kind_is_alias(DimKind kind) { return kind >= 19 && kind <= 32; }
int dim_kind_is_linear(DimKind kind) { return (kind >= 0 && kind <= 2) || (kind >= 5 && kind <= 18) || kind == 40; }
int dim_kind_is_circular(DimKind kind) { return kind == 4 || kind == 33; }
int dim_rec_is_linear(const DimRecord* r) { return dim_kind_is_linear(r->kind); }
int dim_rec_is_circular(const DimRecord* r) { return dim_kind_is_circular(dim_kind_normalize(r->kind)); }
int dim_rec_is_angle(const DimRecord* r) { return dim_kind_normalize(r->kind) == 3; }

DimKind dim_kind_get(ProjectModel* model, int dim, int sheet)
{
    const DimRecord* r = rec(model, dim, sheet);
    return r ? dim_kind_normalize(r->kind) : -1;
}

DimKind dim_kind_raw_get(ProjectModel* model, int dim, int sheet)
{
    const DimRecord* r = rec(model, dim, sheet);
    return r ? r->kind : -1;
}

int dim_kind_draw_class(ProjectModel* model, int dim, int sheet)
{
    const int k = dim_kind_get(model, dim, sheet);
    return dim_kind_is_linear(k) && k != 40 ? 40 : k;
}

int dim_is_linear(ProjectModel* model, int dim, int sheet)
{
    const DimRecord* r = rec(model, dim, sheet);
    return r && dim_rec_is_linear(r);
}

#define DIM_FIELD_GET(name, type, field)                        \
    type name(ProjectModel* model, int dim, int sheet)          \
    {                                                           \
        const DimRecord* r = rec(model, dim, sheet);            \
        return r ? r->field : type{};                           \
    }
#define DIM_FIELD_SET(name, type, field)                        \
    void name(ProjectModel* model, int dim, type v, int sheet)  \
    {                                                           \
        if (DimRecord* r = rec(model, dim, sheet)) r->field = v; \
    }

DIM_FIELD_GET(dim_view_kind_get, int, view_kind)
DIM_FIELD_GET(dim_id_get, uint32_t, id)
DIM_FIELD_GET(dim_world_get, int, world_id)
DIM_FIELD_GET(dim_flags_get, int, flags)
DIM_FIELD_GET(dim_text_along_get, double, text_along)
DIM_FIELD_GET(dim_line_offset_get, double, line_offset)
DIM_FIELD_GET(dim_arc_radius_get, double, arc_radius)
DIM_FIELD_GET(dim_angle_subkind_get, int, angle_subkind)
DIM_FIELD_GET(dim_circ_line_mode_get, int, circ_line_mode)
DIM_FIELD_GET(dim_circ_line_factor_get, double, circ_line_factor)
DIM_FIELD_GET(dim_circ_subkind_get, int, circ_subkind)
DIM_FIELD_GET(dim_circ_line_angle_get, double, circ_line_angle)
DIM_FIELD_GET(dim_section_get, int, section_id)
DIM_FIELD_GET(dim_text_height_get, double, style.mass_text_hoehe_mm_oder_inch)
DIM_FIELD_GET(dim_unit_flag_get, int, style.mass_in_ou)
DIM_FIELD_GET(dim_param_name_mode_get, int, param.name_mode)
DIM_FIELD_GET(dim_param_position_mode_get, int, param.position_mode)
DIM_FIELD_GET(dim_param_seq_get, int, param.param_seq)

DIM_FIELD_SET(dim_kind_set, int, kind)
DIM_FIELD_SET(dim_view_kind_set, int, view_kind)
DIM_FIELD_SET(dim_id_set, uint32_t, id)
DIM_FIELD_SET(dim_world_set, int, world_id)
DIM_FIELD_SET(dim_flags_set, int, flags)
DIM_FIELD_SET(dim_text_along_set, double, text_along)
DIM_FIELD_SET(dim_line_offset_set, double, line_offset)
DIM_FIELD_SET(dim_arc_radius_set, double, arc_radius)
DIM_FIELD_SET(dim_angle_subkind_set, int, angle_subkind)
DIM_FIELD_SET(dim_circ_line_mode_set, int, circ_line_mode)
DIM_FIELD_SET(dim_circ_line_factor_set, double, circ_line_factor)
DIM_FIELD_SET(dim_circ_subkind_set, int, circ_subkind)
DIM_FIELD_SET(dim_circ_line_angle_set, double, circ_line_angle)
DIM_FIELD_SET(dim_section_set, int, section_id)

int dim_layer_get(ProjectModel* model, int dim, int sheet)
{
    DimRecord* r = rec(model, dim, sheet);
    if (!r) return 1;
    if (r->layer <= 0 || r->layer > 256) r->layer = 1;
    return r->layer;
}

void dim_layer_set(ProjectModel* model, int dim, int v, int sheet)
{
    if (DimRecord* r = rec(model, dim, sheet)) r->layer = sheet >= 1 ? 1 : v;
}

int dim_is_parameter(ProjectModel* model, int dim)
{
    const DimRecord* r = model_rec(model, dim);
    return r && (r->flags & 2) ? 1 : 0;
}

int dim_param_filter(ProjectModel* model, int dim, int filter)
{
    const DimRecord* r = model_rec(model, dim);
    if (!r) return 0;
    if (filter == 1) return (r->flags & 2) ? 1 : 0;
    if (filter == 2) return (r->flags & 2) ? 0 : 1;
    return 0;
}

const char16_t* dim_param_name_peek(ProjectModel* model, int dim, int sheet)
{
    const DimRecord* r = rec(model, dim, sheet);
    return r && r->param.param_name ? r->param.param_name : u"";
}

const DimParam* dim_param_peek(ProjectModel* model, int dim, int sheet)
{
    const DimRecord* r = rec(model, dim, sheet);
    return r ? &r->param : nullptr;
}

static void flag_bit(DimRecord* r, int bit, int on)
{
    if (!r) return;
    r->flags = on ? (r->flags | bit) : (r->flags & ~bit);
}

void dim_flag_dollar_set(ProjectModel* model, int dim, int on) { flag_bit(model_rec(model, dim), 1, on); }
void dim_flag_param_set(ProjectModel* model, int dim, int on) { flag_bit(model_rec(model, dim), 2, on); }

int dim_ref_set(ProjectModel* model, int dim, int j, const DimRef* ref, int sheet)
{
    DimRef* target = dim_ref_of(model, dim, j, sheet);
    if (!target) return -1;
    dim_ref_copy(target, ref);
    return 0;
}

#define DIM_PARAM_SET(name, type, field)                           \
    void name(ProjectModel* model, int dim, int sheet, type v)     \
    {                                                              \
        if (DimRecord* r = rec(model, dim, sheet)) r->param.field = v; \
    }

DIM_PARAM_SET(dim_param_flags_set, int, param_flags)
DIM_PARAM_SET(dim_param_name_mode_set, int, name_mode)
DIM_PARAM_SET(dim_param_end_side_set, int, end_side)
DIM_PARAM_SET(dim_param_position_mode_set, int, position_mode)
DIM_PARAM_SET(dim_param_seq_set, int, param_seq)
DIM_PARAM_SET(dim_param_value1_set, double, param_value1)
DIM_PARAM_SET(dim_param_value2_set, double, param_value2)
DIM_PARAM_SET(dim_param_value3_set, double, param_value3)

void dim_param_star_set(ProjectModel* model, int dim, int on)
{
    if (DimRecord* r = model_rec(model, dim)) r->param.param_flags = on ? (r->param.param_flags | 1) : (r->param.param_flags & ~1);
}

int dim_param_name_set(ProjectModel* model, int dim, int sheet, const char16_t* text)
{
    DimRecord* r = rec(model, dim, sheet);
    if (!r) return -1;
    return str_set_dup(&r->param.param_name, text) < 0 ? -8001 : 0;
}

int dim_param_preset_set(ProjectModel* model, int dim, int sheet, const char16_t* text)
{
    DimRecord* r = rec(model, dim, sheet);
    if (!r) return -1;
    return str_set_copy(&r->param.preset_text, text ? text : u"") < 0 ? -8001 : 0;
}

int dim_param_positions_set(ProjectModel* model, int dim, int sheet, int n, const double* values)
{
    DimRecord* r = rec(model, dim, sheet);
    if (!r || n < 0) return -1;
    double* copy = nullptr;
    if (n > 0) {
        copy = static_cast<double*>(mem_heap_malloc(sizeof(double) * size_t(n)));
        if (!copy) return -1;
        std::memcpy(copy, values, sizeof(double) * size_t(n));
    }
    mem_heap_free(r->param.positions);
    r->param.positions = copy;
    r->param.position_count = n;
    return 0;
}

int dim_param_parts_set(ProjectModel* model, int dim, int sheet, const IntList* ids)
{
    DimRecord* r = rec(model, dim, sheet);
    if (!r) return -1;
    return list_int_copy(&r->param.param_parts, ids);
}

static DimStyle* own_style(ProjectModel* model, int dim, int sheet) { return dim_style_get(model, dim, sheet); }

#define DIM_STYLE_SET(name, style_setter)                            \
    void name(ProjectModel* model, int dim, int v, int sheet)        \
    {                                                                \
        if (DimStyle* s = own_style(model, dim, sheet)) style_setter(s, v); \
    }

DIM_STYLE_SET(dim_decimals_set, dim_style_decimals_set)
DIM_STYLE_SET(dim_text_pen_set, dim_style_text_pen_set)
DIM_STYLE_SET(dim_line_pen_set, dim_style_line_pen_set)
DIM_STYLE_SET(dim_ext_pen_set, dim_style_ext_pen_set)
DIM_STYLE_SET(dim_term_pen_set, dim_style_term_pen_set)
DIM_STYLE_SET(dim_text_position_set, dim_style_text_position_set)

void dim_unit_flag_set(ProjectModel* model, int dim, int v, int sheet)
{
    if (DimStyle* s = own_style(model, dim, sheet)) dim_style_unit_flag_set(s, v ? 1 : 0);
}

int dim_font_set(ProjectModel* model, int dim, const char16_t* text, int sheet)
{
    DimStyle* s = own_style(model, dim, sheet);
    if (!s || !text || !text[0]) return 0;
    return dim_style_font_set(s, text);
}

void dim_text_position_apply(ProjectModel* model, int dim, double distance, int position, int unit_flag, int sheet)
{
    DimStyle* s = own_style(model, dim, sheet);
    if (!s) return;
    double h = s->mass_text_hoehe_mm_oder_inch;
    if (model_unit_is_imperial(model) && unit_flag == 0) h *= 25.4;
    s->mass_lage = position;
    s->mass_text_abstand_mm = position == 1 ? distance : position == 3 ? -h - distance : -h / 2;
}

int kind38_last_id_get(ProjectModel* model) { return model_entity_last_id(model, 38); }
void kind38_last_id_set(ProjectModel* model, int id) { model_entity_last_id_set(model, 38, id); }

int dim_model_layer_get(ProjectModel* model, int dim)
{
    if (dim_is_deleted(model, dim, 0)) return 0;
    return dim_layer_get(model, dim, 0);
}
