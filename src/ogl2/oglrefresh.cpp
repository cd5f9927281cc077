// The scene-to-GPU refresh: slots and visibility bits for the view being drawn, then
// the geometry kinds the frame wants for every visible part and group.
#include <algorithm>

#include "annotation/texttab.h"
#include "model/options.h"
#include "core/membuf.h"
#include "core/memscratch.h"
#include "core/parfor.h"
#include "core/timeline.h"
#include "geometry/normcache.h"
#include "geometry/tricache.h"
#include "model/grouptab.h"
#include "model/geomcache.h"
#include "model/grouptree.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/partdata.h"
#include "model/parttab.h"
#include "model/partvis.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglhatch.h"
#include "ogl2/oglmarks.h"
#include "ogl2/oglrender.h"
#include "ogl2/partgpu.h"

namespace {

constexpr double kIdentity[4] = {1, 0, 0, 0};

// Gives the record a slot when it has none; the store's status.
template <class Entry>
int slot_ensure(GpuObjectStore* store, Entry* e)
{
    if (e->entry_id != 0) return 0;
    int id = 0, slot = 0;
    if (int rc = ogl2_gpu_store_slot(store, &id, &slot); rc < 0) return rc;
    e->entry_id = decltype(e->entry_id)(id), e->slot = decltype(e->slot)(slot);
    return 0;
}

template <class Entry>
void bit_set(GpuObjectStore* store, Entry* e, int shown)
{
    if (e->entry_id) ogl2_gpu_store_set_visible(store, int(e->entry_id), int(e->slot), shown);
}

template <class Entry>
bool slot_visible(GpuObjectStore* store, const Entry* e)
{
    return e && e->entry_id && ogl2_gpu_store_is_visible(store, int(e->entry_id), int(e->slot)) > 0;
}

// New centre or rotation: everything built against the old one goes.
template <class Entry>
void offset_set(GpuObjectStore* store, Entry* e, const double* centre)
{
    const int moved = ogl2_gpu_store_set_offset(store, int(e->entry_id), int(e->slot), centre);
    const int turned = ogl2_gpu_store_set_rotation(store, int(e->entry_id), int(e->slot), kIdentity, 0);
    if ((moved == 0 || turned == 0) && e->built) {
        ogl2_gpu_store_release(store, int(e->entry_id), int(e->slot));
        e->built = 0;
    }
}

int part_build(int part, uint32_t kind)
{
    switch (kind) {
    case GEOM_FACES: return ogl2_part_faces_build(part);
    case GEOM_SOLID: return ogl2_part_solid_build(part);
    case GEOM_EDGES: return ogl2_part_edges_build(part, 0);
    case GEOM_HIDDEN_EDGES: return ogl2_part_edges_build(part, 1);
    case GEOM_POINTS: return ogl2_part_points_build(part);
    case GEOM_REFPOINTS: return ogl2_part_refpoints_build(part);
    case GEOM_HATCH: return ogl2_part_hatch_build(part);
    default: return 0;
    }
}

// Below this many parts to build, threads cost more than they save.
int bulk_parts_min = 2048;

// The visible parts that want one of the kinds and lack it, into out (null: counted only).
int parts_wanting(ProjectModel* model, GpuObjectStore* store, uint32_t kinds, int* out)
{
    int n = 0;
    for (int p = 1; p <= model_part_count(model); ++p) {
        const PartGpuEntry* e = ogl2_part_gpu_entry_get(model, p);
        if (e && (kinds & ~e->built) && slot_visible(store, e)) {
            if (out) out[n] = p;
            ++n;
        }
    }
    return n;
}

// The tables that parts' builders make on first use, made here before threads share them.
bool shared_tables_ready(ProjectModel* model, uint32_t kind)
{
    if (!geom_part_tri_cache(model, 1) || !geom_part_normal_cache(model, 1)) return false;
    if (kind == GEOM_FACES) {
        model_parts_main_edge_pen_fill(model);
        return true;
    }
    ogl2_mark_tables_build();
    return model_part_cache_create(model, PART_CACHE_PHASES) >= 0;
}

// Many parts: their triangulations, then the vertices of their faces and edges, are made
// on all cores. Each part's triangles, normals and edge phases live in its own cache
// record, so the parts are independent; GL stays on this thread. The refresh builds what
// is left one by one.
void parts_in_bulk(ProjectModel* model, GpuObjectStore* store, uint32_t wanted, int* status)
{
    // Most frames build nothing: count before taking the tables.
    const uint32_t kinds = wanted & (GEOM_FACES | GEOM_SOLID | GEOM_EDGES | GEOM_HIDDEN_EDGES);
    if (!kinds || parts_wanting(model, store, kinds, nullptr) < bulk_parts_min) return;
    const int parts = model_part_count(model);
    MemBuffer<int> todo(parts), results(parts);
    if (!todo.p || !results.p) return;
    if (wanted & (GEOM_FACES | GEOM_SOLID)) {
        const int n = parts_wanting(model, store, wanted & (GEOM_FACES | GEOM_SOLID), todo.p);
        if (n >= bulk_parts_min && shared_tables_ready(model, GEOM_FACES)) geom_parts_triangulate(model, todo.p, n);
        timeline_mark("refresh: triangulated");
    }
    for (uint32_t kind : {GEOM_FACES, GEOM_EDGES, GEOM_HIDDEN_EDGES}) {
        if (!(wanted & kind)) continue;
        const int n = parts_wanting(model, store, kind, todo.p);
        if (n < bulk_parts_min || !shared_tables_ready(model, kind)) continue;
        if (ogl2_parts_build(kind, todo.p, n, results.p) < 0) continue;
        for (int i = 0; i < n; ++i) {
            // A failed build stays unbuilt so that the next refresh tries again.
            if (results.p[i] >= 0) ogl2_part_gpu_entry_get(model, todo.p[i])->built |= kind;
            else if (*status == 0) *status = results.p[i];
        }
        timeline_mark(kind == GEOM_FACES ? "refresh: faces built" : "refresh: edges built");
    }
}

} // namespace

