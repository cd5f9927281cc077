// Camera, background and renderer settings, and their project blocks with the saved
// views and the clip box.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "model/options.h"
#include "appearance/appblocks.h"
#include "appearance/camset.h"
#include "apptest.h"
#include "geometry/oglview.h"
#include "model/clipbox.h"
#include "model/fileref.h"
#include "support/projwriter.h"

namespace {

TEST(SceneCamera, EyeDistanceFlagsAndDefaults)
{
    AppModel m;
    scene_camera_load_settings(m);
    EXPECT_EQ(scene_camera_aperture_get(m), 54);
    EXPECT_EQ(scene_camera_lens_ratio_get(m), 0.01);
    // Eye and target end up 500 apart, so the types stand for fractions of that length: 2 gives a
    // half (250), 4 a tenth (50), 1 a quarter (125) and 3 three quarters (375). Type 0 leaves the
    // stored distance alone.
    const struct {
        int type;
        double distance;
    } rows[] = {{2, 250}, {4, 50}, {0, 77}, {1, 125}, {3, 375}};
    for (const auto& r : rows) {
        CameraSettings* c = scene_camera_settings(m);
        // Reset for each row, since the row before has overwritten the distance and type 0 must be
        // seen to keep 77.
        c->eye_distance = 77;
        c->distance_type = r.type;
        scene_camera_eye_set(m, 0, 0, 0);
        scene_camera_target_set(m, 300, 400, 0);
        EXPECT_DOUBLE_EQ(scene_camera_eye_distance_get(m), r.distance) << r.type;
    }
    // The target now coincides with the eye. The 375 left by the last row, type 3, has to survive
    // instead of collapsing to 0.
    scene_camera_target_set(m, 0, 0, 0);  // below the tolerance: unchanged
    EXPECT_DOUBLE_EQ(scene_camera_eye_distance_get(m), 375);

    // The last argument is the mask of bits to change. Setting bit 0x4 keeps the earlier 0x1 and
    // gives 0x5; writing 0 under mask 0x1 then clears only that bit and leaves 0x4.
    scene_camera_flags_set(m, 0x1, 0x1);
    scene_camera_flags_set(m, 0x5, 0x4);
    EXPECT_EQ(scene_camera_flags_get(m), 0x5);
    scene_camera_flags_set(m, 0x0, 0x1);
    EXPECT_EQ(scene_camera_flags_get(m), 0x4);
    int32_t t = 9;
    // Values outside the known types, above or below, are replaced by type 2.
    scene_camera_distance_type_fix(&t);
    EXPECT_EQ(t, 2);
    t = -1;
    scene_camera_distance_type_fix(&t);
    EXPECT_EQ(t, 2);

    scene_background_light_intensity_set(m, -3);
    EXPECT_EQ(m->appearance.scene.background.light_intensity, 0);
    ASSERT_EQ(scene_background_texture_set_path(m, u"/pano/sky.hdr"), 0);
    char16_t path[260];
    EXPECT_EQ(scene_background_texture_path(m, path, 260), 0);
    EXPECT_EQ(std::u16string(path), u"/pano/sky.hdr");
    // An empty path leaves reference 0, meaning no replacement image.
    EXPECT_EQ(scene_background_replace_texture_set_path(m, u""), 0);
    EXPECT_EQ(scene_background_replace_texture_get(m), 0);
    opt_read_render_settings(m);
    EXPECT_EQ(opt_render_settings_get(m)->indirect_bounces, 8);
    EXPECT_EQ(opt_render_settings_get(m)->occlusion_distance, 0);

    // Without a stored panorama and without a material folder: no background image.
    scene_background_load_settings(m);
    EXPECT_EQ(scene_background_type_get(m), 0);
    EXPECT_EQ(m->appearance.scene.background.light_intensity, 1);

    // A view's camera block: eye and target with the distance rule, then its own distance.
    CameraSettings block{};
    block.eye[0] = 10;
    block.target[0] = 110;
    block.aperture = 40;
    block.aspect = 2;
    block.eye_distance = 3;
    scene_camera_settings(m)->distance_type = 2;
    // The eye and target are 100 apart, so type 2 would give 50. The block's own distance of 3
    // must be stored after that rule has run, or it would be lost.
    scene_camera_set_from(m, &block);
    EXPECT_EQ(scene_camera_aperture_get(m), 40);
    EXPECT_EQ(scene_camera_aspect_get(m), 2);
    EXPECT_EQ(scene_camera_eye_distance_get(m), 3);
    EXPECT_EQ(scene_camera_settings(m)->target[0], 110);
}

std::vector<double> camera_doubles(int n, double last)
{
    // Index 4 is the target's y and index 7 the eye distance, as the checks in the camera block
    // test show. The vector needs at least 9 values; the lens ratio exists only as a 24th one, so
    // shorter blocks ignore the last argument.
    std::vector<double> v(size_t(n), 0.0);
    v[3] = 300, v[4] = 400, v[6] = 60, v[7] = 12, v[8] = 1.5;
    if (n >= 24) v[23] = last;
    return v;
}

TEST(SceneBlocks, Camera)
{
    // The first int is the version and the optional fourth holds the flags, which become 0 when
    // absent. Without a 24th double the lens ratio is 0.01; with one it is limited, so 5 becomes 1
    // and 0 becomes 0.000001, while 0.25 passes as it is.
    const struct {
        std::vector<int32_t> ints;
        int doubles;
        double last;
        int rc;
        double lens;
        int flags;
    } rows[] = {
        {{1, 3, 2, 6}, 23, 0, 0, 0.01, 6},
        {{1, 3, 2, 6}, 24, 5, 0, 1, 6},
        {{1, 3, 2}, 24, 0, 0, 0.000001, 0},
        {{1, 3, 2}, 24, 0.25, 0, 0.25, 0},
        {{2, 3, 2, 6}, 24, 0.5, -1, 0.7, 9},  // another version: nothing changes
    };
    for (const auto& r : rows) {
        ProjWriter w;
        w.int32s("KAMERA_INT", r.ints);
        w.doubles("KAMERA_DOUBLE", camera_doubles(r.doubles, r.last));
        AppModel m;
        // These presets differ from the results of the successful rows, so the rejected version
        // can be seen to leave both fields untouched.
        scene_camera_settings(m)->lens_ratio = 0.7;
        scene_camera_settings(m)->flags = 9;
        PwOpened f(w, PwOrder::Little);
        ASSERT_EQ(f.rc, 0);
        EXPECT_EQ(scene_camera_blocks_read(f.stream, m, f.r()), r.rc);
        EXPECT_EQ(scene_camera_lens_ratio_get(m), r.lens);
        EXPECT_EQ(scene_camera_flags_get(m), r.flags);
        if (r.rc == 0) {
            EXPECT_EQ(scene_camera_is_enabled(m), 1);
            EXPECT_EQ(scene_camera_settings(m)->target[1], 400);
            // The stored 12 wins over any distance worked out from eye and target.
            EXPECT_EQ(scene_camera_eye_distance_get(m), 12);
            EXPECT_EQ(opt_camera_pattern_get(m), 3);
        }
    }
}

TEST(SceneBlocks, RenderAndBackground)
{
    // The same blocks are written in both byte orders and must read back to the same settings.
    for (PwOrder order : {PwOrder::Little, PwOrder::Big}) {
        ProjWriter w;
        std::vector<int32_t> ri(20, 0);
        ri[0] = 800, ri[2] = 1, ri[4] = 0, ri[12] = 0, ri[11] = 1;
        std::vector<double> rd(20, 0.0);
        rd[4] = 55, rd[0] = 1.5, rd[1] = 0.25, rd[3] = 0.75;
        w.int32s("RT_SET_INTS", ri);
        w.doubles("RT_SET_DOUBS", rd);
        w.int32s("RT_BG_INTS", {1, 2, 1, 3, 0, 0, 0, 0, 0, 0});
        std::vector<double> bd(30, 0.0);
        // Index 0 starts the first colour and index 3 the second, 6 is the light intensity and 19
        // the angle. The intensity of -2 is there to be raised to 0.
        bd[0] = 0.1, bd[3] = 0.9, bd[6] = -2, bd[19] = 45;
        w.doubles("RT_BG_DOUBS", bd);
        w.int32s("RT_BG_PIDS", {7, 7, 7, 7, 7, 7, 7});  // 7 values: the paths count
        // The first text is the replacement image and the second the panorama. Both are entered as
        // file references, which is why the count below is 2.
        w.text_pair("RT_BG_UNI_LEN", "RT_BG_UNI_TXT", {u"/img/replace.png", u"/img/pano.hdr"});
        AppModel m;
        PwOpened f(w, order);
        ASSERT_EQ(scene_render_blocks_read(f.stream, m, f.r()), 0);
        const RenderSettings* r = opt_render_settings_get(m);
        EXPECT_EQ(r->image_width_px, 800);
        // None of the stored ints is 8, so this is the fallback, the same value the settings have
        // when read without a project.
        EXPECT_EQ(r->indirect_bounces, 8);
        EXPECT_EQ(r->occlusion_distance, 0);  // occlusion off
        EXPECT_EQ(r->ambient_r, 0.25);
        EXPECT_EQ(r->ambient_b, 0.75);
        EXPECT_EQ(r->fixed_w2h, 1.5);
        EXPECT_EQ(r->use_fixed_w2h, 1);
        ASSERT_EQ(scene_background_blocks_read(f.stream, m, f.r()), 0);
        // The accessors and the record pointer are one record.
        BackgroundSettings* record = opt_render_background_get(m);
        ASSERT_EQ(record, &m->appearance.scene.background);
        const BackgroundSettings& b = *record;
        EXPECT_EQ(b.type, 1);
        EXPECT_EQ(b.replace_type, 3);
        EXPECT_EQ(b.color0[0], 0.1);
        EXPECT_EQ(b.color1[0], 0.9);
        EXPECT_EQ(b.light_intensity, 0);
        EXPECT_EQ(b.angle, 45);
        char16_t path[260];
        ASSERT_EQ(scene_background_texture_path(m, path, 260), 0);
        EXPECT_EQ(std::u16string(path), u"/img/pano.hdr");
        EXPECT_NE(b.replace_image, 0);
        EXPECT_EQ(fileref_count(m), 2);
        // Writing through the pointer and reading through the accessor would show a copy if the
        // two did not share one record.
        record->angle = 30;
        EXPECT_EQ(scene_background_angle_get(m), 30);
    }
    // With eight ids the references are taken as stored; a missing block changes nothing.
    ProjWriter w;
    // RT_SET_DOUBS is left out on purpose. The read must then fail before it stores anything, so
    // the width stays 0 and does not become 1.
    w.int32s("RT_SET_INTS", std::vector<int32_t>(20, 1));
    w.int32s("RT_BG_INTS", std::vector<int32_t>(10, 0));
    w.doubles("RT_BG_DOUBS", std::vector<double>(30, 0.0));
    // The eighth value is what switches from paths to ids; the first id is the replacement image
    // and the second the panorama.
    w.int32s("RT_BG_PIDS", {4, 5, 0, 0, 0, 0, 0, 0});
    AppModel m;
    PwOpened f(w, PwOrder::Little);
    EXPECT_EQ(scene_render_blocks_read(f.stream, m, f.r()), -1);
    EXPECT_EQ(opt_render_settings_get(m)->image_width_px, 0);
    ASSERT_EQ(scene_background_blocks_read(f.stream, m, f.r()), 0);
    EXPECT_EQ(scene_background_replace_texture_get(m), 4);
    EXPECT_EQ(scene_background_texture_get(m), 5);
}

TEST(SceneBlocks, ViewsClipAndDisplay)
{
    // The ints are a count followed by five groups of four (1 + 5 * 4 = 21), and the doubles are
    // five groups of 16. For k = 4 the kind is at index 17, the distance type at 19, the flags at
    // 20, and the target x at double 16 * 4 + 9 = 73.
    std::vector<int32_t> vi(21, 0);
    std::vector<double> vd(80, 0.0);
    for (int k = 0; k < 5; ++k) {
        vi[size_t(1 + 4 * k)] = 6;
        vi[size_t(3 + 4 * k)] = 7;  // distance type above 4
        vi[size_t(4 + 4 * k)] = k;
        vd[size_t(16 * k + 9)] = 100 + k;  // target x
    }
    // The stored count is limited to 0..5, the size of the array the caller passes, so a damaged
    // number cannot lead past its end.
    const struct {
        int32_t count;
        int expect;
    } counts[] = {{3, 3}, {9, 5}, {-4, 0}};
    for (const auto& c : counts) {
        vi[0] = c.count;
        ProjWriter w;
        w.int32s("VIEW_PARAMS_INT", vi);
        w.doubles("VIEW_PARAMS_DBL", vd);
        w.int32s("CLIP_BOUNDS_INT", {0x3, 8});
        w.doubles("CLIP_BOUNDS_DOUB", {1, 2, 3, 4, 5, 6});
        w.int32s("DISPLAY_DATA_INT", {9, 8, 7, 6, 5});
        AppModel m;
        PwOpened f(w, PwOrder::Little);
        // Starting from -1 shows that the reader writes the count even when the result is 0.
        int n = -1;
        ViewRecord views[5] = {};
        int32_t display[5] = {};
        EXPECT_EQ(scene_view_blocks_read(m, f.stream, &n, views, display, f.r()), 0);
        EXPECT_EQ(n, c.expect);
        // The fifth record is filled whatever the count says, even for 3 or 0: all the groups are
        // read and the count is only reported.
        EXPECT_EQ(views[4].kind, 6);
        EXPECT_EQ(views[4].camera.target[0], 104);
        // The stored 7 is no known distance type and is replaced by 2.
        EXPECT_EQ(views[4].camera.distance_type, 2);
        EXPECT_EQ(views[4].camera.flags, 4);
        EXPECT_EQ(model_clip_box(m)->flags, 3);
        EXPECT_EQ(model_clip_box(m)->max_z, 6);
        EXPECT_EQ(display[0], 9);
    }
    // Without VIEW_PARAMS_INT neither the clip box nor the display data are read.
    ProjWriter w;
    w.int32s("CLIP_BOUNDS_INT", {0x3, 8});
    w.doubles("CLIP_BOUNDS_DOUB", {1, 2, 3, 4, 5, 6});
    w.int32s("DISPLAY_DATA_INT", {9, 8, 7, 6, 5});
    AppModel m;
    PwOpened f(w, PwOrder::Little);
    int n = 0;
    ViewRecord views[5] = {};
    int32_t display[5] = {};
    // Absent view parameters are not an error: the call returns 0 and leaves the zeroed outputs as
    // they were.
    EXPECT_EQ(scene_view_blocks_read(m, f.stream, &n, views, display, f.r()), 0);
    EXPECT_EQ(model_clip_box(m)->flags, 0);
    EXPECT_EQ(display[0], 0);
}

}  // namespace
