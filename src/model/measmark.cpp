// The marker segments live in the model's segment list, 1-based.
#include "model/measmark.h"

#include <cmath>

#include "core/mathdeg.h"
#include "model/interstate.h"
#include "model/measlist.h"
#include "model/model.h"

namespace {

Point3 cross(const Point3& a, const Point3& b)
{
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector comes back unchanged instead of being divided by 0.
Point3 unit(const Point3& a)
{
    const double l = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return l > 0 ? Point3{a.x / l, a.y / l, a.z / l} : a;
}

// Keeps copies of the first segment's start and screen_sized beside the list, so a change to the
// list has to be followed by this call. An empty list gives a zero anchor and flag.
void anchor_update(InteractionState& s)
{
    s.marker_anchor = s.segments.count ? s.segments.items[1].start : Point3{};
    s.marker_scaled = s.segments.count ? s.segments.items[1].screen_sized : 0;
}

}  // namespace

int measure_seg_array_resize(MeasureSegment** items, int32_t* last, int64_t n)
{
    return measure_array_resize(reinterpret_cast<void**>(items), last, n, sizeof(MeasureSegment));
}

int measure_seg_count_get(ProjectModel* model) { return model->interaction.segments.count; }

void measure_marker_copy(ProjectModel* model, MeasureMarkerSeg* out, int n)
{
    *out = {};
    // An empty list fails the range test, so its array is not read.
    if (n >= 1 && n <= measure_seg_count_get(model)) *out = model->interaction.segments.items[n];
}

int measure_marker_add(ProjectModel* model, const MeasureMarkerSeg* seg)
{
    InteractionState& s = model->interaction;
    if (measure_seg_array_resize(&s.segments.items, &s.segments.last, int64_t(s.segments.count) + 1) < 0) return -1;
    // seg is read after the array may have moved, so it must not point into the list.
    s.segments.items[++s.segments.count] = *seg;
    anchor_update(s);
    return s.segments.count;
}

void measure_marker_circle_add(ProjectModel* model, const Point3* centre, const Point3* axis, double radius,
                               const MeasureSegment* templ, double n)
{
    MeasureSegment seg = *templ;
    // The ends computed below are positions; with the flag set they would be taken as a direction
    // sized in pixels.
    seg.screen_sized = 0;
    // Y from the z axis across the circle's axis, or x when they are parallel.
    const Point3 a = unit(*axis);
    Point3 y = cross({0, 0, 1}, a);
    // Both vectors are of unit length, so the value compared is the sine of the angle between the
    // axis and z; the limit is about 9.5e-7.
    if (std::sqrt(y.x * y.x + y.y * y.y + y.z * y.z) < 0x1p-20) y = {1, 0, 0};
    const Point3 z = unit(cross(a, y));
    y = unit(cross(z, a));
    // y is the direction at 0 degrees and z the one at 90. For the axis (0, 0, 1) and radius 10
    // these points lie 10 along x and 10 along y from the centre.
    auto at = [&](double deg) {
        const double c = math_cos_deg(deg), s = math_sin_deg(deg);
        return Point3{centre->x + radius * (c * y.x + s * z.x), centre->y + radius * (c * y.y + s * z.y),
                      centre->z + radius * (c * y.z + s * z.z)};
    };
    // n is a double, so i / n keeps its fraction: with n = 8, i = 1 runs from 45 to 90 degrees. An
    // end uses the same formula as the next start, so neighbours meet.
    for (int i = 0; i < n; ++i) {
        seg.start = at(i / n * 360);
        seg.end = at((i + 1) / n * 360);
        measure_marker_add(model, &seg);
    }
}

void measure_marker_anchor_get(ProjectModel* model, Point3* out) { *out = model->interaction.marker_anchor; }
int measure_marker_scaled_get(ProjectModel* model) { return model->interaction.marker_scaled; }

void measure_markers_clear(ProjectModel* model)
{
    InteractionState& s = model->interaction;
    measure_seg_array_resize(&s.segments.items, &s.segments.last, 0);
    // Has to come before anchor_update, which would otherwise read item 1 of the freed array.
    s.segments.count = 0;
    anchor_update(s);
}
