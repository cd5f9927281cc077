// The passes drawn into a framebuffer and read back on the software rasteriser: back
// faces culled without a clip box and drawn with one, x-ray transparency capped through
// the A-buffer, hidden edges only behind the depth buffer, the statistics events, and a
// box scene matching the picture computed from its geometry.
#include "ogl2/oglpass.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>

#include "ogl2/gpustore.h"
#include "ogl2/oglchunks.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglstate.h"
#include "ogl2/oglcube.h"
#include "ogl2/oglfbo.h"
#include "ogl2/oglframe.h"
#include "ogl2/oglprogtab.h"
#include "geometry/oglrect.h"
#include "ogl2/oglrender.h"
#include "ogl2/oglshader.h"
#include "ogl2/ogltrafoblk.h"
#include "geometry/oglview.h"
#include "ogl2/partgpu.h"
#include "ogl2/pentex.h"
#include "ogl2/progbind.h"
#include "appearance/linetype.h"
#include "appearance/pen.h"
#include "album/albumsheet.h"
#include "album/sheetentops.h"
#include "model/clipbox.h"
#include "model/dlgmsg.h"
#include "projfile/pfload.h"
#include "support/albumfix.h"
#include "support/evlogring.h"

#include "cachehome.h"
#include "passfix.h"

namespace {

using namespace scenegl;

struct OglPass : PassScene {};

// A box of 600 x 560 x 720 seen from the front: the picture computed from its corners.
TEST_F(OglPass, BoxSceneMatchesItsProjection)
{
    ProjScene s = projscene_second_box();
    ASSERT_NO_FATAL_FAILURE(load(s));
    const double eye[3] = {300, -5000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 400);
    prepare();
    EvlogTestRing ring(1u << 16, 8);
    ABuffer none{};
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
    std::vector<unsigned char> px = pixels();
    // Expected: the front face covers x 0..600 and z 0..720 of the window -100..700, -40..760.
    int wrong = 0, edge = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double wx = -100 + (x + 0.5) * 800.0 / kSize, wz = -40 + (y + 0.5) * 800.0 / kSize;
            const bool inside = wx > 0 && wx < 600 && wz > 0 && wz < 720;
            const bool near_border = std::abs(wx) < 13 || std::abs(wx - 600) < 13 || std::abs(wz) < 13 || std::abs(wz - 720) < 13;
            const bool inked = drawn(px, x, y);
            if (near_border) ++edge;
            else if (inked != inside) ++wrong;
        }
    EXPECT_EQ(wrong, 0);
    // One shade on the whole front face: every covered pixel away from the border alike.
    const unsigned char* centre = &px[size_t(32 * kSize + 32) * 4];
    const unsigned char* other = &px[size_t(40 * kSize + 20) * 4];
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(centre[c], other[c], 3);
    EXPECT_GT(int(centre[0]) + centre[1] + centre[2], 0);
    // The statistics event of the face pass.
    bool seen = false;
    for (const EvlogRecord& r : ring.records())
        if (!r.fields.empty() && r.fields[0].text8 == "OpenGL Statistics Faces") {
            seen = true;
            ASSERT_GE(r.fields.size(), 4u);
            EXPECT_EQ(r.fields[2].i, 1) << "one chunk";
            EXPECT_EQ(r.fields[3].i, 12) << "twelve triangles";
        }
    EXPECT_TRUE(seen);
}

// From inside a box every face turns its back: culled without a clip box, drawn with one.
// A sheet whose paper is no size is left out, not the model nor the other sheet: the box
// of a file with such a sheet loads and draws as without it, and the load says the file
// is corrupt.
TEST_F(OglPass, AFileWithADamagedSheetDrawsItsModel)
{
    ProjWriter w = projscene_second_box().writer();
    // Two sheets, the first of paper 0 x 2100.
    std::vector<int16_t> info4(20, 0);
    info4[7] = 2;
    w.int16s("INFO4", info4);
    w.int32s("ALBUM_VERSION", {3});
    w.int32s("ALBUM_INT", {256, 7, 8, 1, 2, 1, 0, 1, 1, 0, 0, 3, 4, 5, 6, 7, 8, 30, 2, 0, 9, 0, 0});
    w.int32s("STIFTFLEX_PFAD", {130, 3});
    std::vector<double> d = {0, 2100, 8400, 5940};
    for (int k = 0; k < 16; ++k) d.push_back(k);
    w.doubles("ALBUM_DOUBLE", d);
    const std::string path = pw_write_bytes("", w.build(PwOrder::Little));
    const std::u16string wide(path.begin(), path.end());
    dlg_messages_clear();
    int shown = 0;
    ASSERT_EQ(projfile_load(model(), wide.c_str(), 1, 1, 1, 1, 0, &shown), 0);
    EXPECT_EQ(sheet_count(model()), 1) << "the intact sheet stays";
    ASSERT_EQ(dlg_message_count(), 1);
    EXPECT_EQ(std::u16string(dlg_message_at(0)->text).rfind(u"File is corrupt:\n" + wide + u"\n", 0), 0u);
    dlg_messages_clear();
    const double eye[3] = {300, -5000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 400);
    prepare();
    ABuffer none{};
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
    // The front face covers x 0..600 and z 0..720 of the window -100..700, -40..760.
    EXPECT_TRUE(drawn(pixels(), 32, 32)) << "the box's middle";
    EXPECT_FALSE(drawn(pixels(), 62, 62)) << "beyond its corner";
}

TEST_F(OglPass, BackFacesCulledOnlyWithoutClipBox)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    const double eye[3] = {300, 100, 360}, target[3] = {300, 1000, 360};
    look(eye, target, 5, VT_PERSPECTIVE);
    prepare();
    ABuffer none{};
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
    EXPECT_EQ(covered(pixels()), 0);
    state.clip.flags = 0x1;
    state.clip.min_x = -1e6;
    ogl2_clip_block_update(&state.clip, &vt);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
    EXPECT_EQ(covered(pixels()), kSize * kSize);
}

// X-ray through the A-buffer: the two walls of a box in one pixel at alpha 0.35 each.
TEST_F(OglPass, XrayCapsAlpha)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    const double eye[3] = {300, -5000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 400);
    display.render_flags |= RENDER_TRANSPARENCY | RENDER_XRAY;
    prepare();
    EXPECT_EQ(state.abuffer_wanted & 1, 1);
    EXPECT_EQ(state.transparency_split, 0);
    ABuffer ab{};
    ogl2_a_buffer_create(ab, kSize, kSize);
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, ab, 1, 0), 0);
    FrameBufferBinding binding{};
    ASSERT_EQ(ogl2_a_buffer_resolve(binding, ab), 0);
    ogl2_a_buffer_free(ab);
    std::vector<unsigned char> px = pixels();
    const int alpha = px[size_t(32 * kSize + 32) * 4 + 3];
    EXPECT_NEAR(alpha, int(255 * (1 - 0.65 * 0.65)), 6) << "two fragments of alpha 0.35";
    EXPECT_EQ(px[3], 0) << "background";
}

