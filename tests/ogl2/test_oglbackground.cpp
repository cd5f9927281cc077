// View backgrounds drawn into an sRGB framebuffer and read back: the gradient in the
// background pens, the two-colour sky and the panorama picture turning with its angle,
// the model's picture in the user plane; the reflection cube map from its resources
// and after a damaged face; the jitter patterns.
#include "ogl2/oglbackground.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <thread>

#include "appearance/camset.h"
#include "appearance/pen.h"
#include "core/resource.h"
#include "model/fileref.h"
#include "model/picture.h"
#include "ogl2/oglaxes.h"
#include "ogl2/oglcube.h"
#include "ogl2/ogldisprec.h"
#include "ogl2/ogljitter.h"
#include "geometry/oglmatrix.h"
#include "ogl2/oglprogtab.h"
#include "geometry/oglrect.h"
#include "geometry/oglview.h"

#include "picfile.h"
#include "support/texplaces.h"
#include "scenegl.h"
#include "testfbo.h"

namespace {

TEST(OglJitter, PatternsOffsetsAndWeights)
{
    struct Case {
        int n, i, rc;
        double dx, dy, weight;
    };
    const Case cases[] = {
        {1, 0, 0, 0, 0, 1},         {2, 1, 0, 0.25, -0.25, 0.5}, {3, 2, -1, 0, 0, 0},
        {5, 3, 0, 0.125, 0.25, 0.25}, {16, 0, 0, -0.125, -0.0625, 0.1023}, {40, 15, 0, 0.125, 0.3125, -1},
        {0, 0, -1, 0, 0, 0},        {1, -1, -1, 0, 0, 0},        {13, 11, 0, 7.0 / 12 - 0.5, 7.0 / 8 - 0.5, -1},
    };
    for (const Case& c : cases) {
        double dx = 9, dy = 9, w = 9;
        EXPECT_EQ(ogl2_jitter_sample(c.n, c.i, dx, dy, w), c.rc) << c.n << " " << c.i;
        if (c.rc < 0) continue;
        EXPECT_DOUBLE_EQ(dx, c.dx) << c.n << " " << c.i;
        EXPECT_DOUBLE_EQ(dy, c.dy) << c.n << " " << c.i;
        if (c.weight >= 0) { EXPECT_NEAR(w, c.weight, 1e-4) << c.n << " " << c.i; }
    }
    // The Gaussian patterns weigh the centre most and add up to one.
    for (int n : {8, 12, 16}) {
        double sum = 0, dx, dy, w, best_w = 0, best_r = 1;
        int count = 0;
        for (int i = 0; ogl2_jitter_sample(n, i, dx, dy, w) == 0; ++i, ++count) {
            sum += w;
            if (w > best_w) best_w = w, best_r = dx * dx + dy * dy;
        }
        EXPECT_EQ(count, n);
        EXPECT_NEAR(sum, 1.0, 2e-6) << n;
        for (int i = 0; i < n; ++i) {
            ogl2_jitter_sample(n, i, dx, dy, w);
            EXPECT_GE(dx * dx + dy * dy, best_r - 1e-12) << "pattern " << n << " sample " << i;
        }
    }
}

constexpr int kSize = 64;

using scenegl::SceneGl;

struct OglBackground : SceneGl {
    std::unique_ptr<TestFbo> target;
    ViewRect rect{0, 0, kSize, kSize, 1.0};
    DisplayRecord display{};
    ViewTransform vt{};
    ViewAxes axes{};

    void SetUp() override
    {
        SceneGl::SetUp();
        target = std::make_unique<TestFbo>(kSize, kSize, GL_SRGB8_ALPHA8, false);
        ASSERT_TRUE(target->complete());
        glClearColor(0, 0, 0, 0);
        glClear(GL_COLOR_BUFFER_BIT);
        ogl2_view_axes_init(&axes);
        look(std::array<double, 3>{0, 0, 100}.data(), std::array<double, 3>{0, 0, 0}.data(), 2, VT_ORTHO);
    }
    void TearDown() override
    {
        target.reset();
        ogl2_picture_texture_free();
        ogl2_programs_delete_all();
        SceneGl::TearDown();
    }

