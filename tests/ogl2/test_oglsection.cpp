// Section caps on the software rasteriser: the clip-box stencil and the cap pass mark
// (and, with colour, draw) a cap only where the box covers a part and cuts it, and the
// box's depth closes the cap; the section lines follow the cut.
#include "ogl2/oglsection.h"

#include "appearance/hatchdef.h"
#include "appearance/mat.h"
#include "appearance/pen.h"
#include "attributes/partprops.h"
#include "model/clipbox.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglpass.h"
#include "ogl2/pentex.h"

#include <array>

#include "passfix.h"

namespace {

using namespace scenegl;

constexpr double kX = 10000;

struct OglSection : PassScene {
    void SetUp() override
    {
        PassScene::SetUp();
        ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
        // Seen from the front at two units a pixel (window kX-14..kX+114): a cube of 60
        // the box cuts at y = 50 and bounds at x = 30, and behind it a cube it holds whole.
        add_part(cube_points({kX, 0, 0}, 60), cube_faces(), cube_edges(cube_faces()));
        add_part(cube_points({kX + 5, 100, 75}, 20), cube_faces(), cube_edges(cube_faces()));
        ClipBox* clip = model_clip_box(model());
        *clip = ClipBox{};
        clip->flags = CLIP_MIN_Y | CLIP_MAX_X;
        clip->min_y = 50;
        clip->max_x = kX + 30;
        const double eye[3] = {kX + 50, -5000, 50}, target[3] = {kX + 50, 0, 50};
        look(eye, target, 64);
    }
    std::vector<unsigned char> stencil()
    {
        std::vector<unsigned char> s(kSize * kSize);
        glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, s.data());
        return s;
    }
    // The pixel of world point (x, z) on the front view.
    static size_t at(double x, double z) { return size_t(int((z + 14) / 2) * kSize + int((x - kX + 14) / 2)); }
};

// Caps over the cut cube's kept part only: not beyond the box's side at x = 30, not on
// the whole cube behind; with colour they are drawn at the box's depth (y = 50), without
// only the stencil changes.
TEST_F(OglSection, CapOnlyWhereTheBoxCoversAndCuts)
{
    for (int with_colour : {1, 0}) {
        SCOPED_TRACE(with_colour);
        prepare();
        ASSERT_EQ(state.clip.flags, CLIP_MIN_Y | CLIP_MAX_X);
        ASSERT_GT(elements(GEOM_SOLID), 0);
        state.clip_box_active = 1;
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        ogl2_pass_clip_box_stencil(&state, CLIPBOX_STENCIL_MARK);
        EXPECT_EQ(stencil()[at(kX + 15, 30)], 8) << "the box's front face";
        ASSERT_EQ(ogl2_pass_section_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, with_colour), 0);
        ogl2_pass_clip_box_stencil(&state, CLIPBOX_STENCIL_CLOSE);
        const std::vector<unsigned char> s = stencil();
        const std::vector<unsigned char> px = pixels();
        const std::vector<float> d = depths();
        const struct {
            const char* what;
            double x, z;
            int cap;
        } rows[] = {{"cut and covered", kX + 15, 30, 1}, {"cut, beyond the box's side", kX + 45, 30, 0},
                    {"whole cube behind", kX + 15, 85, 0}, {"beside the parts", kX + 90, 50, 0}};
        for (const auto& r : rows) {
            SCOPED_TRACE(r.what);
            EXPECT_EQ(s[at(r.x, r.z)] & 0xA, r.cap ? 2 : 0) << "cap bit set, box bit cleared";
            {
                const unsigned char* c = &px[at(r.x, r.z) * 4];
                EXPECT_EQ((c[0] | c[1] | c[2] | c[3]) != 0, r.cap && with_colour);
            }
            if (r.cap) {
                EXPECT_NEAR(d[at(r.x, r.z)], (5050 - 1) / 19999.0, 1e-4) << "the box's depth";
            }
        }
        glStencilMask(~0u);
    }
}