// Hidden edges: drawn only behind what the faces left in the depth buffer, which they do
// not change.
TEST_F(OglPass, HiddenEdgesBehindTheDepthBuffer)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    const double eye[3] = {-3000, -4000, 3000}, target[3] = {300, 280, 360};
    look(eye, target, 700);
    display.render_flags |= RENDER_SOLID | RENDER_HIDDEN_EDGES;
    prepare();
    ABuffer none{};
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
    std::vector<float> before = depths();
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, EDGE_MODE_HIDDEN | 7), 0);
    std::vector<unsigned char> px = pixels();
    EXPECT_EQ(depths(), before);
    int hidden = 0, outside = 0;
    for (int i = 0; i < kSize * kSize; ++i)
        if (drawn(px, i % kSize, i / kSize)) {
            ++hidden;
            outside += before[size_t(i)] == 1.0f;
        }
    EXPECT_GT(hidden, 10) << "the three edges at the far corner";
    EXPECT_EQ(outside, 0) << "nothing where no face is";
    // Visible edges are drawn where the faces are not in front of them.
    glClear(GL_COLOR_BUFFER_BIT);
    ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, 7), 0);
    EXPECT_GT(covered(pixels()), 0);
}

// Wide edges: the front box's left edge (x 0, window -100..700 over 64 px, so at 8 px)
// seen across a row halfway up covers its width in pixels, centred on the edge; the
// faces are not drawn, so the back edges fall on the same pixels.
TEST_F(OglPass, WideEdgesCoverTheirWidthAboutTheEdge)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    const double eye[3] = {300, -5000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 400);
    for (int width : {1, 3, 6}) {
        prepare();
        ogl2_pen_width_texture_update_mode(model(), -width);
        ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, 7), 0);
        std::vector<unsigned char> px = pixels();
        int count = 0;
        double sum = 0;
        for (int x = 0; x < 20; ++x)
            if (drawn(px, x, 32)) ++count, sum += x + 0.5;
        EXPECT_GE(count, width) << width;
        EXPECT_LE(count, width + 1) << width;
        if (count) {
            EXPECT_NEAR(sum / count, 8.0, 0.75) << width;
        }
    }
}

// Solid one-pixel edges are drawn as plain lines, in the pen's colour, on the pixels the
// widened edges of one pixel cover, which add at most a pixel beside a diagonal step:
// from the front, from a corner, from inside the box, where the near plane and the eye
// cut the edges, with a clip box cutting away half of them, and with an edge between the
// eye and the near plane. The widened ones are drawn by making a pen no edge uses three
// pixels wide.
TEST_F(OglPass, ThinEdgesMatchTheWidenedOnes)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    for (int p = 1; p <= 128; ++p) pen_width_set(model(), p, 0.35);
    pen_width_set(model(), 128, 0.35 * 3);
    const struct {
        const char* what;
        double eye[3], target[3], half;
        int kind;
        double clip_min_x, near;  // near 0: as the frame sets it
    } views[] = {
        {"front", {300, -5000, 360}, {300, 0, 360}, 400, VT_ORTHO, -1e6, 0},
        {"corner", {-3000, -4000, 3000}, {300, 280, 360}, 700, VT_ORTHO, -1e6, 0},
        {"inside", {300, 100, 360}, {300, 1000, 360}, 15, VT_PERSPECTIVE, -1e6, 0},
        {"clip box", {-3000, -4000, 3000}, {300, 280, 360}, 700, VT_ORTHO, 300, 0},
        {"front top edge before the near plane", {300, -1, 722}, {300, 1000, 722}, 15, VT_PERSPECTIVE, -1e6, 10},
    };
    int drawn[5] = {};
    for (int k = 0; k < 5; ++k) {
        const auto& v = views[k];
        look(v.eye, v.target, v.half, v.kind);
        std::vector<unsigned char> px[2];
        for (int scale : {-1, 1}) {
            prepare();
            if (v.near > 0) {
                ogl2_view_projection_set(&vt, vt.kind, vt.x0, vt.x1, vt.y0, vt.y1, v.near, 20000);
                ogl2_view_combined_update(&vt);
                ogl2_trafo_block_upload(&rect, &vt);
            }
            state.clip.flags = v.clip_min_x > -1e6 ? 0x1 : 0;
            state.clip.min_x = v.clip_min_x;
            state.clip.max_x = state.clip.max_y = state.clip.max_z = 1e6;
            state.clip.min_y = state.clip.min_z = -1e6;
            ogl2_clip_block_update(&state.clip, &vt);
            ogl2_pen_width_texture_update_mode(model(), scale);
            ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, 7), 0);
            px[scale > 0] = pixels();
        }
        ASSERT_GT(ogl2_program_entry(OGL2_SHADING_LINES1)->program, 0u) << "drawn without the geometry stage";
        // Thin pixels the widened edges leave out, and widened pixels with no thin one
        // beside them.
        auto on = [&](int k, int x, int y) {
            return x >= 0 && y >= 0 && x < kSize && y < kSize && scenegl::drawn(px[k], x, y);
        };
        int thin = 0, only_thin = 0, apart = 0;
        for (int y = 0; y < kSize; ++y)
            for (int x = 0; x < kSize; ++x) {
                thin += on(0, x, y);
                only_thin += on(0, x, y) && !on(1, x, y);
                bool near = false;
                for (int d = 0; d < 9; ++d) near = near || on(0, x + d % 3 - 1, y + d / 3 - 1);
                apart += on(1, x, y) && !near;
                const unsigned char *a = &px[0][size_t(y * kSize + x) * 4], *b = &px[1][size_t(y * kSize + x) * 4];
                if (a[3] && b[3]) {
                    for (int c = 0; c < 3; ++c) EXPECT_EQ(a[c], b[c]) << v.what << " same pen colour";
                }
            }
        EXPECT_GT(thin, 20) << v.what;
        EXPECT_LE(only_thin, 4) << v.what;
        EXPECT_EQ(apart, 0) << v.what;
        drawn[k] = thin;
    }
    EXPECT_LT(drawn[3], drawn[1] * 3 / 4) << "the clip box cuts the thin edges";
}

