// The program table under a display: every program builds with and without double
// precision, the block layouts the CPU side fills, the fixed bindings, program switching,
// a failed build that is not retried, and pixels drawn by the face and A-buffer programs.
#include <GL/glew.h>

#include "ogl2/gpustore.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglprogtab.h"

#include "ogl2/oglframe.h"
#include "ogl2/oglshader.h"

#include "displayfix.h"
#include "support/wxsession.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

typedef int (*Getter)(ShaderProgram**);

struct NamedGetter {
    int index;
    Getter get;
};

const NamedGetter getters[] = {
    {OGL2_SHADING_FACES2, ogl2_program_faces2_get},
    {OGL2_SHADING_FACES2_BASIC, ogl2_program_faces2_basic_get},
    {OGL2_SHADING_FACES2_ABUFFER, ogl2_program_faces2_abuffer_get},
    {OGL2_SHADING_FACES2_PEN, ogl2_program_faces2_pen_get},
    {OGL2_SHADING_BACKGROUND, ogl2_program_background_get},
    {OGL2_SHADING_LINES2, ogl2_program_lines2_get},
    {OGL2_SHADING_PLANE_SHADOW, ogl2_program_plane_shadow_get},
    {OGL2_SHADING_PLOT_ELLIPSE, ogl2_program_plot_ellipse_get},
    {OGL2_SHADING_SECT_LINES, ogl2_program_sect_lines_get},
    {OGL2_SHADING_SECT_FACES, ogl2_program_sect_faces_get},
    {OGL2_SHADING_CUBE_BASIC, ogl2_program_cube_basic_get},
    {OGL2_SHADING_ABUFFER_RESOLVE, ogl2_program_abuffer_resolve_get},
    {OGL2_SHADING_BLIT, ogl2_program_blit_get},
    {OGL2_SHADING_MSAA_RESOLVE, ogl2_program_msaa_resolve_get},
    {OGL2_SHADING_ABUFFER_CLEAR, ogl2_program_abuffer_clear_get},
    {OGL2_SHADING_POINT, ogl2_program_point_get},
    {OGL2_SHADING_PANORAMA_TEXTURE_LDR, ogl2_program_panorama_texture_ldr_get},
    {OGL2_SHADING_PANORAMA_COLORS, ogl2_program_panorama_colors_get},
    {OGL2_SHADING_HATCH2_FILL, ogl2_program_hatch2_fill_get},
};

std::string log_text()
{
    std::string s;
    for (const char16_t* p = ogl2_shader_log_text(); p && *p; ++p) s += (char)*p;
    return s;
}

using OglPrograms = OglDisplayFixture;

// Byte offset of a block member, -1 when the program has no such uniform.
int member_offset(unsigned program, const char* name)
{
    GLuint index = GL_INVALID_INDEX;
    glGetUniformIndices(program, 1, &name, &index);
    if (index == GL_INVALID_INDEX) return -1;
    GLint offset = -1;
    glGetActiveUniformsiv(program, 1, &index, GL_UNIFORM_OFFSET, &offset);
    return offset;
}

int block_size(unsigned program, int block)
{
    GLint size = -1;
    glGetActiveUniformBlockiv(program, (GLuint)block, GL_UNIFORM_BLOCK_DATA_SIZE, &size);
    return size;
}

}  // namespace

TEST_F(OglPrograms, EveryProgramBuildsOnceWithAndWithoutDoublePrecision)
{
    // With a clip plane in the clip block the bulk programs are the builds that write
    // clip distances; without one, their second builds.
    const double plane[4] = {0, 0, 1, 0};
    for (int fp64 : {0, 1}) {
        ogl2_programs_delete_all();
        ogl2_shader_fp64_set(fp64);
        for (int clipped : {0, 1}) {
            if (clipped) ogl2_clip_plane_push(plane);
            for (const NamedGetter& g : getters) {
                ShaderProgram* e = nullptr;
                EXPECT_EQ(g.get(&e), 1) << ogl2_program_name(g.index) << " fp64 " << fp64 << " clipped " << clipped
                                        << "\n" << log_text();
                ASSERT_EQ(e, ogl2_program_entry(g.index));
                unsigned first = e->program;
                ShaderProgram* again = nullptr;
                g.get(&again);
                EXPECT_EQ(again->program, first) << "built once";
            }
            if (clipped) ogl2_clip_plane_pop();
        }
        for (int index : {OGL2_SHADING_FACES2, OGL2_SHADING_FACES2_BASIC, OGL2_SHADING_FACES2_ABUFFER,
                          OGL2_SHADING_FACES2_PEN, OGL2_SHADING_LINES2}) {
            ShaderProgram* plain = ogl2_program_entry(index);
            ogl2_clip_plane_push(plane);
            ShaderProgram* with_planes = ogl2_program_entry(index);
            ogl2_clip_plane_pop();
            EXPECT_NE(plain, with_planes) << ogl2_program_name(index);
            EXPECT_NE(plain->program, with_planes->program) << ogl2_program_name(index);
        }
        EXPECT_EQ(ogl2_shader_fp64_get(), fp64) << "no fallback on this driver";
    }
    // The two programs without a getter are never built; NULL hands out program 0.
    ShaderProgram* e = nullptr;
    EXPECT_EQ(ogl2_shader_null_get(&e), 0);
    EXPECT_EQ(e->program, 0u);
    EXPECT_EQ(ogl2_program_entry(OGL2_SHADING_FACES)->program, 0u);
    EXPECT_EQ(ogl2_program_entry(OGL2_SHADING_RT2_DISP)->program, 0u);
}

