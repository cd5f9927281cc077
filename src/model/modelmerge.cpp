#include "model/modelmerge.h"

#include <algorithm>
#include <vector>

#include "album/plistdef.h"
#include "annotation/anntables.h"
#include "annotation/leadertab.h"
#include "annotation/symcopy.h"
#include "appearance/apptables.h"
#include "appearance/hatchface.h"
#include "appearance/hatchpat.h"
#include "appearance/hatchpurge.h"
#include "appearance/light.h"
#include "attributes/attrcol.h"
#include "attributes/attrdefs.h"
#include "attributes/attrpart.h"
#include "attributes/attrrec.h"
#include "attributes/partprops.h"
#include "core/list.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/bandentry.h"
#include "model/bandstrip.h"
#include "model/change.h"
#include "model/edgetab.h"
#include "model/entityids.h"
#include "model/facetab.h"
#include "model/fileref.h"
#include "model/grouptab.h"
#include "model/header.h"
#include "model/matmerge.h"
#include "model/mergesteps.h"
#include "model/model.h"
#include "model/partcopyinto.h"
#include "model/params.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/refpoint.h"
#include "model/worldtab.h"

namespace {

constexpr int shared_kinds[] = {21, 28, 33, 41, 42, 43};

bool entry_less(const IdMapEntry& a, const IdMapEntry& b) { return model_id_map_compare(&a, &b) < 0; }

int compare_in(ProjectModel* a, int i, ProjectModel* b, int j, int kind)
{
    EntityCompare c{a, b, kind, i, j, 0, 0, nullptr};
    return model_entity_compare(&c);
}

bool receiving_is_empty(ProjectModel* r)
{
    return model_point_count(r) == 0 && model_ngo_count(r) == 0 && r->annotation.text_count == 0 &&
           model_auxpoint_count(r) <= 2 && r->pictures.count == 0 && r->annotation.symbol_count == 0 &&
           r->album.sheet_count == 0 && scene_light_count(r) == 0;
}

// The entity's attribute-store values, the receiving store grown to hold entity i; an
// incoming entity beyond its store has none.
int store_copy(AttrStore* to, int i, AttrStore* from, int j)
{
    if (j > attrstore_entity_count(from)) return 0;
    if (attrstore_entity_count(to) < i)
        if (int rc = attrstore_resize(to, i); rc < 0) return rc;
    return attrstore_entity_copy(to, i, from, j);
}

struct Ranges {
    int fp, lp, ff, lf, fe, le;
};

Ranges ranges_of(ProjectModel* m, int part)
{
    Ranges r{};
    model_part_point_range(m, part, &r.fp, &r.lp);
    model_part_face_range(m, part, &r.ff, &r.lf);
    model_part_edge_range(m, part, &r.fe, &r.le);
    return r;
}

// Ids, links, materials, hatch records and strip values of one copied part, element by
// element after its geometry: s is the incoming part, d the new one.
void part_elements_copy(ProjectModel* R, ProjectModel* I, int d, int s)
{
    const Ranges a = ranges_of(I, s), b = ranges_of(R, d);
    const bool point_ids = model_point_ids_exist(I), point_links = model_point_links_exist(I);
    if (point_ids) model_point_ids_ensure(R);
    if (point_links) model_point_links_create(R);
    for (int k = 0; a.fp >= 1 && a.fp + k <= a.lp && b.fp + k <= b.lp; ++k) {
        if (point_ids) model_point_id_set(R, 0, b.fp + k, model_point_id(I, 0, a.fp + k));
        if (point_links) {
            PointLinks l{};
            model_point_links_get(I, 0, a.fp + k, &l);
            model_point_links_set(R, 0, b.fp + k, &l);
        }
    }
    const bool face_ids = model_face_ids_exist(I), face_mats = model_face_materials_exist(I);
    if (face_ids) model_face_ids_ensure(R);
    if (face_mats) model_face_materials_ensure(R);
    for (int k = 0; a.ff >= 1 && a.ff + k <= a.lf && b.ff + k <= b.lf; ++k) {
        if (face_ids) model_face_id_set(R, 0, b.ff + k, model_face_id(I, 0, a.ff + k));
        if (face_mats) model_face_material_set(R, b.ff + k, model_face_material_id(I, a.ff + k));
        if (const HatchFaceRecord* h = hatch_face_record_read(I, a.ff + k)) hatch_face_record_set(R, b.ff + k, h);
    }
    const bool edge_ids = model_edge_ids_exist(I), edge_links = model_edge_links_exist(I);
    const bool strips = banding_material_map_exists(I);
    if (edge_ids) model_edge_ids_ensure(R);
    if (edge_links) model_edge_links_ensure(R);
    if (strips && !banding_material_map_exists(R)) banding_material_map_create(R);
    for (int k = 0; a.fe >= 1 && a.fe + k <= a.le && b.fe + k <= b.le; ++k) {
        if (edge_ids) model_edge_id_set(R, 0, b.fe + k, model_edge_id(I, 0, a.fe + k));
        if (edge_links) {
            model_edge_link_kind_set(R, 0, b.fe + k, model_edge_link_kind(I, 0, a.fe + k));
            model_edge_link_id_set(R, 0, b.fe + k, model_edge_link_id(I, 0, a.fe + k));
        }
        if (strips)
            if (const BandingValue* v = banding_edge_strip_find(I, a.fe + k))
                if (BandingValue* w = banding_edge_strip_slot(R, b.fe + k)) *w = *v;
    }
}

// The banding maps that I's flags say are in use, made where its reader left them out,
// so that every merged edge gets its records.
int banding_maps_promised(ProjectModel* I)
{
    if (banding_entry_flag_get(I) && !banding_entry_map_exists(I))
        if (banding_entry_map_create(I) < 0) return -8001;
    if (banding_material_flag_get(I) && !banding_material_map_exists(I))
        if (banding_material_map_create(I) < 0) return -8001;
    return 0;
}

// I's points that no part's range holds go to R's free area behind everything merged,
// with their ids and links (the parts' own points came with their parts).
int free_points_merge(ProjectModel* R, ProjectModel* I)
{
    const int n = model_point_count(I);
    if (n <= 0) return 0;
    std::vector<char> owned;
    try {
        owned.assign(size_t(n) + 1, 0);
    } catch (const std::bad_alloc&) {
        return -8001;
    }
    int free = n;
    for (int i = 1; i <= I->parts.count; ++i) {
        int first = 0, last = 0;
        model_part_point_range(I, i, &first, &last);
        for (int p = std::max(first, 1); p <= std::min(last, n); ++p)
            if (!owned[size_t(p)]) owned[size_t(p)] = 1, --free;
    }
    if (free == 0) return 0;
    const bool ids = model_point_ids_exist(I), links = model_point_links_exist(I);
    if (ids && model_point_ids_ensure(R) < 0) return -8001;
    if (links && model_point_links_create(R) < 0) return -8001;
    for (int p = 1; p <= n; ++p) {
        if (owned[size_t(p)]) continue;
        double xyz[3];
        model_point_get(I, 0, p, xyz);
        const int at = model_part_point_append(R, 0, xyz[0], xyz[1], xyz[2], 0);
        if (at < 0) return at;
        if (ids) model_point_id_set(R, 0, at, model_point_id(I, 0, p));
        if (links) {
            PointLinks l{};
            model_point_links_get(I, 0, p, &l);
            model_point_links_set(R, 0, at, &l);
        }
    }
    return 0;
}

int parts_merge(ProjectModel* R, ProjectModel* I, int N)
{
    const int n = I->parts.count;
    if (int rc = model_part_capacity_grow(R, N + n + 3); rc < 0) return rc;
    if (I->part_refpoints.owners.items && R->part_refpoints.owners.last < N + n + 1)
        if (int rc = model_refpoint_table_reserve(&R->part_refpoints, N + n + 1); rc < 0) return rc;
    for (int i = 1; i <= n; ++i) {
        if (model_part_kind(I, i) == 0) model_part_kind_set(I, i, 95);
        const int d = model_part_append(R, 0, 0, model_part_kind(I, i), 0);
        if (d < 0) return d;
        if (int rc = model_part_copy_geometry(R, I, d, i); rc < 0) return rc;
        part_elements_copy(R, I, d, i);
        // The column copy takes the texts and numbers only; a merged part without its id
        // would lose every reference to it (lists, dimensions, sections).
        if (int rc = attr_columns_copy_entity(R, d, 4, 0, I, i, 0); rc < 0) return rc;
        change_part_notify(R, d, 0, 0, 0);
    }
    for (int i = 1; i <= n; ++i) {
        const int d = N + i;
        if (model_refpoint_count_of(I, 4, i) > 0)
            if (int rc = model_refpoint_owner_copy(&R->part_refpoints, d, &I->part_refpoints, i, 1); rc < 0) return rc;
        if (int rc = attr_part_props_copy(R, d, I, i, R->parts.slots + 2, 1, 1, nullptr); rc < 0) return rc;
        if (int rc = store_copy(&R->part_store, d, &I->part_store, i); rc < 0) return rc;
    }
    if (I->part_refpoints.last_id > R->part_refpoints.last_id) R->part_refpoints.last_id = I->part_refpoints.last_id;
    return 0;
}

// Group g of R takes group i of I: its words, world, columns, store values and
// reference points.
int group_copy(ProjectModel* R, int g, ProjectModel* I, int i)
{
    group_angle_set(R, g, group_angle_get(I, i));
    group_bb_ori_set(R, g, group_bb_ori_get(I, i));
    group_bb_zoom_set(R, g, group_bb_zoom_get(I, i));
    group_flag_bits_set(R, g, group_flag_bits_get(I, i));
    group_flags_set(R, g, group_flags_get(I, i));
    group_world_set(R, g, group_world_get(I, i));
    if (int rc = attr_copy_columns(R, g, 6, I, i, 0); rc < 0) return rc;
    // As for parts: the column copy leaves the id, parent and world behind, and the
    // merged parts and groups name their group by that id.
    if (int rc = attr_columns_copy_entity(R, g, 6, 0, I, i, 0); rc < 0) return rc;
    if (int rc = store_copy(&R->groups.store, g, &I->groups.store, i); rc < 0) return rc;
    if (model_refpoint_count_of(I, 6, i) > 0)
        return model_refpoint_owner_copy(&R->groups.refpoints, g, &I->groups.refpoints, i, 1);
    return 0;
}

int groups_merge(ProjectModel* R, ProjectModel* I)
{
    const int G = R->groups.count, n = I->groups.count;
    if (n <= 0) return 0;
    // Without room no group is copied; the attribute-only objects still are.
    if (G + n >= R->groups.slots - 1 && group_table_reserve(R, G + n + 1) < 0) return 0;
    if (I->groups.refpoints.owners.items && R->groups.refpoints.owners.last < G + n + 1)
        if (int rc = model_refpoint_table_reserve(&R->groups.refpoints, G + n + 1); rc < 0) return rc;
    // After each group the counter is the largest id present, whatever either model
    // had counted.
    int rc = 0, largest = group_refpoint_max_id(R);
    for (int i = 1; i <= n && rc >= 0; ++i) {
        group_count_set(R, G + i);
        rc = group_copy(R, G + i, I, i);
        for (int k = 1; k <= model_refpoint_count_of(R, 6, G + i); ++k)
            largest = std::max(largest, group_refpoint_id(R, G + i, k));
        group_refpoint_last_id_set(R, largest);
    }
    return rc < 0 ? rc : 0;
}

int ngos_merge(ProjectModel* R, ProjectModel* I)
{
    const int O = model_ngo_count(R), n = model_ngo_count(I);
    if (n > 0 && O + n >= model_ngo_capacity(R) - 1)
        if (int rc = model_ngo_capacity_grow(R, O + n + 10); rc < 0) return rc;
    for (int i = 1; i <= n; ++i) {
        const int o = model_ngo_append(R, 0);
        if (o < 0) return o;
        model_ngo_value_set(R, o, model_ngo_value(I, i));
        if (int rc = attr_copy_columns(R, o, 17, I, i, 0); rc < 0) return rc;
        if (int rc = store_copy(&R->ngos.store, o, &I->ngos.store, i); rc < 0) return rc;
    }
    return 0;
}

int texts_merge(ProjectModel* R, ProjectModel* I)
{
    if (int rc = text_append_from(R, model_entity_count(I, 5), text_count_get(R), I); rc < 0) return rc;
    text_last_id_raise(R, I->annotation.last_text_id);
    return leader_append_from(R, model_entity_count(I, 34), I);
}

int worlds_merge(ProjectModel* R, ProjectModel* I)
{
    const int counter = R->worlds.last_id;
    for (int i = 1; i <= model_world_count(I); ++i) {
        const int w = model_world_add(R);
        if (w < 0) return w;
        model_world_set_id(R, w, model_world_id(I, i));
    }
    R->worlds.last_id = counter;
    return 0;
}

// I's parts lists with their (already shifted) ids; they are evaluated afresh in R.
int plists_merge(ProjectModel* R, ProjectModel* I)
{
    for (int a = 1; a <= plist_count(I); ++a)
        if (int rc = plist_copy_from(R, I, a); rc < 0) return rc;
    return 0;
}

int foops_merge(ProjectModel* R, ProjectModel* I)
{
    for (int i = 1; i <= I->foops.count; ++i)
        if (foop_table_append(&I->foops.items[i], &R->foops, 1) < 0) return -8001;
    return 0;
}

// Appends an empty entity of a shared kind to R and copies I's entity j into it with
// its id; the new index or a negative status.
int shared_copy(ProjectModel* R, ProjectModel* I, int kind, int j)
{
    int at = 0, rc = 0;
    switch (kind) {
    case 21:
        if ((rc = attr_def_add(R, &at, 0)) >= 0) rc = attr_def_copy_from(R, at, I, j, 1);
        break;
    case 28: rc = mat_add_copy(R, &at, I, j, 1); break;
    case 33:
        if ((rc = fileref_append(R, &at, 0)) >= 0) rc = fileref_copy_from(R, at, I, j, 1);
        break;
    case 41:
        if ((rc = banding_strip_add(R, &at, 0)) >= 0) rc = banding_strip_copy_from(R, at, I, j, 1);
        break;
    case 42:
        if ((rc = hatch_def_add(R, &at, 0)) >= 0) hatch_def_copy_from(R, at, I, j);
        break;
    case 43:
        if ((rc = hatch_pattern_add(R, &at, 0)) >= 0) rc = hatch_pattern_copy_from(R, at, I, j);
        break;
    default: return -8003;
    }
    return rc < 0 ? rc : at;
}

// The receiving index for I's entity j: the equal one the map names, else a copy.
int shared_take(ProjectModel* R, ProjectModel* I, int kind, int j, const IdMaps* maps)
{
    const int to = model_merge_map_lookup(kind, model_entity_id_from_index(I, kind, j), 0, maps);
    const int index = to ? model_entity_index_from_id(R, kind, to) : 0;
    return index >= 1 ? index : shared_copy(R, I, kind, j);
}

int shared_merge(ProjectModel* R, ProjectModel* I, int kind, const IdMaps* maps, RefClosure* selection)
{
    const int n = model_entity_count(I, kind);
    const int counter = model_entity_last_id(R, kind);
    for (int j = 1; j <= n; ++j) {
        if (!model_closure_includes(kind, j, selection)) continue;
        const int index = shared_take(R, I, kind, j, maps);
        if (index < 0) return index;
        model_closure_new_index_set(kind, j, index, selection);
    }
    // The copies keep their ids; the counter stays what the shift made it.
    if (model_entity_last_id(R, kind) != counter) model_entity_last_id_set(R, kind, counter);
    return 0;
}

// Hatch definitions that nothing in I uses are purged from I first. The purge moves
// I's indexes, which the selection is keyed by: the chosen ones are noted by id before
// it, and each new index is recorded under the index the caller knows.
int hatch_defs_merge(ProjectModel* R, ProjectModel* I, const IdMaps* maps, RefClosure* selection)
{
    std::vector<std::pair<int, int>> chosen;  // index before the purge, id
    try {
        for (int j = 1; j <= model_entity_count(I, 42); ++j)
            if (model_closure_includes(42, j, selection)) chosen.emplace_back(j, model_entity_id_from_index(I, 42, j));
    } catch (const std::bad_alloc&) {
        return -8001;
    }
    if (int rc = hatch_purge_unused(I); rc < 0) return rc;
    const int counter = model_entity_last_id(R, 42);
    for (const auto& [j, id] : chosen) {
        const int now = model_entity_index_from_id(I, 42, id);
        if (now < 1) continue;  // unused: neither copied nor mapped
        const int index = shared_take(R, I, 42, now, maps);
        if (index < 0) return index;
        model_closure_new_index_set(42, j, index, selection);
    }
    if (model_entity_last_id(R, 42) != counter) model_entity_last_id_set(R, 42, counter);
    return 0;
}

int merge_steps(ProjectModel* R, ProjectModel* I, int32_t* parts_out, int32_t* groups_out, double* scale,
                RefClosure* selection, int shift_mode, bool copy_params, bool skip_groups, IdMaps* maps,
                IntList* section_parts, int N, int G, int O)
{
    const bool r_empty = receiving_is_empty(R);
    const bool r_had_points = model_point_count(R) > 0;
    const int plist_id = attr_part_unit_id_max(R);
    if (int rc = model_merge_section_parts_note(I, section_parts); rc < 0) return rc;
    if (int rc = model_ids_shift_for_merge(I, R, shift_mode); rc < 0) return rc;
    const char16_t* unit = model_unit_name(I);
    if (!r_had_points && R->annotation.text_count == 0 && unit && unit[0]) model_unit_set(R, unit);
    if (scale) {
        const double r_m = model_unit_meters(R);
        *scale = r_m != 0 ? model_unit_meters(I) / r_m : 1.0;
    }
    if (parts_out) *parts_out = I->parts.count;
    if (groups_out) *groups_out = I->groups.count;
    if (int rc = model_merge_maps_build(R, I, maps, selection); rc < 0) return rc;
    if (int rc = banding_maps_promised(I); rc < 0) return rc;
    if (int rc = parts_merge(R, I, N); rc < 0) return rc;
    if (int rc = free_points_merge(R, I); rc < 0) return rc;
    if (int rc = model_merge_banding_entries(R, I, N); rc < 0) return rc;
    model_merge_plist_ids(R, N, plist_id);
    if (int rc = model_merge_dims(R, I, N, r_had_points); rc < 0) return rc;
    banding_flags_update(R);
    if (!skip_groups) {
        if (int rc = groups_merge(R, I); rc < 0) return rc;
        if (int rc = ngos_merge(R, I); rc < 0) return rc;
    }
    if (int rc = symbols_append_from(R, I); rc < 0) return rc;
    if (int rc = texts_merge(R, I); rc < 0) return rc;
    if (I->curve_pair.count != 0 && R->curve_pair.count == 0) R->curve_pair = I->curve_pair;
    if (int rc = model_merge_part_links(R, I, N); rc < 0) return rc;
    if (int rc = foops_merge(R, I); rc < 0) return rc;
    if (int rc = plists_merge(R, I); rc < 0) return rc;
    model_merge_part_records(R, I, N);
    if (copy_params)
        if (int rc = params_merge(R, I); rc < 0) return rc;
    for (int kind : {33, 28, 21, 41})
        if (int rc = shared_merge(R, I, kind, maps, selection); rc < 0) return rc;
    if (int rc = worlds_merge(R, I); rc < 0) return rc;
    if (int rc = shared_merge(R, I, 43, maps, selection); rc < 0) return rc;
    if (int rc = hatch_defs_merge(R, I, maps, selection); rc < 0) return rc;
    hatch_pattern_cache_release_all(R);
    model_merge_section_parts_delete(R, N, section_parts);
    model_merge_camera(R, I, r_had_points);
    if (int rc = projfile_merge_header_lines(R, I, N + 1); rc < 0) return rc;
    if (r_empty)
        if (int rc = model_merge_history(R, I); rc < 0) return rc;
    for (int p = N + 1; p <= R->parts.count; ++p) change_part_notify(R, p, 1, 0, 0);
    for (int g = G + 1; g <= R->groups.count; ++g) change_group_notify(R, g, 1);
    for (int o = O + 1; o <= model_ngo_count(R); ++o) change_ngo_notify(R, o, 1);
    model_refs_visit_all(R, model_merge_remap_cb, maps);
    return 0;
}

}  // namespace

