// Extents of what a view shows and the project camera's zoom-all.
#pragma once
struct ProjectModel;
struct CameraSettings;

// The 3-D extents (min x, y, z, max x, y, z) of what a standard view of that kind shows,
// at least 0.1 per side; an empty model gives a default cube.
int view_extents_3d_get(ProjectModel* model, int kind, double* box, int fit_flags, int option,
                        const CameraSettings* camera, void* reserved1, void* reserved2);
// The 2-D extents (x0, y0, x1, y1) of what an axonometric view shows, at least 0.1 each way.
int view_extents_2d_get(ProjectModel* model, double about_x, double about_z, double* rect, int fit_flags,
                        int option, const CameraSettings* camera, void* reserved1, void* reserved2);
// Places the project camera for a zoom-all.
void view_zoom_all_perspective(ProjectModel* model);
// The current axonometric angles, or the project's defaults when both are zero.
void view_axo_angles_get(ProjectModel* model, double* about_x, double* about_z);
