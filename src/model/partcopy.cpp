/*
 * Copies a part from another model, or from the same one, into the last part slot of a model.
 * Points go first, because faces and edges are then renumbered by the distance between the two
 * parts' first points and first faces; reference points, properties, caches and triangulation
 * follow. model_part_copy_into runs these steps in order, stops at the first negative code and
 * then deletes the half-built part. What belongs to a part is given by its first and last index in
 * each table, so new elements have to land at the table ends.
 */
#include "model/partcopy.h"

#include <cstring>

#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "core/memheap.h"
#include "core/str.h"
#include "model/bandanalysis.h"
#include "model/change.h"
#include "model/edgephase.h"
#include "model/edgetab.h"
#include "model/facetab.h"
#include "model/geomcache.h"
#include "model/model.h"
#include "model/partcache.h"
#include "model/partdata.h"
#include "model/partdelete.h"
#include "model/pointtab.h"
#include "model/refpoint.h"

namespace {

bool in_parts(ProjectModel* model, int i) { return i >= 1 && i <= model->parts.count; }

// Kinds of the two section parts; with the section flag their copies are face parts.
bool is_section_kind(int kind) { return kind == 11 || kind == 12; }
constexpr int FACE_PART_KIND = 10;

// Grows the caller's per-point array to cover index (model array rule: 8-byte items).
int values_cover(PerPointValues* v, int index)
{
    // A null array counts as capacity 0, whatever the capacity field says.
    if (index <= v->capacity && v->items) return 0;
    void* items = v->items;
    int32_t last = v->items ? v->capacity : 0;
    // The growth works on local variables, so a negative code leaves the caller's struct as it
    // was.
    const int rc = model_array_resize_elem(&items, &last, index, sizeof(double), false);
    if (rc < 0) return rc;
    v->items = static_cast<double*>(items);
    v->capacity = last;
    return 0;
}

// Appends a zero point for each source point and then fills it. The order is kept, so one fixed
// offset leads from old to new point numbers, which model_part_topology_copy relies on.
int points_copy(ProjectModel* model, ProjectModel* other, int j, int with_ids, PerPointValues* values)
{
    const int first = model_part_first_point(other, j), last = model_part_last_point(other, j);
    for (int i = first; i >= 1 && i <= last; ++i) {
        const int p = model_part_point_append(model, 0, 0, 0, 0, 0);
        if (p < 0) return -1;
        model_point_copy_from(model, p, other, i, with_ids, 0);
        if (!values) continue;
        if (values_cover(values, p) < 0) return -1;
        // Both indices address the same array: new point p takes the value held for source index
        // i, or 0 where the array does not reach i. values_cover may have replaced the array, so
        // items is read again here.
        values->items[p] = i <= values->capacity && values->items ? values->items[i] : 0;
    }
    return 0;
}

// Record i of one of the optional arrays, made in this model when other has the array.
template <class T>
T* optional_slot(ProjectModel* model, GrowArr<T>& mine, const GrowArr<T>& theirs, int i,
                 int (*fn)(void**, int32_t*, int))
{
    // Null means either that the source model has no such array or that this model could not
    // provide the record. The callers look up the source record first, so for them it means
    // failure.
    if (!theirs.items) return nullptr;
    if (!mine.items && model_array_resize(mine, model->parts.slots, fn) < 0) return nullptr;
    return model_array_slot(mine, i);
}

// Copies the record byte for byte, which suits only records that own no memory. A missing source
// record is no error and leaves the destination as it is. *rc is written only on failure, so an
// earlier error code survives.
template <class T>
void copy_plain(ProjectModel* model, GrowArr<T>& mine, GrowArr<T>& theirs, int i, int j,
                int (*fn)(void**, int32_t*, int), int* rc)
{
    T* s = model_array_slot(theirs, j);
    if (!s) return;
    T* d = optional_slot(model, mine, theirs, i, fn);
    if (!d) *rc = -8001;
    else if (d != s) std::memcpy(static_cast<void*>(d), s, sizeof(T));
}

// Empties the records that model_part_caches_copy does not carry over, so that nothing worked out
// for the slot's earlier contents remains.
void derived_caches_reset(ProjectModel* model, int part)
{
    PartTable& t = model->parts;
    if (NormalCache* r = model_array_slot(t.normals, part)) model_part_matrix_record_reset(r);
    model_part_intlist_free(model, part);
    model_part_edge_phases_free(model, part);
    model_part_textbuf_free(model, part);
    projfile_part_record_free(model, part);
    ogl2_part_gpu_release(model, part);
    model_part_tri_boxtree_free(model, part);
    model_part_edge_adjacency_free(model, part);
    model_part_thickness_reset(model, part);
    model_part_main_edge_pen_drop(model, part);
}

}  // namespace

