// The project's camera record: what a perspective view copies into its camera fields.
#pragma once
#include <cstdint>

struct ProjectModel;

struct CameraSettings {
    int32_t enabled;
    double eye[3];
    double target[3];
    double roll;
    double aperture;      // horizontal field of view, degrees (54 by default)
    double eye_distance;  // lower bound of the near distance
    double aspect;        // width / height (1.33 by default)
    double lens_ratio;
    int32_t distance_type;
    int32_t flags;        // bit 0: two-point perspective
};

// The project's camera settings; never null.
CameraSettings* scene_camera_settings(ProjectModel* model);