// Boxes beside the view, under an orthographic identity view of 100 x 100 pixels with a
// margin of 10 pixels (0.2 in clip units), and under a perspective view (w = -z).
TEST(OglCull, BoxBesideView)
{
    const double ortho[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    const double persp[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, -1, 0, 0, 0, 0};
    struct Case {
        const char* what;
        const double* m;
        double box[6];
        int beside;
    } cases[] = {
        {"inside", ortho, {-0.5, -0.5, -5, 0.5, 0.5, 5}, 0},
        {"covering the view", ortho, {-9, -9, 0, 9, 9, 0}, 0},
        {"right, within the margin", ortho, {1.1, 0, 0, 1.5, 0.1, 0}, 0},
        {"right, beyond the margin", ortho, {1.25, 0, 0, 2, 0.1, 0}, 1},
        {"left", ortho, {-3, 0, 0, -1.25, 0.1, 0}, 1},
        {"above", ortho, {0, 1.3, 0, 0.1, 4, 0}, 1},
        {"below", ortho, {0, -4, 0, 0.1, -1.3, 0}, 1},
        {"beyond the far plane only: drawn clamped", ortho, {0, 0, 5, 0.1, 0.1, 9}, 0},
        {"empty", ortho, {1, 1, 1, 0, 0, 0}, 1},
        {"in front of the eye", persp, {-1, -1, -4, 1, 1, -2}, 0},
        {"around the eye", persp, {-1, -1, -1, 1, 1, 1}, 0},
        {"far to the side", persp, {8, -1, -4, 9, 1, -2}, 1},
    };
    for (const Case& c : cases) {
        ViewSides sides;
        ogl2_view_sides_init(&sides, c.m, 100, 100, 10);
        EXPECT_EQ(ogl2_view_sides_beside(&sides, c.box), c.beside) << c.what;
    }
}

// The face pass leaves out a part beside the view and draws it once it reaches in: the
// box as the store keeps it (about the part's centre, moved by its offset) under the
// transform uploaded for the frame.
TEST_F(OglPass, PartsBesideTheViewAreNotDrawn)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    // The box spans x 0..600 (-300..300 about its centre); the window is 800 wide over
    // 64 px (12.5 per px, margin 800): at -1350 only a box left at its centre would reach
    // in, at 1650 only the moved one does.
    for (double centre_x : {-1000.0, -1350.0, 1650.0}) {
        const double eye[3] = {centre_x, -5000, 360}, target[3] = {centre_x, 0, 360};
        look(eye, target, 400);
        prepare();
        EvlogTestRing ring(1u << 16, 8);
        ABuffer none{};
        ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
        const bool reaches = centre_x + 400 + 64 * 12.5 > 0 && centre_x - 400 - 64 * 12.5 < 600;
        int batches = -1;
        for (const EvlogRecord& r : ring.records())
            if (r.fields.size() >= 4 && r.fields[0].text8 == "OpenGL Statistics Faces") batches = int(r.fields[2].i);
        EXPECT_EQ(batches, reaches ? 1 : 0) << centre_x;
        EXPECT_EQ(covered(pixels()), 0) << "nothing of the box is in the view";
    }
}

// A part turned a quarter about the view axis is drawn turned by the face and the edge
// programs, also after they were built while no slot was turned, and unturned again
// once its turn is taken back.
TEST_F(OglPass, TurnedPartsAreDrawnTurned)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    const double eye[3] = {300, -5000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 400);
    // The window spans x -100..700 and z -40..760 over 64 px. The box's front is 0..600 by
    // 0..720; turned about its centre (300, 280, 360) it is -60..660 by 60..660.
    auto drawn_near = [](const std::vector<unsigned char>& px, double wx, double wz) {
        const int x = int((wx + 100) / 12.5), y = int((wz + 40) / 12.5);
        bool any = false;
        for (int dx = -1; dx <= 1; ++dx) any = any || drawn(px, x + dx, y);
        return any;
    };
    const double unturned[4] = {1, 0, 0, 0}, quarter[4] = {std::sqrt(0.5), 0, std::sqrt(0.5), 0};
    for (const double* q : {unturned, quarter, unturned}) {
        const bool turned = q == quarter;
        prepare();
        const PartGpuEntry* e = ogl2_part_gpu_entry_get(model(), 2);
        ASSERT_TRUE(e && e->entry_id);
        ogl2_gpu_store_set_rotation(ogl2_gpu_store(), int(e->entry_id), int(e->slot), q, 0);
        prepare();
        ABuffer none{};
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
        const std::vector<unsigned char> faces = pixels();
        EXPECT_EQ(drawn_near(faces, -30, 360), turned) << "left of the unturned box";
        EXPECT_EQ(drawn_near(faces, 300, 700), !turned) << "above the turned box";
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, 7), 0);
        const std::vector<unsigned char> edges = pixels();
        EXPECT_EQ(drawn_near(edges, -60, 360), turned) << "the turned box's left edge";
        EXPECT_EQ(drawn_near(edges, 0, 360), !turned) << "the unturned box's left edge";
    }
}

// Without materials the faces are drawn by the pen-colour program, which samples neither
// texture nor reflection: on parts without a material it gives the material program's
// picture, in parallel and perspective views.
TEST_F(OglPass, PenColourFacesMatchTheMaterialProgram)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(3)));
    const struct {
        const char* what;
        double eye[3], target[3], half;
        int kind;
    } views[] = {
        {"front", {930, -5000, 360}, {930, 0, 360}, 1000, VT_ORTHO},
        {"corner", {-3000, -4000, 3000}, {930, 280, 360}, 1200, VT_ORTHO},
        {"corner, perspective", {-1500, -2000, 1500}, {930, 280, 360}, 0.5, VT_PERSPECTIVE},
    };
    const int flags = display.render_flags;
    for (const auto& v : views) {
        look(v.eye, v.target, v.half, v.kind);
        std::vector<unsigned char> px[2];
        for (int materials : {0, 1}) {
            display.render_flags = materials ? flags | RENDER_MATERIALS : flags;
            prepare();
            ABuffer none{};
            ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
            px[materials] = pixels();
        }
        EXPECT_GT(ogl2_program_entry(OGL2_SHADING_FACES2_PEN)->program, 0u);
        EXPECT_GT(covered(px[0]), kSize * kSize / 8) << v.what;
        int worst = 0;
        for (size_t i = 0; i < px[0].size(); ++i) worst = std::max(worst, std::abs(int(px[0][i]) - int(px[1][i])));
        EXPECT_LE(worst, 1) << v.what;
    }
    display.render_flags = flags;
}

// The reflection cube map is made when a program that samples it first draws, not at
// start-up: pen-colour faces leave it unmade, and the glossy draw that makes it shows the
// picture of a cube map made before any drawing, leaving the context's binding alone.
TEST_F(OglPass, GlossyFacesGetTheReflectionCubeOnFirstUse)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    const double eye[3] = {-3000, -4000, 3000}, target[3] = {300, 280, 360};
    look(eye, target, 800);
    const int flags = display.render_flags;
    auto draw = [&](int more) {
        display.render_flags = flags | more;
        prepare();
        ABuffer none{};
        EXPECT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
        return pixels();
    };
    auto reflectivity_set = [](float r) {
        glBindBuffer(GL_UNIFORM_BUFFER, ogl2_ubo_material_default());
        glBufferSubData(GL_UNIFORM_BUFFER, 24, 4, &r);
        glBindBuffer(GL_UNIFORM_BUFFER, 0);
    };
    ogl2_reflection_cube_free();
    draw(0);
    EXPECT_EQ(ogl2_reflection_cube_get(), 0u) << "pen colours sample no cube map";
    const std::vector<unsigned char> matte = draw(RENDER_MATERIALS);
    EXPECT_NE(ogl2_reflection_cube_get(), 0u) << "the material program made it";

    reflectivity_set(1);
    ogl2_reflection_cube_free();
    ASSERT_NE(ogl2_png_resources_load(), 0u);
    const std::vector<unsigned char> made_before = draw(RENDER_MATERIALS);
    ogl2_reflection_cube_free();
    const std::vector<unsigned char> made_in_draw = draw(RENDER_MATERIALS);
    const GLuint cube = ogl2_reflection_cube_get();
    GLint bound = -1;
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &bound);
    draw(RENDER_MATERIALS);
    reflectivity_set(0);
    display.render_flags = flags;
    EXPECT_NE(cube, 0u);
    EXPECT_EQ(bound, 0);
    EXPECT_EQ(ogl2_reflection_cube_get(), cube) << "made once";
    EXPECT_GT(covered(made_in_draw), kSize * kSize / 8);
    EXPECT_TRUE(made_in_draw == made_before);
    int differ = 0;
    for (size_t i = 0; i < matte.size(); ++i) differ += matte[i] != made_in_draw[i];
    EXPECT_GT(differ, kSize * kSize / 8) << "the reflection shows";
}

