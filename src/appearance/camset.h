// How a project is to be seen: the perspective camera, the background of rendered
// views and the settings of the photo-realistic renderer, each a region of the model.
#pragma once
#include <cstdint>

struct ProjectModel;

// The same layout is the camera block of a view record.
struct CameraSettings {
    int32_t enabled;
    double eye[3];
    double target[3];
    double roll;          // travels with the record, not used here
    double aperture;      // horizontal field of view, degrees (54 by default)
    double eye_distance;  // lower bound of the near distance (100 by default)
    double aspect;        // width / height (1.33 by default)
    double lens_ratio;    // 0.01 by default
    int32_t distance_type;  // 1..4: eye distance as a share of eye to target; 0 fixed
    int32_t flags;          // bit 0: two-point perspective
};

struct BackgroundSettings {
    int32_t type;         // 0 none, 1 panorama image
    int32_t mapping;
    int32_t image;        // file reference id
    double color0[3];
    double color1[3];
    double angle;         // panorama angle, degrees
    int32_t use_as_light;
    double light_intensity;  // never negative
    int32_t replace_type;    // 3: replacement image
    int32_t replace_image;   // file reference id
    double replace_colors[4][3];
};

struct RenderSettings {
    int32_t image_width_px, image_height_px;
    double fixed_w2h;       // width to height, from the project
    int32_t use_fixed_w2h;  // the image keeps fixed_w2h
    int32_t indirect;
    int32_t indirect_bounces;
    int32_t ambient;
    double ambient_r, ambient_g, ambient_b;
    double occlusion_distance;  // 0 when ambient occlusion is off
    int32_t shadow_catcher;
    int32_t max_ray_depth;
    int32_t panorama_width_px, panorama_height_px, panorama_type;
    double panorama_angle_bottom, panorama_angle_top;
    int32_t preview_max_px2;
};

struct SceneSettings {
    CameraSettings camera;
    BackgroundSettings background;
    RenderSettings render;
};

// Camera.
CameraSettings* scene_camera_settings(ProjectModel* model);
void scene_camera_settings_set(ProjectModel* model, const CameraSettings* record);
int scene_camera_is_enabled(ProjectModel* model);
void scene_camera_enable_set(ProjectModel* model, int flag);
int scene_camera_eye_get(ProjectModel* model, double* x, double* y, double* z);
int scene_camera_target_get(ProjectModel* model, double* x, double* y, double* z);
// Store the point, then update the eye distance by the distance type.
void scene_camera_eye_set(ProjectModel* model, double x, double y, double z);
void scene_camera_target_set(ProjectModel* model, double x, double y, double z);
double scene_camera_aperture_get(ProjectModel* model);
double scene_camera_eye_distance_get(ProjectModel* model);
double scene_camera_aspect_get(ProjectModel* model);
double scene_camera_lens_ratio_get(ProjectModel* model);
void scene_camera_lens_ratio_set(ProjectModel* model, double value);
int scene_camera_flags_get(ProjectModel* model);
// flags = (bits & mask) | (flags & ~mask).
void scene_camera_flags_set(ProjectModel* model, int bits, int mask);
double scene_camera_lens_ratio_default();
// Eye distance = eye-to-target length times 0.25, 0.5, 0.75 or 0.1 for types 1..4.
void scene_camera_distance_update(ProjectModel* model);
// A type above 4 (unsigned) becomes 2.
void scene_camera_distance_type_fix(int32_t* distance_type);
// Eye, target, aperture and aspect of a view record's camera block, then its eye distance.
void scene_camera_set_from(ProjectModel* model, const CameraSettings* block);
// The document defaults.
void scene_camera_load_settings(ProjectModel* model);

// Background.
int scene_background_type_get(ProjectModel* model);
void scene_background_type_set(ProjectModel* model, int type);
void scene_background_mapping_set(ProjectModel* model, int value);
void scene_background_light_use_set(ProjectModel* model, int value);
void scene_background_replace_type_set(ProjectModel* model, int value);
double scene_background_angle_get(ProjectModel* model);
void scene_background_angle_set(ProjectModel* model, double degrees);
// The first colour argument is colour 1.
void scene_background_colors_get(ProjectModel* model, double* color1, double* color0);
void scene_background_colors_set(ProjectModel* model, const double* color1, const double* color0);
// Negative values become 0.
void scene_background_light_intensity_set(ProjectModel* model, double value);
int scene_background_texture_get(ProjectModel* model);
void scene_background_texture_set(ProjectModel* model, int id);
// Registers the path as a file reference and stores its id; the registration's status.
int scene_background_texture_set_path(ProjectModel* model, const char16_t* path);
int scene_background_texture_path(ProjectModel* model, char16_t* buffer, int size);
int scene_background_replace_texture_get(ProjectModel* model);
void scene_background_replace_texture_set(ProjectModel* model, int id);
// An empty path stores 0.
int scene_background_replace_texture_set_path(ProjectModel* model, const char16_t* path);
void scene_background_replace_colors_set(ProjectModel* model, const double* c0, const double* c1, const double* c2,
                                         const double* c3);
// The document defaults: the panorama of the user's settings, else the favourite one
// below the material folder, else none.
void scene_background_load_settings(ProjectModel* model);

// Renderer settings; the background record, which the background accessors use. The
// caller may read and write through either.
RenderSettings* opt_render_settings_get(ProjectModel* model);
BackgroundSettings* opt_render_background_get(ProjectModel* model);
void opt_read_render_settings(ProjectModel* model);