int model_part_points_copy(ProjectModel* model, int part, double** array)
{
    const int n = model_part_point_count(model, part);
    if (n <= 0) return -8010;
    // Released only after the count check, so a part without points leaves the caller's array
    // alone. *array is read here and must therefore be initialised by the caller.
    mem_heap_free(*array);
    *array = static_cast<double*>(mem_heap_calloc(size_t(n) + 5, 3 * sizeof(double)));
    if (!*array) return -8001;
    const int first = model_part_first_point(model, part);
    // Entry k starts at double 3 * k and entry 0 stays zero. If the part starts at point 11, its
    // second point is point 12 and fills doubles 6 to 8.
    for (int k = 1; k <= n; ++k) model_point_get(model, 0, first + k - 1, *array + 3 * k);
    return 0;
}

int model_part_refpoints_copy(ProjectModel* model, int part, ProjectModel* other, int j, int keep_ids)
{
    RefPointTable* mine = &model->part_refpoints;
    // The owner table grows only if there are reference points to copy and it ends before this
    // part.
    if (model_refpoint_count_of(other, 4, j) > 0 && mine->owners.last < part)
        if (int rc = model_refpoint_table_reserve(mine, model->parts.slots); rc < 0) return rc;
    return model_refpoint_owner_copy(mine, part, &other->part_refpoints, j, keep_ids);
}

int model_part_props_copy(ProjectModel* model, int part, ProjectModel* other, int j, int section)
{
    if (const TwoPointRecord* s = model_array_slot(other->part_own_coords.records, j))
        if (TwoPointRecord* d = model_array_slot(model->part_own_coords.records, part)) *d = *s;
    partdata_wb_copy(model, part, other, j);
    const int kind = model_part_kind(other, j);
    // With section set, kinds 11 and 12 become 10. Other kinds are kept, and without section all
    // of them are.
    model_part_kind_set(model, part, section && is_section_kind(kind) ? FACE_PART_KIND : kind);
    // Group and world come along; the id stays the one this model gave the slot.
    if (int rc = attr_columns_copy_entity(model, part, 4, 0, other, j, 1); rc < 0) return rc;
    attr_copy_columns(model, part, 4, other, j, section);
    // A part copied as a section part keeps its own unit number.
    attr_part_props_copy(model, part, other, j, model->parts.slots, section, 1, nullptr);
    if (int rc = attrstore_entity_copy(&model->part_store, part, &other->part_store, j); rc < 0) return rc;
    // Sent last, when the columns and the store entry are in place; the early returns above skip
    // it.
    change_part_notify(model, part, 128, 0, 0);
    return 0;
}

// A record that cannot be made does not stop the others from being copied. The failure is
// remembered in rc and returned at the end, and model_part_copy_into then gives up the whole part.
int model_part_caches_copy(ProjectModel* model, int part, ProjectModel* other, int j)
{
    PartTable& t = model->parts;
    PartTable& o = other->parts;
    int rc = 0;
    derived_caches_reset(model, part);
    if (o.box_a.items && model_part_cache_create(model, PART_CACHE_BOX_A) < 0) rc = -8001;
    if (o.box_b.items && model_part_cache_create(model, PART_CACHE_BOX_B) < 0) rc = -8001;
    if (const BoxCache* s = model_array_slot(o.box_a, j))
        if (BoxCache* d = model_array_slot(t.box_a, part)) *d = *s;
    if (const BoxCache* s = model_array_slot(o.box_b, j))
        if (BoxCache* d = model_array_slot(t.box_b, part)) *d = *s;
    copy_plain(model, t.frames, o.frames, part, j, model_array_resize_rec104, &rc);
    copy_plain(model, t.size_analysis, o.size_analysis, part, j, model_array_resize_rec136, &rc);
    copy_plain(model, t.rec_a, o.rec_a, part, j, model_array_resize_rec16b, &rc);
    copy_plain(model, t.links, o.links, part, j, model_array_resize_rec48, &rc);
    if (model_array_slot(o.banding, j)) {
        if (optional_slot(model, t.banding, o.banding, part, model_array_resize_rec208))
            model_part_banding_analysis_copy(model, part, other, j);
        else
            rc = -8001;
    }
    if (const PartRecB* s = model_array_slot(o.rec_b, j)) {
        PartRecB* d = optional_slot(model, t.rec_b, o.rec_b, part, model_array_resize_rec16b);
        if (d && d != s) {
            // Frees the text left in the slot, so that a source without text leaves none here. A
            // text that exists is duplicated, because each record owns its own.
            model_part_rec16b_text_free(model, part);
            d->number = s->number;
            if (s->text && str_set_dup(&d->text, s->text) < 0) rc = -8001;
        } else if (!d) {
            rc = -8001;
        }
    }
    if (model_array_slot(o.textlists, j)) {
        if (!optional_slot(model, t.textlists, o.textlists, part, model_array_resize_rec40) ||
            partdata_textlist_copy(model, part, other, j) < 0)
            rc = -8001;
    }
    return rc;
}

