// The program table: which sources make each program, which names its getter looks up,
// and the fixed bindings made once per build.
#include <GL/glew.h>

#include "ogl2/oglprogtab.h"

#include "ogl2/gpustore.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglshader.h"

#include <cstddef>
#include <cstring>

namespace {

// Row 0 holds the full builds. The bulk programs are built again without clip distances
// for frames without clip planes (writing the distances costs software GL a fifth of a
// face pass and a third of an edge pass) and without the rotation for a store without
// turned slots (a sixth of an orbit frame's drawing thread): the row is the sum of the
// flags. Same sources, so the same names are looked up.
enum { BUILD_NO_CLIP = 1, BUILD_NO_ROTATION = 2, BUILD_ROWS = 4 };
ShaderProgram builds[BUILD_ROWS][OGL2_SHADING_COUNT];
bool table_ready = false;
bool init_done = false;

const char* const names[OGL2_SHADING_COUNT] = {
    "OGL2_SHADING_NULL",
    "OGL2_SHADING_FACES",
    "OGL2_SHADING_FACES2",
    "OGL2_SHADING_FACES2_BASIC",
    "OGL2_SHADING_FACES2_ABUFFER",
    "OGL2_SHADING_BACKGROUND",
    "OGL2_SHADING_LINES2",
    "OGL2_SHADING_PLANE_SHADOW",
    "OGL2_SHADING_PLOT_ELLIPSE",
    "OGL2_SHADING_GLYPH_LABEL",
    "OGL2_SHADING_SECT_LINES",
    "OGL2_SHADING_SECT_FACES",
    "OGL2_SHADING_CUBE_BASIC",
    "OGL2_SHADING_ABUFFER_RESOLVE",
    "OGL2_SHADING_BLIT",
    "OGL2_SHADING_ABUFFER_CLEAR",
    "OGL2_SHADING_POINT",
    "OGL2_SHADING_PANORAMA_TEXTURE_LDR",
    "OGL2_SHADING_PANORAMA_COLORS",
    "OGL2_SHADING_HATCH2_FILL",
    "OGL2_SHADING_RT2_DISP",
    "OGL2_SHADING_LINES1",
    "OGL2_SHADING_FACES2_PEN",
    "OGL2_SHADING_MSAA_RESOLVE",
    "OGL2_SHADING_FACES2_DEPTH",
};

// How a name is looked up: a queried attribute, a uniform, a sampler with a fixed unit,
// or a uniform block with a fixed binding point.
enum LookupKind { ATTR, UNIFORM, SAMPLER, BLOCK };

struct Field {
    const char* name;
    size_t offset;
    LookupKind kind;
    int fixed;  // unit or binding point
};

#define F(name, kind, fixed) {#name, offsetof(ShaderProgram, name), kind, fixed}
const Field fields[] = {
    F(attr_vertex, ATTR, 0), F(attr_normal, ATTR, 0), F(attr_texcoord, ATTR, 0), F(attr_part_pos, ATTR, 0),
    F(attr_stift_indizes, ATTR, 0), F(attr_face_normal, ATTR, 0), F(attr_pattern_u, ATTR, 0),
    F(attr_star_radius, ATTR, 0), F(attr_pen_index, ATTR, 0), F(attr_hatch_indices, ATTR, 0),
    F(attr_hatch_values, ATTR, 0), F(attr_hatch_u0, ATTR, 0), F(attr_ellipcoord, ATTR, 0),
    F(UNI_TRAFO_BLOCK, BLOCK, OGL2_BINDING_TRAFO), F(UNI_CLIP_BLOCK, BLOCK, OGL2_BINDING_CLIP),
    F(UNI_LINETYPE_BLOCK, BLOCK, OGL2_BINDING_LINETYPE), F(UNI_MATERIAL_BLOCK, BLOCK, OGL2_BINDING_MATERIAL),
    F(UNI_LIGHT_BLOCK, BLOCK, OGL2_BINDING_LIGHT),
    F(uni_offset_tex, SAMPLER, OGL2_UNIT_OFFSET), F(uni_rotation_tex, SAMPLER, OGL2_UNIT_ROTATION),
    F(uni_visibility_tex, SAMPLER, OGL2_UNIT_VISIBILITY), F(uni_stift_color_tex, SAMPLER, OGL2_UNIT_STIFT_COLOR),
    F(uni_stift_mat_color_tex, SAMPLER, OGL2_UNIT_STIFT_MAT_COLOR),
    F(uni_stift_width_px_tex, SAMPLER, OGL2_UNIT_STIFT_WIDTH_PX),
    F(uni_use_alpha, UNIFORM, 0), F(uni_point_shape, UNIFORM, 0), F(uni_use_rotation_flag, UNIFORM, 0),
    F(uni_explosion_factor, UNIFORM, 0), F(uni_visibility_bit, UNIFORM, 0), F(uni_highlight_bit, UNIFORM, 0),
    F(uni_dpi_scaling, UNIFORM, 0), F(uni_mat_texture, SAMPLER, OGL2_UNIT_MAT_TEXTURE), F(uni_reflection_cube, SAMPLER, OGL2_UNIT_REFLECTION_CUBE),
    F(uni_dither_texture, SAMPLER, OGL2_UNIT_DITHER), F(uni_alpha_offset, UNIFORM, 0), F(uni_linetype_ref_width_ou, UNIFORM, 0),
    F(uni_color_bl, UNIFORM, 0), F(uni_color_br, UNIFORM, 0), F(uni_color_tl, UNIFORM, 0),
    F(uni_color_tr, UNIFORM, 0), F(uni_clip_sign, UNIFORM, 0), F(FieldColors, UNIFORM, 0),
    F(LineColor, UNIFORM, 0), F(RasterSizeInv, UNIFORM, 0), F(LineWidth, UNIFORM, 0),
    F(uni_blit_texture, SAMPLER, OGL2_UNIT_BLIT), F(uni_clip_type, UNIFORM, 0), F(uni_alpha, UNIFORM, 0),
    F(uni_rotation_int, UNIFORM, 0), F(uni_texcoo_box, UNIFORM, 0), F(uni_vertex_tex, SAMPLER, OGL2_UNIT_GLYPH_VERTEX),
    F(uni_factor_mm_to_px, UNIFORM, 0), F(uni_factor_px_to_dc, UNIFORM, 0), F(uni_glyph_bitmap_tex, SAMPLER, OGL2_UNIT_GLYPH_BITMAP),
    F(uni_glyph_bezier_tex, SAMPLER, OGL2_UNIT_GLYPH_BEZIER), F(uni_pixel_geometry, UNIFORM, 0), F(uni_glyph_grid_tex, SAMPLER, OGL2_UNIT_GLYPH_GRID),
    F(uni_hatch_w2h, UNIFORM, 0), F(uni_factor_mm2ou, UNIFORM, 0), F(uni_abuffer_udata, UNIFORM, 0),
    F(uni_abuffer_list_head, UNIFORM, 0), F(uni_abuffer_width, UNIFORM, 0), F(uni_abuffer_size, UNIFORM, 0),
    F(uni_max_samples, UNIFORM, 0), F(uni_alpha_min, UNIFORM, 0), F(uni_model_view_proj_inverse, UNIFORM, 0),
    F(uni_pano_texture, SAMPLER, OGL2_UNIT_PANO), F(uni_pano_angle, UNIFORM, 0), F(uni_pano_north_linear_srgb, UNIFORM, 0),
    F(uni_pano_south_linear_srgb, UNIFORM, 0), F(uni_viewport_size_px, UNIFORM, 0),
    F(uni_sample_count, UNIFORM, 0),
};
#undef F

// Name groups shared by several programs.
const char* const ogl2_program_per_object_uniforms =
    "uni_explosion_factor uni_use_rotation_flag uni_visibility_bit uni_highlight_bit uni_offset_tex "
    "uni_rotation_tex uni_visibility_tex";
const char* const ogl2_program_material_uniforms =
    "UNI_MATERIAL_BLOCK UNI_LIGHT_BLOCK uni_mat_texture uni_reflection_cube uni_stift_mat_color_tex";
const char* const ogl2_program_pen_uniforms = "uni_stift_color_tex uni_stift_width_px_tex";

// Attribute locations stored from a bind set without a query.
enum Stored { STORED_NONE, STORED_FACES, STORED_SECT_FACES };

int ogl2_bind_attribs_faces(unsigned program)
{
    glBindAttribLocation(program, 0, "attr_vertex");
    glBindAttribLocation(program, 1, "attr_texcoord");
    glBindAttribLocation(program, 2, "attr_normal");
    glBindAttribLocation(program, 3, "attr_part_pos");
    glBindAttribLocation(program, 4, "attr_stift_indizes");
    glBindFragDataLocation(program, 0, "frag_color");
    return 0;
}

int ogl2_bind_attribs_sect_faces(unsigned program)
{
    glBindAttribLocation(program, 1, "attr_part_pos");
    glBindAttribLocation(program, 2, "attr_stift_indizes");
    glBindFragDataLocation(program, 0, "frag_color");
    return 0;
}

int ogl2_bind_attribs_frag_color(unsigned program)
{
    glBindFragDataLocation(program, 0, "frag_color");
    return 0;
}

// Both edge programs draw the same vertex arrays, which keep the locations of the
// program that set them up first: the two bind the same ones.
int ogl2_bind_attribs_lines(unsigned program)
{
    const char* const attributes[5] = {"attr_vertex", "attr_pattern_u", "attr_stift_indizes", "attr_part_pos",
                                       "attr_face_normal"};
    for (GLuint i = 0; i < 5; ++i) glBindAttribLocation(program, i, attributes[i]);
    return ogl2_bind_attribs_frag_color(program);
}

int ogl2_bind_attribs_glyph(unsigned program)
{
    glBindFragDataLocation(program, 0, "frag_color");
    if (ogl2_gl_has_extension("GL_ARB_blend_func_extended", 3, 3))
        glBindFragDataLocationIndexed(program, 0, 1, "frag_extended_alpha");
    return 0;
}

struct Row {
    const char* vertex;
    const char* geometry;
    const char* fragment;
    ShaderBindFn bind;
    Stored stored;
    const char* lookups[4];  // space-separated names, in order
};

const char* const faces2_names = "UNI_TRAFO_BLOCK UNI_CLIP_BLOCK";

const Row rows[OGL2_SHADING_COUNT] = {
    {},  // NULL
    {},  // FACES: never built
    {"ogl2_shader_faces2v", nullptr, "ogl2_shader_faces2f", ogl2_bind_attribs_faces, STORED_FACES,
     {ogl2_program_per_object_uniforms, faces2_names, ogl2_program_material_uniforms, "uni_dither_texture"}},
    {"ogl2_shader_faces2v", nullptr, "ogl2_shader_faces2f_basic", ogl2_bind_attribs_faces, STORED_FACES,
     {ogl2_program_per_object_uniforms, faces2_names}},
    {"ogl2_shader_faces2v", nullptr, "ogl2_shader_faces2f_abuffer", ogl2_bind_attribs_faces, STORED_FACES,
     {ogl2_program_per_object_uniforms, faces2_names, ogl2_program_material_uniforms,
      "uni_dither_texture uni_abuffer_udata uni_abuffer_list_head uni_abuffer_width uni_abuffer_size "
      "uni_alpha_min"}},
    {"ogl2_shader_background_v", nullptr, "ogl2_shader_background_f", ogl2_bind_attribs_frag_color, STORED_NONE,
     {"uni_dither_texture attr_vertex attr_texcoord uni_color_bl uni_color_br uni_color_tl uni_color_tr"}},
    {"ogl2_shader_lines2v", "ogl2_shader_lines2g", "ogl2_shader_lines2f", ogl2_bind_attribs_lines, STORED_NONE,
     {ogl2_program_per_object_uniforms,
      "UNI_TRAFO_BLOCK UNI_LINETYPE_BLOCK UNI_CLIP_BLOCK attr_vertex attr_stift_indizes attr_face_normal "
      "attr_pattern_u attr_part_pos uni_linetype_ref_width_ou uni_viewport_size_px uni_alpha_offset",
      ogl2_program_pen_uniforms}},
    {"ogl2_shader_plane_shadow_v", nullptr, "ogl2_shader_plane_shadow_f", ogl2_bind_attribs_frag_color, STORED_NONE,
     {"UNI_TRAFO_BLOCK attr_vertex attr_texcoord uni_clip_sign FieldColors LineColor RasterSizeInv LineWidth"}},
    {"ogl2_shader_plot_ellipse_v", nullptr, "ogl2_shader_plot_ellipse_f", ogl2_bind_attribs_frag_color, STORED_NONE,
     {"attr_vertex attr_texcoord attr_ellipcoord uni_blit_texture uni_clip_type uni_alpha"}},
    {"ogl2_shader_glyph_label_3d_v", nullptr, "ogl2_shader_glyph_f", ogl2_bind_attribs_glyph, STORED_NONE,
     {ogl2_program_per_object_uniforms,
      "uni_glyph_bezier_tex uni_vertex_tex uni_factor_mm_to_px uni_factor_px_to_dc uni_glyph_bitmap_tex "
      "uni_pixel_geometry uni_glyph_grid_tex UNI_TRAFO_BLOCK",
      ogl2_program_pen_uniforms}},
    {"ogl2_shader_sect_lines2v", "ogl2_shader_sect_lines2g", "ogl2_shader_lines2f", ogl2_bind_attribs_faces,
     STORED_FACES,
     {ogl2_program_per_object_uniforms,
      "UNI_TRAFO_BLOCK UNI_CLIP_BLOCK UNI_LINETYPE_BLOCK uni_viewport_size_px uni_alpha_offset",
      ogl2_program_pen_uniforms}},
    {"ogl2_shader_sect_faces_v", "ogl2_shader_sect_faces_g", "ogl2_shader_sect_faces_f", ogl2_bind_attribs_sect_faces,
     STORED_SECT_FACES,
     {ogl2_program_per_object_uniforms, faces2_names, ogl2_program_material_uniforms,
      "uni_dither_texture uni_stift_color_tex uni_stift_width_px_tex"}},
    {"ogl2_shader_cube_v", nullptr, "ogl2_shader_faces2f_basic", ogl2_bind_attribs_frag_color, STORED_NONE,
     {faces2_names}},
    {"ogl2_shader_abuffer_resolve_v", nullptr, "ogl2_shader_abuffer_resolve_f", ogl2_bind_attribs_frag_color,
     STORED_NONE, {"uni_abuffer_udata uni_abuffer_list_head uni_abuffer_width uni_max_samples"}},
    {"ogl2_shader_blit_v", nullptr, "ogl2_shader_blit_f", ogl2_bind_attribs_frag_color, STORED_NONE,
     {"uni_blit_texture uni_alpha uni_rotation_int uni_texcoo_box"}},
    {"ogl2_shader_abuffer_resolve_v", nullptr, "ogl2_shader_abuffer_clear_f", ogl2_bind_attribs_frag_color,
     STORED_NONE, {"uni_abuffer_list_head"}},
    {"ogl2_shader_point_v", nullptr, "ogl2_shader_point_f", ogl2_bind_attribs_frag_color, STORED_NONE,
     {"attr_vertex attr_part_pos attr_star_radius attr_pen_index", ogl2_program_per_object_uniforms,
      "UNI_TRAFO_BLOCK UNI_CLIP_BLOCK uni_dpi_scaling uni_use_alpha uni_point_shape", ogl2_program_pen_uniforms}},
    {"ogl2_shader_pano_v", nullptr, "ogl2_shader_pano_ldr_f", ogl2_bind_attribs_frag_color, STORED_NONE,
     {"uni_model_view_proj_inverse uni_pano_texture uni_pano_angle"}},
    {"ogl2_shader_pano_v", nullptr, "ogl2_shader_pano_colors_f", ogl2_bind_attribs_frag_color, STORED_NONE,
     {"uni_dither_texture uni_model_view_proj_inverse uni_pano_north_linear_srgb uni_pano_south_linear_srgb "
      "uni_pano_angle"}},
    {"ogl2_shader_hatch2v", nullptr, "ogl2_shader_hatch2f_fill", ogl2_bind_attribs_faces, STORED_NONE,
     {"attr_vertex attr_texcoord attr_normal attr_part_pos attr_hatch_indices attr_hatch_values attr_hatch_u0",
      ogl2_program_per_object_uniforms,
      "UNI_TRAFO_BLOCK UNI_CLIP_BLOCK UNI_LINETYPE_BLOCK uni_mat_texture uni_alpha_offset uni_hatch_w2h "
      "uni_factor_mm2ou uni_linetype_ref_width_ou",
      ogl2_program_pen_uniforms}},
    {},  // RT2_DISP: sources only
    {"ogl2_shader_lines1v", nullptr, "ogl2_shader_lines1f", ogl2_bind_attribs_lines, STORED_NONE,
     {ogl2_program_per_object_uniforms,
      "UNI_TRAFO_BLOCK UNI_CLIP_BLOCK attr_vertex attr_stift_indizes attr_part_pos uni_alpha_offset",
      ogl2_program_pen_uniforms}},
    {"ogl2_shader_faces2v", nullptr, "ogl2_shader_faces2f_pen", ogl2_bind_attribs_faces, STORED_FACES,
     {ogl2_program_per_object_uniforms, faces2_names, ogl2_program_material_uniforms}},
    {"ogl2_shader_blit_v", nullptr, "ogl2_shader_msaa_resolve_f", ogl2_bind_attribs_frag_color, STORED_NONE,
     {"uni_blit_texture uni_sample_count uni_rotation_int uni_texcoo_box"}},
    {"ogl2_shader_faces2v_depth", nullptr, "ogl2_shader_faces2f_basic", ogl2_bind_attribs_faces, STORED_FACES,
     {ogl2_program_per_object_uniforms, faces2_names}},
};

void entry_reset(ShaderProgram* e)
{
    std::memset(e, 0xff, sizeof *e);  // every location -1
    e->program = 0;
    e->built = 0;
}

void table_reset()
{
    for (ShaderProgram* row : builds)
        for (int i = 0; i < OGL2_SHADING_COUNT; ++i) entry_reset(&row[i]);
    table_ready = true;
}

bool has_lean_builds(int index)
{
    return index == OGL2_SHADING_FACES2 || index == OGL2_SHADING_FACES2_BASIC ||
           index == OGL2_SHADING_FACES2_ABUFFER || index == OGL2_SHADING_LINES2 || index == OGL2_SHADING_LINES1 ||
           index == OGL2_SHADING_FACES2_PEN || index == OGL2_SHADING_FACES2_DEPTH;
}

int32_t* field_at(ShaderProgram* e, const Field& f)
{
    return reinterpret_cast<int32_t*>(reinterpret_cast<char*>(e) + f.offset);
}

void look_up(ShaderProgram* e, const char* name, size_t length)
{
    char buf[64];
    if (length >= sizeof buf) return;
    std::memcpy(buf, name, length);
    buf[length] = 0;
    for (const Field& f : fields) {
        if (std::strcmp(f.name, buf) != 0) continue;
        int32_t* slot = field_at(e, f);
        switch (f.kind) {
        case ATTR: *slot = glGetAttribLocation(e->program, buf); break;
        case UNIFORM: *slot = glGetUniformLocation(e->program, buf); break;
        case SAMPLER:
            *slot = glGetUniformLocation(e->program, buf);
            if (*slot >= 0) {
                glUseProgram(e->program);
                glUniform1i(*slot, f.fixed);
                glUseProgram(0);
            }
            break;
        case BLOCK: {
            GLuint index = glGetUniformBlockIndex(e->program, buf);
            *slot = index == GL_INVALID_INDEX ? -1 : (int32_t)index;
            if (*slot >= 0) glUniformBlockBinding(e->program, index, (GLuint)f.fixed);
            break;
        }
        }
        return;
    }
}

void look_up_all(ShaderProgram* e, const char* list)
{
    const char* p = list;
    while (*p) {
        while (*p == ' ') ++p;
        const char* start = p;
        while (*p && *p != ' ') ++p;
        if (p > start) look_up(e, start, (size_t)(p - start));
    }
}

// The build a getter answers now: without clip distances while no plane is uploaded,
// without the rotation while no slot of the store is turned.
ShaderProgram* entry_now(int index, int* row)
{
    if (!table_ready) table_reset();
    *row = 0;
    if (has_lean_builds(index)) {
        if (ogl2_clip_planes_uploaded() == 0) *row |= BUILD_NO_CLIP;
        if (!ogl2_gpu_store_any_rotated(ogl2_gpu_store())) *row |= BUILD_NO_ROTATION;
    }
    return &builds[*row][index];
}

int build(int index, ShaderProgram** out)
{
    int lean;
    ShaderProgram* e = entry_now(index, &lean);
    *out = e;
    const Row& row = rows[index];
    if (!e->built && row.vertex) {
        e->built = 1;
        ogl2_shader_clip_outputs_set(!(lean & BUILD_NO_CLIP));
        ogl2_shader_rotation_set(!(lean & BUILD_NO_ROTATION));
        unsigned program = ogl2_program_create(index, row.vertex, row.geometry, row.fragment, row.bind);
        ogl2_shader_clip_outputs_set(1);
        ogl2_shader_rotation_set(1);
        // The fp64 retry resets the table while this entry is built: keep its result.
        e->program = program;
        e->built = 1;
        if (program) {
            if (row.stored == STORED_FACES) {
                e->attr_vertex = 0;
                e->attr_texcoord = 1;
                e->attr_normal = 2;
                e->attr_part_pos = 3;
                e->attr_stift_indizes = 4;
            } else if (row.stored == STORED_SECT_FACES) {
                e->attr_vertex = 0;
                e->attr_part_pos = 1;
                e->attr_stift_indizes = 2;
            }
            for (const char* list : row.lookups)
                if (list) look_up_all(e, list);
        }
    }
    return e->program != 0;
}

}  // namespace

