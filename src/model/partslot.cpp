#include "model/partslot.h"

#include <cstring>

#include "attributes/attrcol.h"
#include "attributes/attrstore.h"
#include "attributes/partprops.h"
#include "model/bandanalysis.h"
#include "model/edgephase.h"
#include "model/geomcache.h"
#include "model/header.h"
#include "model/model.h"
#include "model/partcache.h"
#include "model/partdata.h"
#include "model/refpoint.h"

namespace {

bool in_slots(ProjectModel* model, int i) { return i >= 1 && i <= model->parts.slots; }

// Records without owned buffers: the destination takes the bytes, the source is zeroed.
template <class T>
void move_plain(GrowArr<T>& arr, int to, int from)
{
    T* d = model_array_slot(arr, to);
    T* s = model_array_slot(arr, from);
    if (!d || !s) return;
    std::memcpy(static_cast<void*>(d), s, sizeof(T));
    std::memset(static_cast<void*>(s), 0, sizeof(T));
}

void refpoints_move(RefPointTable* r, int to, int from)
{
    if (!r->owners.items || from > r->owners.last || to > r->owners.last) return;
    model_refpoint_owner_free(to, r);
    model_refpoint_owner_move(to, from, r);
}

void rec_b_free(ProjectModel* model, int i) { model_part_rec16b_text_free(model, i); }

// Owned records of the caches: each has its own move.
void caches_move(ProjectModel* model, int to, int from)
{
    PartTable& t = model->parts;
    if (TriangleCache* d = model_array_slot(t.triangulation, to))
        if (TriangleCache* s = model_array_slot(t.triangulation, from)) model_part_tri_record_move(d, s);
    if (NormalCache* d = model_array_slot(t.normals, to))
        if (NormalCache* s = model_array_slot(t.normals, from)) model_part_normals_move(d, s);
    // The boxes stay valid for the source as well: they are copied.
    if (BoxCache* d = model_array_slot(t.box_a, to))
        if (BoxCache* s = model_array_slot(t.box_a, from)) *d = *s;
    if (BoxCache* d = model_array_slot(t.box_b, to))
        if (BoxCache* s = model_array_slot(t.box_b, from)) *d = *s;
    if (FaceRectCache* d = model_array_slot(t.face_rects, to))
        if (FaceRectCache* s = model_array_slot(t.face_rects, from)) model_part_face_rects_move(d, s);
    if (EdgePhases* d = model_array_slot(t.phases, to))
        if (EdgePhases* s = model_array_slot(t.phases, from)) edge_phases_move(d, s);
    if (PartTextBuf* d = model_array_slot(t.textbufs, to))
        if (PartTextBuf* s = model_array_slot(t.textbufs, from)) model_part_textbuf_move(d, s);
    if (PartAuxRecord* d = model_array_slot(t.aux, to))
        if (PartAuxRecord* s = model_array_slot(t.aux, from)) projfile_part_record_move(d, s);
    if (PartGpuEntry* d = ogl2_part_gpu_entry_get(model, to))
        if (PartGpuEntry* s = ogl2_part_gpu_entry_get(model, from)) ogl2_part_gpu_entry_move(d, s);
    move_plain(t.tri_boxtrees, to, from);
    move_plain(t.adjacency, to, from);
    if (ThicknessRecord* d = model_array_slot(t.thickness, to))
        if (ThicknessRecord* s = model_array_slot(t.thickness, from)) model_part_thickness_move(d, s);
    move_plain(t.banding, to, from);
    move_plain(t.size_analysis, to, from);
    move_plain(t.frames, to, from);
    move_plain(t.rec_a, to, from);
    move_plain(t.links, to, from);
    move_plain(t.rec_b, to, from);
    move_plain(t.textlists, to, from);
    partdata_wb_move(model, to, from);
    // A part's link record belongs to its slot: the part takes it along.
    model_nurss_record_move(model, to, from);
}

}  // namespace

void model_part_clear(ProjectModel* model, int i)
{
    if (!in_slots(model, i)) return;
    PartTable& t = model->parts;
    model_part_set_data(model, i, 0, 0, 0, 0, 0, 0, 0);
    model_refpoint_owner_free(i, &model->part_refpoints);
    // A linked pair loses both ends with either part: the partner keeps no link to a
    // slot that another part may fill next.
    part_link_remove(model, i);
    attr_part_props_slot_init(model, i);
    attr_columns_entry_reset(i, t.slots, &model->part_attrs);
    attr_columns_pid_set(&model->part_attrs, t.slots, i, 0);
    attrstore_entity_clear(&model->part_store, i);
    model_nurss_record_clear(model, i);
    model_part_box_caches_reset(model, i);
    model_box_cache_invalidate(model);
    if (TriangleCache* r = model_array_slot(t.triangulation, i)) model_part_tri_record_free(r);
    if (NormalCache* r = model_array_slot(t.normals, i)) model_part_matrix_record_reset(r);
    model_part_intlist_free(model, i);
    model_part_edge_phases_free(model, i);
    model_part_textbuf_free(model, i);
    projfile_part_record_free(model, i);
    ogl2_part_gpu_release(model, i);
    model_part_tri_boxtree_free(model, i);
    model_part_edge_adjacency_free(model, i);
    model_part_thickness_reset(model, i);
    model_part_banding_analysis_reset(model, i);
    partdata_textlist_free(model, i);
    rec_b_free(model, i);
    partdata_wb_clear(model, i);
    model_part_main_edge_pen_drop(model, i);
    attrstore_entity_clear(&model->part_store, i);
}

int model_part_move(ProjectModel* model, int to, int from, int keep_store)
{
    if (to == from) return 0;
    if (!in_slots(model, to) || !in_slots(model, from)) return -8002;
    // The store entry first: it is the one step that can fail, and nothing else has
    // moved yet when it does.
    if (!keep_store) {
        if (int rc = attrstore_entity_copy_within(&model->part_store, to, from); rc < 0) return rc;
        attrstore_entity_clear(&model->part_store, from);
    }
    PartTable& t = model->parts;
    refpoints_move(&model->part_refpoints, to, from);
    model_two_point_move(to, from, &model->part_own_coords);
    model_part_kind_set(model, to, model_part_kind(model, from));
    AttrColumns* c = &model->part_attrs;
    attr_columns_copy_entry(c, to, c, from, t.slots, 0);
    // Id, group and world go with the part, and so does its whole property row with the
    // unit number: the slots behind a deleted part keep showing their own parts.
    attr_columns_copy_entity(model, to, 4, 0, model, from, 0);
    attr_part_props_copy(model, to, model, from, 0, 0, 1, nullptr);
    caches_move(model, to, from);
    model_part_main_edge_pen_drop(model, to);
    model_part_main_edge_pen_drop(model, from);
    return 0;
}
