/*
 * Computes data derived from a model's parts on demand and keeps it: edge pens, box trees over
 * parts and over triangles, face areas and thickness. A reader looks in the model's slot first,
 * computes on a miss and stores the result, while the drop, reset and free functions empty the
 * slot so that the next read computes again. Changed geometry is not detected here, so old values
 * stay until the slot is emptied. Face areas and thickness share one record, and the areas have to
 * be filled before the thickness.
 */
#include "model/geomcache.h"

#include <cmath>
#include <cstring>

#include "album/albumtables.h"
#include "appearance/layer.h"
#include "appearance/pen.h"
#include "attributes/partprops.h"
#include "core/membuf.h"
#include "core/parfor.h"
#include "core/memheap.h"
#include "geometry/boxtree.h"
#include "geometry/measure.h"
#include "geometry/normcache.h"
#include "geometry/tricache.h"
#include "model/bandentry.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/partdata.h"
#include "model/partmeasure.h"
#include "model/gpuentry.h"

namespace {

// 2 to the power -20, about 0.00000095; a stored face area below it is treated as not yet
// computed.
constexpr double kTol = 1.0 / 1048576.0;

bool in_parts(ProjectModel* model, int part) { return part >= 1 && part <= model->parts.count; }

int32_t* pen_slot(ProjectModel* model, int part, bool create)
{
    if (!in_parts(model, part)) return nullptr;
    GrowArr<int32_t>& pens = model->partdata.main_edge_pens;
    // Parts count from 1, so slots + 1 elements are needed. Sizing by slots rather than by the
    // current count saves a resize for each added part.
    if (create && (!pens.items || pens.last < model->parts.slots))
        if (model_array_resize(pens, model->parts.slots + 1, model_array_resize_i32) < 0) return nullptr;
    return model_array_slot(pens, part);
}

ThicknessRecord* thickness_slot(ProjectModel* model, int part)
{
    return part >= 1 ? model_array_slot(model->parts.thickness, part) : nullptr;
}

// An existing table is left at its size; only a missing one is reserved.
int thickness_table_ensure(ProjectModel* model)
{
    if (model_face_area_cache_on(model)) return 0;
    return model_part_thickness_reserve(model, model->parts.slots) < 0 ? -1 : 0;
}

void box_item(BoxTreeItem3* item, const double* min, const double* max) { geom_boxtree_item3_set(item, min, max); }

// The pen of the part's first edge of the greatest width (0: no edge heavier than 0).
int part_heaviest_pen(ProjectModel* model, int part, const double* widths)
{
    int first = 0, last = -1, pen = 0;
    // The preset range 0, -1 is empty, so the loop does not run if the call leaves it alone.
    model_part_edge_range(model, part, &first, &last);
    double best = 0;
    for (int e = first; e >= 1 && e <= last; ++e) {
        // The pen indexes widths directly and must lie in 0..128. widths[0] is 0, so an edge
        // without a pen cannot win.
        const int p = model_edge_pen(model, part, e);
        // The strict comparison keeps the earliest edge among equal widths.
        if (widths[p] > best) best = widths[p], pen = p;
    }
    return pen;
}

}  // namespace

// The existence of the table is itself the switch: reserving it turns the cache on,
// model_part_thickness_free_all turns it off.
int model_face_area_cache_on(ProjectModel* model) { return model->parts.thickness.items != nullptr; }

// Counts the pens of the part's usable edges and returns the most frequent one. If no edge
// qualifies, the pen of the part's layer stands in.
int model_part_main_edge_pen_compute(ProjectModel* model, int part)
{
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    if (first >= 1 && last >= first) {
        int32_t counts[129] = {};
        const bool no_faces = model_part_has_no_faces(model, part) != 0;
        for (int e = first; e <= last; ++e) {
            if (model_edge_kind(model, part, e) == 0) continue;
            // Edges that border no face are ignored, except in a part without faces, where that
            // rule would discard them all.
            if (!no_faces) {
                int f1 = 0, f2 = 0;
                model_edge_faces(model, part, e, &f1, &f2);
                if (f1 == 0 && f2 == 0) continue;
            }
            int pen = 0, linetype = 0;
            model_edge_pen_linetype(model, part, e, &pen, &linetype);
            // The bound of 128 protects counts, which has 129 elements with element 0 unused.
            if (pen > 0 && linetype > 0 && pen <= 128) counts[pen] += 1;
        }
        int best = 0;
        // Pens are tried in ascending order and must beat the best so far, so a tie goes to the
        // lower number: five edges each with pens 3 and 7 give 3.
        for (int p = 1; p <= 128; ++p)
            if (counts[p] > 0 && (best == 0 || counts[p] > counts[best])) best = p;
        if (best != 0) return best;
    }
    return layer_pen_get(model, attr_part_layer_get(model, part));
}