// A hidden part's faces and edges are left out by the store's run filter alone: the
// programs no longer test the part's bits, so a slot hidden after the last upload of
// the bits is not drawn either.
TEST_F(OglPass, HiddenPartsAreLeftOut)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(2)));
    // Box 1 spans x 0..600, box 2 620..1220; the window -90..1310 over 64 px.
    const double eye[3] = {610, -5000, 360}, target[3] = {610, 0, 360};
    look(eye, target, 700);
    auto drawn_at = [](const std::vector<unsigned char>& px, double wx, double wz) {
        int n = 0;
        const int x0 = int((wx + 90) / 21.875), y0 = int((wz + 340) / 21.875);
        for (int y = y0 - 3; y <= y0 + 3; ++y)
            for (int x = x0 - 3; x <= x0 + 3; ++x) n += drawn(px, x, y);
        return n;
    };
    for (int shown : {0, 1}) {
        prepare();
        const PartGpuEntry* e = ogl2_part_gpu_entry_get(model(), 2);
        ASSERT_TRUE(e && e->entry_id);
        ogl2_gpu_store_set_visible(ogl2_gpu_store(), int(e->entry_id), int(e->slot), shown);
        ABuffer none{};
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
        const std::vector<unsigned char> faces = pixels();
        EXPECT_EQ(drawn_at(faces, 300, 360), 49) << "box 1's faces";
        EXPECT_EQ(drawn_at(faces, 920, 360), shown ? 49 : 0) << "box 2's faces";
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, 7), 0);
        const std::vector<unsigned char> edges = pixels();
        EXPECT_GT(drawn_at(edges, 0, 360), 0) << "box 1's left edge";
        EXPECT_EQ(drawn_at(edges, 1220, 360) > 0, shown == 1) << "box 2's right edge";
    }
}

// A part whose store flags carry the highlight bit shows its shaded colour half way to
// opaque red; its neighbour of the same material keeps its own.
TEST_F(OglPass, HighlightedFacesMixHalfWayToRed)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(2)));
    const double eye[3] = {610, -5000, 360}, target[3] = {610, 0, 360};
    look(eye, target, 700);
    const uint32_t plain = uint32_t(display.render_flags);
    for (uint32_t materials : {0u, uint32_t(RENDER_MATERIALS)}) {
        display.render_flags = int(plain | materials);
        prepare();
        const PartGpuEntry* e = ogl2_part_gpu_entry_get(model(), 2);
        ASSERT_TRUE(e && e->entry_id);
        GpuEntryInfo info;
        ogl2_gpu_entry_info(ogl2_gpu_store_entry_find(ogl2_gpu_store(), int(e->entry_id)), &info);
        // The store never sets the bit itself: the slot's flags texel is written as shown
        // and highlighted.
        const GLuint flags = 1u | uint32_t(ogl2_gpu_highlight_bit());
        glBindTexture(GL_TEXTURE_2D, info.visibility_texture);
        glTexSubImage2D(GL_TEXTURE_2D, 0, int(e->slot) % info.row_width, int(e->slot) / info.row_width, 1, 1,
                        GL_RED_INTEGER, GL_UNSIGNED_INT, &flags);
        glBindTexture(GL_TEXTURE_2D, 0);
        ABuffer none{};
        ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
        const std::vector<unsigned char> px = pixels();
        // Box 1 spans x 0..600, box 2 620..1220; the window -90..1310 over 64 px.
        auto at = [&](double wx, int c) {
            return int(px[4 * (int((360 + 340) / 21.875) * kSize + int((wx + 90) / 21.875)) + c]);
        };
        ASSERT_EQ(at(300, 3), 255) << materials;
        const int want[4] = {(at(300, 0) + 255) / 2, at(300, 1) / 2, at(300, 2) / 2, 255};
        for (int c = 0; c < 4; ++c) EXPECT_NEAR(at(920, c), want[c], 1) << "channel " << c << " " << materials;
    }
}

// A face pass of many slices (the walk waits on the oldest slice's fence before it sends
// another, and a slice is up to 64K triangles): 20,000 boxes in a row seen end on, every
// box's near end counted into the stencil, so a slice lost or drawn twice changes the
// count in every pixel.
TEST_F(OglPass, EverySliceOfALongPassIsDrawnOnce)
{
    constexpr int kBoxes = 20000;
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(kBoxes)));
    const double eye[3] = {-5000, 280, 360}, target[3] = {0, 280, 360};
    look(eye, target, 400);
    ogl2_view_projection_set(&vt, VT_ORTHO, -400, 400, -400, 400, 1, 620.0 * kBoxes + 10000);
    ogl2_view_combined_update(&vt);
    prepare();
    glClearStencil(0);
    glClear(GL_STENCIL_BUFFER_BIT);
    glDepthFunc(GL_ALWAYS);
    glEnable(GL_STENCIL_TEST);
    glStencilFunc(GL_ALWAYS, 0, 0xFF);
    glStencilOp(GL_KEEP, GL_KEEP, GL_INCR_WRAP);
    EvlogTestRing ring(1u << 16, 8);
    ABuffer none{};
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
    glDepthFunc(GL_LESS);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    std::vector<unsigned char> count(kSize * kSize);
    glReadPixels(0, 0, kSize, kSize, GL_STENCIL_INDEX, GL_UNSIGNED_BYTE, count.data());
    // The ends span y 0..560 and z 0..720 of the window -120..680 and -40..760.
    int inside = 0, wrong = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) {
            const double wy = 680 - (x + 0.5) * 12.5, wz = -40 + (y + 0.5) * 12.5;
            if (wy < 13 || wy > 547 || wz < 13 || wz > 707) continue;
            ++inside;
            wrong += count[size_t(y * kSize + x)] != kBoxes % 256;
        }
    EXPECT_GT(inside, 1000);
    EXPECT_EQ(wrong, 0);
    int64_t primitives = -1;
    for (const EvlogRecord& r : ring.records())
        if (r.fields.size() >= 4 && r.fields[0].text8 == "OpenGL Statistics Faces") primitives = r.fields[3].i;
    EXPECT_EQ(primitives, 12 * kBoxes);
}