const char* ogl2_program_name(int index)
{
    return index >= 1 && index < OGL2_SHADING_COUNT ? names[index] : "";
}

ShaderProgram* ogl2_program_entry(int index)
{
    if (index < 0 || index >= OGL2_SHADING_COUNT) return nullptr;
    int lean;
    return entry_now(index, &lean);
}

void ogl2_programs_init()
{
    if (init_done) return;
    init_done = true;
    // Programs a test or an earlier context built stay: dropping them would lose their names.
    if (!table_ready) table_reset();
    ShaderProgram* e;
    build(OGL2_SHADING_LINES2, &e);
    build(OGL2_SHADING_GLYPH_LABEL, &e);
}

void ogl2_programs_delete_all()
{
    bool any = false;
    for (const ShaderProgram* t : builds)
        for (int i = 0; i < OGL2_SHADING_COUNT; ++i) any = any || t[i].program;
    if (any && ogl2_shared_context_make_current() == 0)
        for (const ShaderProgram* t : builds)
            for (int i = 0; i < OGL2_SHADING_COUNT; ++i)
                if (t[i].program) glDeleteProgram(t[i].program);
    table_reset();
    // The next window made builds the up-front programs again.
    init_done = false;
    ogl2_shader_log_clear();
}

int ogl2_shader_null_get(ShaderProgram** out) { return build(OGL2_SHADING_NULL, out); }
int ogl2_program_faces2_get(ShaderProgram** out) { return build(OGL2_SHADING_FACES2, out); }
int ogl2_program_faces2_basic_get(ShaderProgram** out) { return build(OGL2_SHADING_FACES2_BASIC, out); }
int ogl2_program_faces2_depth_get(ShaderProgram** out) { return build(OGL2_SHADING_FACES2_DEPTH, out); }
int ogl2_program_faces2_abuffer_get(ShaderProgram** out) { return build(OGL2_SHADING_FACES2_ABUFFER, out); }
int ogl2_program_faces2_pen_get(ShaderProgram** out) { return build(OGL2_SHADING_FACES2_PEN, out); }
int ogl2_program_background_get(ShaderProgram** out) { return build(OGL2_SHADING_BACKGROUND, out); }
int ogl2_program_lines2_get(ShaderProgram** out) { return build(OGL2_SHADING_LINES2, out); }
int ogl2_program_lines1_get(ShaderProgram** out) { return build(OGL2_SHADING_LINES1, out); }
int ogl2_program_plane_shadow_get(ShaderProgram** out) { return build(OGL2_SHADING_PLANE_SHADOW, out); }
int ogl2_program_plot_ellipse_get(ShaderProgram** out) { return build(OGL2_SHADING_PLOT_ELLIPSE, out); }
int ogl2_program_sect_lines_get(ShaderProgram** out) { return build(OGL2_SHADING_SECT_LINES, out); }
int ogl2_program_sect_faces_get(ShaderProgram** out) { return build(OGL2_SHADING_SECT_FACES, out); }
int ogl2_program_cube_basic_get(ShaderProgram** out) { return build(OGL2_SHADING_CUBE_BASIC, out); }
int ogl2_program_abuffer_resolve_get(ShaderProgram** out) { return build(OGL2_SHADING_ABUFFER_RESOLVE, out); }
int ogl2_program_blit_get(ShaderProgram** out) { return build(OGL2_SHADING_BLIT, out); }
int ogl2_program_msaa_resolve_get(ShaderProgram** out) { return build(OGL2_SHADING_MSAA_RESOLVE, out); }
int ogl2_program_abuffer_clear_get(ShaderProgram** out) { return build(OGL2_SHADING_ABUFFER_CLEAR, out); }
int ogl2_program_point_get(ShaderProgram** out) { return build(OGL2_SHADING_POINT, out); }
int ogl2_program_panorama_texture_ldr_get(ShaderProgram** out)
{
    return build(OGL2_SHADING_PANORAMA_TEXTURE_LDR, out);
}
int ogl2_program_panorama_colors_get(ShaderProgram** out) { return build(OGL2_SHADING_PANORAMA_COLORS, out); }
int ogl2_program_hatch2_fill_get(ShaderProgram** out) { return build(OGL2_SHADING_HATCH2_FILL, out); }

