#include "annotation/dimcopy.h"

#include "annotation/dimref.h"
#include "attributes/attrcol.h"
#include "core/mathdeg.h"
#include "geometry/intersect.h"
#include "model/grouptab.h"
#include "model/parttab.h"
#include "model/pointtab.h"

namespace {

// The new id of an old one in a row of (old, new) pairs; 0 when missing.
int map_find(const IntList* map, int old_id)
{
    for (int k = 1; map && k + 1 <= map->count; k += 2)
        if (map->items[k] == old_id) return map->items[k + 1];
    return 0;
}

int mapped_part(ProjectModel* target, const IntList* part_map, int source_owner)
{
    const int id = map_find(part_map, source_owner);
    return id ? attr_part_index_of_pid(target, id) : 0;
}

// A point reference onto the target part's point at the same place; without one the
// copy keeps its ids.
int map_point(ProjectModel* target, ProjectModel* source, DimRef src, DimRef* out, const IntList* part_map)
{
    const int part = mapped_part(target, part_map, src.owner_id);
    if (part <= 0) return -1;
    const int source_part = dim_ref_part_index(source, &src);
    const int point = dim_ref_point_index(source, &src);
    if (source_part <= 0 || point <= 0 || point > model_point_count(source)) return 0;
    double x, y, z;
    model_point_coords(source, 0, point, &x, &y, &z);
    int first = 0, last = 0;
    model_part_point_range(target, part, &first, &last);
    for (int i = first < 1 ? 1 : first; i <= last && i <= model_point_count(target); ++i) {
        double u, v, w;
        model_point_coords(target, 0, i, &u, &v, &w);
        if (geom_hypot3(u - x, v - y, w - z) < math_tolerance) {
            out->id = model_point_id_ensure(target, 0, i);
            out->owner_id = attr_part_pid_get(target, part);
            out->cached_index = i;
            out->cached_owner = part;
            return 0;
        }
    }
    return 0;
}

// An edge keeps its place within its part.
int map_edge(ProjectModel* target, ProjectModel* source, DimRef src, DimRef* out, const IntList* part_map)
{
    const int part = mapped_part(target, part_map, src.owner_id);
    const int source_part = dim_ref_part_index(source, &src);
    const int edge = dim_ref_edge_index(source, &src);
    if (part <= 0 || source_part <= 0 || edge <= 0) return -1;
    int s_first = 0, s_last = 0, t_first = 0, t_last = 0;
    model_part_edge_range(source, source_part, &s_first, &s_last);
    model_part_edge_range(target, part, &t_first, &t_last);
    const int mapped = edge - s_first + t_first;
    if (mapped < t_first || mapped > t_last || mapped < 1) return -1;
    *out = dim_ref_make_edge(target, part, mapped);
    return 0;
}

int map_ref(ProjectModel* target, ProjectModel* source, const DimRef& src, DimRef* out, int keep,
            const IntList* part_map, const IntList* group_map, const IntList* dim_map)
{
    switch (src.kind) {
    case REF_POINT: return keep || !part_map ? 0 : map_point(target, source, src, out, part_map);
    case REF_DIM: {
        if (!dim_map) return 0;
        const int id = map_find(dim_map, src.id);
        const int d = id ? dim_index_of_id(target, uint32_t(id), 0) : 0;
        if (d <= 0) return -1;
        *out = dim_ref_make_dimension(target, d, 0);
        return 0;
    }
    case REF_PART_POINT: {
        if (keep || !part_map) return 0;
        DimRef s = src;
        const int part = mapped_part(target, part_map, src.owner_id);
        const int number = dim_ref_part_point_number(source, &s, dim_ref_part_index(source, &s));
        if (part <= 0 || number <= 0) return -1;
        *out = dim_ref_make_part_point(target, part, number);
        return 0;
    }
    case REF_GROUP_POINT: {
        if (keep || !group_map) return 0;
        DimRef s = src;
        const int id = map_find(group_map, src.owner_id);
        const int group = id ? group_index_from_id(target, id) : 0;
        const int number = dim_ref_group_point_number(source, &s, dim_ref_group_index(source, &s));
        if (group <= 0 || number <= 0) return -1;
        *out = dim_ref_make_group_point(target, group, number);
        return 0;
    }
    case REF_EDGE: return keep || !part_map ? 0 : map_edge(target, source, src, out, part_map);
    default: return 0;
    }
}

}  // namespace

int dim_copy_attrs(ProjectModel* target, ProjectModel* source, int target_dim, int source_dim)
{
    DimRecord* t = dim_record_get(target, 0, target_dim);
    const DimRecord* s = dim_record_get(source, 0, source_dim);
    if (!t || !s) return -1;
    if (t == s) return 0;
    t->kind = s->kind;
    t->view_kind = s->view_kind;
    t->layer = dim_layer_get(source, source_dim, 0);
    const int rc = dim_style_assign(target, target_dim, 0, &s->style, &s->style_texts);
    t->text_along = s->text_along;
    t->line_offset = s->line_offset;
    t->arc_radius = s->arc_radius;
    t->angle_subkind = s->angle_subkind;
    t->circ_line_mode = s->circ_line_mode;
    t->circ_line_factor = s->circ_line_factor;
    t->circ_subkind = s->circ_subkind;
    t->circ_line_angle = s->circ_line_angle;
    return rc < 0 ? rc : 0;
}

int dim_refs_copy_mapped(ProjectModel* target, ProjectModel* source, int source_dim, int target_dim, int keep,
                         const IntList* part_map, const IntList* group_map, const IntList* dim_map)
{
    const DimRecord* s = dim_record_get(source, 0, source_dim);
    if (!s || !dim_record_get(target, 0, target_dim)) return -1;
    for (int i = 0; i < DIM_REF_COUNT && s->refs[i].kind != 0; ++i) {
        DimRef copy;
        dim_ref_copy(&copy, &s->refs[i]);
        if (map_ref(target, source, s->refs[i], &copy, keep, part_map, group_map, dim_map) < 0) return -1;
        dim_ref_set(target, target_dim, i, &copy, 0);
    }
    return 0;
}