// Slices of 16K primitives below 8 cores, of 64K from 8 on.
TEST(OglSlices, TheSliceGrowsWithTheCores)
{
    const struct {
        int cores;
        int64_t primitives;
    } cases[] = {{1, 16384}, {4, 16384}, {7, 16384}, {8, 65536}, {15, 65536}, {64, 65536}};
    for (const auto& c : cases) EXPECT_EQ(ogl2_chunks::ogl2_slice_primitives(c.cores), c.primitives) << c.cores;
}

// Twenty boxes one behind the other: forty fragments a pixel, far more than the A-buffer
// holds. The surplus is dropped without a GL error and the resolve still covers the
// boxes, at most 32 layers deep.
TEST_F(OglPass, ABufferBeyondCapacity)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(20)));
    const double eye[3] = {-5000, 280, 360}, target[3] = {0, 280, 360};
    look(eye, target, 400);
    display.render_flags |= RENDER_TRANSPARENCY | RENDER_XRAY;
    prepare();
    ABuffer ab{};
    ogl2_a_buffer_create(ab, kSize, kSize);
    while (glGetError() != GL_NO_ERROR) {
    }
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, ab, 1, 0), 0);
    glMemoryBarrier(GL_ALL_BARRIER_BITS);
    GLuint written = 0;
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, ab.counter_buffer);
    glGetBufferSubData(GL_ATOMIC_COUNTER_BUFFER, 0, 4, &written);
    glBindBuffer(GL_ATOMIC_COUNTER_BUFFER, 0);
    EXPECT_GT(written, GLuint(ab.data_width * ab.data_height)) << "more fragments than nodes";
    FrameBufferBinding binding{};
    ASSERT_EQ(ogl2_a_buffer_resolve(binding, ab), 0);
    EXPECT_EQ(glGetError(), GLenum(GL_NO_ERROR));
    ogl2_a_buffer_free(ab);
    std::vector<unsigned char> px = pixels();
    EXPECT_EQ(px[3], 0) << "background";
    // A pixel that got nodes shows more layers than the two walls of one box.
    const unsigned char* centre = &px[size_t(32 * kSize + 32) * 4];
    if (centre[3]) {
        EXPECT_GT(centre[3], int(255 * (1 - 0.65 * 0.65)) + 20);
    }
    EXPECT_GT(covered(px), 0);
}

// Point stars grow with the display's resolution: half as wide again at 144 DPI.
TEST_F(OglPass, PointStarsScaleWithDpi)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    const double eye[3] = {300, -5000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 1000);
    display.render_flags |= RENDER_POINTS;
    int area[2] = {};
    int i = 0;
    for (double dpi : {96.0, 144.0}) {
        display.dpi = dpi;
        prepare();
        ASSERT_EQ(ogl2_gpu_refresh(GEOM_POINTS), 0);
        ogl2_pass_points(&display, &state, 1);
        area[i++] = covered(pixels());
    }
    EXPECT_GT(area[0], 4 * 8) << "four stars";
    EXPECT_GT(area[1], area[0] * 3 / 2);
    EXPECT_LT(area[1], area[0] * 3);
}

// Two cubes, at x 0..100 and 300..400 high above the scene's box, drawn as the views of a sheet: the view with a
// detail box shows only the part inside it, the exploded view moves each part by its
// box centre times the factor; the 3-D view shows both where they are.
TEST_F(OglPass, SheetViewsCutByTheirDetailBoxAndExplode)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    const int near_part = add_part(cube_points({0, 0, 5000}, 100), cube_faces());
    const int far_part = add_part(cube_points({300, 0, 5000}, 100), cube_faces());
    ASSERT_GT(far_part, near_part);
    SheetEntity* exploded = album_fix_entity(model(), 1, 1, 5);
    ASSERT_NE(exploded, nullptr);
    exploded->explosion[0] = 0.5;
    ASSERT_NE(album_fix_entity(model(), 1, 2, 5), nullptr);
    ClipBox detail{};
    detail.flags = CLIP_MAX_X;
    detail.max_x = 200;
    sheet_entity_set_detail_clip(model(), 1, 2, &detail);
    // The window spans x -300..700 over 64 px; row 32 (z 5058) crosses both cubes.
    const double eye[3] = {200, -5000, 5050}, target[3] = {200, 0, 5050};
    look(eye, target, 500);
    auto at = [](const std::vector<unsigned char>& px, double wx) { return drawn(px, int((wx + 300) / 15.625), 32); };
    struct Case {
        const char* what;
        int sheet, entity;
        bool near_at_50, near_at_110, far_at_350, far_at_525;
    };
    const Case cases[] = {
        {"the 3-D view", 0, 0, true, false, true, false},
        {"the exploded view: centres 50 and 350 move to 75 and 525", 1, 1, true, true, false, true},
        {"the detail view: only what lies left of x 200", 1, 2, true, false, false, false},
    };
    for (const Case& c : cases) {
        prepare(c.sheet, c.entity);
        ABuffer none{};
        ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
        const std::vector<unsigned char> px = pixels();
        EXPECT_EQ(at(px, 50), c.near_at_50) << c.what;
        EXPECT_EQ(at(px, 110), c.near_at_110) << c.what;
        EXPECT_EQ(at(px, 350), c.far_at_350) << c.what;
        EXPECT_EQ(at(px, 525), c.far_at_525) << c.what;
    }
}

// A 4-sample colour and depth target over the fixture's, for the passes drawn as a
// view with anti-aliasing draws them; resolve() copies it into the fixture's target.
struct Multisampled {
    GLuint fbo = 0, color = 0, depth = 0, into = 0;
    explicit Multisampled(GLuint single) : into(single)
    {
        glGenRenderbuffers(1, &color);
        glBindRenderbuffer(GL_RENDERBUFFER, color);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_RGBA8, kSize, kSize);
        glGenRenderbuffers(1, &depth);
        glBindRenderbuffer(GL_RENDERBUFFER, depth);
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, 4, GL_DEPTH24_STENCIL8, kSize, kSize);
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, color);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, depth);
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
        ogl2_multisample_enable();
    }
    void resolve() const
    {
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, into);
        glBlitFramebuffer(0, 0, kSize, kSize, 0, 0, kSize, kSize, GL_COLOR_BUFFER_BIT, GL_NEAREST);
        glBindFramebuffer(GL_FRAMEBUFFER, into);
    }
    ~Multisampled()
    {
        ogl2_multisample_disable();
        glBindFramebuffer(GL_FRAMEBUFFER, into);
        glDeleteFramebuffers(1, &fbo);
        glDeleteRenderbuffers(1, &color);
        glDeleteRenderbuffers(1, &depth);
    }
};

int inked(const std::vector<unsigned char>& px)
{
    int n = 0;
    for (int y = 0; y < kSize; ++y)
        for (int x = 0; x < kSize; ++x) n += drawn(px, x, y);
    return n;
}