    void look(const double* eye, const double* target, double half, int kind)
    {
        ogl2_view_transform_init(&vt);
        ogl2_view_modelview_look_at(&vt, eye, target, 0);
        ogl2_view_projection_set(&vt, kind, -half, half, -half, half, kind == VT_ORTHO ? 1 : 2, 1000);
        ogl2_view_combined_update(&vt);
    }

    // RGBA bytes of the pixel at (x, y) from the bottom left, as stored (sRGB).
    std::array<int, 4> at(int x, int y)
    {
        unsigned char px[4];
        glReadPixels(x, y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, px);
        return {px[0], px[1], px[2], px[3]};
    }
    // The pixel where a model point lands.
    std::array<int, 4> at_point(double x, double y, double z)
    {
        double p[4] = {x, y, z, 1};
        ogl2_vec4_transform(p, vt.combined);
        const int px = int((p[0] / p[3] + 1) * 0.5 * kSize), py = int((p[1] / p[3] + 1) * 0.5 * kSize);
        return at(px, py);
    }
};

void expect_color(const std::array<int, 4>& got, int r, int g, int b, int tolerance, const char* what)
{
    EXPECT_NEAR(got[0], r, tolerance) << what;
    EXPECT_NEAR(got[1], g, tolerance) << what;
    EXPECT_NEAR(got[2], b, tolerance) << what;
}

// One picture record of 2 x 2 pixels, current and shown.
void square_picture_record(ProjectModel* m)
{
    PictureRecord r{};
    r.cal_x2 = 1, r.cal_distance = 1, r.pixel_width = 2, r.pixel_height = 2;
    ASSERT_GE(model_picture_append(m, &r), 0);
    m->pictures.current = 0;
    m->pictures.shown = 1;
    m->pictures.pixel_size = 1;
}

TEST_F(OglBackground, GradientInTheBackgroundPens)
{
    ProjectModel* m = model();
    pen_screen_color_set(m, pen_special_id(25), 0.2, 0.4, 0.8);  // top
    pen_screen_color_set(m, pen_special_id(26), 0.9, 0.6, 0.3);  // bottom
    EXPECT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    expect_color(at(5, 0), 230, 153, 77, 3, "bottom row: pen 26");
    expect_color(at(60, kSize - 1), 51, 102, 204, 3, "top row: pen 25");
    const auto mid = at(30, kSize / 2);
    EXPECT_GT(mid[0], 51 + 20);
    EXPECT_GT(mid[2], 77 + 20) << "the two blend in between";

    // A sub-rectangle shows its part of a larger gradient: the lower half here.
    const double lower_half[4] = {0, 0, 1, 0.5};
    EXPECT_EQ(ogl2_view_background_draw(m, nullptr, nullptr, rect, nullptr, lower_half), 0);
    expect_color(at(5, 0), 230, 153, 77, 3, "bottom row");
    expect_color(at(5, kSize - 1), mid[0], mid[1], mid[2], 6, "top row: the middle of the whole");

    // The panorama background is drawn only with its render flag.
    scene_background_type_set(m, 0);
    const double upper[3] = {0, 1, 0}, lower[3] = {0, 1, 0};
    scene_background_colors_set(m, upper, lower);
    EXPECT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    expect_color(at(5, 0), 230, 153, 77, 3, "no panorama flag: still the gradient");
}

TEST_F(OglBackground, SkyOfTwoColoursTurnsWithTheCamera)
{
    ProjectModel* m = model();
    display.render_flags = RENDER_PANORAMA;
    scene_background_type_set(m, 0);
    const double upper[3] = {0, 0, 1}, lower[3] = {1, 0, 0};
    scene_background_colors_set(m, upper, lower);
    const double eye[3] = {0, -10, 0}, target[3] = {0, 0, 0};
    look(eye, target, 2, VT_PERSPECTIVE);  // 90 degrees both ways, level
    EXPECT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    const auto top = at(kSize / 2, kSize - 1), bottom = at(kSize / 2, 0), middle = at(kSize / 2, kSize / 2);
    EXPECT_GT(top[2], top[0] + 60) << "above the horizon the upper colour";
    EXPECT_GT(bottom[0], bottom[2] + 60) << "below it the lower colour";
    EXPECT_NEAR(middle[0], middle[2], 12) << "the horizon halfway";

    const double up_eye[3] = {0, 0, -10};  // looking straight up
    look(up_eye, target, 0.2, VT_PERSPECTIVE);
    EXPECT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    expect_color(at(kSize / 2, kSize / 2), 0, 0, 255, 4, "the zenith is the upper colour");
}

TEST_F(OglBackground, PanoramaPictureTurnsByItsAngle)
{
    ProjectModel* m = model();
    // Four bands around: red, green, blue, white (BGRA).
    const int w = 64, h = 8;
    std::vector<unsigned char> px(size_t(w) * h * 4);
    const unsigned char bands[4][4] = {{0, 0, 255, 255}, {0, 255, 0, 255}, {255, 0, 0, 255}, {255, 255, 255, 255}};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) std::copy(bands[x * 4 / w], bands[x * 4 / w] + 4, &px[size_t(y * w + x) * 4]);
    ImageInfo info{0, w, h, 0, 0, 0, 0};
    uint8_t* block = nullptr;
    size_t length = 0;
    ASSERT_EQ(img_memory_png_write(&block, &length, &info, px.data(), 1, 1), 0);
    const std::string path = pw_write_bytes("gl4_pano.png", std::vector<uint8_t>(block, block + length));
    mem_heap_free(block);
    ASSERT_EQ(scene_background_texture_set_path(m, wide_path(path).c_str()), 0);
    scene_background_type_set(m, 1);
    display.render_flags = RENDER_PANORAMA;
    ASSERT_EQ(ogl2_background_prepare(m, &display), 0);
    ASSERT_NE(ogl2_texture_cache_lookup(wide_path(path).c_str(), TEXCACHE_KIND_BACKGROUND, nullptr), 0u)
        << "the frame preparation loads the panorama";

