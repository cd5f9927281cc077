// The table of the renderer's GL programs, indexed by the OGL2_SHADING_* numbers. Each
// program is built on first use by its getter, which also looks up the locations its
// passes set and binds the fixed uniform blocks and sampler units; a location a program
// does not use stays -1 and every setter skips it. A failed build is not retried until
// the table is reset. UI thread only, with the shared context current.
// FACES2, FACES2_BASIC, FACES2_ABUFFER, FACES2_PEN, FACES2_DEPTH, LINES2 and LINES1 have a
// second build that writes no clip distances: while the clip block holds no plane their
// getters answer that one, so a pass that adds a plane adds it before it gets its program.
#pragma once
#include <cstdint>

struct GpuStoreEntry;

enum Ogl2Shading {
    OGL2_SHADING_NULL = 0,
    OGL2_SHADING_FACES = 1,
    OGL2_SHADING_FACES2 = 2,
    OGL2_SHADING_FACES2_BASIC = 3,
    OGL2_SHADING_FACES2_ABUFFER = 4,
    OGL2_SHADING_BACKGROUND = 5,
    OGL2_SHADING_LINES2 = 6,
    OGL2_SHADING_PLANE_SHADOW = 7,
    OGL2_SHADING_PLOT_ELLIPSE = 8,
    OGL2_SHADING_GLYPH_LABEL = 9,
    OGL2_SHADING_SECT_LINES = 10,
    OGL2_SHADING_SECT_FACES = 11,
    OGL2_SHADING_CUBE_BASIC = 12,
    OGL2_SHADING_ABUFFER_RESOLVE = 13,
    OGL2_SHADING_BLIT = 14,
    OGL2_SHADING_ABUFFER_CLEAR = 15,
    OGL2_SHADING_POINT = 16,
    OGL2_SHADING_PANORAMA_TEXTURE_LDR = 17,
    OGL2_SHADING_PANORAMA_COLORS = 18,
    OGL2_SHADING_HATCH2_FILL = 19,
    OGL2_SHADING_RT2_DISP = 20,
    OGL2_SHADING_LINES1 = 21,
    OGL2_SHADING_FACES2_PEN = 22,
    OGL2_SHADING_MSAA_RESOLVE = 23,
    OGL2_SHADING_FACES2_DEPTH = 24,
    OGL2_SHADING_COUNT = 25,
};

// Fixed uniform block binding points and sampler units.
enum {
    OGL2_BINDING_TRAFO = 0,
    OGL2_BINDING_CLIP = 1,
    OGL2_BINDING_LINETYPE = 2,
    OGL2_BINDING_MATERIAL = 3,
    OGL2_BINDING_LIGHT = 4,
    OGL2_UNIT_OFFSET = 8,
    OGL2_UNIT_ROTATION = 9,
    OGL2_UNIT_VISIBILITY = 10,
    OGL2_UNIT_STIFT_COLOR = 11,
    OGL2_UNIT_STIFT_MAT_COLOR = 12,
    OGL2_UNIT_STIFT_WIDTH_PX = 13,
    // Units given at build time to the samplers the drawing passes bind, so that no two
    // samplers of different types ever share a unit; the passes may move them.
    OGL2_UNIT_MAT_TEXTURE = 0,
    OGL2_UNIT_BLIT = 0,
    OGL2_UNIT_PANO = 0,
    OGL2_UNIT_GLYPH_VERTEX = 1,
    OGL2_UNIT_GLYPH_BITMAP = 2,
    OGL2_UNIT_GLYPH_GRID = 3,
    OGL2_UNIT_GLYPH_BEZIER = 4,
    OGL2_UNIT_DITHER = 14,
    OGL2_UNIT_REFLECTION_CUBE = 15,
};

// Sizes shared with the GLSL uniform blocks (std140).
enum {
    OGL2_CLIP_MAX = 8,
    OGL2_LINETYPE_MAX = 16,      // line types 2..17 have an entry
    OGL2_LINETYPE_MAX_SEG = 16,  // boundaries per line type
    OGL2_TRAFO_BLOCK_SIZE = 160,
    OGL2_TRAFO_BLOCK_SIZE_FP64 = 320,
    OGL2_CLIP_BLOCK_SIZE = 896,  // 304 bytes are read without double precision
    OGL2_LINETYPE_BLOCK_SIZE = 1088,
    OGL2_MATERIAL_BLOCK_SIZE = 48,
    OGL2_LIGHT_BLOCK_SIZE = 64,
};

// 1 for a line type the line-type block holds; any other number draws solid, as the
// shaders do, so that no number reads past the block.
inline int ogl2_linetype_dashed(int linetype) { return linetype >= 2 && linetype < 2 + OGL2_LINETYPE_MAX; }