void ogl2_program_use(const ShaderProgram* entry, const ShaderProgram* previous)
{
    if (entry && entry->program)
        glUseProgram(entry->program);
    else if (previous && previous->program)
        glUseProgram(0);
}

void ogl2_program_unuse(const ShaderProgram* entry)
{
    if (entry && entry->program) glUseProgram(0);
}

void ogl2_program_set_selection_bits(const ShaderProgram* entry)
{
    if (!entry || !entry->program) return;
    if (entry->uni_visibility_bit >= 0) glUniform1ui(entry->uni_visibility_bit, 1);
    if (entry->uni_highlight_bit >= 0) glUniform1ui(entry->uni_highlight_bit, 2);
}

void ogl2_program_set_explosion(const ShaderProgram* entry, const double* explode)
{
    if (!entry || entry->uni_explosion_factor < 0) return;
    glUniform3f(entry->uni_explosion_factor, (float)(explode[0] + 1), (float)(explode[1] + 1),
                (float)(explode[2] + 1));
}

void ogl2_program_bind_object_textures(const ShaderProgram* entry, const GpuStoreEntry* store_entry)
{
    if (!entry || !entry->program || !store_entry) return;
    GpuEntryInfo info;
    ogl2_gpu_entry_info(store_entry, &info);
    if (entry->uni_use_rotation_flag >= 0) glUniform1i(entry->uni_use_rotation_flag, info.rotated_slots > 0 ? 1 : 0);
    const int32_t locations[3] = {entry->uni_offset_tex, entry->uni_rotation_tex, entry->uni_visibility_tex};
    const unsigned textures[3] = {info.offset_texture, info.rotation_texture, info.visibility_texture};
    for (int i = 0; i < 3; ++i) {
        if (locations[i] < 0) continue;
        glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_OFFSET + i);
        glBindTexture(GL_TEXTURE_2D, textures[i]);
    }
    glActiveTexture(GL_TEXTURE0);
}

void ogl2_program_unbind_object_textures()
{
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_OFFSET + i);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}