    // Looking level towards -45 degrees: u = 3/8, the green band; a quarter turn later blue.
    const double eye[3] = {0, 0, 0}, target[3] = {1, -1, 0};
    look(eye, target, 0.2, VT_PERSPECTIVE);
    struct Case {
        double angle;
        int r, g, b;
    };
    for (const Case& c : {Case{0, 0, 255, 0}, Case{90, 0, 0, 255}, Case{-90, 255, 0, 0}}) {
        scene_background_angle_set(m, c.angle);
        glClear(GL_COLOR_BUFFER_BIT);
        EXPECT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
        expect_color(at(kSize / 2, kSize / 2), c.r, c.g, c.b, 8, ("angle " + std::to_string(c.angle)).c_str());
    }
}

TEST_F(OglBackground, PictureInTheUserPlane)
{
    ProjectModel* m = model();
    pen_screen_color_set(m, pen_special_id(25), 0, 0, 0);
    pen_screen_color_set(m, pen_special_id(26), 0, 0, 0);
    const unsigned char red[4] = {0, 0, 255, 255};
    const std::string path = png_file("Gl4Picture.png", 4, 4, red);
    ImageInfo info{};

    // No picture shown: the bounds' code comes back after the gradient was drawn.
    model_picture_count_set(m, 1);
    EXPECT_LT(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    expect_color(at(1, 1), 0, 0, 0, 1, "the gradient is there");

    ASSERT_NO_FATAL_FAILURE(square_picture_record(m));
    EXPECT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), -1) << "no picture texture";

    EXPECT_LT(ogl2_picture_texture_load(u"/nonexistent/gl4.png", &info), 0);
    EXPECT_EQ(ogl2_picture_texture_get(), 0u);
    const int watches = tex_watch_count();
    ASSERT_EQ(ogl2_picture_texture_load(wide_path(path).c_str(), &info), 0) << "loaded under its own name";
    EXPECT_EQ(info.width, 4);
    EXPECT_EQ(info.height, 4);
    EXPECT_EQ(tex_watch_count(), watches + 1);
    EXPECT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    expect_color(at_point(1, 1, 0), 255, 0, 0, 3, "inside the picture's square");
    expect_color(at_point(-1, -1, 0), 0, 0, 0, 3, "outside it");
    expect_color(at_point(1, -1, 0), 0, 0, 0, 3, "outside it");
    // No current picture: the bounds give no size and nothing is drawn.
    m->pictures.current = 5;
    EXPECT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    expect_color(at_point(1, 1, 0), 0, 0, 0, 3, "no current picture");
    m->pictures.current = 0;

    // Loading again replaces the picture and its watch.
    ASSERT_EQ(ogl2_picture_texture_load(wide_path(path).c_str(), &info), 0);
    EXPECT_EQ(tex_watch_count(), watches + 1);
    ogl2_picture_texture_free();
    EXPECT_EQ(tex_watch_count(), watches);
    EXPECT_EQ(ogl2_picture_texture_get(), 0u);

    // A picture stored under another machine's folder is found in the texture folder.
    {
        TexPlaces places("gl4-moved");
        std::filesystem::copy_file(path, places.root / "tex" / "Gl4Moved.png");
        ASSERT_EQ(ogl2_picture_texture_load(u"/media/other-machine/pictures/Gl4Moved.png", &info), 0);
        EXPECT_EQ(info.width, 4);
        EXPECT_NE(ogl2_picture_texture_get(), 0u);
        ogl2_picture_texture_free();
    }
}