// A slot value of 0 means not computed. If the slot cannot be had, the pen is still computed and
// returned, just not kept.
int model_part_main_edge_pen_fill_slot(ProjectModel* model, int part)
{
    int32_t* slot = pen_slot(model, part, true);
    if (slot && *slot != 0) return *slot;
    const int pen = model_part_main_edge_pen_compute(model, part);
    if (slot) *slot = pen;
    return pen;
}

void model_parts_main_edge_pen_fill(ProjectModel* model)
{
    const int parts = model->parts.count;
    // The array must reach its full size before the parallel loop, because the workers hold its
    // raw pointer and a resize would move it.
    if (parts < 1 || !pen_slot(model, parts, true)) return;
    // The parts read the model only and each writes its own slot: all cores share them.
    int32_t* pens = model->partdata.main_edge_pens.items;
    par_for(1, parts, 512, [model, pens](int begin, int end) {
        for (int i = begin; i <= end; ++i)
            if (pens[i] == 0) pens[i] = model_part_main_edge_pen_compute(model, i);
    });
}

void model_part_main_edge_pen_drop(ProjectModel* model, int part)
{
    if (int32_t* slot = model_array_slot(model->partdata.main_edge_pens, part)) *slot = 0;
}

int gpu_entry_heaviest_pen_get(ProjectModel* model, int part) { return int(ogl2_part_pen_cache_get(model, part)); }
void gpu_entry_heaviest_pen_set(ProjectModel* model, int part, int pen) { ogl2_part_pen_cache_set(model, part, uint32_t(pen)); }
void gpu_entries_heaviest_pen_clear(ProjectModel* model) { ogl2_parts_pen_cache_clear(model); }

// Returns the widest of the parts' heaviest pens, measured with the sheet's widths, or with the
// model's own when sheet is 0.
int model_parts_pen_usage(ProjectModel* model, int sheet)
{
    // The kept pens were chosen by the widths of one sheet, so another sheet makes them invalid.
    if (sheet != model_pen_usage_sheet(model)) {
        gpu_entries_heaviest_pen_clear(model);
        model_pen_usage_sheet_set(model, sheet);
    }
    // An edge's pen is one of 1..128: their widths are read once, not per edge.
    double widths[129] = {};
    for (int p = 1; p <= 128; ++p) widths[p] = sheet != 0 ? sheet_pen_width(model, sheet, p) : pen_width_get(model, p);
    auto width = [&](int pen) {
        if (pen >= 1 && pen <= 128) return widths[pen];
        return sheet != 0 ? sheet_pen_width(model, sheet, pen) : pen_width_get(model, pen);
    };
    const int parts = model->parts.count;
    // The renderer's entries keep each part's heaviest pen; the empty ones are filled on
    // all cores, each part writing its own entry. A model without entries (not the
    // document) keeps none and computes each part below.
    if (model_part_gpu_entry_find(model, 1))
        par_for(1, parts, 512, [model, &widths](int begin, int end) {
            for (int i = begin; i <= end; ++i)
                if (gpu_entry_heaviest_pen_get(model, i) == 0)
                    gpu_entry_heaviest_pen_set(model, i, part_heaviest_pen(model, i, widths));
        });
    int result = 0;
    // Only a width above 1 can win: if the parts use widths 0.5 and 1.0, result stays 0 and pen 1
    // is returned.
    float maximum = 1.0f;
    for (int i = 1; i <= parts; ++i) {
        int pen = gpu_entry_heaviest_pen_get(model, i);
        // 0 stands both for an empty entry and for a part with no edge heavier than 0, so such a
        // part is computed again here.
        if (pen == 0) pen = part_heaviest_pen(model, i, widths);
        if (pen == 0) continue;
        const double w = width(pen);
        if (w > maximum) {
            result = pen;
            maximum = float(w);
        }
    }
    return result != 0 ? result : 1;
}

