// The camera, background and renderer settings of the project, with their defaults.
#include <cmath>
#include <cstring>
#include <string>

#include "platform/dirs.h"
#include "appearance/camset.h"
#include "core/file.h"
#include "core/memheap.h"
#include "model/fileref.h"
#include "model/model.h"
#include "model/profile.h"

namespace {

// Reads and writes the camera, background and renderer records held inside a project model, and
// fills them with defaults. The model passed in holds all the data; nothing is kept here between
// calls. Setting the eye or the target also recomputes the stored eye distance, so a caller with
// its own distance must store it after both points. A background picture is held as a file
// reference id, and the setters that take a path register it first and store the id only on
// success.
SceneSettings& scene(ProjectModel* model) { return model->appearance.scene; }
// Every background accessor goes through the one record pointer.
BackgroundSettings& bg(ProjectModel* model) { return *opt_render_background_get(model); }

// The eye-to-target length, scaled by the largest difference so that the squares
// neither overflow nor vanish.
double span(const double* a, const double* b)
{
    // With a = (0, 0, 0) and b = (3, 4, 0) the differences are 3, 4 and 0, m is 4, s becomes 1 +
    // 0.5625, and the result is 4 * 1.25 = 5.
    double d[3];
    int big = 0;
    for (int k = 0; k < 3; ++k) {
        d[k] = std::fabs(b[k] - a[k]);
        if (d[k] > d[big]) big = k;
    }
    const double m = d[big];
    // Coincident points end here, before the division by m could become 0/0.
    if (!(m > 0)) return 0;
    // Starts at 1 for the largest difference itself, (m / m) squared, which the loop skips.
    double s = 1;
    for (int k = 0; k < 3; ++k)
        if (k != big) s += (d[k] / m) * (d[k] / m);
    return m * std::sqrt(s);
}

// Registers path as a file reference: its id, or 0 with the failure in *status.
int register_path(ProjectModel* model, const char16_t* path, int* status)
{
    // The index has a meaning only after a successful registration, so it is turned into an id
    // only when the status is 0.
    int index = 0;
    *status = fileref_find_or_add(model, &index, path);
    return *status == 0 ? fileref_id_from_index(model, index) : 0;
}

}  // namespace

CameraSettings* scene_camera_settings(ProjectModel* model) { return &scene(model).camera; }
// Copies the record as it is, eye distance included; nothing is recomputed from its points.
void scene_camera_settings_set(ProjectModel* model, const CameraSettings* record) { scene(model).camera = *record; }
int scene_camera_is_enabled(ProjectModel* model) { return scene(model).camera.enabled; }
// Normalises the flag: a value such as -1 reads back as 1.
void scene_camera_enable_set(ProjectModel* model, int flag) { scene(model).camera.enabled = flag != 0; }

int scene_camera_eye_get(ProjectModel* model, double* x, double* y, double* z)
{
    const CameraSettings& c = scene(model).camera;
    *x = c.eye[0], *y = c.eye[1], *z = c.eye[2];
    return 0;
}

int scene_camera_target_get(ProjectModel* model, double* x, double* y, double* z)
{
    const CameraSettings& c = scene(model).camera;
    *x = c.target[0], *y = c.target[1], *z = c.target[2];
    return 0;
}

void scene_camera_eye_set(ProjectModel* model, double x, double y, double z)
{
    CameraSettings& c = scene(model).camera;
    c.eye[0] = x, c.eye[1] = y, c.eye[2] = z;
    // Must follow the assignment, because the update measures the points stored in the model.
    scene_camera_distance_update(model);
}

void scene_camera_target_set(ProjectModel* model, double x, double y, double z)
{
    CameraSettings& c = scene(model).camera;
    c.target[0] = x, c.target[1] = y, c.target[2] = z;
    scene_camera_distance_update(model);
}

double scene_camera_aperture_get(ProjectModel* model) { return scene(model).camera.aperture; }
double scene_camera_eye_distance_get(ProjectModel* model) { return scene(model).camera.eye_distance; }
double scene_camera_aspect_get(ProjectModel* model) { return scene(model).camera.aspect; }
double scene_camera_lens_ratio_get(ProjectModel* model) { return scene(model).camera.lens_ratio; }
void scene_camera_lens_ratio_set(ProjectModel* model, double value) { scene(model).camera.lens_ratio = value; }
int scene_camera_flags_get(ProjectModel* model) { return scene(model).camera.flags; }

