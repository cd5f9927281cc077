// Frame preparation: the view render state, the scene uniform blocks and the staged
// update of the GPU store before a view is drawn.
#include "ogl2/oglframe.h"

#include <cstring>

#include "album/sheetentops.h"
#include "appearance/hatchdef.h"
#include "appearance/hatchframe.h"
#include "model/optload.h"
#include "core/mathvec.h"
#include "core/timeline.h"
#include "geometry/geombox.h"
#include "geometry/oglview.h"
#include "model/clipbox.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/geomcache.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglbackground.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglhatchsym.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/ogltrace.h"
#include "ogl2/pentex.h"

namespace {

// Picture hatches are told apart by type 8. The path length counts char16_t units, not bytes, and
// includes the closing zero.
enum : int { HATCH_TYPE_PICTURE = 8, HATCH_PICTURE_PATH_UNITS = 1024 };

// A sheet's view cuts by its own detail box, the 3-D view by the model's. Inactive sides
// take the model box's values.
void clip_box_fill(ProjectModel* model, int sheet, int entity, ClipBox* clip)
{
    *clip = ClipBox{};
    // Only a positive sheet number selects a sheet's detail box; zero or a negative one means the
    // 3-D view.
    if (sheet > 0) sheet_entity_detail_clip(model, sheet, entity, clip);
    else model_clip_box_copy(model, clip);
    Point3 lo, hi;
    model_box(model, &lo, &hi);
    double* side[6] = {&clip->min_x, &clip->max_x, &clip->min_y, &clip->max_y, &clip->min_z, &clip->max_z};
    const double box[6] = {lo.x, hi.x, lo.y, hi.y, lo.z, hi.z};
    // Bit i of flags belongs to side[i], so both arrays must keep the order min x, max x, min y,
    // max y, min z, max z. With flags 0x05, min_x and min_y keep their cut and the other four
    // sides come from the model box. The flags stay unchanged, so later code can still tell a real
    // cut from a filled-in side.
    for (int i = 0; i < 6; ++i)
        if (!(clip->flags & (1 << i))) *side[i] = box[i];
}

// The pictures of picture hatches go into the texture cache before the hatches are
// built, which only look them up (under the same path the builder asks for).
void hatch_pictures_request(ProjectModel* model)
{
    const int n = hatch_def_count(model);
    // Hatch definitions are numbered from 1, so the count itself is a valid index.
    for (int d = 1; d <= n; ++d) {
        if (hatch_def_type_get(model, d) != HATCH_TYPE_PICTURE) continue;
        // Zeroed for each definition, so a name that is not filled in reads as empty and is
        // skipped below.
        char16_t path[HATCH_PICTURE_PATH_UNITS] = {};
        hatch_def_image_file_name(model, d, path, HATCH_PICTURE_PATH_UNITS);
        if (path[0]) ogl2_texture_cache_load(path, TEXCACHE_KIND_PICTURE, 0);
    }
}

} // namespace

// Walks the face chunks in the GPU store and stops at the first that qualifies, so the answer is
// only as current as the last refresh. In x-ray display one face chunk of whatever kind is enough;
// otherwise its key must carry the transparent flag.
int ogl2_transparency_wanted(ProjectModel*, const DisplayRecord* display)
{
    const uint32_t f = display->render_flags;
    if (!(f & RENDER_TRANSPARENCY) || !(f & (RENDER_MATERIALS | RENDER_XRAY))) return 0;
    GpuStoreEntry* entry = nullptr;
    GpuChunk* chunk = nullptr;
    const unsigned char* key = nullptr;
    while (ogl2_gpu_store_next_chunk(ogl2_gpu_store(), GEOM_FACES, &entry, &chunk, &key)) {
        int32_t flags;
        // The flags are the 32-bit word at byte 8 of the key; copying avoids an unaligned read.
        std::memcpy(&flags, key + 8, 4);
        if ((f & RENDER_XRAY) || (flags & FACE_KEY_TRANSPARENT)) return 1;
    }
    return 0;
}

