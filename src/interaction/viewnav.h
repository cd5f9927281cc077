// Mouse navigation of the 3-D views: drags that pan, rotate, walk, orbit and look
// around, the wheel zoom, scrolling at a view's edge during drags, and the script steps
// that rotate and zoom the axonometric main view. The step arithmetic is separate from
// the drag loops so that it can be checked on its own.
#pragma once
#include <cstdint>

#include "ogl2/viewref.h"

struct CameraSettings;
struct ViewRecord;

// The (turn, tilt) that shows what an orthographic view of the kind shows.
void view_standard_angles(int kind, double* turn, double* tilt);
// The record's own angles for kinds outside -3..3, else the standard pair.
void view_record_angles(const ViewRecord* record, double* tilt, double* turn);

// 1 when a navigation loop took the drag, 0 otherwise.
int nav_mouse_drag(ViewRef ref, int button, int keys, double x, double y);
// steps: signed wheel notches.
void nav_wheel_zoom(ViewRef ref, double x, double y, double steps);
void view_edge_autopan(ViewRef ref, double x, double y, double seconds);
// Scales the window about the point at normalised (x, y); below 1 zooms in.
void view_window_zoom_at(ViewRecord* record, double x, double y, double factor);
// Script steps on the main view (not recorded in its history); 0, or -1 when the main
// view is not a single axonometric view with a transform.
int nav_axo_rotate_by(double turn, double tilt);
int nav_axo_zoom_by(double factor);

// Steps.
// The new aperture for a wheel amount f (negative zooms in), kept within 2..179 degrees
// as far as the old one allows.
double nav_aperture_zoomed(double aperture, double f);
// Joystick walk: cursor offset (dx, dy) from the press, dt seconds.
void nav_walk_step(CameraSettings* camera, double dx, double dy, double dt);
// Orbit about the target: d0 the eye distance at the press.
void nav_orbit_step(CameraSettings* camera, double d0, double dx, double dy, double dt);
// Eye and target follow the cursor by (dx, dy) of a view window of size w x h.
void nav_camera_pan_step(CameraSettings* camera, double w, double h, double dx, double dy);
void nav_window_pan_step(ViewRecord* record, double dx, double dy);
// Moves the window towards a cursor at (x, y) outside 0..1; 1 when it moved.
int nav_autopan_step(ViewRecord* record, double x, double y, double seconds);
// The two angles in [0, 360) with b cos t + a sin t = -c; their count (0, 1 or 2).
int angle_pair_solve(double a, double b, double c, double* t1, double* t2);
// The view direction that shows the fixed ray direction r under the cursor at window
// coordinates (a, b) (other cameras) or offsets (g, h) (two-point cameras); of two such
// directions the one nearer the current view direction (null: the first).
void nav_look_direction(const double* r, double a, double b, int two_point, const double* current, double* out);

// Mean of the non-zero intervals of a ring, in seconds, at most 0.1.
struct NavTickRing {
    uint32_t ms[16];
    int size;  // 16 for the walk, 4 for the turntable
    int next;
    uint32_t last;
    int started;
};
void nav_tick_ring_init(NavTickRing* ring, int size, uint32_t now);
// Records the interval to now; 0 when the tick count has not moved, else 1 and the step
// time in seconds (capped at 0.1; 0.1 too when every interval is zero).
int nav_tick_ring_step(NavTickRing* ring, uint32_t now, double* seconds);