int model_part_topology_copy(ProjectModel* model, ProjectModel* other, int j, int with_ids)
{
    const int b = model->parts.count;
    if (b < 1 || !in_parts(other, j)) return -1;
    // The points must already be appended, since the end of the point table is taken as the part's
    // last point.
    model_part_last_point_set(model, b, model->points.count);
    model_part_first_face_set(model, b, model->faces.count + 1);
    // If this part starts at point 101 and the source part at 11, the delta is 90 and a reference
    // to point 15 becomes 105.
    const int point_delta = model_part_first_point(model, b) - model_part_first_point(other, j);
    const int jf = model_part_first_face(other, j), jl = model_part_last_face(other, j);
    for (int f = jf; f >= 1 && f <= jl; ++f) {
        int face = 0;
        if (model_face_append(model, model_face_vertex_count(other, 0, f), &face) < 0) return -1;
        model_face_vertices_copy_from(model, face, other, f, point_delta);
        if (model_face_attrs_copy_from(model, face, other, f, with_ids) < 0) return -1;
    }
    // If no face was appended, last is one less than first, which reads as an empty range.
    model_part_last_face_set(model, b, model->faces.count);
    // Needs the first face set above. The edge loop uses both deltas, because an edge refers to
    // points as well as faces.
    const int face_delta = model_part_first_face(model, b) - jf;
    model_part_first_edge_set(model, b, model->edges.count + 1);
    const int je = model_part_first_edge(other, j), jle = model_part_last_edge(other, j);
    for (int e = je; e >= 1 && e <= jle; ++e) {
        // The new edge is the last one in the table, so edges.count is its index in the next call.
        if (model_edge_append_empty(model, 0, 0) < 0) return -1;
        model_edge_copy_from(model, model->edges.count, other, e, point_delta, face_delta, with_ids);
    }
    model_part_last_edge_set(model, b, model->edges.count);
    return 0;
}

int model_part_copy_into(ProjectModel* model, int index, ProjectModel* other, int j, int section, int with_ids,
                         PerPointValues* values)
{
    // Only the last slot is accepted: its elements are appended at the table ends, and each of its
    // ranges has to be contiguous.
    if (index != model->parts.count || index < 1 || !in_parts(other, j)) return -1;
    // Has to come before the points are appended, while count + 1 is still the first new index.
    model_part_first_point_set(model, index, model->points.count + 1);
    int rc = points_copy(model, other, j, with_ids, values);
    if (rc >= 0) {
        model_part_last_point_set(model, index, model->points.count);
        rc = model_part_topology_copy(model, other, j, with_ids);
    }
    if (rc >= 0) rc = model_part_refpoints_copy(model, index, other, j, 0);
    if (rc >= 0) rc = model_part_props_copy(model, index, other, j, section);
    if (rc >= 0) rc = model_part_caches_copy(model, index, other, j);
    if (rc >= 0) rc = model_part_triangles_copy(model, index, other, j);
    if (rc >= 0) return index;
    // The ranges end at the table ends, so whatever was appended goes with the part.
    model_part_last_point_set(model, index, model->points.count);
    model_part_last_face_set(model, index, model->faces.count);
    model_part_last_edge_set(model, index, model->edges.count);
    model_parts_range_delete(model, index, index, 1, nullptr);
    return -1;
}

int model_part_copy_from(ProjectModel* model, ProjectModel* other, int j, int register_part, int section,
                         int with_ids, PerPointValues* values)
{
    const int index = model_part_append(model, register_part, 0, 0, 0);
    if (index < 0) return index;
    return model_part_copy_into(model, index, other, j, section, with_ids, values);
}