// The section lines outline the cap: the cut cube's kept part, x kX..kX+30 and z 0..60
// (columns 7..22, rows 7..37); the whole cube behind gives none. A line lies on its own
// plane: it must not be cut by that plane's clip distance.
TEST_F(OglSection, SectionLinesOutlineTheCut)
{
    prepare();
    state.clip_box_active = 1;
    ogl2_pass_section_lines(ogl2_gpu_store(), &state);
    const std::vector<unsigned char> px = pixels();
    auto near = [](int v, int line) { return v >= line - 2 && v <= line + 2; };
    int sides[4] = {}, elsewhere = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            if (px[size_t(y * kSize + x) * 4 + 3] == 0) continue;
            const bool along_x = x >= 5 && x <= 24, along_y = y >= 5 && y <= 39;
            if (along_x && near(y, 7)) ++sides[0];
            else if (along_x && near(y, 37)) ++sides[1];
            else if (along_y && near(x, 7)) ++sides[2];
            else if (along_y && near(x, 22)) ++sides[3];
            else ++elsewhere;
        }
    for (int k = 0; k < 4; ++k) EXPECT_GT(sides[k], 10) << "side " << k;
    EXPECT_EQ(elsewhere, 0);
}

// A part whose core hatching is a solid fill shows its cut in that hatching's pen: the
// part's own core hatching first, else its material's; any other kind of core hatching
// leaves the cap shaded. The cut cube is the scene's second part.
TEST_F(OglSection, SolidCoreHatchingFillsTheCapInItsPen)
{
    ProjectModel* m = model();
    const int cut = 2;
    pen_screen_color_set(m, 7, 1, 0, 0);
    auto definition = [&](int type, int pen) {
        int d = 0;
        EXPECT_EQ(hatch_def_add(m, &d, 1), 0);
        hatch_def_type_set(m, d, type);
        hatch_def_pen_set(m, d, pen);
        return hatch_def_id_get(m, d);
    };
    const int solid = definition(5, 7), lines = definition(3, 7);
    auto cap = [&]() {
        prepare();
        ogl2_pen_color_texture_update_model(m);
        state.clip_box_active = 1;
        glClearStencil(0);
        glClear(GL_STENCIL_BUFFER_BIT);
        ogl2_pass_clip_box_stencil(&state, CLIPBOX_STENCIL_MARK);
        EXPECT_EQ(ogl2_pass_section_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, 1), 0);
        ogl2_pass_clip_box_stencil(&state, CLIPBOX_STENCIL_CLOSE);
        glStencilMask(~0u);
        const std::vector<unsigned char> px = pixels();
        const unsigned char* c = &px[at(kX + 15, 30) * 4];
        return std::array<int, 3>{c[0], c[1], c[2]};
    };
    auto invalidate = [&]() { ogl2_part_gpu_drop(m, cut); };
    const std::array<int, 3> red = {255, 0, 0};
    const std::array<int, 3> shaded = cap();
    ASSERT_NE(shaded, red);
    struct Case {
        const char* what;
        int own, of_material;
        bool filled;
    };
    int material = 0;
    ASSERT_EQ(mat_add(m, &material, 1), 0);
    ASSERT_GE(attr_part_material_id_set(m, cut, mat_id_get(m, material)), 0);
    const Case cases[] = {
        {"its own solid core hatching", solid, 0, true},
        {"its own line core hatching", lines, 0, false},
        {"its material's solid core hatching", 0, solid, true},
        {"its own line hatching before the material's solid one", lines, solid, false},
        {"a core hatching that is gone", solid + lines + 10, 0, false},
    };
    for (const Case& c : cases) {
        attr_part_core_hatch_set(m, cut, c.own, 0);
        mat_core_hatching_set(m, material, c.of_material);
        invalidate();
        const std::array<int, 3> got = cap();
        if (c.filled) EXPECT_EQ(got, red) << c.what;
        else EXPECT_NE(got, red) << c.what;
        int flags = -1;
        for (const ChunkData& d : chunks(GEOM_SOLID))
            if (d.key[2] & SOLID_KEY_CORE_HATCH) flags = d.key[2];
        EXPECT_EQ(flags != -1, c.filled) << c.what << ": the chunk key says so";
    }
}

} // namespace