// Points are stars with multisampling on and off: without it the pass drops the fragments
// outside the star instead of writing them with alpha 0, which a window shows all the
// same. GL's own multisample flag is on in both rounds, as it is in a single-sample view.
TEST_F(OglPass, PointsAreStarsWithAndWithoutMultisampling)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    const double eye[3] = {300, -5000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 1000);
    display.render_flags |= RENDER_POINTS;
    pen_screen_color_set(model(), pen_special_id(41), 1, 1, 1);  // the points' pen, white
    glEnable(GL_MULTISAMPLE);
    // Four corners seen from the front, each a star of radius 4.5 in an 11-pixel square.
    const int squares = 4 * 11 * 11;
    for (bool multisampled : {false, true}) {
        prepare();
        std::unique_ptr<Multisampled> ms;
        if (multisampled) ms = std::make_unique<Multisampled>(this->target->fbo);
        EXPECT_EQ(ogl2_multisample_is_on(), multisampled ? 1 : 0);
        ogl2_pass_points(&display, &state, 1);
        if (ms) ms->resolve();
        const int n = inked(pixels());
        EXPECT_GT(n, 4 * 8) << "four stars, multisampled " << multisampled;
        EXPECT_LT(n, squares / 2) << "not filled squares, multisampled " << multisampled;
    }
}

// The point program draws its star from the sprite coordinate with the origin at the
// lower left, whichever origin the fixed-function sprites take for the driver's vendor.
TEST_F(OglPass, PointStarsKeepTheirOriginWhateverTheVendor)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    const double eye[3] = {300, -5000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 1000);
    display.render_flags |= RENDER_POINTS;
    pen_screen_color_set(model(), pen_special_id(41), 1, 1, 1);
    const char* vendors[2] = {"Mesa", "NVIDIA Corporation"};
    std::vector<unsigned char> px[2];
    for (int i = 0; i < 2; ++i) {
        ogl2_point_sprite_origin_choose(vendors[i]);
        prepare();
        ogl2_pass_points(&display, &state, 1);
        px[i] = pixels();
        GLint origin = 0;
        glGetIntegerv(GL_POINT_SPRITE_COORD_ORIGIN, &origin);
        EXPECT_EQ(origin, GL_LOWER_LEFT) << vendors[i];
    }
    ogl2_point_sprite_origin_choose(reinterpret_cast<const char*>(glGetString(GL_VENDOR)));
    EXPECT_GT(inked(px[0]), 4 * 8) << "four stars";
    EXPECT_TRUE(px[0] == px[1]) << "the stars do not flip";
}

// The face programs find the dither matrix on unit 14 and the reflection cube on unit 15
// (the transparent run samples both).
TEST_F(OglPass, FaceTexturesTakeTheirUnits)
{
    ShaderProgram* p = nullptr;
    ASSERT_TRUE(ogl2_program_faces2_abuffer_get(&p));
    ASSERT_GE(p->uni_dither_texture, 0);
    ASSERT_GE(p->uni_reflection_cube, 0);
    ogl2_builtin_textures_create();
    ASSERT_NE(ogl2_builtin_textures.dither, 0u);
    ogl2_program_use(p, nullptr);
    ogl2_face_textures_bind(p);
    const GLuint cube = ogl2_reflection_cube_get();
    ASSERT_NE(cube, 0u);
    GLint dither_unit = -1, cube_unit = -1, on14 = 0, on15 = 0;
    glGetUniformiv(p->program, p->uni_dither_texture, &dither_unit);
    glGetUniformiv(p->program, p->uni_reflection_cube, &cube_unit);
    glActiveTexture(GL_TEXTURE14);
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &on14);
    glActiveTexture(GL_TEXTURE15);
    glGetIntegerv(GL_TEXTURE_BINDING_CUBE_MAP, &on15);
    glActiveTexture(GL_TEXTURE0);
    ogl2_face_textures_unbind();
    ogl2_program_unuse(p);
    const GLuint dither = ogl2_builtin_textures.dither;
    ogl2_builtin_textures_free();
    EXPECT_EQ(dither_unit, 14);
    EXPECT_EQ(cube_unit, 15);
    EXPECT_EQ(GLuint(on14), dither);
    EXPECT_EQ(GLuint(on15), cube);
}

// A part's points turn with it, as its faces and edges do: a bar of two points at x 2000
// and 2400, the second part of the scene, turned a quarter about the view axis, stands
// upright about its centre (2200, 0, 0).
TEST_F(OglPass, PointsTurnWithTheirPart)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    const int bar = add_part({{2000, 0, 0}, {2400, 0, 0}}, {});
    ASSERT_EQ(bar, 2);
    display.render_flags |= RENDER_POINTS;
    // The window spans x 1800..2600 and z -400..400 over 64 px.
    const double eye[3] = {2200, -5000, 0}, target[3] = {2200, 0, 0};
    look(eye, target, 400);
    auto drawn_near = [](const std::vector<unsigned char>& px, double wx, double wz) {
        const int x = int((wx - 1800) / 12.5), y = int((wz + 400) / 12.5);
        bool any = false;
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) any = any || drawn(px, x + dx, y + dy);
        return any;
    };
    const double unturned[4] = {1, 0, 0, 0}, quarter[4] = {std::sqrt(0.5), 0, std::sqrt(0.5), 0};
    for (const double* q : {unturned, quarter}) {
        const bool turned = q == quarter;
        prepare();
        const PartGpuEntry* e = ogl2_part_gpu_entry_get(model(), bar);
        ASSERT_TRUE(e && e->entry_id);
        ogl2_gpu_store_set_rotation(ogl2_gpu_store(), int(e->entry_id), int(e->slot), q, 0);
        prepare();
        ogl2_pass_points(&display, &state, 1);
        const std::vector<unsigned char> px = pixels();
        EXPECT_EQ(drawn_near(px, 2000, 0), !turned) << "the left point where it lies";
        EXPECT_EQ(drawn_near(px, 2200, 200), turned) << "the turned bar's top point";
        EXPECT_EQ(drawn_near(px, 2200, -200), turned) << "its bottom point";
    }
}

// Where culling is off (a clip box cuts the view), the back face of a part that touches
// another part's front face lies behind it: seen from -x with the first cube's near side
// cut away, its far side (a back face at x 100) touches the second cube's near side (a
// front face at x 100), and the depth there is that of the plane itself.
TEST_F(OglPass, BackFacesLoseAgainstTouchingFrontFaces)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    add_part(cube_points({0, 0, 5000}, 100), cube_faces());
    add_part(cube_points({100, 0, 5000}, 100), cube_faces());
    ClipBox* clip = model_clip_box(model());
    *clip = ClipBox{};
    clip->flags = CLIP_MIN_X;
    clip->min_x = 50;
    const double eye[3] = {-4900, 50, 5050}, target[3] = {0, 50, 5050};
    look(eye, target, 64);
    prepare();
    ASSERT_EQ(state.clip.flags, CLIP_MIN_X);
    ABuffer none{};
    ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
    EXPECT_TRUE(drawn(pixels(), 32, 32));
    // The plane lies 5000 from the eye: depth (5000 - 1) / (20000 - 1); a back face in
    // front of it would read 2^-15 less.
    EXPECT_NEAR(depths()[32 * kSize + 32], 4999.0 / 19999.0, 2e-6);
}