// Collects in m the kinds of geometry the display flags call for, readies what their build depends
// on, refreshes the store once, then tests for transparency. It reads state->clip.flags, so the
// clip box must be filled first.
int ogl2_render_proj_update(ProjectModel* model, const DisplayRecord* display, const ViewRecord* record, int sheet,
                            int entity, int call_count, ViewRenderState* state)
{
    const uint32_t f = display->render_flags;
    timeline_mark("visibility");
    ogl2_gpu_visibility_update(f, record->kind, sheet, entity, call_count, state);
    timeline_mark("visibility done");
    ogl2_trace_marker("ogl2_render_proj 2");
    // Hatches need both bits and hidden edges both bits of 0xC0, while for points either bit of
    // the mask will do. For example, f = 0x42 gives edges, points, reference points and faces, but
    // no hidden edges.
    uint32_t m = (f & 0x2001) == 0x2001 ? uint32_t(GEOM_HATCH) : 0u;
    m |= (f & 0xC0) == 0xC0 ? uint32_t(GEOM_EDGES | GEOM_HIDDEN_EDGES) : uint32_t(GEOM_EDGES);
    if (f & 0xA) m |= GEOM_POINTS;
    if (f & 0x12) m |= GEOM_REFPOINTS;
    if ((f & 0x2040) && (f & 0x1E)) {
        m |= GEOM_FACES;
        state->edge_pen_width = ogl2_pen_width_get(model_parts_pen_usage(model, sheet));
        // Solids are requested only together with faces and only while at least one clip side is
        // active.
        if (state->clip.flags != 0) m |= GEOM_SOLID;
    }
    ogl2_trace_marker("ogl2_render_proj 3");
    if (f & RENDER_SHADED) {
        m |= GEOM_FACES;
        if (state->clip.flags != 0) m |= GEOM_SOLID;
    }
    if (m & GEOM_FACES) {
        model_parts_main_edge_pen_fill(model);
        ogl2_ubo_materials();
    }
    if ((f & (RENDER_SHADED | RENDER_MATERIALS)) == (RENDER_SHADED | RENDER_MATERIALS)) ogl2_part_materials_resolve(model);
    if (f & RENDER_HATCHING) hatch_pictures_request(model);
    ogl2_trace_marker("ogl2_render_proj 4");
    timeline_mark("gpu refresh");
    // Has to precede the transparency test below, which would otherwise judge the chunks of an
    // earlier state.
    ogl2_gpu_refresh(m);
    timeline_mark("gpu refresh done");
    ogl2_trace_marker("ogl2_render_proj 5");
    if (f & RENDER_HATCHING) ogl2_hatch_patterns_build(model);
    ogl2_trace_marker("ogl2_render_proj 6");
    // X-ray turns the split off even when transparency is set.
    state->transparency_split = (f & (RENDER_TRANSPARENCY | RENDER_XRAY)) == RENDER_TRANSPARENCY ? 1 : 0;
    const int a = ogl2_transparency_wanted(model, display);
    // The bit is only ever added here; clearing it is left to the caller.
    if (a) state->abuffer_wanted |= 0x1;
    return a;
}

// Fills the state in order: clip box and explosion first, then lights and line types, then the
// staged update, which relies on the clip flags. The return value is that of the background
// preparation.
int ogl2_render_proj(ProjectModel* model, const DisplayRecord* display, const ViewRecord* record,
                     const ViewTransform* vt, int sheet, int entity, int call_count, ViewRenderState* state)
{
    timeline_mark("frame prepare");
    clip_box_fill(model, sheet, entity, &state->clip);
    Point3 explode{};
    state->explode_active = geom_explode_factors_get(model, sheet, entity, &explode);
    state->explode[0] = explode.x, state->explode[1] = explode.y, state->explode[2] = explode.z;
    if (display->render_flags & RENDER_SHADED) {
        ogl2_pen_shading_texture_update(model);
        ogl2_ubo_lights(model, display->sun_setting);
    }
    ogl2_linetype_textures_build(model);
    ogl2_ubo_linetypes(model);
    state->pattern_length = opt_pattern_length_get(model);
    ogl2_trace_marker("ogl2_render_proj 1");
    // The update's result is dropped because the A-buffer request already stands in
    // state->abuffer_wanted. Without the model flag, that field, the edge pen width and the
    // transparency split keep the values they came in with.
    if (display->render_flags & RENDER_MODEL)
        ogl2_render_proj_update(model, display, record, sheet, entity, call_count, state);
    const int rc = ogl2_background_prepare(model, display);
    state->depth_range = vt->far_dist - vt->near_dist;
    return rc;
}
