// Per-part caches of derived geometry: the main and heaviest edge pens, the box
// tree over all parts and each part's triangle box tree, and the thickness record
// with its per-face areas. Each is built on first use and kept until invalidated.
#pragma once
#include <cstdint>

#include "model/model.h"

struct BoxTreeNode3;
struct ThicknessRecord;
struct TriBoxTree;

int model_part_main_edge_pen_compute(ProjectModel* model, int part);
// Computes and keeps the pen of a part whose cache slot is empty or missing.
int model_part_main_edge_pen_fill_slot(ProjectModel* model, int part);
// The cached main edge pen; loops over all parts read it inline, so a filled cache
// costs no call per part.
inline int model_part_main_edge_pen(ProjectModel* model, int part)
{
    const GrowArr<int32_t>& pens = model->partdata.main_edge_pens;
    if (part >= 1 && part <= model->parts.count && pens.items && part <= pens.last && pens.items[part] != 0)
        return pens.items[part];
    return model_part_main_edge_pen_fill_slot(model, part);
}
void model_parts_main_edge_pen_fill(ProjectModel* model);
// Forgets the part's cached main edge pen (a changed part, a reused slot).
void model_part_main_edge_pen_drop(ProjectModel* model, int part);
int model_parts_pen_usage(ProjectModel* model, int sheet);
// The heaviest-pen cache of the renderer's part entries (the open document only).
int gpu_entry_heaviest_pen_get(ProjectModel* model, int part);
void gpu_entry_heaviest_pen_set(ProjectModel* model, int part, int pen);
void gpu_entries_heaviest_pen_clear(ProjectModel* model);

int model_part_boxtree_get(ProjectModel* model, int* count, const BoxTreeNode3** nodes, const int32_t** index);
int model_part_tri_boxtree_get(ProjectModel* model, int part, int* count, const BoxTreeNode3** nodes,
                               const int32_t** index);
int model_part_boxtree_build(ProjectModel* model);
int model_part_tri_boxtree_build(ProjectModel* model, int part);
void model_part_boxtree_free(ProjectModel* model);
void model_part_tri_boxtree_free(ProjectModel* model, int part);
// Frees the tree of one record and zeroes it.
void model_boxtree_record_free(TriBoxTree* record);
// Frees every part's triangle box tree, then the array of records (no slots left).
void model_part_tri_boxtrees_free(ProjectModel* model);

// Whether the model caches face areas (the thickness records exist).
int model_face_area_cache_on(ProjectModel* model);
int model_part_face_measure_cache(ProjectModel* model, int part, int outer_only);
double model_part_face_measure(ProjectModel* model, int part, int face);
int model_part_thickness_compute(ProjectModel* model, int part, int outer_only);
// The cached thickness, 0 when it is not known.
inline double model_part_thickness_cached(ProjectModel* model, int part)
{
    const GrowArr<ThicknessRecord>& t = model->parts.thickness;
    if (part < 1 || !t.items || part > t.last) return 0;
    return t.items[part].valid ? t.items[part].thickness : 0;
}
void model_part_thickness_invalidate(ProjectModel* model, int part);
void model_part_thickness_reset(ProjectModel* model, int part);
void model_part_thickness_move(ThicknessRecord* to, ThicknessRecord* from);
void model_part_thickness_free_all(ProjectModel* model);
// The main face pair chosen by the last thickness computation (computed when not tried),
// also packed into the result (main face in the low half); part 0: 0.
int64_t geom_part_thickness_faces_get(ProjectModel* model, int part, int* main_face, int* opposite_face);
void model_cache_tree_free();
