/*
 * Computes, for the edges of a part, the pattern coordinate at both ends and keeps the pairs in a
 * record per part. model_part_edge_data_ensure builds a missing record, and
 * model_part_edge_data_get only reads, so ensure has to come first. A record owns its pairs array,
 * and a null array means it is not built.
 */
#include "model/edgephase.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "attributes/partsmooth.h"
#include "core/mathdeg.h"
#include "core/memheap.h"
#include "model/model.h"

namespace {

struct Vec {
    double x, y, z;
};

double length_of(const Vec& v)
{
    // Scaled against overflow.
    const double m = std::fmax(std::fabs(v.x), std::fmax(std::fabs(v.y), std::fabs(v.z)));
    // An infinite largest component is returned as it is, since dividing by it would give NaN.
    if (m == 0 || !std::isfinite(m)) return m == 0 ? 0 : m;
    const double x = v.x / m, y = v.y / m, z = v.z / m;
    return m * std::sqrt(x * x + y * y + z * z);
}

// The sign of a direction against a fixed skew vector, so that both directions of one
// line get opposite signs.
double line_sign(const Vec& v)
{
    // The three test vectors are perpendicular to one another, so a direction with no component
    // along the first two must have one along the third. (1, 0, 0) gives 143 and sign 1, (-1, 0,
    // 0) gives sign -1.
    const double a = 143 * v.x + 22 * v.y + 26 * v.z;
    if (a != 0) return a < 0 ? -1 : 1;
    const double b = 26 * v.x - 143 * v.y - 22 * v.z;
    if (b != 0) return b < 0 ? -1 : 1;
    return 22 * v.x + 26 * v.y - 143 * v.z < 0 ? -1 : 1;
}

EdgePhases* record_of(ProjectModel* model, int part)
{
    if (part < 1 || part > model->parts.count) return nullptr;
    if (model_part_cache_create(model, PART_CACHE_PHASES) < 0) return nullptr;
    return model_array_slot(model->parts.phases, part);
}

}  // namespace

void edge_phases_init(EdgePhases* record) { std::memset(record, 0, sizeof *record); }

void edge_phases_free(EdgePhases* record)
{
    mem_heap_free(record->pairs);
    edge_phases_init(record);
}

void edge_phases_move(EdgePhases* dst, EdgePhases* src)
{
    // The destination must have been initialised, as its old array is freed here.
    edge_phases_free(dst);
    *dst = *src;
    edge_phases_init(src);
}

int model_part_edge_phases_compute(ProjectModel* model, int part, EdgePhases* record)
{
    int first = 0, last = -1;
    model_part_edge_range(model, part, &first, &last);
    if (first < 1 || last < first) return -1;
    edge_phases_free(record);
    const int n = last - first + 1;
    record->pairs = static_cast<double*>(mem_heap_calloc(size_t(n) * 2, sizeof(double)));
    if (!record->pairs) return -1;
    record->count = n;
    // The cosine falls as the angle grows, so a larger cosine between two edges means a bend below
    // the part's smoothness angle.
    const double c = math_cos_deg(attr_part_smoothness_angle_get(model, part));
    bool have_prev = false;
    int prev_p2 = 0, prev_pen = 0, prev_type = 0;
    Vec prev_v{};
    double prev_len = 0, prev_sign = 1, prev_end = 0;
    for (int e = first; e <= last; ++e) {
        int p1 = 0, p2 = 0, pen = 0, type = 0;
        model_edge_points(model, part, e, &p1, &p2);
        p1 = std::abs(p1), p2 = std::abs(p2);
        model_edge_pen_linetype(model, part, e, &pen, &type);
        // Edge end points are global point indexes (part 0), not the part's own.
        double a[3], b[3];
        model_point_coords(model, 0, p1, &a[0], &a[1], &a[2]);
        model_point_coords(model, 0, p2, &b[0], &b[1], &b[2]);
        const Vec v{b[0] - a[0], b[1] - a[1], b[2] - a[2]};
        const double len = length_of(v);
        double start = 0, end = len, sign = 1;
        // An edge carries on only if it starts at the point where the one before it in the table
        // ended. A zero length on either side breaks the chain and would also divide by zero.
        const bool continues = have_prev && p1 == prev_p2 && pen == prev_pen && type == prev_type && len > 0 &&
                               prev_len > 0 &&
                               (v.x * prev_v.x + v.y * prev_v.y + v.z * prev_v.z) / (len * prev_len) > c;
        if (continues) {
            sign = prev_sign;
            start = prev_end;
            end = start + sign * len;
        } else if (len > math_tolerance) {
            sign = line_sign(v);
            // The start is projected onto the edge's own line. From (2, 0, 0) to (5, 0, 0) the
            // phases are 2 and 5; the reverse edge has sign -1 and gets 5 and 2, so both draw the
            // same pattern.
            start = sign * (a[0] * v.x + a[1] * v.y + a[2] * v.z) / len;
            end = start + sign * len;
        }
        record->pairs[2 * (e - first)] = start;
        record->pairs[2 * (e - first) + 1] = end;
        have_prev = true;
        prev_p2 = p2, prev_pen = pen, prev_type = type, prev_v = v, prev_len = len, prev_sign = sign, prev_end = end;
    }
    return 0;
}

int model_part_edge_data_ensure(ProjectModel* model, int part)
{
    if (part <= 0) return 0;
    EdgePhases* r = record_of(model, part);
    if (!r) return -1;
    if (r->pairs) return 0;
    return model_part_edge_phases_compute(model, part, r);
}

int model_part_edge_data_get(ProjectModel* model, int part, int edge, double* start, double* end)
{
    if (part < 1 || part > model->parts.count) return -1;
    const EdgePhases* r = model_array_slot(model->parts.phases, part);
    const int first = model_part_first_edge(model, part);
    // Edge numbers are global, while the pairs start at the part's first edge.
    const int k = edge - first;
    if (!r || !r->pairs || k < 0 || k >= r->count) return -1;
    *start = r->pairs[2 * k];
    *end = r->pairs[2 * k + 1];
    return 0;
}

void model_part_edge_phases_free(ProjectModel* model, int part)
{
    if (EdgePhases* r = model_array_slot(model->parts.phases, part)) edge_phases_free(r);
}

void model_part_edge_phases_free_all(ProjectModel* model)
{
    for (int i = 1; i <= model->parts.count; ++i) model_part_edge_phases_free(model, i);
}