TEST_F(OglPrograms, BlockLayoutsBindingsAndSamplerUnits)
{
    struct Member {
        const char* name;
        int offset;
        int fp64_only;
    } members[] = {
        {"otb_viewport", 0, 0}, {"otb_eye_pos_gc_4d_f", 32, 0}, {"otb_viewplane_ori_gc", 48, 0},
        {"otb_viewplane_u_gc", 64, 0}, {"otb_viewplane_v_gc", 80, 0}, {"otb_trafo_total_f", 96, 0},
        {"otb_trafo_total_d", 160, 1}, {"otb_eye_pos_gc_4d_d", 288, 1},
        {"ocb_clip_count", 0, 0}, {"ocb_visible_clip_count", 4, 0}, {"ocb_clip_plane_gc_f[0]", 16, 0},
        {"ocb_clip_plane_cl_f[0]", 144, 0}, {"ocb_cube_min_gc_f", 272, 0}, {"ocb_cube_max_gc_f", 288, 0},
        {"ocb_clip_plane_gc_d[0]", 320, 1}, {"ocb_clip_plane_cl_d[0]", 576, 1}, {"ocb_cube_min_gc_d", 832, 1},
        {"ocb_cube_max_gc_d", 864, 1},
        {"obm_color_rgba", 0, 0}, {"omb_gloss_param", 16, 0}, {"omb_reflectivity", 24, 0},
        {"omb_texture_flag", 28, 0}, {"omb_stift_mat_flag", 32, 0},
        {"olb_ambient_color", 0, 0}, {"olb_sky_dome_color", 16, 0}, {"olb_sun_dir", 32, 0}, {"olb_sun_color", 48, 0},
        {"ulb_linetype[0]", 0, 0}, {"ulb_linetype_len[0]", 1024, 0},
    };
    // A turned slot in the store: the getters answer the builds that read the rotation.
    struct TurnedSlot {
        GpuObjectStore* store = ogl2_gpu_store();
        int id = 0, slot = 0;
        TurnedSlot()
        {
            ogl2_gpu_store_init(store, 16);
            const double quarter[4] = {std::sqrt(0.5), 0, std::sqrt(0.5), 0};
            if (ogl2_gpu_store_slot(store, &id, &slot) == 0) ogl2_gpu_store_set_rotation(store, id, slot, quarter, 0);
        }
        ~TurnedSlot() { ogl2_gpu_store_free(store); }  // as the next test expects it: empty
    } turned;
    ASSERT_EQ(ogl2_gpu_store_any_rotated(turned.store), 1);
    for (int fp64 : {0, 1}) {
        ogl2_programs_delete_all();
        ogl2_shader_fp64_set(fp64);
        ShaderProgram *faces, *lines, *cube;
        ASSERT_EQ(ogl2_program_faces2_get(&faces), 1) << log_text();
        ASSERT_EQ(ogl2_program_lines2_get(&lines), 1) << log_text();
        ASSERT_EQ(ogl2_program_cube_basic_get(&cube), 1) << log_text();
        for (const Member& m : members) {
            // The material program holds every block but the line types; the edges hold those.
            unsigned program = std::string(m.name).rfind("ulb_", 0) == 0 ? lines->program : faces->program;
            int got = member_offset(program, m.name);
            if (m.fp64_only && !fp64)
                EXPECT_EQ(got, -1) << m.name;
            else
                EXPECT_EQ(got, m.offset) << m.name << " fp64 " << fp64;
        }
        EXPECT_EQ(block_size(faces->program, faces->UNI_TRAFO_BLOCK), fp64 ? 320 : 160);
        EXPECT_EQ(block_size(faces->program, faces->UNI_CLIP_BLOCK), fp64 ? 896 : 304);
        EXPECT_EQ(block_size(faces->program, faces->UNI_MATERIAL_BLOCK), 48);
        EXPECT_EQ(block_size(faces->program, faces->UNI_LIGHT_BLOCK), 64);
        EXPECT_EQ(block_size(lines->program, lines->UNI_LINETYPE_BLOCK), 1088);

        // Blocks on their binding points; samplers on their units.
        struct Binding {
            const ShaderProgram* e;
            int block;
            int point;
        } bindings[] = {
            {faces, faces->UNI_TRAFO_BLOCK, 0}, {faces, faces->UNI_CLIP_BLOCK, 1},
            {lines, lines->UNI_LINETYPE_BLOCK, 2}, {faces, faces->UNI_MATERIAL_BLOCK, 3},
            {faces, faces->UNI_LIGHT_BLOCK, 4}, {cube, cube->UNI_CLIP_BLOCK, 1},
        };
        for (const Binding& b : bindings) {
            ASSERT_GE(b.block, 0);
            GLint point = -1;
            glGetActiveUniformBlockiv(b.e->program, (GLuint)b.block, GL_UNIFORM_BLOCK_BINDING, &point);
            EXPECT_EQ(point, b.point);
        }
        struct Unit {
            const ShaderProgram* e;
            int location;
            int unit;
        } units[] = {
            {faces, faces->uni_offset_tex, 8}, {faces, faces->uni_rotation_tex, 9},
            {lines, lines->uni_visibility_tex, 10}, {lines, lines->uni_stift_color_tex, 11},
            {faces, faces->uni_stift_mat_color_tex, 12}, {lines, lines->uni_stift_width_px_tex, 13},
        };
        for (const Unit& u : units) {
            ASSERT_GE(u.location, 0);
            GLint unit = -1;
            glGetUniformiv(u.e->program, u.location, &unit);
            EXPECT_EQ(unit, u.unit);
        }
    }
    // A program without the clip block keeps -1 there.
    ShaderProgram* background;
    ASSERT_EQ(ogl2_program_background_get(&background), 1);
    EXPECT_EQ(background->UNI_CLIP_BLOCK, -1);
    EXPECT_EQ(background->uni_offset_tex, -1);
    EXPECT_GE(background->uni_color_tr, 0);
}

