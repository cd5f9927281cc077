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
float linetype_dash_distance(int lt, float offset, float min_gap, float min_dash)
{
    if (!linetype_dashed(lt)) return -10.0;
    int e = (lt - 2) * 4;
    float cum[16];
    int n = 0;
    for (int k = 0; k < 16; ++k) {
        float b = ulb_linetype[e + k / 4][k % 4];
        if (b <= 0.0) break;
        n = k + 1;
    }
    if (n == 0) return -10.0;
    for (int j = 0; j < n; ++j) cum[j] = ulb_linetype[e + (n - 1 - j) / 4][(n - 1 - j) % 4];
    float len[16];
    float sum_min = 0.0, shortfall = 0.0;
    for (int j = 0; j < n; ++j) {
        len[j] = cum[j] - (j > 0 ? cum[j - 1] : 0.0);
        float m = (j % 2 == 0) ? min_dash : min_gap;
        sum_min += m;
        shortfall += max(m - len[j], 0.0);
    }
    if (shortfall > 0.0) {
        for (int j = 0; j < n; ++j) {
            float m = (j % 2 == 0) ? min_dash : min_gap;
            if (sum_min >= 1.0)
                len[j] = m / sum_min;
            else
                len[j] = m + max(len[j] - m, 0.0) * (1.0 - sum_min) / (1.0 - sum_min + shortfall);
        }
    }
    float f = fract(max(offset, 0.0));
    float lo = 0.0;
    for (int j = 0; j < n; ++j) {
        float hi = (j == n - 1) ? 1.0 : lo + len[j];
        if (f < hi || j == n - 1) {
            float d = min(f - lo, hi - f);
            return (j % 2 == 0) ? -d : d;
        }
        lo = hi;
    }
    return -10.0;
}
