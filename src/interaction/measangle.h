// The angle commands: the angle between two edges, axes or faces, and between two
// picked edge directions, shown in a small message, pass after pass until a cancel.
#pragma once

#include "core/mathvec.h"

struct ProjectModel;

// The angle in degrees between directions d0 and d1 (unit length) when faces of them
// are face normals: two faces give the angle between the planes, one face the angle
// between line and plane shifted by 90. q is clamped, so rounding never gives NaN.
double measure_angle_deg(const Point3* d0, const Point3* d1, int faces);
// "Phi =a" when a and 180 - a agree, else "Phi1 =a\nPhi2 =180-a"; both always with
// both set. out has room for 128 units.
void measure_angle_text(ProjectModel* model, double a, int both, char16_t* out);

// Command 40327: the negative code of the cancelled point input.
int measure_angle_cmd(ProjectModel* model);
// Command 40336: returns when cancelled, or at once without two edges.
void measure_angle2_cmd(ProjectModel* model);