namespace {

const ShaderSourceOps missing_sources = {
    [](const char*, const unsigned char**, size_t*) { return -8010; },
    [](const char*, const unsigned char**, size_t*) { return -8010; },
};

}  // namespace

TEST_F(OglPrograms, SwitchingAndAFailedBuildThatIsNotRetried)
{
    ShaderProgram *blit, *null;
    ASSERT_EQ(ogl2_program_blit_get(&blit), 1);
    ogl2_shader_null_get(&null);
    GLint current = -1;
    ogl2_program_use(blit, nullptr);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ((unsigned)current, blit->program);
    ogl2_program_use(null, null);  // no previous program: nothing changes
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ((unsigned)current, blit->program);
    ogl2_program_use(null, blit);
    glGetIntegerv(GL_CURRENT_PROGRAM, &current);
    EXPECT_EQ(current, 0);

    // A failed build keeps program 0 and is not tried again until the table is reset.
    ogl2_programs_delete_all();
    EXPECT_EQ(blit->program, 0u);
    EXPECT_EQ(blit->uni_alpha, -1);
    const ShaderSourceOps* old = ogl2_shader_source_ops_set(&missing_sources);
    EXPECT_EQ(ogl2_program_blit_get(&blit), 0);
    EXPECT_EQ(blit->built, 1);
    ogl2_shader_source_ops_set(old);
    EXPECT_EQ(ogl2_program_blit_get(&blit), 0) << "not retried";
    ogl2_programs_delete_all();
    EXPECT_EQ(ogl2_program_blit_get(&blit), 1) << "built again after the reset";
    EXPECT_GE(blit->uni_alpha, 0);
}

