// The drag loops of mouse navigation: each runs in its own view-drag input session
// until the drag ends or is cancelled, and leaves one history entry.
#pragma once
#include "ogl2/viewref.h"

void nav_loop_window_pan(ViewRef ref, int button, double x, double y);
void nav_loop_camera_pan(ViewRef ref, int button, double x, double y);
void nav_loop_walk(ViewRef ref, int button, double x, double y);
void nav_loop_orbit(ViewRef ref, int button, double x, double y);
void nav_loop_look(ViewRef ref, int button, double x, double y);
void nav_loop_axo_rotate(ViewRef ref, int button, double x, double y);
// An orthographic view becomes the axonometric view that shows the same; 1 done.
int nav_switch_to_axo(ViewRef ref);
