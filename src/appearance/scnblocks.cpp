// Project blocks of the camera, the renderer settings, the render background and the
// saved views with the clip box and display data.
#include <cstring>

#include "model/options.h"
#include "appearance/appblocks.h"
#include "appearance/camset.h"
#include "blockfile/bfblockids.h"
#include "blockfile/bfcontainer.h"
#include "blockfile/bfruns.h"
#include "blockfile/bfstrings.h"
#include "geometry/oglview.h"
#include "model/clipbox.h"
#include "model/model.h"

namespace {

// Reads n values from the start of block id; callers take any result but 0 as failure.
int ints(FILE* stream, int32_t* out, int n, int id, ProjFileReader* r)
{
    return projfile_read_run(stream, out, 0, n, PF_TYPE_INT32, id, r);
}

int doubles(FILE* stream, double* out, int n, int id, ProjFileReader* r)
{
    return projfile_read_run(stream, out, 0, n, PF_TYPE_DOUBLE, id, r);
}

// Registers a stored path as the background or replacement image; a path that cannot
// be registered leaves the reference as it was.
void image_path_take(ProjectModel* model, const BlockStrings* table, int i, bool replacement)
{
    char16_t path[260];
    projfile_strings_copy(table, i, path, 260);
    // An empty path is passed on for the replacement image but ignored for the background image.
    if (replacement) scene_background_replace_texture_set_path(model, path);
    else if (path[0]) scene_background_texture_set_path(model, path);
}

}  // namespace

// Settings are stored as the blocks are read: if the double block fails, the pattern, distance
// type and flags from the integer block are already in place.
int scene_camera_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t head[4] = {0, 0, 0, 0};
    // The block holds three or four integers; the fourth is the flags, which are 0 when it is
    // absent.
    const int n = projfile_block_count(BLK_KAMERA_INT, reader) >= 4 ? 4 : 3;
    // Only a leading 1 is accepted; any other value rejects the block before a setting changes.
    if (ints(stream, head, n, BLK_KAMERA_INT, reader) != 0 || head[0] != 1) return -1;
    CameraSettings* c = scene_camera_settings(model);
    opt_camera_pattern_set(model, head[1]);
    c->distance_type = head[2];
    scene_camera_distance_type_fix(&c->distance_type);
    c->flags = n == 4 ? head[3] : 0;

    double v[24];
    // The 24th double is the lens ratio; a shorter block gets the default ratio instead.
    const int count = projfile_block_count(BLK_KAMERA_DOUBLE, reader) >= 24 ? 24 : 23;
    if (doubles(stream, v, count, BLK_KAMERA_DOUBLE, reader) != 0) return -1;
    std::memcpy(c->eye, v, sizeof c->eye);
    std::memcpy(c->target, v + 3, sizeof c->target);
    c->aperture = v[6];
    c->eye_distance = v[7];
    c->aspect = v[8];
    c->enabled = 1;
    // Limits the ratio to 0.000001..1, so a stored 0 becomes 0.000001 and 1.7 becomes 1.
    if (count == 24) c->lens_ratio = v[23] < 0.000001 ? 0.000001 : (v[23] >= 1 ? 1 : v[23]);
    else c->lens_ratio = scene_camera_lens_ratio_default();
    // NaN fails both comparisons of the clamp and gets through it; only NaN differs from itself.
    if (!(c->lens_ratio == c->lens_ratio)) c->lens_ratio = scene_camera_lens_ratio_default();
    return 0;
}

int scene_render_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t i[20];
    double d[20];
    // Both blocks go into local arrays first, so a failed read leaves the render settings as they
    // were.
    if (ints(stream, i, 20, BLK_RT_SET_INTS, reader) != 0 || doubles(stream, d, 20, BLK_RT_SET_DOUBS, reader) != 0)
        return -1;
    RenderSettings* r = opt_render_settings_get(model);
    r->image_width_px = i[0];
    r->image_height_px = i[1];
    r->use_fixed_w2h = i[2];
    r->ambient = i[3];
    // i[4] is the switch for the distance in d[4]; switched off, the distance is stored as 0.
    r->occlusion_distance = i[4] ? d[4] : 0;
    r->shadow_catcher = i[5];
    r->max_ray_depth = i[7];
    r->panorama_width_px = i[8];
    r->panorama_height_px = i[9];
    r->panorama_type = i[10];
    r->indirect = i[11];
    // A bounce count below 1 is replaced by 8.
    r->indirect_bounces = i[12] < 1 ? 8 : i[12];
    r->fixed_w2h = d[0];
    r->ambient_r = d[1];
    r->ambient_g = d[2];
    r->ambient_b = d[3];
    r->panorama_angle_bottom = d[5];
    r->panorama_angle_top = d[6];
    return 0;
}

