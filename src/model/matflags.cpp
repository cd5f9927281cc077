/*
 * Decides which material a part's faces are drawn with. A record is filled once per part with the
 * part material, its two side materials, the part's axes and the overrides that banded edges put
 * on narrow faces; the resolver then answers for single faces from that record. The resolver
 * relies on the flags, the axes and the sorted override list prepared earlier, so the record must
 * be filled first. It owns the override list and has to be released when done.
 */
#include "model/matflags.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "model/options.h"
#include "appearance/mat.h"
#include "attributes/partprops.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/normcache.h"
#include "geometry/partaxes.h"
#include "model/bandstrip.h"
#include "model/fileref.h"
#include "model/geomcache.h"
#include "model/model.h"

namespace {

// Ids of 0 or less mean no material and give index 0, which the callers test for.
int material_index(ProjectModel* model, int id) { return id > 0 ? mat_find_by_id(model, id) : 0; }

double dot(const Point3& a, const double* n) { return a.x * n[0] + a.y * n[1] + a.z * n[2]; }

}  // namespace

int model_material_has_texture(ProjectModel* model, int material)
{
    if (material == 0) return 0;
    // An asset id counts only if it still resolves to a file reference; a dangling id is treated
    // as no texture.
    for (int id : {mat_texture_asset_get(model, material), mat_bumpmap_asset_get(model, material)})
        if (id != 0 && fileref_index_from_id(model, id) != 0) return 1;
    return 0;
}

void model_material_flags_free(MaterialFlags* record)
{
    mem_heap_free(record->overrides);
    // Zeroing also drops the freed pointer and its count, so the record can be filled again.
    std::memset(record, 0, sizeof *record);
}

int model_part_material_flags(ProjectModel* model, int part, MaterialFlags* record, int mode)
{
    // Overwrites the record without freeing anything, so a record that still owns overrides must
    // be released before it is passed in again.
    std::memset(record, 0, sizeof *record);
    record->part = part;
    const int m = material_index(model, attr_part_material_id_get(model, part));
    // With quick texture alignment on, part and side materials stay 0, and only face materials and
    // banding overrides can still take effect.
    if (m != 0 && !opt_quick_texture_align_get(model)) {
        record->material = m;
        if (model_material_has_texture(model, m)) record->flags |= MATFLAG_TEXTURE;
        record->side_a = material_index(model, mat_link_a_get(model, m));
        record->side_b = material_index(model, mat_link_b_get(model, m));
        if (record->side_a) record->flags |= MATFLAG_SIDE_A;
        if (record->side_b) record->flags |= MATFLAG_SIDE_B;
        if (model_material_has_texture(model, record->side_a) || model_material_has_texture(model, record->side_b))
            record->flags |= MATFLAG_TEXTURE;
    }
    // Mode 1 skips the face scan here and the banding overrides below, leaving just the part and
    // side materials.
    if (mode != 1) {
        for (int f = model_part_first_face(model, part); f >= 1 && f <= model_part_last_face(model, part); ++f) {
            const int own = material_index(model, model_face_material_id(model, f));
            if (own == 0) continue;
            record->flags |= MATFLAG_FACE_OWN;
            if (model_material_has_texture(model, own)) record->flags |= MATFLAG_TEXTURE;
        }
    }
    int rc = 0;
    // The axes serve only to tell the sides apart, so without a side material they stay zero.
    if (record->flags & (MATFLAG_SIDE_A | MATFLAG_SIDE_B)) {
        rc = geom_face_normals_build(model, part);
        if (rc < 0) return rc;
        const PartFrame* f = geom_part_axes_get(model, part);
        const auto from_origin = [&](const Point3& e) {
            return Point3{e.x - f->origin.x, e.y - f->origin.y, e.z - f->origin.z};
        };
        record->axis_u = from_origin(f->first_end);
        record->axis_v = from_origin(f->second_end);
        record->axis_w = from_origin(f->third_end);
        Point3& u = record->axis_u;
        Point3& v = record->axis_v;
        Point3& w = record->axis_w;
        // A third axis of almost no length is replaced by the cross product of the other two: u
        // (2,0,0) and v (0,3,0) give w (0,0,6), normalised below to (0,0,1). This must precede the
        // normalising, which needs a usable length.
        if (std::sqrt(w.x * w.x + w.y * w.y + w.z * w.z) < math_tolerance)
            w = Point3{u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x};
        math_normalize_point(&v);
        math_normalize_point(&w);
        math_normalize_point(&u);
    }
    if (mode != 1) model_part_material_overrides(model, part, record);
    return rc;
}