// Changes only the bits named in mask. With flags 5, bits 2 and mask 3, the kept part is 4 and the
// new part 2, which gives 6.
void scene_camera_flags_set(ProjectModel* model, int bits, int mask)
{
    int32_t& f = scene(model).camera.flags;
    f = (bits & mask) | (f & ~mask);
}

double scene_camera_lens_ratio_default() { return 0.01; }

// Sets the eye distance to a share of the eye-to-target length, picked by the distance type. With
// type 4 and a length of 50 it becomes 5. Type 0, or a type outside the table, leaves the stored
// distance alone, which is how a fixed value survives camera moves.
void scene_camera_distance_update(ProjectModel* model)
{
    CameraSettings& c = scene(model).camera;
    static const double share[5] = {0, 0.25, 0.5, 0.75, 0.1};
    if (c.distance_type <= 0 || c.distance_type > 4) return;
    const double length = span(c.eye, c.target);
    // Points closer than 2^-20, about a millionth, keep the previous distance instead of shrinking
    // it to almost nothing; the 0 that span gives for equal points ends here too.
    if (length < std::ldexp(1.0, -20)) return;
    c.eye_distance = length * share[c.distance_type];
}

void scene_camera_distance_type_fix(int32_t* distance_type)
{
    // The unsigned cast turns negative values into very large ones, so one comparison rejects both
    // sides: -1 and 5 become 2, while 0 to 4 stay.
    if (uint32_t(*distance_type) > 4) *distance_type = 2;
}

// Takes over the two points, aperture, aspect and eye distance; the model keeps its own distance
// type, lens ratio, flags and enabled state.
void scene_camera_set_from(ProjectModel* model, const CameraSettings* b)
{
    scene_camera_eye_set(model, b->eye[0], b->eye[1], b->eye[2]);
    scene_camera_target_set(model, b->target[0], b->target[1], b->target[2]);
    CameraSettings& c = scene(model).camera;
    c.aperture = b->aperture;
    c.aspect = b->aspect;
    // Has to come last: both point setters above may recompute the distance from the model's
    // distance type and would overwrite it.
    c.eye_distance = b->eye_distance;
}

// Resets the lens values but not the eye, the target or the enabled flag. The distance of 100
// holds until a point is next set; type 4 then replaces it with a tenth of the length.
void scene_camera_load_settings(ProjectModel* model)
{
    CameraSettings& c = scene(model).camera;
    c.aspect = 1.33;
    c.aperture = 54;
    c.eye_distance = 100;
    c.flags = 0;
    c.lens_ratio = scene_camera_lens_ratio_default();
    c.distance_type = 4;
}

int scene_background_type_get(ProjectModel* model) { return bg(model).type; }
void scene_background_type_set(ProjectModel* model, int type) { bg(model).type = type; }
void scene_background_mapping_set(ProjectModel* model, int value) { bg(model).mapping = value; }
void scene_background_light_use_set(ProjectModel* model, int value) { bg(model).use_as_light = value; }
void scene_background_replace_type_set(ProjectModel* model, int value) { bg(model).replace_type = value; }
double scene_background_angle_get(ProjectModel* model) { return bg(model).angle; }
void scene_background_angle_set(ProjectModel* model, double degrees) { bg(model).angle = degrees; }

// The order is color1 before color0, here and in the setter. The byte counts come from the
// record's arrays, so each caller buffer must be at least that large.
void scene_background_colors_get(ProjectModel* model, double* color1, double* color0)
{
    std::memcpy(color1, bg(model).color1, sizeof bg(model).color1);
    std::memcpy(color0, bg(model).color0, sizeof bg(model).color0);
}

void scene_background_colors_set(ProjectModel* model, const double* color1, const double* color0)
{
    std::memcpy(bg(model).color1, color1, sizeof bg(model).color1);
    std::memcpy(bg(model).color0, color0, sizeof bg(model).color0);
}

void scene_background_light_intensity_set(ProjectModel* model, double value)
{
    // Negative intensities are clamped, so -0.5 is stored as 0; there is no upper limit.
    bg(model).light_intensity = value < 0 ? 0 : value;
}

