// Frame preparation: the scene uniform blocks every program reads (clip planes,
// lighting, line types, materials), the shared quad index buffer, the staged GPU
// update of a frame and the test whether transparent faces need the A-buffer.
#pragma once
#include <cstdint>

struct ProjectModel;
struct DisplayRecord;
struct ViewRecord;
struct ViewTransform;
struct ViewRenderState;
struct ClipBox;

enum : int {
    UNI_TRAFO_BINDING = 0,
    UNI_CLIP_BINDING = 1,
    UNI_LINETYPE_BINDING = 2,
    UNI_MATERIAL_BINDING = 3,
    UNI_LIGHT_BINDING = 4,
};
enum : int { CLIP_BLOCK_SIZE = 896, LIGHT_BLOCK_SIZE = 64, LINETYPE_BLOCK_SIZE = 1088, MATERIAL_BLOCK_SIZE = 48 };
enum : int { QUAD_INDEX_QUADS = 65536 };

// The frame preparation; 0.
int ogl2_render_proj(ProjectModel* model, const DisplayRecord* display, const ViewRecord* record,
                     const ViewTransform* vt, int sheet, int entity, int call_count, ViewRenderState* state);
// The staged GPU update; 1 when the A-buffer is wanted, else 0.
int ogl2_render_proj_update(ProjectModel* model, const DisplayRecord* display, const ViewRecord* record, int sheet,
                            int entity, int call_count, ViewRenderState* state);
// 1 when transparent faces go through the A-buffer.
int ogl2_transparency_wanted(ProjectModel* model, const DisplayRecord* display);

// Clip planes, once per sample; the plane count.
int ogl2_clip_block_update(const ClipBox* clip, const ViewTransform* vt);
void ogl2_clip_plane_push(const double* plane);
void ogl2_clip_plane_pop();
void ogl2_clip_distances_enable();
void ogl2_clip_distances_disable();
void ogl2_clip_distances_enable_visible();
// Binds an empty clip block for a pass that no plane may cut, and the real one again.
void ogl2_clip_block_suspend();
void ogl2_clip_block_resume();
void ogl2_clip_block_free();
// The 896-byte image last built (for tests and the passes).
const unsigned char* ogl2_clip_block_image();
int ogl2_clip_planes_uploaded();

void ogl2_ubo_lights(ProjectModel* model, int sun_setting);
void ogl2_ubo_lights_free();
// Fills the line-type block when the line-type table differs from the one it holds.
void ogl2_ubo_linetypes(ProjectModel* model);
void ogl2_ubo_linetypes_free();
// The 1088-byte image (floats) the block holds.
void ogl2_linetype_block_build(ProjectModel* model, float* image);
void ogl2_ubo_materials();
uint32_t ogl2_ubo_material_default();
void ogl2_ubo_material_default_free();
void ogl2_ubo_material_fill(ProjectModel* model, int material);
// The 48-byte block of a material (12 words).
void ogl2_material_block_build(ProjectModel* model, int material, unsigned char* block);
void ogl2_part_materials_resolve(ProjectModel* model);
void ogl2_materials_released_free(ProjectModel* model);
// The shared element buffer of six indices per quad (65,536 quads): 0, or -8001 when
// the indices cannot be allocated.
int ogl2_quad_indices_create();
void ogl2_quad_indices_free();
// The buffer made at start-up; made here when start-up could not (the element-array
// binding is left as it was); 0 when it cannot be made.
uint32_t ogl2_quad_indices_buffer();

// Three floats to linear light, fast and close: clamped below at 0, scaled down by
// the largest above 1.
void ogl2_srgb_decode_fast(float* rgb);