int model_merge_map_lookup(int kind, int old_id, int owner_id, const IdMaps* maps)
{
    if (kind < 1 || kind >= REF_KINDS || !maps) return 0;
    const IdMapEntry* at = model_id_map_lower_bound(&maps->maps[kind], old_id, owner_id);
    return at && at->old_id == old_id && at->owner_id == owner_id ? at->new_id : 0;
}

int model_merge_map_build(ProjectModel* R, ProjectModel* I, int kind, IdMaps* maps, const RefClosure* selection)
{
    IdMap& m = maps->maps[kind];
    const int n = model_entity_count(R, kind), k = model_entity_count(I, kind);
    if (n == 0 || k == 0) return 0;
    std::vector<int> order;
    try {
        order.resize(size_t(n));
    } catch (const std::bad_alloc&) {
        return -8001;
    }
    for (int i = 1; i <= n; ++i) order[size_t(i - 1)] = i;
    std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return compare_in(R, a, R, b, kind) < 0; });
    m.entries = static_cast<IdMapEntry*>(mem_heap_calloc(size_t(k), sizeof(IdMapEntry)));
    if (!m.entries) return -8001;
    for (int j = 1; j <= k; ++j) {
        // What the selection leaves out is neither copied nor mapped.
        if (!model_closure_includes(kind, j, selection)) continue;
        auto it = std::lower_bound(order.begin(), order.end(), j, [&](int a, int b) { return compare_in(R, a, I, b, kind) < 0; });
        if (it == order.end() || compare_in(R, *it, I, j, kind) != 0) continue;
        m.entries[m.count++] = IdMapEntry{model_entity_id_from_index(I, kind, j), 0, model_entity_id_from_index(R, kind, *it)};
    }
    std::sort(m.entries, m.entries + m.count, entry_less);
    m.receiving_count = n;
    return 0;
}