// One program and its locations; each field is named as in the GLSL sources.
struct ShaderProgram {
    uint32_t program;  // 0: no program (fixed-function drawing)
    int32_t built;     // 1 once the getter has tried
    int32_t attr_vertex, attr_normal, attr_texcoord;
    int32_t attr_part_pos, attr_stift_indizes, attr_face_normal, attr_pattern_u, attr_star_radius, attr_pen_index,
        attr_hatch_indices, attr_hatch_values, attr_hatch_u0;
    int32_t UNI_TRAFO_BLOCK, UNI_CLIP_BLOCK, UNI_MATERIAL_BLOCK, UNI_LIGHT_BLOCK, UNI_LINETYPE_BLOCK;
    int32_t uni_use_alpha, uni_point_shape;
    int32_t attr_ellipcoord;
    int32_t uni_offset_tex, uni_rotation_tex, uni_visibility_tex, uni_use_rotation_flag, uni_explosion_factor,
        uni_visibility_bit, uni_highlight_bit;
    int32_t uni_dpi_scaling, uni_mat_texture, uni_stift_mat_color_tex, uni_reflection_cube, uni_dither_texture,
        uni_stift_color_tex, uni_stift_width_px_tex, uni_alpha_offset, uni_linetype_ref_width_ou;
    int32_t uni_color_bl, uni_color_br, uni_color_tl, uni_color_tr;
    int32_t uni_clip_sign, FieldColors, LineColor, RasterSizeInv, LineWidth;
    int32_t uni_blit_texture, uni_clip_type, uni_alpha, uni_rotation_int, uni_texcoo_box;
    int32_t uni_vertex_tex, uni_factor_mm_to_px, uni_factor_px_to_dc, uni_glyph_bitmap_tex, uni_glyph_bezier_tex,
        uni_pixel_geometry, uni_glyph_grid_tex;
    int32_t uni_hatch_w2h, uni_factor_mm2ou;
    int32_t uni_abuffer_udata, uni_abuffer_list_head, uni_abuffer_width, uni_abuffer_size, uni_max_samples,
        uni_alpha_min;
    int32_t uni_model_view_proj_inverse, uni_pano_texture, uni_pano_angle, uni_pano_north_linear_srgb,
        uni_pano_south_linear_srgb;
    int32_t uni_viewport_size_px;
    int32_t uni_sample_count;
};

// The OGL2_SHADING_* name of a table index; empty outside 1..24.
const char* ogl2_program_name(int index);

// Once per run, by the first GL window: every entry unbuilt, then LINES2 and GLYPH_LABEL
// are built.
void ogl2_programs_init();
// Deletes every program (shared context made current), resets all entries and clears
// the shader log; the next getter call builds again.
void ogl2_programs_delete_all();
// The entry of a table index that its getter answers now (null outside 0..24); tests and
// the plot device.
ShaderProgram* ogl2_program_entry(int index);

// Getters: the out pointer always receives the entry; 1 when it has a program.
int ogl2_shader_null_get(ShaderProgram** out);
int ogl2_program_faces2_get(ShaderProgram** out);
int ogl2_program_faces2_basic_get(ShaderProgram** out);
// Depth and stencil from the welded face stream (texel and position only).
int ogl2_program_faces2_depth_get(ShaderProgram** out);
int ogl2_program_faces2_abuffer_get(ShaderProgram** out);
// FACES2 for views without materials: pen colours, no texture, no reflection.
int ogl2_program_faces2_pen_get(ShaderProgram** out);
int ogl2_program_background_get(ShaderProgram** out);
int ogl2_program_lines2_get(ShaderProgram** out);
// Solid one-pixel edges without the geometry stage; its attributes sit where LINES2 has them.
int ogl2_program_lines1_get(ShaderProgram** out);
int ogl2_program_plane_shadow_get(ShaderProgram** out);
int ogl2_program_plot_ellipse_get(ShaderProgram** out);
int ogl2_program_sect_lines_get(ShaderProgram** out);
int ogl2_program_sect_faces_get(ShaderProgram** out);
int ogl2_program_cube_basic_get(ShaderProgram** out);
int ogl2_program_abuffer_resolve_get(ShaderProgram** out);
int ogl2_program_blit_get(ShaderProgram** out);
// The mean of a multisampled texture's samples, pixel for pixel into what is bound.
int ogl2_program_msaa_resolve_get(ShaderProgram** out);
int ogl2_program_abuffer_clear_get(ShaderProgram** out);
int ogl2_program_point_get(ShaderProgram** out);
int ogl2_program_panorama_texture_ldr_get(ShaderProgram** out);
int ogl2_program_panorama_colors_get(ShaderProgram** out);
int ogl2_program_hatch2_fill_get(ShaderProgram** out);

// Switches to the entry's program; to program 0 only when a previous entry had one.
void ogl2_program_use(const ShaderProgram* entry, const ShaderProgram* previous);
void ogl2_program_unuse(const ShaderProgram* entry);
// Bit 1 of the per-object flags means visible, bit 2 highlighted.
void ogl2_program_set_selection_bits(const ShaderProgram* entry);
// The vertex stages scale each part's offset by the explode vector + 1.
void ogl2_program_set_explosion(const ShaderProgram* entry, const double* explode);
// A store entry's offset, rotation and visibility textures on units 8, 9, 10, and
// whether any of its slots is turned.
void ogl2_program_bind_object_textures(const ShaderProgram* entry, const GpuStoreEntry* store_entry);
void ogl2_program_unbind_object_textures();