// Hidden edges keep their dashes with multisampling off as with it on: a cube behind a
// larger one, seen from the front at two units a pixel, its lower edge (x 20..100, at
// z 5020) hidden. Line type 4 is 5 + 2.5 mm; at a pattern length of 4 the period is 30
// units (15 pixels) with gaps of 5 pixels. Both draws show the gaps in the same places.
TEST_F(OglPass, HiddenEdgesAreDashedWithAndWithoutMultisampling)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    add_part(cube_points({0, 0, 5000}, 128), cube_faces());
    add_part(cube_points({20, 300, 5020}, 80), cube_faces(), cube_edges(cube_faces()));
    opt_pattern_length_set(model(), 4);
    const bool own_linetypes = linetype_count() < 4;
    if (own_linetypes) {
        linetype_table_clear(model());
        ASSERT_EQ(linetype_defaults_set(model()), 0);
    }
    const double eye[3] = {64, -5000, 5064}, target[3] = {64, 0, 5064};
    look(eye, target, 64);
    display.render_flags |= RENDER_SOLID | RENDER_HIDDEN_EDGES;
    glEnable(GL_MULTISAMPLE);
    std::vector<bool> rows[2];
    for (int multisampled : {0, 1}) {
        prepare();
        std::unique_ptr<Multisampled> ms;
        if (multisampled) ms = std::make_unique<Multisampled>(this->target->fbo);
        ABuffer none{};
        ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, EDGE_MODE_HIDDEN | 7), 0);
        if (ms) ms->resolve();
        const std::vector<unsigned char> px = pixels();
        // The edge lies on the line between rows 9 and 10; away from the cube's sides.
        for (int x = 13; x < 48; ++x) rows[multisampled].push_back(drawn(px, x, 9) || drawn(px, x, 10));
        int gaps = 0;
        for (size_t i = 1; i < rows[multisampled].size(); ++i) gaps += rows[multisampled][i - 1] && !rows[multisampled][i];
        EXPECT_GE(gaps, 2) << "dashed, multisampled " << multisampled;
        EXPECT_LE(gaps, 3) << "at the pattern's period, multisampled " << multisampled;
    }
    int same = 0;
    for (size_t i = 0; i < rows[0].size(); ++i) same += rows[0][i] == rows[1][i];
    EXPECT_GE(same, int(rows[0].size()) - 6) << "the dashes lie alike";
    ogl2_linetype_textures_free_all();
    if (own_linetypes) linetype_table_clear(model());
}

// Every built-in line type draws its own pattern on a hidden edge: the back cube's lower
// edge runs at z 5020 from x 2 to 126 behind the front cube, two units a pixel, and the
// pattern's base length makes one period of 60 pixels. Over the period from pixel 2 the
// edge shows one run for each dash of the pattern (a dot is a dash of length 0, widened
// to two pixels), and as much ink as the dashes take of the period.
TEST_F(OglPass, EveryBuiltInLineTypeDrawsItsDashesAndDots)
{
    const double period_px = 60;
    glDisable(GL_MULTISAMPLE);
    for (int type = 2; type <= 10; ++type) {
        SCOPED_TRACE("line type " + std::to_string(type));
        // The hidden edges take their line type when they are built: a scene of their own.
        model_free_all(model());
        ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
        linetype_table_clear(model());
        ASSERT_EQ(linetype_defaults_set(model()), 0);
        double total = 0;
        const int n = linetype_dash_count(model(), type);
        for (int j = 0; j < n; ++j) total += linetype_dash_get(model(), type, j);
        int dashes = 0;
        double ink = 0;
        for (int j = 0; j < n; j += 2) {
            ++dashes;
            ink += std::max(linetype_dash_get(model(), type, j) / total * period_px, 2.0);
        }
        add_part(cube_points({0, 0, 5000}, 128), cube_faces());
        add_part(cube_points({2, 300, 5020}, 124), cube_faces(), cube_edges(cube_faces()));
        opt_hidden_edge_linetype_set(model(), type);
        opt_pattern_length_set(model(), 2 * period_px / total);
        const double eye[3] = {64, -5000, 5064}, target[3] = {64, 0, 5064};
        look(eye, target, 64);
        display.render_flags |= RENDER_SOLID | RENDER_HIDDEN_EDGES;
        prepare();
        ABuffer none{};
        ASSERT_EQ(ogl2_pass_faces(ogl2_gpu_store(), uint32_t(display.render_flags), &state, none, 0, 0), 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, EDGE_MODE_HIDDEN | 7), 0);
        const std::vector<unsigned char> px = pixels();
        int runs = 0, inked = 0;
        bool before = false;
        for (int x = 2; x < 2 + int(period_px); ++x) {
            const bool on = drawn(px, x, 9) || drawn(px, x, 10);
            runs += on && !before;
            inked += on;
            before = on;
        }
        EXPECT_GE(runs, dashes) << "a run for each dash and dot";
        EXPECT_LE(runs, dashes + 1) << "the next period's first dash may begin at the end";
        EXPECT_NEAR(inked, ink, 0.1 * period_px) << "the dashes' share of the period";
    }
    glEnable(GL_MULTISAMPLE);
    ogl2_linetype_textures_free_all();
    linetype_table_clear(model());
}

// Edges are drawn in the lines' depth range, just short of the far plane: a box beyond it,
// pulled onto it by depth clamping, still shows its edges over the cleared depth (1).
TEST_F(OglPass, EdgesBeyondTheFarPlaneStillShow)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    const double eye[3] = {300, -30000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 400);  // the far plane at 20000, the box at 30000
    prepare();
    ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, 7), 0);
    EXPECT_GT(inked(pixels()), 20);
    GLfloat range[2] = {};
    glGetFloatv(GL_DEPTH_RANGE, range);
    EXPECT_EQ(range[1], 1.0f) << "the pass restores the range";
}