int ogl2_gpu_bulk_parts_min_set(int parts)
{
    const int before = bulk_parts_min;
    bulk_parts_min = parts < 1 ? 1 : parts;
    return before;
}

namespace {

struct ViewOf {
    int kind, sheet, entity;
    bool wsflag_parts, skip_special;
};

int part_shown(ProjectModel* model, int p, const ViewOf& v)
{
    const int shown = partvis_part_is_visible(model, p, v.kind, v.sheet, v.entity, 1, nullptr) &&
                      (v.wsflag_parts || !partdata_has_wsflag_2_or_8(model, p));
    return shown && !(v.skip_special && partdata_is_flagged_special(model, p, 1)) ? 1 : 0;
}

// Every part's answer, on all cores for the 3-D view, whose rules only read the parts'
// columns; null when the view is a sheet's (its entity filters build lists as they go)
// or there is no room: the caller then asks part by part.
unsigned char* parts_shown(ProjectModel* model, const ViewOf& v, MemScratch<unsigned char>& out)
{
    const int parts = model_part_count(model);
    unsigned char* shown = v.sheet == 0 && parts >= bulk_parts_min ? out.get(int64_t(parts) + 1) : nullptr;
    if (!shown) return nullptr;
    par_for(1, parts, 1024, [model, &v, shown](int begin, int end) {
        for (int p = begin; p <= end; ++p) shown[p] = static_cast<unsigned char>(part_shown(model, p, v));
    });
    return shown;
}

} // namespace