// The null node pointer is what makes model_part_boxtree_get build a new tree.
void model_part_boxtree_free(ProjectModel* model)
{
    PartDataTables& d = model->partdata;
    mem_heap_free(d.parts_tree_nodes);
    mem_heap_free(d.parts_tree_index);
    d.parts_tree_nodes = nullptr;
    d.parts_tree_index = nullptr;
    d.parts_tree_node_count = 0;
}

// Builds one tree over the boxes of the parts. An empty model returns 0 without a tree; a model in
// which no part yields a box returns -1.
int model_part_boxtree_build(ProjectModel* model)
{
    model_part_boxtree_free(model);
    const int n = model->parts.count;
    if (n < 1) return 0;
    // The arrays are used from element 1, hence the extra element.
    auto* nodes = static_cast<BoxTreeNode3*>(mem_heap_calloc(size_t(n) + 1, sizeof(BoxTreeNode3)));
    auto* index = static_cast<int32_t*>(mem_heap_calloc(size_t(n) + 1, sizeof(int32_t)));
    MemBuffer<BoxTreeItem3> items(n + 1);
    int rc = -1;
    if (nodes && index && items.p) {
        int count = 0;
        for (int i = 1; i <= n; ++i) {
            double lo[3], hi[3];
            // A part without a box is skipped, so item numbers and part numbers can differ. If
            // part 2 of 3 has none, index holds 1 and 3.
            if (model_part_box_full(model, i, &lo[0], &hi[0], &lo[1], &hi[1], &lo[2], &hi[2]) < 0) continue;
            ++count;
            box_item(&items.p[count], lo, hi);
            index[count] = i;
        }
        if (count > 0) {
            int32_t next = 0, depth = 0;
            rc = geom_boxtree_build_parts(nodes, &next, &depth, count, items.p, index, 1000.0, 0, 1);
            if (rc == 0) {
                // The model owns both arrays from here on; on the other paths they are freed
                // below.
                model->partdata.parts_tree_nodes = nodes;
                model->partdata.parts_tree_index = index;
                model->partdata.parts_tree_node_count = next;
                return 0;
            }
        }
    }
    mem_heap_free(nodes);
    mem_heap_free(index);
    return rc < 0 ? rc : -1;
}

// A result of 0 does not promise a tree: for an empty model it comes with a count of 0 and null
// pointers.
int model_part_boxtree_get(ProjectModel* model, int* count, const BoxTreeNode3** nodes, const int32_t** index)
{
    int rc = 0;
    if (!model->partdata.parts_tree_nodes) rc = model_part_boxtree_build(model);
    const PartDataTables& d = model->partdata;
    const bool ok = rc >= 0 && d.parts_tree_nodes;
    *count = ok ? d.parts_tree_node_count : 0;
    *nodes = ok ? d.parts_tree_nodes : nullptr;
    *index = ok ? d.parts_tree_index : nullptr;
    return rc;
}

void model_boxtree_record_free(TriBoxTree* record)
{
    mem_heap_free(record->nodes);
    mem_heap_free(record->index);
    // Zeroing also clears built, so the next request builds the tree again.
    std::memset(record, 0, sizeof *record);
}

void model_part_tri_boxtree_free(ProjectModel* model, int part)
{
    if (TriBoxTree* r = model_array_slot(model->parts.tri_boxtrees, part)) model_boxtree_record_free(r);
}

void model_part_tri_boxtrees_free(ProjectModel* model)
{
    GrowArr<TriBoxTree>& t = model->parts.tri_boxtrees;
    // The records own their arrays, which must go before the table holding the pointers is
    // emptied. Element 0 is included.
    for (int i = 0; t.items && i <= t.last; ++i) model_boxtree_record_free(&t.items[i]);
    model_array_resize(t, 0, model_array_resize_rec24b);
}