int model_merge_maps_build(ProjectModel* R, ProjectModel* I, IdMaps* maps, const RefClosure* selection)
{
    for (int kind : shared_kinds)
        if (int rc = model_merge_map_build(R, I, kind, maps, selection); rc < 0) {
            model_id_maps_free(maps);
            return rc;
        }
    return 0;
}

int model_merge_remap_cb(ProjectModel*, int kind, int id, int owner_id, void* user)
{
    if (kind < 1 || kind >= REF_KINDS || id == 0) return id;
    const IdMapEntry* at = model_id_map_lower_bound(&static_cast<IdMaps*>(user)->maps[kind], id, owner_id);
    return at && at->old_id == id ? at->new_id : id;
}

int model_merge(ProjectModel* R, ProjectModel* I, int32_t* incoming_parts, int32_t* incoming_groups, double* scale,
                RefClosure* selection, int shift_mode, bool copy_params, bool skip_groups)
{
    IdMaps maps{};
    IntList section_parts{};
    const int rc = merge_steps(R, I, incoming_parts, incoming_groups, scale, selection, shift_mode, copy_params,
                               skip_groups, &maps, &section_parts, R->parts.count, R->groups.count, model_ngo_count(R));
    list_int_free(&section_parts);
    model_id_maps_free(&maps);
    change_project_notify(R, 1);
    return rc;
}

int model_merge_materials(ProjectModel* model, ProjectModel* library, int n, const int* library_indices,
                          int* new_indices)
{
    RefClosure selection{};
    for (int k = 0; k < n; ++k)
        if (library_indices[k] >= 1 && library_indices[k] <= mat_count(library))
            model_closure_push(28, library_indices[k], &selection);
    int rc = model_closure_compute(library, 1, &selection);
    if (rc == 0) rc = model_merge(model, library, nullptr, nullptr, nullptr, &selection, 1, false, true);
    for (int k = 0; k < n; ++k)
        new_indices[k] = library_indices[k] >= 1 ? model_closure_new_index(28, library_indices[k], &selection) : 0;
    model_closure_free(&selection);
    return rc;
}