int ogl2_gpu_visibility_update(uint32_t, int view_kind, int sheet, int entity, int call_count, ViewRenderState* state)
{
    ProjectModel* model = model_static();
    GpuObjectStore* store = ogl2_gpu_store();
    const int groups = model->groups.count;
    MemBuffer<int> marks(int64_t(groups) + 1);
    ogl2_gpu_store_init(store, 16);
    const ViewOf view{view_kind, sheet, entity, opt_show_workshop_parts_get(model) != 0,
                      state && state->skip_special};
    MemScratch<unsigned char> answers;
    const unsigned char* answered = parts_shown(model, view, answers);
    for (int p = 1; p <= model_part_count(model); ++p) {
        PartGpuEntry* e = ogl2_part_gpu_entry_get(model, p);
        if (!e) return -8001;
        const int shown = answered ? answered[p] : part_shown(model, p, view);
        if (shown)
            if (int rc = slot_ensure(store, e); rc < 0) return rc;
        bit_set(store, e, shown);
        if (marks.p) group_visibility_mark(model, marks.p, 4, p, shown);
    }
    if (marks.p) {
        group_visibility_propagate(model, marks.p);
        for (int g = 1; g <= groups; ++g) {
            GroupGpuEntry* e = ogl2_group_gpu_entry_get(model, g);
            if (!e) continue;
            const int shown = marks.p[g] == 1;
            if (shown)
                if (int rc = slot_ensure(store, e); rc < 0) return rc;
            bit_set(store, e, shown);
        }
    }
    // Texts hold a slot whether shown or not; one attached to a part shows only while
    // that part does in the text's own view kind.
    for (int t = 1; t <= text_count_get(model); ++t) {
        TextGpuSlot* e = text_gpu_slot_get(model, t);
        if (!e) continue;
        if (int rc = slot_ensure(store, e); rc < 0) return rc;
        int shown = text_visible_in_view(model, t, sheet, entity);
        const int part = text_part_get(model, t);
        if (shown && part > 0)
            shown = partvis_part_is_visible(model, part, text_view_kind_get(model, t), sheet, entity, 1, nullptr);
        bit_set(store, e, shown ? 1 : 0);
    }
    if (state) state->call_count = call_count;
    return 0;
}

int ogl2_gpu_refresh(uint32_t wanted)
{
    ProjectModel* model = model_static();
    GpuObjectStore* store = ogl2_gpu_store();
    const int parts = model_part_count(model), groups = model->groups.count;
    // A part without its entry (a table cut short by a failed read) is left out.
    for (int p = 1; p <= parts; ++p) {
        PartGpuEntry* e = ogl2_part_gpu_entry_get(model, p);
        if (!e || !(wanted & ~e->built & 0xBF) || !slot_visible(store, e)) continue;
        double b[6], centre[3];
        if (model_part_box(model, p, &b[0], &b[1], &b[2], &b[3], &b[4], &b[5]) < 0) b[0] = b[1] = b[2] = b[3] = b[4] = b[5] = 0;
        for (int i = 0; i < 3; ++i) centre[i] = (b[2 * i] + b[2 * i + 1]) / 2;
        offset_set(store, e, centre);
    }
    const double origin[3] = {0, 0, 0};
    for (int g = 1; g <= groups; ++g) {
        GroupGpuEntry* e = ogl2_group_gpu_entry_get(model, g);
        if (e && (wanted & ~e->built & GEOM_REFPOINTS) && slot_visible(store, e)) offset_set(store, e, origin);
    }
    timeline_mark("refresh: offsets");
    int status = ogl2_gpu_store_compact(store);
    status = std::min(status, 0);
    parts_in_bulk(model, store, wanted, &status);
    static const uint32_t order[7] = {GEOM_FACES, GEOM_SOLID, GEOM_EDGES, GEOM_HIDDEN_EDGES, GEOM_POINTS, GEOM_REFPOINTS, GEOM_HATCH};
    for (int p = 1; p <= parts; ++p) {
        PartGpuEntry* e = ogl2_part_gpu_entry_get(model, p);
        if (!e || !(wanted & ~e->built & 0xBF) || !slot_visible(store, e)) continue;
        for (uint32_t kind : order) {
            if (!(wanted & kind) || (e->built & kind)) continue;
            const int rc = part_build(p, kind);
            // A failed build stays unbuilt so that the next refresh tries again.
            if (rc >= 0) e->built |= kind;
            else if (status == 0) status = rc;
        }
    }
    for (int g = 1; g <= groups; ++g) {
        GroupGpuEntry* e = ogl2_group_gpu_entry_get(model, g);
        if (!e || !(wanted & ~e->built & GEOM_REFPOINTS) || !slot_visible(store, e)) continue;
        const int rc = ogl2_group_refpoints_build(g);
        if (rc >= 0) e->built |= GEOM_REFPOINTS;
        else if (status == 0) status = rc;
    }
    timeline_mark("refresh: one by one");
    ogl2_gpu_store_finish(store);
    return status;
}