// The picture's file rewritten on disk comes back through its watch, and the view then
// shows the new picture.
TEST_F(OglBackground, RewrittenPictureFileIsShown)
{
    ProjectModel* m = model();
    pen_screen_color_set(m, pen_special_id(25), 0, 0, 0);
    pen_screen_color_set(m, pen_special_id(26), 0, 0, 0);
    ASSERT_NO_FATAL_FAILURE(square_picture_record(m));
    const unsigned char red[4] = {0, 0, 255, 255}, green[4] = {0, 255, 0, 255};
    const std::string path = png_file("Gl4Rewritten.png", 4, 4, red);
    int window = 0;
    void* old_window = ogl2_texture_watch_window_set(&window);
    ImageInfo info{};
    ASSERT_EQ(ogl2_picture_texture_load(wide_path(path).c_str(), &info), 0);
    ASSERT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    expect_color(at_point(1, 1, 0), 255, 0, 0, 3, "the first picture");

    std::rename(png_file("Gl4Rewritten_src.png", 4, 4, green).c_str(), path.c_str());
    for (int k = 0; k < 300 && tex_watch_queued() == 0; ++k) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(ogl2_texture_watch_drain(), 1);
    ASSERT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    expect_color(at_point(1, 1, 0), 0, 255, 0, 3, "the rewritten picture");
    ogl2_picture_texture_free();
    ogl2_texture_watch_window_set(old_window);
}

// Pictures are let go outside painting too (a project read, a changed file, the end):
// their textures must go with them, not stay until the context does.
TEST_F(OglBackground, PicturesFreedWithoutACurrentContextTakeTheirTextures)
{
    const unsigned char red[4] = {0, 0, 255, 255};
    const std::string path = png_file("Gl4Freed.png", 4, 4, red);
    ImageInfo info{};
    ASSERT_EQ(ogl2_picture_texture_load(wide_path(path).c_str(), &info), 0);
    ASSERT_EQ(ogl2_texture_cache_load(wide_path(path).c_str(), TEXCACHE_KIND_BACKGROUND, 0), 0);
    const uint32_t picture = ogl2_picture_texture_get();
    const uint32_t cached = ogl2_texture_cache_lookup(wide_path(path).c_str(), TEXCACHE_KIND_BACKGROUND, nullptr);
    ASSERT_NE(picture, 0u);
    ASSERT_NE(cached, 0u);
    ASSERT_EQ(glIsTexture(picture), GL_TRUE);
    ASSERT_EQ(glIsTexture(cached), GL_TRUE);

    ogl2_context_release_current();
    ogl2_picture_texture_free();
    ogl2_texture_cache_free();
    ASSERT_EQ(ogl2_shared_context_make_current(), 0);
    EXPECT_EQ(glIsTexture(picture), GL_FALSE);
    EXPECT_EQ(glIsTexture(cached), GL_FALSE);
    EXPECT_EQ(ogl2_picture_texture_get(), 0u);
}