// Finds the narrow face beside each banded edge and records the strip's material for it. Returns
// 1, with the record untouched, when there is nothing to band or the geometry cannot be prepared.
int model_part_material_overrides(ProjectModel* model, int part, MaterialFlags* record)
{
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    if (first < 1 || last < first) return 1;
    int banded = 0;
    // The number of banded edges is an upper bound for the pairs, as each edge adds at most one.
    for (int e = first; e <= last; ++e) banded += banding_edge_has_material(model, e) ? 1 : 0;
    if (banded == 0) return 1;
    if (model_part_thickness_compute(model, part, 0) < 0 || geom_face_normals_build(model, part) < 0) return 1;
    auto* pairs = static_cast<MaterialOverride*>(mem_heap_calloc(size_t(banded), sizeof(MaterialOverride)));
    if (!pairs) return -8001;
    int main_face = 0, opposite = 0;
    geom_part_thickness_faces_get(model, part, &main_face, &opposite);
    int n = 0;
    if (main_face != 0 || opposite != 0) {
        for (int e = first; e <= last && n < banded; ++e) {
            if (!banding_edge_has_material(model, e)) continue;
            int f1 = 0, f2 = 0;
            model_edge_faces(model, part, e, &f1, &f2);
            if (f1 == 0 || f2 == 0) continue;
            int narrow = 0;
            // The narrow face is the one across the edge from a thickness face. With main face 3
            // and opposite 4, an edge between 3 and 8 gives 8; an edge between 8 and 9 touches
            // neither and is skipped.
            if (f1 == main_face || f1 == opposite) narrow = f2;
            else if (f2 == main_face || f2 == opposite) narrow = f1;
            else continue;
            const int index = material_index(model, banding_edge_strip_material(model, e));
            if (index != 0) pairs[n++] = MaterialOverride{narrow, index};
        }
    }
    // By face; of pairs on one face the first is kept (all carry a material here).
    std::stable_sort(pairs, pairs + n, [](const MaterialOverride& a, const MaterialOverride& b) { return a.face < b.face; });
    // Compacts in place. The stable sort kept edge order within a face, so the lowest edge wins:
    // faces 7, 7, 9 become 7, 9 and kept is 2.
    int kept = 0;
    for (int k = 0; k < n; ++k)
        if (kept == 0 || pairs[kept - 1].face != pairs[k].face) pairs[kept++] = pairs[k];
    if (const int face = main_face != 0 ? main_face : opposite; face != 0) {
        double nrm[3] = {0, 0, 1};
        geom_face_normal_get(model, part, face, &nrm[0], &nrm[1], &nrm[2]);
        record->main_normal = Point3{nrm[0], nrm[1], nrm[2]};
    }
    // Any earlier list is released before the record takes over the new array; if no pair was
    // kept, the array is freed here instead.
    mem_heap_free(record->overrides);
    record->overrides = nullptr;
    record->override_count = 0;
    if (kept > 0) {
        record->flags |= MATFLAG_OVERRIDES;
        record->overrides = pairs;
        record->override_count = kept;
    } else {
        mem_heap_free(pairs);
    }
    return 0;
}

// Tries the sources in falling priority: own material, banding override, side material, part
// material. The first that yields one wins.
int model_face_material_resolve(ProjectModel* model, int face, int* kind_out, const MaterialFlags* r)
{
    if (r->flags & MATFLAG_FACE_OWN) {
        // The flag only says that some face of the part has its own material, so this face is
        // looked up and may fall through.
        if (const int own = material_index(model, model_face_material_id(model, face)); own != 0) {
            *kind_out = 1;
            return own;
        }
    }
    if ((r->flags & MATFLAG_OVERRIDES) && r->overrides) {
        const MaterialOverride* end = r->overrides + r->override_count;
        // The binary search depends on the list being sorted by face with no duplicates.
        const MaterialOverride* it = std::lower_bound(static_cast<const MaterialOverride*>(r->overrides), end, face,
                                                      [](const MaterialOverride& o, int f) { return o.face < f; });
        if (it != end && it->face == face && it->material != 0) {
            *kind_out = 16;
            return it->material;
        }
    }
    // Has to come before the direction test, since the axes are not filled without a side
    // material.
    if (!(r->flags & (MATFLAG_SIDE_A | MATFLAG_SIDE_B))) {
        *kind_out = 0;
        return r->material;
    }
    double n[3] = {0, 0, 1};
    geom_face_normal_get(model, r->part, face, &n[0], &n[1], &n[2]);
    const double w = dot(r->axis_w, n);
    // Squaring ignores which way the normal points along w. For a unit normal, a component of 0.6
    // gives 0.36 and selects a side, while 0.8 gives 0.64 and keeps the part material.
    if (w * w < 0.5087262032186418) {
        // The tolerance settles near ties in favour of u, so a normal equally far along u and v
        // takes side b.
        if (std::fabs(dot(r->axis_u, n)) + math_tolerance > std::fabs(dot(r->axis_v, n))) {
            *kind_out = 4;
            // The reason stays 4 even when side b is absent and the material comes from side a or
            // the part.
            return r->side_b ? r->side_b : r->side_a ? r->side_a : r->material;
        }
        *kind_out = 2;
        return r->side_a ? r->side_a : r->material;
    }
    *kind_out = 0;
    return r->material;
}
