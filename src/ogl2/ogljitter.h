// Sub-pixel sample offsets and weights of the jittered anti-aliasing.
#pragma once

// Sample i of the pattern chosen for a wanted count n (0, 1, 2, 4, 8, 12 or 16 samples:
// the largest not above n): 0 with its offset from the pixel centre in pixels and its
// weight; -1 when i is outside the pattern.
int ogl2_jitter_sample(int n, int i, double& dx, double& dy, double& weight);