// Reading a project's picture record on the UI thread makes the picture's texture, so the
// view shows the picture; the record keeps the size the file gives. A file that cannot be read leaves
// the record as it was and reports -1. The current picture is the second record.
TEST_F(OglBackground, PictureAppearsOnceItsRecordIsRead)
{
    ProjectModel* m = model();
    pen_screen_color_set(m, pen_special_id(25), 0, 0, 0);
    pen_screen_color_set(m, pen_special_id(26), 0, 0, 0);
    const unsigned char red[4] = {0, 0, 255, 255};
    const std::u16string path = wide_path(png_file("Gl4Read.png", 4, 2, red));
    int ref = 0, missing = 0;
    ASSERT_GE(fileref_find_or_add(m, &ref, path.c_str()), 0);
    ASSERT_GE(fileref_find_or_add(m, &missing, u"/nonexistent/gl4-read.png"), 0);
    PictureRecord other{}, r{};
    r.fileref_id = fileref_id_from_index(m, ref);
    r.cal_x2 = 1, r.cal_distance = 1;
    ASSERT_GE(model_picture_append(m, &other), 0);
    ASSERT_GE(model_picture_append(m, &r), 0);
    m->pictures.current = 1;
    m->pictures.shown = 1;
    m->pictures.pixel_size = 1;
    ogl2_picture_texture_free();

    // Read ahead on another thread (an early project read): only the size, no GL there.
    int rc = -99;
    std::thread([&] { rc = model_picture_size_update(m, 1); }).join();
    EXPECT_EQ(rc, 0);
    EXPECT_EQ(m->pictures.items[1].pixel_width, 4);
    EXPECT_EQ(ogl2_picture_texture_get(), 0u);

    ASSERT_EQ(model_picture_size_update(m, 1), 0);
    EXPECT_NE(ogl2_picture_texture_get(), 0u);
    EXPECT_EQ(m->pictures.items[1].pixel_width, 4);
    EXPECT_EQ(m->pictures.items[1].pixel_height, 2);
    EXPECT_DOUBLE_EQ(m->pictures.items[1].aspect, 2.0);
    EXPECT_EQ(m->pictures.items[0].pixel_width, 0) << "the other record is untouched";
    EXPECT_EQ(ogl2_view_background_draw(m, &display, &axes, rect, &vt, nullptr), 0);
    expect_color(at_point(1, 0.5, 0), 255, 0, 0, 3, "inside the picture");
    expect_color(at_point(-1, -1, 0), 0, 0, 0, 3, "outside it");

    m->pictures.items[1].fileref_id = fileref_id_from_index(m, missing);
    EXPECT_EQ(model_picture_size_update(m, 1), -1);
    EXPECT_EQ(m->pictures.items[1].pixel_width, 4);
    ogl2_picture_texture_free();
}

TEST_F(OglBackground, ReflectionCubeFromResources)
{
    ogl2_reflection_cube_free();
    const GLuint cube = ogl2_png_resources_load();
    ASSERT_NE(cube, 0u);
    EXPECT_EQ(ogl2_png_resources_load(), cube) << "built once";
    GLint width = 0;
    glBindTexture(GL_TEXTURE_CUBE_MAP, cube);
    glGetTexLevelParameteriv(GL_TEXTURE_CUBE_MAP_NEGATIVE_Z, 0, GL_TEXTURE_WIDTH, &width);
    glBindTexture(GL_TEXTURE_CUBE_MAP, 0);
    EXPECT_EQ(width, 256);

    // A damaged face: nothing is kept, the texture made for it is gone.
    const char16_t* names[6] = {u"44066", u"44067", u"44069", u"44068", u"44070", u"44071"};
    const unsigned char* data[6];
    size_t size[6];
    for (int i = 0; i < 6; ++i) ASSERT_EQ(resource_find(u"PNG", names[i], 0, &data[i], &size[i]), 0);
    size[3] = 40;  // the header and a cut-off first chunk
    GLuint made = 0;
    EXPECT_EQ(ogl2_cube_map_from_png(data, size, &made), 0u);
    EXPECT_NE(made, 0u);
    EXPECT_FALSE(glIsTexture(made)) << "the half-built cube map was deleted";
    data[1] = nullptr;
    size[3] = size[2];
    EXPECT_EQ(ogl2_cube_map_from_png(data, size, &made), 0u) << "a missing face";
    EXPECT_FALSE(glIsTexture(made));
    EXPECT_EQ(ogl2_reflection_cube_get(), cube) << "the built one stays";
    ogl2_reflection_cube_free();
    EXPECT_EQ(ogl2_reflection_cube_get(), 0u);
}

} // namespace