// Edges of pens below two pixels are solid on whole pixels, with multisampling as without:
// every column a shallow line crosses (every row for a steep one) holds one pixel of the
// line, two at most for a pen of 1.5 pixels, each fully covered; a multisampled line that
// straddled two rows used to show there as two half-covered pixels, stippled beside the
// full ones. The lines are drawn by the plain-line program when every pen is one pixel, by
// the widening one when a pen no edge uses is three pixels, and at 1.5 pixels as the plot
// view sets a sheet's widths. Each line (at 20 units a pixel) is a part of its own far from
// the others, seen alone.
TEST_F(OglPass, ThinEdgesAreSolidOnWholePixels)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_row(1)));
    const struct {
        double dx, dz;  // from the start at (x, 0, 5000)
    } lines[] = {{1000, 500}, {1000, 300}, {300, 600}};
    for (int k = 0; k < 3; ++k) {
        const double x = 10000.0 * (k + 1);
        add_part({{x, 0, 5000}, {x + lines[k].dx, 0, 5000 + lines[k].dz}}, {}, {{1, 2, 0, 0}});
    }
    for (int p = 1; p <= 128; ++p) pen_width_set(model(), p, 0.35);
    const struct {
        const char* what;
        double pixels, widest;  // pen 1 and pen 128, which no edge uses
        int most;               // pixels of the line in a column
    } pens[] = {{"plain lines", 1, 1, 1}, {"widened", 1, 3, 1}, {"widened, 1.5 pixels", 1.5, 3, 2}};
    glEnable(GL_MULTISAMPLE);
    for (const auto& pen : pens) {
        pen_width_set(model(), 128, 0.35 * pen.widest / pen.pixels);
        for (int k = 0; k < 3; ++k) {
            const double eye[3] = {10000.0 * (k + 1) + lines[k].dx / 2, -5000, 5000 + lines[k].dz / 2};
            const double target[3] = {eye[0], 0, eye[2]};
            look(eye, target, 640);
            const bool steep = lines[k].dz > lines[k].dx;
            for (int multisampled : {0, 1}) {
                prepare();
                ogl2_pen_width_texture_bind(model(), pen.pixels / 0.35, 0);
                std::unique_ptr<Multisampled> ms;
                if (multisampled) ms = std::make_unique<Multisampled>(this->target->fbo);
                ASSERT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, 7), 0);
                if (ms) ms->resolve();
                const std::vector<unsigned char> px = pixels();
                // The columns (rows) of the line's middle, 6 pixels clear of its ends.
                const int half = int((steep ? lines[k].dz : lines[k].dx) / 40), from = 32 - half + 6, to = 32 + half - 6;
                int worst = 0, partial = 0, without_full = 0;
                for (int i = from; i < to; ++i) {
                    int n = 0, full = 0;
                    for (int j = 0; j < kSize; ++j) {
                        const unsigned char a = px[size_t(steep ? i * kSize + j : j * kSize + i) * 4 + 3];
                        n += a > 0;
                        partial += a > 0 && a < 250;
                        full += a >= 250;
                    }
                    without_full += full == 0;
                    worst = std::max(worst, n);
                }
                const std::string what = std::string(pen.what) + ", line " + std::to_string(k) +
                                         (multisampled ? ", multisampled" : "");
                EXPECT_EQ(without_full, 0) << what;
                EXPECT_EQ(partial, 0) << what;
                EXPECT_LE(worst, pen.most) << what;
            }
        }
    }
    EXPECT_GT(ogl2_program_entry(OGL2_SHADING_LINES1)->program, 0u) << "the plain-line program drew";
}

} // namespace

// The visible-edge step draws the edges (of every class with the edges flag) and then
// marks its place in the stage trace; a plot that leaves edges out skips both.
TEST_F(OglPass, VisibleEdgeStepDrawsAndMarks)
{
    ASSERT_NO_FATAL_FAILURE(load(projscene_second_box()));
    const double eye[3] = {300, -5000, 360}, target[3] = {300, 0, 360};
    look(eye, target, 400);
    for (int plot_options : {0, 0x2}) {
        prepare();
        display.plot_options = plot_options;
        EvlogTestRing ring(1u << 16, 8);
        EXPECT_EQ(ogl2_pass_edges_and_section_lines(model(), &display, &state), 0);
        std::vector<std::string> seen;
        for (const EvlogRecord& r : ring.records()) {
            if (r.fields.empty()) continue;
            if (r.fields[0].text8 == "OpenGL Statistics Edges") seen.insert(seen.begin(), "edges");
            if (r.fields[0].text8 == "OpenGL Marker" && r.fields.size() == 2) seen.insert(seen.begin(), r.fields[1].text8);
        }
        const std::vector<std::string> want = plot_options ? std::vector<std::string>{}
                                                           : std::vector<std::string>{"edges", "render_ogl2_proj _one_sample 6"};
        EXPECT_EQ(seen, want) << plot_options;
        EXPECT_EQ(covered(pixels()) > 0, plot_options == 0) << plot_options;
    }
}

// The depth pre-pass and the one-pixel edges draw from the welded streams what they draw
// from the full ones: the same depths and the same edge pixels, for three boxes whose
// corners about their centres are the same (only their texels tell them apart), two in
// view, and a turned and an exploded view of them.
TEST_F(OglPass, WeldedStreamsDrawWhatTheFullStreamsDraw)
{
    ProjScene s;
    s.add_box({-20000, -20000, 0}, {600, 560, 720}, u"Away");
    s.add_box({0, 0, 0}, {600, 560, 720}, u"Front");
    s.add_box({700, 300, 0}, {600, 560, 720}, u"Beside");
    const double eye[3] = {-3000, -4000, 3000}, target[3] = {650, 430, 360};
    struct Picture {
        std::vector<float> depth;
        std::vector<unsigned char> edges;
    };
    auto draw = [&](int weld, int pinned, double explode) {
        const int before = ogl2_gpu_store_weld_set(weld), pinned_before = ogl2_gpu_store_pinned_set(pinned);
        // Built anew, with welds or without.
        model_free_all(model());
        ogl2_gpu_store_free(ogl2_gpu_store());
        load(s);
        look(eye, target, 900);
        state.explode[0] = state.explode[1] = explode;
        prepare();
        Picture p;
        EXPECT_EQ(ogl2_pass_depth_prepass(ogl2_gpu_store(), &state, 1, nullptr), 0);
        p.depth = depths();
        EXPECT_EQ(ogl2_pass_edges(ogl2_gpu_store(), &state, 1.0, 7), 0);
        p.edges = pixels();
        int welded = 0, chunks = 0;
        for (int kind : {GEOM_FACES, GEOM_EDGES})
            for (const ChunkData& c : scenegl::chunks(kind)) welded += c.info.weld_vertex_array != 0, ++chunks;
        EXPECT_EQ(welded, weld ? chunks : 0) << "every chunk welded, or none";
        ogl2_gpu_store_weld_set(before);
        ogl2_gpu_store_pinned_set(pinned_before);
        return p;
    };
    for (double explode : {0.0, 0.5}) {
        // Welded with the stores in pinned memory and in the driver's; not welded.
        const Picture welded = draw(1, 1, explode), mapped = draw(1, 0, explode), full = draw(0, 0, explode);
        int faces = 0;
        for (float d : full.depth) faces += d < 1.0f;
        EXPECT_GT(faces, 400) << "both boxes in view";
        EXPECT_GT(covered(full.edges), 60);
        EXPECT_EQ(welded.depth, full.depth) << "explode " << explode;
        EXPECT_EQ(welded.edges, full.edges) << "explode " << explode;
        EXPECT_EQ(mapped.depth, full.depth) << "explode " << explode;
        EXPECT_EQ(mapped.edges, full.edges) << "explode " << explode;
    }
}
