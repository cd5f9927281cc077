// Frame preparation: the view render state, the scene uniform blocks and the staged
// update of the GPU store before a view is drawn.
#include "ogl2/oglframe.h"

#include <cstring>

#include "model/optload.h"
#include "core/mathvec.h"
#include "core/timeline.h"
#include "geometry/oglview.h"
#include "model/clipbox.h"
#include "model/model.h"
#include "model/modelbox.h"
#include "model/geomcache.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglbackground.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglrender.h"
#include "ogl2/pentex.h"

namespace {

// Inactive sides of the clip box take the model box's values.
void clip_box_fill(ProjectModel* model, ClipBox* clip)
{
    model_clip_box_copy(model, clip);
    Point3 lo, hi;
    model_box(model, &lo, &hi);
    double* side[6] = {&clip->min_x, &clip->max_x, &clip->min_y, &clip->max_y, &clip->min_z, &clip->max_z};
    const double box[6] = {lo.x, hi.x, lo.y, hi.y, lo.z, hi.z};
    for (int i = 0; i < 6; ++i)
        if (!(clip->flags & (1 << i))) *side[i] = box[i];
}

} // namespace

int ogl2_transparency_wanted(ProjectModel*, const DisplayRecord* display)
{
    const uint32_t f = display->render_flags;
    if (!(f & RENDER_TRANSPARENCY) || !(f & (RENDER_MATERIALS | RENDER_XRAY))) return 0;
    GpuStoreEntry* entry = nullptr;
    GpuChunk* chunk = nullptr;
    const unsigned char* key = nullptr;
    while (ogl2_gpu_store_next_chunk(ogl2_gpu_store(), GEOM_FACES, &entry, &chunk, &key)) {
        int32_t flags;
        std::memcpy(&flags, key + 8, 4);
        if ((f & RENDER_XRAY) || (flags & FACE_KEY_TRANSPARENT)) return 1;
    }
    return 0;
}

int ogl2_render_proj_update(ProjectModel* model, const DisplayRecord* display, const ViewRecord* record, int sheet,
                            int entity, int call_count, ViewRenderState* state)
{
    const uint32_t f = display->render_flags;
    timeline_mark("visibility");
    ogl2_gpu_visibility_update(f, record->kind, sheet, entity, call_count, state);
    timeline_mark("visibility done");
    uint32_t m = (f & 0x2001) == 0x2001 ? uint32_t(GEOM_HATCH) : 0u;
    m |= (f & 0xC0) == 0xC0 ? uint32_t(GEOM_EDGES | GEOM_HIDDEN_EDGES) : uint32_t(GEOM_EDGES);
    if (f & 0xA) m |= GEOM_POINTS;
    if (f & 0x12) m |= GEOM_REFPOINTS;
    if ((f & 0x2040) && (f & 0x1E)) {
        m |= GEOM_FACES;
        state->edge_pen_width = ogl2_pen_width_get(model_parts_pen_usage(model, sheet));
        if (state->clip.flags != 0) m |= GEOM_SOLID;
    }
    if (f & RENDER_SHADED) {
        m |= GEOM_FACES;
        if (state->clip.flags != 0) m |= GEOM_SOLID;
    }
    if (m & GEOM_FACES) {
        model_parts_main_edge_pen_fill(model);
        ogl2_ubo_materials();
    }
    if ((f & (RENDER_SHADED | RENDER_MATERIALS)) == (RENDER_SHADED | RENDER_MATERIALS)) ogl2_part_materials_resolve(model);
    timeline_mark("gpu refresh");
    ogl2_gpu_refresh(m);
    timeline_mark("gpu refresh done");
    state->transparency_split = (f & (RENDER_TRANSPARENCY | RENDER_XRAY)) == RENDER_TRANSPARENCY ? 1 : 0;
    const int a = ogl2_transparency_wanted(model, display);
    if (a) state->abuffer_wanted |= 0x1;
    return a;
}

int ogl2_render_proj(ProjectModel* model, const DisplayRecord* display, const ViewRecord* record,
                     const ViewTransform* vt, int sheet, int entity, int call_count, ViewRenderState* state)
{
    timeline_mark("frame prepare");
    clip_box_fill(model, &state->clip);
    state->explode_active = 0;
    state->explode[0] = state->explode[1] = state->explode[2] = 0;
    if (display->render_flags & RENDER_SHADED) {
        ogl2_pen_shading_texture_update(model);
        ogl2_ubo_lights(model, display->sun_setting);
    }
    ogl2_linetype_textures_build(model);
    ogl2_ubo_linetypes(model);
    state->pattern_length = opt_pattern_length_get(model);
    if (display->render_flags & RENDER_MODEL)
        ogl2_render_proj_update(model, display, record, sheet, entity, call_count, state);
    const int rc = ogl2_background_prepare(model, display);
    state->depth_range = vt->far_dist - vt->near_dist;
    return rc;
}
