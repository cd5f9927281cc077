// Text angles as the annotation drawing lays texts out.
#pragma once

// Rounded to 1e-4 degrees and reduced to [0, 360); angles in (90, 270] turn by 180 so
// that the text reads from left to right.
double text_angle_upright(double angle);
