// Stand-in until the scene settings land: one default camera for the run.
#include "appearance/camset.h"

CameraSettings* scene_camera_settings(ProjectModel*)
{
    static CameraSettings camera = {0, {0, 0, 0}, {0, 0, 0}, 0, 54.0, 0.1, 1.33, 1.0, 0, 0};
    return &camera;
}
