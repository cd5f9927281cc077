// Texture coordinate projection of part faces.
#include "ogl2/ogltexproj.h"

#include <cmath>
#include <cstring>

#include "model/options.h"
#include "core/mathdeg.h"
#include "geometry/partframe.h"
#include "geometry/tricache.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"
#include "model/refpoint.h"

namespace {

constexpr double kTol = math_tolerance;
constexpr double kTwoPi = 6.283185307179586;
constexpr double kPi = 3.141592653589793;

double dot(const double* a, const double* b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
void sub(double* out, const double* a, const double* b)
{
    for (int i = 0; i < 3; ++i) out[i] = a[i] - b[i];
}
void cross(double* out, const double* a, const double* b)
{
    // The product is built in r first, so out may be the same array as a or b.
    double r[3] = {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
    std::memcpy(out, r, sizeof r);
}
void set(double* v, double x, double y, double z) { v[0] = x, v[1] = y, v[2] = z; }
// false when the length is below the tolerance.
bool normalize(double* v)
{
    double l = std::sqrt(dot(v, v));
    if (l < kTol) return false;
    for (int i = 0; i < 3; ++i) v[i] /= l;
    return true;
}

// Moves u by a whole turn towards the reference.
float unwrap(float u, float ref)
{
    if (u < ref - 0.5f) u += 1.0f;
    if (u > ref + 0.5f) u -= 1.0f;
    return u;
}

bool refpoint(ProjectModel* model, int part, int k, double* p)
{
    return model_part_refpoint_coords(model, part, k, &p[0], &p[1], &p[2]) >= 0;
}

// The frame from the part's reference points; false when there are too few or they
// are degenerate.
bool frame_from_refpoints(ProjectModel* model, int part, const TextureMappingDef* def, TextureProjection* out)
{
    int have = model_refpoint_count_of(model, 4, part);
    // A cylinder needs a fourth point for its height; the other two kinds use three and ignore
    // further ones.
    int n = def->kind == 3 ? (have > 3 ? 4 : 0) : (have >= 3 ? 3 : 0);
    if (n == 0) return false;
    double p[4][3];
    for (int k = 0; k < n; ++k)
        if (!refpoint(model, part, k + 1, p[k])) return false;
    if (def->kind == 1) {
        double a[3], b[3], sizes[2] = {def->size_u, def->size_v};
        // The third point is the origin, u runs from the first to the second point and v from the
        // third to the first. Without sizes the third point gets (0, 0), the first (0, 1) and the
        // second (1, 1).
        sub(a, p[1], p[0]);
        sub(b, p[0], p[2]);
        return ogl2_texproj_planar_basis(p[2], a, b, sizes, out) == 0;
    }
    double e1[3], d2[3];
    sub(e1, p[2], p[0]);
    sub(d2, p[1], p[0]);
    std::memcpy(out->origin, p[0], sizeof out->origin);
    if (def->kind == 2) {
        // The first point is the centre and the third gives the direction of u = 0. The pole
        // stands normal to the plane of the three points, so collinear points fail at the second
        // normalize.
        if (!normalize(e1)) return false;
        double n3[3];
        cross(n3, d2, e1);
        if (!normalize(n3)) return false;
        std::memcpy(out->f1, n3, sizeof n3);
        std::memcpy(out->f2, e1, sizeof e1);
        cross(out->f3, n3, e1);
        return true;
    }
    double e[3], h[3];
    cross(e, e1, d2);
    if (!normalize(e) || std::sqrt(dot(e1, e1)) < kTol) return false;
    // Only the distance from the first to the fourth point counts, not its direction: the axis is
    // always the normal e.
    sub(h, p[3], p[0]);
    double height = std::sqrt(dot(h, h));
    if (height < kTol) return false;
    // e1 keeps its length. As e is a unit vector normal to e1, f3 is exactly as long as f2, and
    // atan2 in the cylindrical mapping depends only on their ratio.
    std::memcpy(out->f2, e1, sizeof e1);
    cross(out->f3, e, e1);
    for (int i = 0; i < 3; ++i) out->f1[i] = e[i] / height;
    return true;
}

// The planar frame from a face's outline rectangle (flags 0x01 or 0x10).
void planar_from_outline(ProjectModel* model, int part, int face, int flags, const double* sizes,
                         TextureProjection* out)
{
    double o[3], q[3], p[3], sq, sp;
    // On failure f1 and f2 stay zero as ogl2_texproj_frame set them, so all corners of the face
    // map to (0, 0).
    if (geom_face_outline_projected(model, face, o, q, p, &sq, &sp) < 0) return;
    double org[3], a[3], b[3];
    auto put = [](double* v, const double* x, double s, const double* y, double t) {
        for (int i = 0; i < 3; ++i) v[i] = s * x[i] + t * y[i];
    };
    double zero[3] = {0, 0, 0};
    if (flags & TEXPROJ_PRINCIPAL) {
        double pts[4][3], d[3] = {0, 0, 0};
        if (geom_part_axes_get(model, part, pts) == 0) sub(d, pts[3], pts[0]);
        // v follows the outline axis that is closest to the part's third axis d, in the sense of
        // d. The origin moves to the corner from which a and b span the rectangle. All four cases
        // keep the same handedness of a and b, so the picture is turned by quarters but never
        // mirrored. Without part axes d is zero and the last case applies.
        double qd = dot(q, d), pd = dot(p, d);
        if (std::fabs(qd) > std::fabs(pd)) {
            if (qd > 0) put(org, p, sp, zero, 0), put(a, p, -sp, zero, 0), put(b, q, sq, zero, 0);
            else put(org, q, sq, zero, 0), put(a, p, sp, zero, 0), put(b, q, -sq, zero, 0);
        } else if (pd > 0) {
            put(org, zero, 0, zero, 0), put(a, q, sq, zero, 0), put(b, p, sp, zero, 0);
        } else {
            put(org, q, sq, p, sp), put(a, q, -sq, zero, 0), put(b, p, -sp, zero, 0);
        }
    } else if (sp > sq) {
        put(org, q, sq, zero, 0), put(a, p, sp, zero, 0), put(b, q, -sq, zero, 0);
    } else {
        put(org, zero, 0, zero, 0), put(a, q, sq, zero, 0), put(b, p, sp, zero, 0);
    }
    // The corner was computed relative to the outline's own origin o.
    for (int i = 0; i < 3; ++i) org[i] += o[i];
    // The outline has no third axis: the other axis choices are degenerate.
    if (flags & (TEXPROJ_AXES_13 | TEXPROJ_AXES_23)) {
        std::memcpy(out->origin, org, sizeof org);
        return;
    }
    ogl2_texproj_planar_basis(org, a, b, sizes, out);
}

void planar_automatic(ProjectModel* model, int part, int face, int flags, const double* sizes,
                      TextureProjection* out)
{
    if (flags & (TEXPROJ_OUTLINE | TEXPROJ_PRINCIPAL)) {
        planar_from_outline(model, part, face, flags, sizes, out);
        return;
    }
    double pts[4][3];
    // With the quick alignment option set, or when the part has no axes, the frame falls back to
    // the coordinate axes through the part's first point.
    if (opt_quick_texture_align_get(model) == 0 && geom_part_axes_get(model, part, pts) == 0) {
        ogl2_texproj_planar_from_points(pts[0], pts[1], pts[2], pts[3], sizes, flags, out);
        return;
    }
    double o[3];
    model_point_coords(model, 0, model_part_first_point(model, part), &o[0], &o[1], &o[2]);
    double x[3] = {o[0] + 1, o[1], o[2]}, y[3] = {o[0], o[1] + 1, o[2]}, z[3] = {o[0], o[1], o[2] + 1};
    ogl2_texproj_planar_from_points(o, x, y, z, sizes, flags, out);
}

} // namespace

// Solves for the dual basis: f1 · a = 1 and f1 · b = 0, likewise for f2, so skewed axes also give
// independent u and v. For a = (2, 0, 0) and b = (0, 4, 0), h = 4, l = 16, r = 0, t = 64, hence f1
// = (0.5, 0, 0) and f2 = (0, 0.25, 0). The origin is written even when -1 is returned.
int ogl2_texproj_planar_basis(const double* origin, const double* a_in, const double* b_in, const double* sizes,
                              TextureProjection* out)
{
    std::memcpy(out->origin, origin, sizeof out->origin);
    double a[3] = {a_in[0], a_in[1], a_in[2]}, b[3] = {b_in[0], b_in[1], b_in[2]};
    if (dot(a, a) < kTol || dot(b, b) < kTol) return -1;
    // Sizes apply only when both are positive; one alone is ignored. They replace the axis
    // lengths: a size of 0.5 makes f1 2 long, two repetitions per model unit.
    if (sizes && sizes[0] > kTol && sizes[1] > kTol) {
        double la = sizes[0] / std::sqrt(dot(a, a)), lb = sizes[1] / std::sqrt(dot(b, b));
        for (int i = 0; i < 3; ++i) a[i] *= la, b[i] *= lb;
    }
    double h = dot(a, a), l = dot(b, b), r = dot(a, b), t = h * l - r * r;
    // t is the squared area spanned by a and b, which vanishes for parallel axes.
    if (t < kTol) return -1;
    for (int i = 0; i < 3; ++i) {
        out->f1[i] = (l * a[i] - r * b[i]) / t;
        out->f2[i] = (h * b[i] - r * a[i]) / t;
    }
    return 0;
}

int ogl2_texproj_planar_from_points(const double* p0, const double* p1, const double* p2, const double* p3,
                                    const double* sizes, int flags, TextureProjection* out)
{
    double v1[3], v2[3], v3[3];
    sub(v1, p1, p0);
    sub(v2, p2, p0);
    sub(v3, p3, p0);
    const double* a = v1;
    const double* b = v2;
    // When both axis flags are set, TEXPROJ_AXES_13 wins.
    if (flags & TEXPROJ_AXES_13) b = v3;
    else if (flags & TEXPROJ_AXES_23) a = v2, b = v3;
    return ogl2_texproj_planar_basis(p0, a, b, sizes, out);
}

// u is the longitude in turns, -0.5..0.5, and v the latitude moved to 0..1: 0.5 on the equator, 1
// at the f1 pole. The three frame vectors must have equal lengths for the latitude to come out
// right.
void ogl2_texproj_spherical_uv(const TextureProjection* proj, const double* p, float* uv)
{
    double d[3];
    sub(d, p, proj->origin);
    double x = dot(d, proj->f2), y = dot(d, proj->f3);
    uv[0] = float(std::atan2(y, x) / kTwoPi);
    uv[1] = float((std::atan2(dot(d, proj->f1), std::sqrt(x * x + y * y)) + kPi / 2) / kPi);
}

void ogl2_texproj_cylindrical_uv(const TextureProjection* proj, const double* p, float* uv)
{
    double d[3];
    sub(d, p, proj->origin);
    uv[0] = float(std::atan2(dot(d, proj->f3), dot(d, proj->f2)) / kTwoPi);
    // f1 already holds 1 / height, so v is 0 at the origin's level and 1 one height above, and
    // runs on beyond that range.
    uv[1] = float(dot(d, proj->f1));
}

void ogl2_texproj_triangle_uv(const TextureProjection* proj, const double* p0, const double* p1, const double* p2,
                              float* uv0, float* uv1, float* uv2)
{
    const double* pts[3] = {p0, p1, p2};
    float* uvs[3] = {uv0, uv1, uv2};
    for (int k = 0; k < 3; ++k) {
        double d[3];
        sub(d, pts[k], proj->origin);
        switch (proj->kind) {
        case 1: uvs[k][0] = float(dot(d, proj->f1)), uvs[k][1] = float(dot(d, proj->f2)); break;
        case 2: ogl2_texproj_spherical_uv(proj, pts[k], uvs[k]); break;
        case 3: ogl2_texproj_cylindrical_uv(proj, pts[k], uvs[k]); break;
        // Without a known kind the corners get (0, 0), (1, 0) and (0, 1).
        default: uvs[k][0] = k == 1 ? 1.0f : 0.0f, uvs[k][1] = k == 2 ? 1.0f : 0.0f; break;
        }
    }
    // Corners 1 and 2 are moved next to corner 0, so u can leave -0.5..0.5 and the texture has to
    // repeat in u.
    if (proj->kind == 2 || proj->kind == 3) {
        uv1[0] = unwrap(uv1[0], uv0[0]);
        uv2[0] = unwrap(uv2[0], uv0[0]);
    }
}

void ogl2_part_triangle_box(ProjectModel* model, int part, double* min, double* max)
{
    bool any = false;
    for (int i = 0; i < 3; ++i) min[i] = max[i] = 0;
    int count = 0;
    const int32_t(*tris)[3] = nullptr;
    // A failed triangulation leaves the zero box set above.
    if (geom_part_triangulate(model, part) < 0 || geom_part_triangles_get(model, part, &count, &tris) < 0) return;
    // Triangles are numbered from 1; entry 0 is not read.
    for (int t = 1; t <= count; ++t)
        for (int c = 0; c < 3; ++c) {
            double p[3];
            model_point_coords(model, part, tris[t][c], &p[0], &p[1], &p[2]);
            for (int i = 0; i < 3; ++i) {
                // The first corner replaces the zeros. Otherwise a part reaching from x = 5 to 8
                // would get the box 0..8.
                if (!any || p[i] < min[i]) min[i] = p[i];
                if (!any || p[i] > max[i]) max[i] = p[i];
            }
            any = true;
        }
}

int ogl2_texproj_frame(ProjectModel* model, int part, int face, const TextureMappingDef* def, int flags,
                       TextureProjection* out)
{
    *out = TextureProjection{};
    if (!def || def->kind < 1 || def->kind > 3) return 1;
    // TEXPROJ_OUTLINE is not in this mask: usable reference points take precedence over the
    // outline.
    const int ignore_refpoints = flags & (TEXPROJ_AXES_13 | TEXPROJ_AXES_23 | TEXPROJ_PRINCIPAL);
    if (!ignore_refpoints && frame_from_refpoints(model, part, def, out)) {
        out->kind = def->kind;
        return 0;
    }
    *out = TextureProjection{};
    double sizes[2] = {def->size_u, def->size_v};
    if (def->kind == 1) {
        planar_automatic(model, part, face, flags, sizes, out);
    } else {
        // Spheres are centred in the part's box; cylinders stand on its lower z side, with z as
        // the axis in both cases.
        double lo[3], hi[3];
        ogl2_part_triangle_box(model, part, lo, hi);
        if (def->kind == 2) {
            set(out->origin, (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, (lo[2] + hi[2]) / 2);
            set(out->f1, 0, 0, 1);
            set(out->f2, -1, 0, 0);
            set(out->f3, 0, -1, 0);
        } else {
            set(out->origin, (lo[0] + hi[0]) / 2, (lo[1] + hi[1]) / 2, lo[2]);
            // A box from z = 2 to 6 gives a factor of 0.25, so z = 5 maps to v = 0.75. A flat part
            // uses 1 to avoid dividing by zero.
            double height = hi[2] - lo[2];
            set(out->f1, 0, 0, height < kTol ? 1.0 : 1.0 / height);
            set(out->f2, -1, 0, 0);
            set(out->f3, 0, -1, 0);
        }
    }
    out->kind = def->kind;
    return 0;
}

void ogl2_texproj_default(ProjectModel* model, int part, int face, TextureProjection* out)
{
    // Sizes of 0 keep the lengths of the frame's own axes as one repetition.
    TextureMappingDef def{1, 0, 0};
    ogl2_texproj_frame(model, part, face, &def, 0, out);
}