namespace {

// An 8 x 8 colour and depth target, one object store slot, and the blocks of a view
// looking down the z axis with the identity transform.
struct PixelScene {
    GLuint fbo = 0, color = 0, depth = 0, vao = 0, vbo = 0, ubo[5] = {};
    GpuObjectStore store = {};
    int entry = 0, slot = 0;
    int16_t tx = 0, ty = 0;

    struct Vertex {
        float pos[4];
        float tc[2];
        float normal[4];
        int32_t part[2];
        int32_t pens[4];
    };

    bool init()
    {
        // The blocks below have the single-precision layout.
        ogl2_shader_fp64_set(0);
        glGenFramebuffers(1, &fbo);
        glGenRenderbuffers(1, &color);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, 8, 8);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, 8, 8);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) return false;
        glViewport(0, 0, 8, 8);
        glGenVertexArrays(1, &vao);
        glGenBuffers(1, &vbo);
        glGenBuffers(5, ubo);
        ogl2_gpu_store_init(&store, 0);
        if (ogl2_gpu_store_slot(&store, &entry, &slot) < 0) return false;
        ogl2_gpu_store_slot_texel(&store, slot, &tx, &ty);
        ogl2_gpu_store_flush_rows(&store);

        float trafo[40] = {8, 8, 1.0f / 8, 1.0f / 8, 0, 0, 0, 0, 0, 0, 10, 0};
        for (int i = 0; i < 4; ++i) trafo[24 + 5 * i] = 1;  // identity at byte 96
        block(OGL2_BINDING_TRAFO, trafo, sizeof trafo);
        float clip[76] = {};
        block(OGL2_BINDING_CLIP, clip, sizeof clip);
        float light[16] = {0.2f, 0.2f, 0.2f, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0.8f, 0.8f, 0.8f, 0};
        block(OGL2_BINDING_LIGHT, light, sizeof light);
        float lt[272] = {};
        block(OGL2_BINDING_LINETYPE, lt, sizeof lt);
        return true;
    }

    void block(int point, const void* data, size_t size)
    {
        glBindBuffer(GL_UNIFORM_BUFFER, ubo[point]);
        glBufferData(GL_UNIFORM_BUFFER, (GLsizeiptr)size, data, GL_DYNAMIC_DRAW);
        glBindBufferBase(GL_UNIFORM_BUFFER, (GLuint)point, ubo[point]);
    }

    void material(float r, float g, float b, float a)
    {
        float m[12] = {r, g, b, a, 0, 1, 0, 0, 0, 0, 0, 0};  // no gloss, texture or pen colour
        block(OGL2_BINDING_MATERIAL, m, sizeof m);
    }

    // A quad over the whole target at a clip-space depth.
    void quad(const ShaderProgram* e, float z)
    {
        Vertex v[4] = {};
        const float xy[4][2] = {{-1, -1}, {1, -1}, {-1, 1}, {1, 1}};
        for (int i = 0; i < 4; ++i) {
            v[i] = {{xy[i][0], xy[i][1], z, 1}, {0, 0}, {0, 0, 1, 0}, {tx, ty}, {1, 0, 0, 0}};
        }
        glBindVertexArray(vao);
        glBindBuffer(GL_ARRAY_BUFFER, vbo);
        glBufferData(GL_ARRAY_BUFFER, sizeof v, v, GL_STREAM_DRAW);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, pos));
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, tc));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex), (void*)offsetof(Vertex, normal));
        glEnableVertexAttribArray(3);
        glVertexAttribIPointer(3, 2, GL_INT, sizeof(Vertex), (void*)offsetof(Vertex, part));
        glEnableVertexAttribArray(4);
        glVertexAttribIPointer(4, 4, GL_INT, sizeof(Vertex), (void*)offsetof(Vertex, pens));
        ogl2_program_use(e, nullptr);
        ogl2_program_set_selection_bits(e);
        const double explode[3] = {0, 0, 0};
        ogl2_program_set_explosion(e, explode);
        ogl2_program_bind_object_textures(e, ogl2_gpu_store_entry_find(&store, entry));
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        ogl2_program_unbind_object_textures();
        glBindVertexArray(0);
    }

    std::vector<unsigned char> pixel(int x, int y)
    {
        std::vector<unsigned char> p(4);
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, p.data());
        return p;
    }

    ~PixelScene()
    {
        ogl2_gpu_store_free(&store);
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
        glDeleteVertexArrays(1, &vao);
        glDeleteBuffers(1, &vbo);
        glDeleteBuffers(5, ubo);
    }
};

void expect_near(const std::vector<unsigned char>& got, std::vector<int> want, int tolerance, const char* what)
{
    for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tolerance) << what << " channel " << i;
}

}  // namespace

