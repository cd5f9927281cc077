// Coordinate axes of a view.
#include "ogl2/oglaxes.h"

#include "ogl2/ogldisprec.h"

#include <cmath>
#include <cstring>

#include "appearance/pen.h"
#include "core/mathdeg.h"
#include "core/mathvec.h"
#include "geometry/localframe.h"
#include "geometry/oglview.h"
#include "ogl2/oglframe.h"
#include "geometry/viewpens.h"

namespace {

// Builds the axis frames of a view and cuts the three coordinate half-axes into segments by floor
// side and by depth range. Setup fills a ViewAxes with world-space frames and two signed
// components; clipping then reads its origin, axes, floor frame and floor component, so setup must
// run first. Each half-axis is split by the floor in world space, moved to eye space, culled when
// seen end-on, then split by the far and near planes. Segments have homogeneous ends, and an axis
// number of 0 marks an empty one, which every later step skips.
constexpr double kTol = math_tolerance;

double dot3(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
double dot4(const double* a, const double* b) { return dot3(a, b) + a[3] * b[3]; }

void frame_identity(AxisFrame* f)
{
    std::memset(f, 0, sizeof *f);
    f->axis1[0] = f->axis2[1] = f->axis3[2] = 1;
}

AxisSegment empty_segment() { return AxisSegment{}; }

// Eye coordinates of a homogeneous point (column-major model-view).
void to_eye(const double* m, double* p)
{
    // The sums go through r because each row reads all four values of p, which is also the output.
    // With w = 0 the translation column drops out, so directions are only turned and scaled.
    double r[4];
    for (int i = 0; i < 4; ++i) r[i] = m[i] * p[0] + m[4 + i] * p[1] + m[8 + i] * p[2] + m[12 + i] * p[3];
    std::memcpy(p, r, sizeof r);
}

} // namespace

void ogl2_view_axes_init(ViewAxes* a)
{
    std::memset(a, 0, sizeof *a);
    a->order[0] = 1, a->order[1] = 2, a->order[2] = 3;
    for (int k = 0; k < 3; ++k) a->axes[k][k] = 1, a->scales[k] = 1;
    frame_identity(&a->view_plane);
    frame_identity(&a->floor);
    a->factors[0] = a->factors[1] = 1;
}

// The indices are 1-based and must lie in 1..3. The offset runs along the local axis i3: i3 = 1
// with offset 5 places the origin at local (5, 0, 0).
void ogl2_axis_frame_place(ProjectModel* model, AxisFrame* f, int i1, int i2, int i3, double offset)
{
    double local[3] = {0, 0, 0};
    local[i3 - 1] = offset;
    scene_local_to_world(model, f->origin, local, 1);
    double* axes[3] = {f->axis1, f->axis2, f->axis3};
    const int idx[3] = {i1, i2, i3};
    for (int k = 0; k < 3; ++k) {
        double e[3] = {0, 0, 0};
        e[idx[k] - 1] = 1;
        scene_local_to_world(model, axes[k], e, 0);
    }
    f->offset = offset;
}

void ogl2_axes_setup(ProjectModel* model, ViewAxes* a, const ViewRecord* record, const ViewTransform* vt,
                     uint32_t render_flags)
{
    // Must come first: it resets the order, origin, axes and flags that the following steps fill.
    // Without RENDER_ALL_AXES the origin stays zero and the axes stay the unit vectors.
    ogl2_view_axes_init(a);
    math_plane_axes(std::abs(record->kind), &a->order[0], &a->order[1], &a->order[2]);
    if (render_flags & RENDER_ALL_AXES) {
        double d[3];
        ogl2_view_dir_get(vt, d);
        const double zero[3] = {0, 0, 0};
        scene_local_to_world(model, a->origin, zero, 1);
        for (int k = 0; k < 3; ++k) {
            double e[3] = {0, 0, 0};
            e[k] = 1;
            scene_local_to_world(model, a->axes[k], e, 0);
            const double c = dot3(d, a->axes[k]);
            // 1 - c * c is the squared sine between the view direction and the axis, for unit
            // vectors. An axis along the view direction gets no bit; the others set 2, 4 or 8 for
            // k = 0, 1, 2.
            if (1 - c * c > kTol) a->flags |= 2 << k;
        }
    }
    ogl2_axis_frame_place(model, &a->view_plane, a->order[0], a->order[1], a->order[2], 0);
    if (record->kind == 6) {
        // For kind 6 the floor is placed with local coordinates off; the previous state is put
        // back afterwards, as it belongs to the model.
        const int was = scene_local_coords_active(model);
        scene_local_coords_enable(model, 0);
        ogl2_axis_frame_place(model, &a->floor, 1, 2, 3, 0);
        scene_local_coords_enable(model, was);
    } else {
        ogl2_axis_frame_place(model, &a->floor, 1, 2, 3, 0);
    }
    double d[3];
    if (vt->kind == VT_ORTHO) {
        ogl2_view_dir_get(vt, d);
    } else {
        double eye[3];
        ogl2_view_eye_point(vt, eye);
        for (int i = 0; i < 3; ++i) d[i] = a->view_plane.origin[i] - eye[i];
    }
    // Positive when the viewer is on the side axis3 points to: an eye at (0, 0, 10) over a plane
    // through zero with axis3 = z gives d = (0, 0, -10) and 10.
    a->view_plane_component = -dot3(d, a->view_plane.axis3);
    a->floor_component = -dot3(d, a->floor.axis3);
}

// Neither output may be the input segment, as both are emptied before s is read. A segment lying
// in the plane within the tolerance goes to neg for a negative bias, otherwise to pos.
void ogl2_axis_segment_split(AxisSegment* neg, AxisSegment* pos, const double* plane, const AxisSegment* s, int bias)
{
    *neg = empty_segment();
    *pos = empty_segment();
    if (s->axis == 0) return;
    neg->axis = pos->axis = s->axis;
    const double p = dot4(plane, s->p), q = dot4(plane, s->q);
    // Only read where p and q lie on opposite sides beyond the tolerance.
    double x[4] = {};
    // The weights make plane · x zero, and also hold for an end at infinity: p = -2 at w = 1 and q
    // = 1 at w = 0 give (P + 2Q) / 3, the point two steps along Q.
    if ((p < -kTol && q > kTol) || (p > kTol && q < -kTol))
        for (int i = 0; i < 4; ++i) x[i] = (q * s->p[i] - p * s->q[i]) / (q - p);
    auto put = [](AxisSegment* out, const double* a, const double* b) {
        std::memcpy(out->p, a, sizeof out->p);
        std::memcpy(out->q, b, sizeof out->q);
    };
    if (p < -kTol) {
        if (q > kTol) put(neg, s->p, x), put(pos, x, s->q);
        else put(neg, s->p, s->q), pos->axis = 0;
    } else if (p > kTol) {
        if (q < -kTol) put(pos, s->p, x), put(neg, x, s->q);
        else put(pos, s->p, s->q), neg->axis = 0;
    } else if (q < -kTol || (std::fabs(q) <= kTol && bias < 0)) {
        put(neg, s->p, s->q), pos->axis = 0;
    } else {
        put(pos, s->p, s->q), neg->axis = 0;
    }
}

void ogl2_axis_segments_cull(AxisSegment* s, int count)
{
    for (int k = 0; k < count; ++k) {
        if (s[k].axis == 0) continue;
        float v[3];
        // The direction from p to q without dividing by w, so an end with w = 0 works too. The
        // ends must already be in eye space, where a vanishing xy part means the segment runs
        // along the depth axis.
        for (int i = 0; i < 3; ++i) v[i] = float(s[k].p[3] * s[k].q[i] - s[k].q[3] * s[k].p[i]);
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        const float xy = std::sqrt(v[0] * v[0] + v[1] * v[1]);
        // The length test comes first and keeps a zero length out of the division.
        if (len < math_tolerance_f || xy / len < math_tolerance_f) s[k] = empty_segment();
    }
}

void ogl2_axes_clip(ProjectModel* model, AxisLineSets* out, const ViewTransform* vt, const ViewAxes* a)
{
    std::memset(out, 0, sizeof *out);
    AxisSegment half[3];
    for (int k = 0; k < 3; ++k) {
        half[k].axis = k + 1;
        std::memcpy(half[k].p, a->origin, 3 * sizeof(double));
        half[k].p[3] = 1;
        std::memcpy(half[k].q, a->axes[k], 3 * sizeof(double));
        // w = 0 puts the far end at infinity, so each half-axis starts at the origin and has no
        // end until a plane cuts it.
        half[k].q[3] = 0;
    }
    double floor[4] = {a->floor.axis3[0], a->floor.axis3[1], a->floor.axis3[2], -dot3(a->floor.axis3, a->floor.origin)};
    // Flips the plane so that its positive side is the viewer's, which lets the split below
    // deliver under and viewer in fixed places.
    if (!(a->floor_component > 0))
        for (double& v : floor) v = -v;
    AxisSegment under[3], viewer[3];
    // Bias 1 gives axes lying in the floor to the viewer's side.
    for (int k = 0; k < 3; ++k) ogl2_axis_segment_split(&under[k], &viewer[k], floor, &half[k], 1);
    for (int k = 0; k < 3; ++k) {
        AxisSegment* both[2] = {&under[k], &viewer[k]};
        for (AxisSegment* s : both) to_eye(vt->modelview, s->p), to_eye(vt->modelview, s->q);
    }
    ogl2_axis_segments_cull(under, 3);
    ogl2_axis_segments_cull(viewer, 3);
    // The eye looks along -z, so the negative side is what lies outside: with far_dist 100, z =
    // -150 gives -50. The near plane likewise turns negative for z above -near_dist.
    const double far_plane[4] = {0, 0, 1, vt->far_dist};
    const double near_plane[4] = {0, 0, -1, -vt->near_dist};
    for (int k = 0; k < 3; ++k) {
        AxisSegment rest;
        ogl2_axis_segment_split(&out->beyond_far_under[k], &rest, far_plane, &under[k], -1);
        // Only the part within the far plane goes on to the near split. The visible array holds
        // the under pieces in 0..2 and the viewer pieces in 3..5.
        ogl2_axis_segment_split(&out->near_under[k], &out->visible[k], near_plane, &rest, -1);
        ogl2_axis_segment_split(&out->beyond_far_viewer[k], &rest, far_plane, &viewer[k], -1);
        ogl2_axis_segment_split(&out->near_viewer[k], &out->visible[3 + k], near_plane, &rest, -1);
    }
    int pens[3];
    view_axis_pens_get(model, pens);
    for (int k = 0; k < 3; ++k) {
        double c[3];
        pen_color_get(model, pens[k], PEN_KIND_SCREEN, &c[0], &c[1], &c[2]);
        for (int i = 0; i < 3; ++i) out->colors[k][i] = float(c[i]);
        ogl2_srgb_decode_fast(out->colors[k]);
    }
}
