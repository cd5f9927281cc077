// Jitter patterns: the classic sample positions of accumulation-buffer anti-aliasing.
#include "ogl2/ogljitter.h"

#include <cmath>

namespace {

// The denominators let the tables hold whole numbers: two[0] = (1, 3) over 4 lies at (0.25, 0.75)
// of the pixel.
struct Pattern {
    int count;
    double sx, sy;       // denominators of the stored positions
    const int (*at)[2];  // (x, y) numerators
};

const int one[1][2] = {{1, 1}};
const int two[2][2] = {{1, 3}, {3, 1}};
const int four[4][2] = {{3, 2}, {1, 6}, {7, 2}, {5, 6}};
const int eight[8][2] = {{9, 7}, {1, 15}, {5, 11}, {11, 13}, {13, 3}, {15, 9}, {7, 1}, {3, 5}};
const int twelve[12][2] = {{5, 5}, {11, 7}, {3, 3}, {5, 1}, {9, 1}, {1, 1},
                           {9, 5}, {3, 7}, {7, 3}, {11, 3}, {1, 5}, {7, 7}};
const int sixteen[16][2] = {{6, 7},  {10, 1}, {14, 3}, {2, 1},  {6, 11}, {14, 7},  {10, 9}, {6, 15},
                            {10, 5}, {2, 9},  {2, 13}, {6, 3},  {14, 15}, {14, 11}, {2, 5}, {10, 13}};

// Must stay in ascending order of count, as pattern_for keeps the last entry that fits.
const Pattern patterns[] = {
    {1, 2, 2, one}, {2, 4, 4, two}, {4, 8, 8, four}, {8, 16, 16, eight}, {12, 12, 8, twelve}, {16, 16, 16, sixteen},
};

const Pattern* pattern_for(int n)
{
    // Stays null for n below 1; n = 10 passes 1, 2, 4 and 8 and ends on the eight-sample pattern.
    const Pattern* found = nullptr;
    for (const Pattern& p : patterns)
        if (p.count <= n) found = &p;
    return found;
}

// Subtracting 0.5 moves the origin from the pixel's corner to its centre, so 1 / 4 becomes -0.25.
double offset_x(const Pattern& p, int i) { return p.at[i][0] / p.sx - 0.5; }
double offset_y(const Pattern& p, int i) { return p.at[i][1] / p.sy - 0.5; }

// Gaussian falloff from the pixel centre, normalised over the pattern and rounded to
// six significant digits; small patterns weigh their samples alike.
double weight_of(const Pattern& p, int i)
{
    if (p.count <= 4) return 1.0 / p.count;
    double sum = 0;
    for (int k = 0; k < p.count; ++k) {
        const double x = offset_x(p, k), y = offset_y(p, k);
        sum += std::exp(-4 * (x * x + y * y));
    }
    const double x = offset_x(p, i), y = offset_y(p, i);
    const double w = std::exp(-4 * (x * x + y * y)) / sum;
    // The power of ten that leaves six digits before the point: w = 0.08 has a log10 floor of -2,
    // so the scale is 10^7. Rounding each weight alone means that their sum may miss 1 by a
    // little.
    const double scale = std::pow(10.0, 5 - std::floor(std::log10(w)));
    return std::round(w * scale) / scale;
}

} // namespace

int ogl2_jitter_sample(int n, int i, double& dx, double& dy, double& weight)
{
    const Pattern* p = pattern_for(n);
    // On failure the three outputs keep their old values.
    if (!p || i < 0 || i >= p->count) return -1;
    dx = offset_x(*p, i);
    dy = offset_y(*p, i);
    weight = weight_of(*p, i);
    return 0;
}
