/*
 * Turns the references that older project files store for dimensions into DimRef records and
 * writes them into the dimension table. One converter maps each stored type to a kind, an id and
 * the id of the owning part; the pair, point and edge functions feed it and store the results in
 * consecutive reference slots. References hold ids rather than table numbers, so converting can
 * give an id to a target that has none yet and thereby change the model. The last function works
 * on a reference already in the table and moves it to another point.
 */
#include "annotation/dimref.h"

#include "attributes/attrcol.h"
#include "model/edgetab.h"
#include "model/model.h"
#include "model/pointtab.h"
#include "model/rangeshift.h"
#include "model/refpoint.h"
#include "model/parttab.h"

// Ranges are tested before any lookup, and what a failed test leaves depends on the type: a bad
// point gives an all-zero reference, while a bad part or dimension keeps its kind with id 0.
DimRef dim_ref_from_stored(ProjectModel* model, const DimStoredRef* s)
{
    DimRef r{};
    const int parts = model_part_count(model);
    switch (s->type) {
    case 1: {
        const int points = model_point_count(model);
        if (s->point <= 0 || s->point > points) break;
        r.kind = 1;
        r.id = model_point_id_ensure(model, 0, s->point);
        // A part named in the stored reference wins; only 0 makes the model look up the part that
        // holds the point.
        const int owner = s->part != 0 ? s->part : model_part_of_point(model, s->point, 0);
        r.owner_id = owner >= 1 && owner <= parts ? attr_part_pid_get(model, owner) : 0;
        break;
    }
    case 2: {
        r.kind = 16;
        if (s->part < 1 || s->part > parts) break;
        r.id = model_part_refpoint_id(model, s->part, s->refpoint);
        // A reference point that exists but has no id gets the next one here, so last_id 41 yields
        // 42. It must be written back to the part, or the new reference would name an id no point
        // carries.
        if (r.id == 0 && s->refpoint >= 1 && s->refpoint <= model_refpoint_count_of(model, 4, s->part)) {
            r.id = ++model->part_refpoints.last_id;
            model_part_refpoint_id_set(model, s->part, s->refpoint, r.id);
        }
        r.owner_id = attr_part_pid_get(model, s->part);
        break;
    }
    case 3:
        r.kind = 7;
        r.id = s->dim >= 1 && s->dim <= dim_count_get(model) ? dim_id_ensure(model, s->dim, 0) : 0;
        break;
    default: break;
    }
    return r;
}

int dim_stored_ref_valid(ProjectModel* model, const DimStoredRef* s)
{
    if (s->type != 2) return 1;
    return s->refpoint <= model_refpoint_count_of(model, 4, s->part);
}

void dim_refs_pair_from_stored(ProjectModel* model, int dim, int sheet, int first, const DimStoredRef* a,
                               const DimStoredRef* b)
{
    const DimRef ra = dim_ref_from_stored(model, a);
    const DimRef rb = dim_ref_from_stored(model, b);
    dim_ref_set(model, dim, first, &ra, sheet);
    dim_ref_set(model, dim, first + 1, &rb, sheet);
}

void dim_refs01_from_stored(ProjectModel* model, int dim, int sheet, const DimStoredRef* a, const DimStoredRef* b)
{
    dim_refs_pair_from_stored(model, dim, sheet, 0, a, b);
}

void dim_refs23_from_stored(ProjectModel* model, int dim, int sheet, const DimStoredRef* a, const DimStoredRef* b)
{
    dim_refs_pair_from_stored(model, dim, sheet, 2, a, b);
}

void dim_refs45_from_stored(ProjectModel* model, int dim, int sheet, const DimStoredRef* a, const DimStoredRef* b)
{
    dim_refs_pair_from_stored(model, dim, sheet, 4, a, b);
}

void dim_refs012_from_points(ProjectModel* model, int dim, int sheet, const int32_t* points)
{
    for (int j = 0; j < 3; ++j) {
        const DimStoredRef s{1, points[j], 0, 0, 0};
        const DimRef r = dim_ref_from_stored(model, &s);
        dim_ref_set(model, dim, j, &r, sheet);
    }
}

// Slot 2 * k + e puts the second end of the second edge (k = 1, e = 1) in slot 3. An edge number
// out of range leaves both its points 0, so its two slots are overwritten with empty references.
void dim_refs0123_from_edges(ProjectModel* model, int dim, int sheet, int edge1, int edge2)
{
    const int edges[2] = {edge1, edge2};
    const int count = model_edge_count(model);
    for (int k = 0; k < 2; ++k) {
        int p[2] = {0, 0};
        if (edges[k] >= 1 && edges[k] <= count) model_edge_points(model, 0, edges[k], &p[0], &p[1]);
        for (int e = 0; e < 2; ++e) {
            const DimStoredRef s{1, p[e], 0, 0, 0};
            const DimRef r = dim_ref_from_stored(model, &s);
            dim_ref_set(model, dim, 2 * k + e, &r, sheet);
        }
    }
}

int dim_ref_section_point_resolve(ProjectModel* model, int dim, int j, int sheet, int c)
{
    DimRef* r = dim_ref_of(model, dim, j, sheet);
    if (!r) return -1;
    const int parts = model_part_count(model);
    const int owner = r->owner_id ? attr_part_index_of_pid(model, r->owner_id) : 0;
    // With a known owner the range shrinks to that one part; otherwise it runs over 1..parts.
    const int from = owner ? owner : 1, to = owner ? owner : parts;
    if (parts < 1) return -1;
    for (int p = from; p <= to; ++p) {
        const int a = model_part_first_point(model, p), b = model_part_last_point(model, p);
        for (int i = a; i >= 1 && i <= b; ++i)
            if (model_point_link_kind(model, 0, i, 0) == 1 && model_point_link_id(model, 0, i, 0) == c) {
                r->id = model_point_id_ensure(model, 0, i);
                if (!owner) r->owner_id = attr_part_pid_get(model, p);
                return 0;
            }
    }
    // Reached only when no point links to c.
    for (int p = from; p <= to; ++p) {
        const int a = model_part_first_point(model, p), b = model_part_last_point(model, p);
        for (int i = a; i >= 1 && i <= b; ++i)
            if (model_point_id(model, 0, i) == c) {
                r->id = c;
                if (!owner) r->owner_id = attr_part_pid_get(model, p);
            }
    }
    return -1;
}