TEST_F(OglPrograms, LitQuadThroughTheFaceProgram)
{
    PixelScene s;
    ASSERT_TRUE(s.init());
    ShaderProgram* faces;
    ASSERT_EQ(ogl2_program_faces2_get(&faces), 1) << log_text();
    s.material(0.5f, 0.25f, 0.1f, 1.0f);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    s.quad(faces, 0);
    // ambient 0.2 + sun 0.8 straight on the normal: the material colour itself.
    expect_near(s.pixel(4, 4), {128, 64, 26, 255}, 2, "lit");
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
}

TEST_F(OglPrograms, ABufferResolvesTransparentLayersInDepthOrder)
{
    PixelScene s;
    ASSERT_TRUE(s.init());
    ShaderProgram *faces, *clear, *resolve;
    ASSERT_EQ(ogl2_program_faces2_abuffer_get(&faces), 1) << log_text();
    ASSERT_EQ(ogl2_program_abuffer_clear_get(&clear), 1) << log_text();
    ASSERT_EQ(ogl2_program_abuffer_resolve_get(&resolve), 1) << log_text();

    const int width = 16, rows = 16;
    GLuint head, nodes, counter, empty_vao;
    glGenTextures(1, &head);
    glBindTexture(GL_TEXTURE_2D, head);
    std::vector<uint32_t> garbage(64, 7);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, 8, 8, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, garbage.data());
    glGenTextures(1, &nodes);
    glBindTexture(GL_TEXTURE_2D, nodes);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32UI, width, rows, 0, GL_RGBA_INTEGER, GL_UNSIGNED_INT, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glGenBuffers(1, &counter);
    GLuint zero = 0;
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, counter);
    glBufferData(GL_ATOMIC_COUNTER_BUFFER, sizeof zero, &zero, GL_DYNAMIC_DRAW);
    glBindBufferBase(GL_ATOMIC_COUNTER_BUFFER, 0, counter);
    glBindImageTexture(0, head, 0, GL_FALSE, 0, GL_READ_WRITE, GL_R32UI);
    glBindImageTexture(1, nodes, 0, GL_FALSE, 0, GL_READ_WRITE, GL_RGBA32UI);
    glGenVertexArrays(1, &empty_vao);

    glDisable(GL_DEPTH_TEST);
    // The clear program empties every list head.
    ogl2_program_use(clear, nullptr);
    glUniform1i(clear->uni_abuffer_list_head, 0);
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT);

    // Near red first, then far blue, both half transparent.
    ogl2_program_use(faces, clear);
    glUniform1i(faces->uni_abuffer_list_head, 0);
    glUniform1i(faces->uni_abuffer_udata, 1);
    glUniform1i(faces->uni_abuffer_width, width);
    glUniform1i(faces->uni_abuffer_size, width * rows);
    glUniform1f(faces->uni_alpha_min, 1.0f);
    s.material(1, 0, 0, 0.5f);
    s.quad(faces, -0.5f);
    s.material(0, 0, 1, 0.5f);
    s.quad(faces, 0.5f);
    glMemoryBarrier(GL_SHADER_IMAGE_ACCESS_BARRIER_BIT | GL_ATOMIC_COUNTER_BARRIER_BIT);
    GLuint used = 0;
    glGetBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, sizeof used, &used);
    EXPECT_EQ(used, 128u) << "one node per fragment";

    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    ogl2_program_use(resolve, faces);
    glUniform1i(resolve->uni_abuffer_list_head, 0);
    glUniform1i(resolve->uni_abuffer_udata, 1);
    glUniform1i(resolve->uni_abuffer_width, width);
    glUniform1i(resolve->uni_max_samples, 1);
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_ALWAYS);
    glBindVertexArray(empty_vao);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    ogl2_program_unuse(resolve);
    glDepthFunc(GL_LESS);
    // Blue under red whatever the drawing order: (0.5, 0, 0.25) with alpha 0.75, premultiplied.
    expect_near(s.pixel(0, 0), {128, 0, 64, 191}, 3, "corner");
    expect_near(s.pixel(5, 3), {128, 0, 64, 191}, 3, "inside");
    EXPECT_EQ(glGetError(), (GLenum)GL_NO_ERROR);
    glDeleteTextures(1, &head);
    glDeleteTextures(1, &nodes);
    glDeleteBuffers(1, &counter);
    glDeleteVertexArrays(1, &empty_vao);
}