int scene_background_texture_get(ProjectModel* model) { return bg(model).image; }
void scene_background_texture_set(ProjectModel* model, int id) { bg(model).image = id; }

int scene_background_texture_set_path(ProjectModel* model, const char16_t* path)
{
    int status;
    const int id = register_path(model, path, &status);
    // A failed registration leaves the previous picture in place.
    if (status == 0) bg(model).image = id;
    return status;
}

int scene_background_texture_path(ProjectModel* model, char16_t* buffer, int size)
{
    // The record keeps an id but the path lookup takes an index, hence the conversion.
    return fileref_path_get(model, buffer, size, fileref_index_from_id(model, bg(model).image));
}

int scene_background_replace_texture_get(ProjectModel* model) { return bg(model).replace_image; }
void scene_background_replace_texture_set(ProjectModel* model, int id) { bg(model).replace_image = id; }

int scene_background_replace_texture_set_path(ProjectModel* model, const char16_t* path)
{
    // A null or empty path removes the picture and counts as success, without registering
    // anything.
    if (!path || !path[0]) {
        bg(model).replace_image = 0;
        return 0;
    }
    int status;
    const int id = register_path(model, path, &status);
    if (status == 0) bg(model).replace_image = id;
    return status;
}

void scene_background_replace_colors_set(ProjectModel* model, const double* c0, const double* c1, const double* c2,
                                         const double* c3)
{
    const double* colors[4] = {c0, c1, c2, c3};
    // Each of the four pointers must give three doubles; c0 to c3 land in rows 0 to 3.
    for (int k = 0; k < 4; ++k) std::memcpy(bg(model).replace_colors[k], colors[k], 3 * sizeof(double));
}

void scene_background_load_settings(ProjectModel* model)
{
    BackgroundSettings& b = bg(model);
    // b is the model's own record, the one scene_background_texture_set_path writes the picture id
    // to, so the reset must come before that call.
    b = BackgroundSettings{};
    // Provisional: the last line of this function puts it back to 0 when no picture could be
    // registered.
    b.type = 1;
    b.light_intensity = 1;
    // The one background value read for real: the section under the program's profile key.
    char16_t stored[260];
    char16_t* text = stored;
    std::u16string path;
    if (app_profile_text_read(u"RenderEngine2_bg", u"rt_bg_texture", &text, stored, 260) == 0) path = text;
    // text leaves the local array only if the read pointed it at another buffer, which is then
    // freed here, after path has taken its copy.
    if (text != stored) mem_heap_free(text);
    // A path from the profile is used without a look at the disk; only the fallback below has to
    // exist.
    bool usable = !path.empty();
    if (!usable) {
        char16_t* folder = nullptr;
        if (dirs_material_library_folder(&folder) == 0) {
            path = std::u16string(folder) + u"/Panorama/Favorites/Rose.hdr";
            usable = file_exists(path.c_str()) != 0;
        }
        mem_heap_free(folder);
    }
    // Registration is tried only for a usable path, and its failure has the same result as having
    // no path.
    if (!usable || scene_background_texture_set_path(model, path.c_str()) != 0) b.type = 0;
}

// Returns a pointer into the model, not a copy, so writes through it change the project directly.
RenderSettings* opt_render_settings_get(ProjectModel* model) { return &scene(model).render; }
BackgroundSettings* opt_render_background_get(ProjectModel* model) { return &scene(model).background; }

void opt_read_render_settings(ProjectModel* model)
{
    RenderSettings& r = scene(model).render;
    // Clears what earlier settings left behind, so a field not assigned below gets the record's
    // own initial value.
    r = RenderSettings{};
    r.image_width_px = 1920;
    r.image_height_px = 1080;
    r.indirect = 1;
    r.indirect_bounces = 8;
    r.ambient = 1;
    r.ambient_r = r.ambient_g = r.ambient_b = 0.5;
    r.occlusion_distance = 0;  // ambient occlusion is off by default
    r.max_ray_depth = 6;
    r.panorama_width_px = 2400;
    r.panorama_height_px = 800;
    r.panorama_type = 4;
    r.panorama_angle_bottom = -60;
    r.panorama_angle_top = 60;
    r.preview_max_px2 = 4096;
}