int scene_background_blocks_read(FILE* stream, ProjectModel* model, ProjFileReader* reader)
{
    int32_t i[10];
    double d[30];
    if (ints(stream, i, 10, BLK_RT_BG_INTS, reader) != 0 || doubles(stream, d, 30, BLK_RT_BG_DOUBS, reader) != 0)
        return -1;
    // The images come either as ids, when that block has at least 8 entries, or as two stored
    // paths. In both forms the replacement image is first and the background image second.
    if (projfile_block_count(BLK_RT_BG_PIDS, reader) >= 8) {
        int32_t ids[8];
        if (ints(stream, ids, 8, BLK_RT_BG_PIDS, reader) != 0) return -1;
        scene_background_replace_texture_set(model, ids[0]);
        scene_background_texture_set(model, ids[1]);
    } else {
        BlockStrings paths{};
        // Failing to open the paths isn't an error: the image references stay and the other
        // settings are still applied.
        if (projfile_strings_open(&paths, 2, BLK_RT_BG_UNI_LEN, BLK_RT_BG_UNI_TXT, 0, 0, stream, reader) == 0) {
            image_path_take(model, &paths, 0, true);
            image_path_take(model, &paths, 1, false);
        }
        // Runs after a failed open as well, which is why paths starts zeroed.
        projfile_strings_free(&paths);
    }
    scene_background_type_set(model, i[0]);
    scene_background_mapping_set(model, i[1]);
    scene_background_light_use_set(model, i[2]);
    scene_background_replace_type_set(model, i[3]);
    // The two triples are passed in the reverse of their stored order: d[3..5] first, then
    // d[0..2].
    scene_background_colors_set(model, d + 3, d);
    scene_background_light_intensity_set(model, d[6]);
    // Four colour triples, d[7] to d[18].
    scene_background_replace_colors_set(model, d + 7, d + 10, d + 13, d + 16);
    scene_background_angle_set(model, d[19]);
    return 0;
}

// Returns 0 in every case, so the result doesn't tell whether anything was read. Without both view
// blocks the outputs stay untouched. views needs room for 5 records and display for 5 integers.
int scene_view_blocks_read(ProjectModel* model, FILE* stream, int* view_count, ViewRecord* views, int32_t* display,
                           ProjFileReader* reader)
{
    int32_t i[21];
    double d[80];
    if (!projfile_block_exists(BLK_VIEW_PARAMS_INT, reader) || !projfile_block_exists(BLK_VIEW_PARAMS_DBL, reader))
        return 0;
    if (ints(stream, i, 21, BLK_VIEW_PARAMS_INT, reader) != 0 || doubles(stream, d, 80, BLK_VIEW_PARAMS_DBL, reader) != 0)
        return 0;
    // Five records exist whatever the file says.
    *view_count = i[0] < 0 ? 0 : (i[0] > 5 ? 5 : i[0]);
    // After the count come 4 integers per view, and the doubles hold 16 per view: view 2 starts at
    // i[9] and d[32]. All five records are filled even when view_count is smaller.
    for (int k = 0; k < 5; ++k) {
        const int32_t* vi = i + 1 + 4 * k;
        const double* vd = d + 16 * k;
        ViewRecord& v = views[k];
        v.kind = vi[0];
        v.x0 = vd[0], v.y0 = vd[1], v.x1 = vd[2], v.y1 = vd[3];
        v.angle_x = vd[4];
        v.angle_z = vd[5];
        CameraSettings& c = v.camera;
        c.enabled = 1;
        std::memcpy(c.eye, vd + 6, sizeof c.eye);
        std::memcpy(c.target, vd + 9, sizeof c.target);
        c.aperture = vd[12];
        c.eye_distance = vd[13];
        c.aspect = vd[14];
        c.lens_ratio = vd[15];
        c.distance_type = vi[2];
        scene_camera_distance_type_fix(&c.distance_type);
        c.flags = vi[3];
    }
    int32_t clip[2];
    double bounds[6];
    // From here on a failed read ends the function but keeps the views already stored.
    if (ints(stream, clip, 2, BLK_CLIP_BOUNDS_INT, reader) != 0) return 0;
    // Set before the bounds are read, so the flags change even if the bounds can't be read.
    model_clip_flags_set(model, clip[0]);
    model_clip_box_extra_set(model, clip[1]);
    if (doubles(stream, bounds, 6, BLK_CLIP_BOUNDS_DOUB, reader) != 0) return 0;
    ClipBox* box = model_clip_box(model);
    // Stored as a minimum and maximum per axis, not as two corner points.
    box->min_x = bounds[0], box->max_x = bounds[1], box->min_y = bounds[2];
    box->max_y = bounds[3], box->min_z = bounds[4], box->max_z = bounds[5];
    int32_t shown[5];
    // Copied only after a complete read, so a failure leaves the caller's display data unchanged.
    if (ints(stream, shown, 5, BLK_DISPLAY_DATA_INT, reader) == 0) std::memcpy(display, shown, sizeof shown);
    return 0;
}
