// The turntable (the axonometric main view turns about the model), the camera orbit
// (the eye circles the target or the target the eye) and the perspective zoom-all.
// Ctrl with the arrow keys changes speed and elevation while they run.
#pragma once
#include <cstdint>

struct ProjectModel;
struct CameraSettings;

void view_turntable_cmd(ProjectModel* model);
void view_orbit_cmd(ProjectModel* model, int mode);
void view_zoom_all_cmd(ProjectModel* model);
void view_turntable_run(ProjectModel* model);
void view_orbit_run(ProjectModel* model, int mode);

// Steps, for the loops and their tests.
// Speed in turns per second and the elevation (turntable) or polar angle (orbit).
struct TurnState {
    double speed;
    double angle;
};
// Applies a session key value (1..4); orbit clamps its polar angle to 0.01..179.9.
void view_turn_key_apply(TurnState* state, int value, int orbit);
// Turn of one step in degrees.
double view_turn_step_degrees(double step_seconds, double speed);
// Azimuth a and polar angle b of the orbit's start, and the radius.
void view_orbit_start(const double* eye, const double* target, int mode, double* a, double* b, double* r);
// Mode 0 moves the eye about the target, mode 1 the target about the eye.
void view_orbit_place(CameraSettings* camera, int mode, double a, double b, double r);