// Replaces the part's tree with one over its current triangles. The old tree is released first, so
// a failure leaves the part without one.
int model_part_tri_boxtree_build(ProjectModel* model, int part)
{
    if (!in_parts(model, part)) return -1;
    if (model_part_cache_create(model, PART_CACHE_TRI_BOXTREES) < 0) return -1;
    model_part_tri_boxtree_free(model, part);
    TriBoxTree* r = model_array_slot(model->parts.tri_boxtrees, part);
    if (!r) return -1;
    if (int rc = geom_part_triangulate(model, part); rc < 0) return rc;
    int count = 0;
    const int32_t(*tris)[3] = nullptr;
    geom_part_triangles_get(model, part, &count, &tris);
    if (count <= 0 || !tris) {
        // Built without nodes records that the part has no triangles; later requests then skip the
        // triangulation, and the getter answers -2.
        r->built = 1;
        return 0;
    }
    auto* nodes = static_cast<BoxTreeNode3*>(mem_heap_calloc(size_t(count) + 1, sizeof(BoxTreeNode3)));
    auto* index = static_cast<int32_t*>(mem_heap_calloc(size_t(count) + 1, sizeof(int32_t)));
    MemBuffer<BoxTreeItem3> items(count + 1);
    if (!nodes || !index || !items.p) {
        mem_heap_free(nodes);
        mem_heap_free(index);
        return -1;
    }
    for (int t = 1; t <= count; ++t) {
        // The inverted infinite box makes the first corner set both limits.
        double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
        for (int c = 0; c < 3; ++c) {
            double p[3];
            // Triangle corners are numbered within the part, as the point reader takes them.
            model_point_coords(model, part, tris[t][c], &p[0], &p[1], &p[2]);
            for (int a = 0; a < 3; ++a) lo[a] = std::fmin(lo[a], p[a]), hi[a] = std::fmax(hi[a], p[a]);
        }
        box_item(&items.p[t], lo, hi);
        index[t] = t;
    }
    int32_t next = 0, depth = 0;
    const int rc = geom_boxtree_build_parts(nodes, &next, &depth, count, items.p, index, 10.0, 0, 1);
    if (rc < 0) {
        mem_heap_free(nodes);
        mem_heap_free(index);
        return rc;
    }
    // The slot is looked up again, so that no pointer is carried across the calls above, which
    // work on the model.
    r = model_array_slot(model->parts.tri_boxtrees, part);
    r->built = 1;
    r->node_count = next;
    r->nodes = nodes;
    r->index = index;
    return 0;
}

// Returns -1 for a part outside the model, -2 for a part without triangles, a negative build
// error, or 0 with the tree. The arrays still belong to the model.
int model_part_tri_boxtree_get(ProjectModel* model, int part, int* count, const BoxTreeNode3** nodes,
                               const int32_t** index)
{
    *count = 0;
    *nodes = nullptr;
    *index = nullptr;
    const TriBoxTree* r = model_array_slot(model->parts.tri_boxtrees, part);
    if (!in_parts(model, part)) return -1;
    if (!r || !r->built) {
        if (int rc = model_part_tri_boxtree_build(model, part); rc < 0) return rc;
        r = model_array_slot(model->parts.tri_boxtrees, part);
    }
    if (!r->nodes) return -2;
    *count = r->node_count;
    *nodes = r->nodes;
    *index = r->index;
    return 0;
}

// Fills the areas of the part's faces once. The record does not note outer_only, so the areas keep
// the choice of the call that filled them until they are invalidated.
int model_part_face_measure_cache(ProjectModel* model, int part, int outer_only)
{
    if (part <= 0) return 0;
    if (thickness_table_ensure(model) < 0) return -1;
    ThicknessRecord* r = thickness_slot(model, part);
    const int faces = model_part_face_count(model, part);
    if (!r || faces <= 0 || r->areas_valid) return 0;
    // Resets the whole record, thickness and face pair included, and frees areas left behind by an
    // invalidation.
    model_part_thickness_reset(model, part);
    auto* areas = static_cast<double*>(mem_heap_calloc(size_t(faces) + 2, sizeof(double)));
    if (!areas) return -1;
    geom_face_normals_build(model, part);
    const int first = model_part_first_face(model, part);
    // Areas are stored by position within the part: faces 11..14 go to elements 1..4.
    for (int k = 1; k <= faces; ++k) areas[k] = model_face_area(model, part, first + k - 1, outer_only);
    r = thickness_slot(model, part);
    r->face_areas = areas;
    r->areas_valid = 1;
    return 0;
}

double model_part_face_measure(ProjectModel* model, int part, int face)
{
    if (part <= 0 || face <= 0 || model_part_face_count(model, part) <= 0) return 0;
    ThicknessRecord* r = thickness_slot(model, part);
    if (!r || !r->areas_valid) {
        // If the cache cannot be filled, the area is computed directly and not kept.
        if (model_part_face_measure_cache(model, part, 0) < 0) return model_face_area(model, part, face, 0);
        r = thickness_slot(model, part);
    }
    const int first = model_part_first_face(model, part), last = model_part_last_face(model, part);
    if (!r || face < first || face > last || !r->face_areas) return 0;
    // A reference, so that a recomputed area is written back. A face whose area really is near 0
    // is measured again on each call.
    double& a = r->face_areas[face - first + 1];
    if (std::fabs(a) < kTol) a = model_face_area(model, part, face, 0);
    return a;
}

