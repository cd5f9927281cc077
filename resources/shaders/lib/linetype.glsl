// Line types (binding point 2): per line type 2..17 the cumulative dash boundaries in
// reverse (float 0 is 1.0, unused floats 0) and the pattern length in reference widths.
// Other line types are solid, so that no number indexes past the table.
#define OGL2_LINETYPE_MAX 16
layout(std140) uniform UNI_LINETYPE_BLOCK {
    vec4 ulb_linetype[OGL2_LINETYPE_MAX * 4];
    vec4 ulb_linetype_len[OGL2_LINETYPE_MAX / 4];
};

bool linetype_dashed(int lt) { return lt >= 2 && lt < 2 + OGL2_LINETYPE_MAX; }

float linetype_length(int lt)
{
    if (!linetype_dashed(lt)) return 1.0;
    float len = ulb_linetype_len[(lt - 2) / 4][(lt - 2) % 4];
    return len > 0.0 ? len : 1.0;
}

// Signed distance of a pattern position to the nearest dash boundary, negative inside a
// dash; all in pattern lengths. Segments shorter than their minimum are widened and the
// others shrunk, so that thin gaps and dots stay visible.
// The boundaries are stored from 1.0 downwards; segment k lies between boundaries k - 1 and
// k (the last one ends at 0) and is a dash when k is even. A pattern that starts with a
// dot stores that dot's 0 like an unused float, so the count is taken up to an even one:
// dash and gap come in pairs.
float linetype_dash_distance(int lt, float offset, float min_gap, float min_dash)
{
    if (!linetype_dashed(lt)) return -10.0;
    int e = (lt - 2) * 4;
    float b[17];
    int n = 0;
    for (int k = 0; k < 16; ++k) {
        b[k] = ulb_linetype[e + k / 4][k % 4];
        if (b[k] > 0.0) n = k + 1;
    }
    if (n == 0) return -10.0;
    n = min(n + n % 2, 16);
    b[n] = 0.0;
    float len[17];
    float sum_min = 0.0, shortfall = 0.0;
    for (int k = 1; k <= n; ++k) {
        len[k] = max(b[k - 1] - b[k], 0.0);
        float m = (k % 2 == 0) ? min_dash : min_gap;
        sum_min += m;
        shortfall += max(m - len[k], 0.0);
    }
    if (shortfall > 0.0) {
        for (int k = 1; k <= n; ++k) {
            float m = (k % 2 == 0) ? min_dash : min_gap;
            if (sum_min >= 1.0)
                len[k] = m / sum_min;
            else
                len[k] = m + max(len[k] - m, 0.0) * (1.0 - sum_min) / (1.0 - sum_min + shortfall);
        }
    }
    // From 1.0 downwards to the first boundary that is not above the position; below the
    // last one lies the first dash.
    float f = fract(max(offset, 0.0));
    float hi = 1.0;
    for (int k = 1; k <= n; ++k) {
        float lo = (k == n) ? 0.0 : hi - len[k];
        if (lo <= f || k == n) {
            float d = max(min(f - lo, hi - f), 0.0);
            return (k % 2 == 0) ? -d : d;
        }
        hi = lo;
    }
    return -10.0;
}