int model_part_thickness_compute(ProjectModel* model, int part, int outer_only)
{
    if (part <= 0) return 0;
    if (thickness_table_ensure(model) < 0) return -1;
    // Has to come before the thickness fields are set, because filling the areas resets the
    // record.
    model_part_face_measure_cache(model, part, outer_only);
    ThicknessRecord* r = thickness_slot(model, part);
    if (!r) return 0;
    // Only a successful result is reused; after a failed attempt a direct call tries again.
    if (r->valid && r->tried) return 0;
    int main_face = 0, opposite = 0;
    model_part_thickness_pick(model, part, &main_face, &opposite, outer_only);
    r = thickness_slot(model, part);
    r->main_face = main_face;
    r->opposite_face = opposite;
    // Set before the early return, so that geom_part_thickness_faces_get does not repeat the
    // search for a part without a face pair.
    r->tried = 1;
    r->thickness = 0;
    if (main_face == 0 || opposite == 0) return 0;
    int first = 0, n = 0;
    model_face_vertex_span(model, part, opposite, &first, &n);
    int32_t v = 0;
    // The sign of a listed vertex is dropped before use: -12 means point 12. One vertex of the
    // opposite face is enough to measure the distance to the main face.
    if (n > 0) model_face_vertex_list_read(model, first, 1, &v);
    r->thickness = std::fabs(geom_point_face_distance(model, v < 0 ? -v : v, main_face, nullptr));
    r->valid = 1;
    if (partdata_is_plain(model, part)) {
        attr_part_cam_depth_set(model, part, r->thickness, 0);
        attr_part_sheet_thickness_set(model, part, r->thickness, 0);
    }
    return 0;
}

// Clears the flags only. The area array stays allocated until the next fill or reset frees it.
void model_part_thickness_invalidate(ProjectModel* model, int part)
{
    if (ThicknessRecord* r = thickness_slot(model, part)) r->areas_valid = r->valid = r->tried = 0;
}

void model_part_thickness_reset(ProjectModel* model, int part)
{
    if (ThicknessRecord* r = model_array_slot(model->parts.thickness, part)) {
        mem_heap_free(r->face_areas);
        std::memset(r, 0, sizeof *r);
    }
}

// Hands the area array over to the target, so the source must let go of it. The face pair is not
// carried along; clearing tried makes the next request determine it again.
void model_part_thickness_move(ThicknessRecord* to, ThicknessRecord* from)
{
    mem_heap_free(to->face_areas);
    to->areas_valid = from->areas_valid;
    to->face_areas = from->face_areas;
    to->valid = from->valid;
    to->thickness = from->thickness;
    to->tried = 0;
    from->tried = 0;
    from->areas_valid = 0;
    from->face_areas = nullptr;
    from->valid = 0;
}

void model_part_thickness_free_all(ProjectModel* model)
{
    GrowArr<ThicknessRecord>& t = model->parts.thickness;
    // Runs down to element 0 and frees the area arrays while the table still holds their pointers.
    for (int i = t.last; t.items && i >= 0; --i) model_part_thickness_reset(model, i);
    model_array_resize(t, 0, model_array_resize_rec40);
    t = {};
}

// Returns the pair through the pointers and also packed, main face in the low 32 bits and opposite
// face in the high ones: faces 3 and 5 give 5 * 4294967296 + 3 = 21474836483.
int64_t geom_part_thickness_faces_get(ProjectModel* model, int part, int* main_face, int* opposite_face)
{
    *main_face = *opposite_face = 0;
    if (part <= 0) return 0;
    const ThicknessRecord* r = thickness_slot(model, part);
    if (!r || !r->tried) {
        model_part_thickness_compute(model, part, 0);
        r = thickness_slot(model, part);
    }
    if (!r) return 0;
    *main_face = r->main_face;
    *opposite_face = r->opposite_face;
    // The casts through uint32_t keep a negative main face from spreading its sign into the upper
    // half.
    return int64_t(uint32_t(r->main_face)) | int64_t(uint64_t(uint32_t(r->opposite_face)) << 32);
}

// Nothing inserts into the global cache tree: there is nothing to destroy.
void model_cache_tree_free() {}
