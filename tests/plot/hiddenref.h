// The brute-force reference of the hidden-line tests: the state of a model point in a
// view decided by a ray to the eye tested against every triangle of every box of the
// scene, independent of the trees and the cuts of the code under test.
#pragma once
#include <array>
#include <cmath>
#include <string>

#include "geometry/clip.h"
#include "geometry/oglview.h"
#include "model/clipbox.h"
#include "projfile/pfload.h"
#include "support/projscene.h"

namespace hiddenref {

using V3 = std::array<double, 3>;

inline int load_scene(ProjectModel* m, const ProjScene& s)
{
    const std::string path = pw_write_bytes("", s.writer().build(PwOrder::Little));
    const std::u16string wide(path.begin(), path.end());
    int shown = 0;
    return projfile_load(m, wide.c_str(), 1, 1, 1, 1, 0, &shown);
}

inline V3 sub(const V3& a, const V3& b) { return {a[0] - b[0], a[1] - b[1], a[2] - b[2]}; }
inline double dot(const V3& a, const V3& b) { return a[0] * b[0] + a[1] * b[1] + a[2] * b[2]; }
inline V3 cross(const V3& a, const V3& b)
{
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
inline V3 lerp(const V3& a, const V3& b, double t) { return {a[0] + t * (b[0] - a[0]), a[1] + t * (b[1] - a[1]), a[2] + t * (b[2] - a[2])}; }

// A view looking from eye at target, z up; half: half the window (at unit depth for a
// perspective view).
inline ViewTransform make_view(int kind, V3 eye, V3 target, double half, double near_dist, double far_dist)
{
    ViewTransform vt;
    ogl2_view_transform_init(&vt);
    ogl2_view_modelview_look_at(&vt, eye.data(), target.data(), 0);
    ogl2_view_projection_set(&vt, kind, -half, half, -half, half, near_dist, far_dist);
    vt.near_min = near_dist;  // rays start on the near plane, as a camera view's do
    ogl2_view_projection_update(&vt);
    ogl2_view_combined_update(&vt);
    return vt;
}

enum State { Outside, Visible, Hidden };

// The reference: the state of a model point seen in the view, from the scene's boxes.
struct Reference {
    const ProjScene& scene;
    const ViewTransform& vt;
    const ClipBox* clip;
    double planes[6][4];
    double eye[4];

    Reference(const ProjScene& s, const ViewTransform& v, const ClipBox* c) : scene(s), vt(v), clip(c)
    {
        ViewTransform w = v;
        ogl2_view_combined_update(&w);
        geom_frustum_planes_init(planes);
        geom_planes_transform(6, planes, w.combined);
        ogl2_view_eye_position(&w, eye);
    }
    bool inside(const V3& p, int count) const
    {
        for (int i = 0; i < count; ++i)
            if (planes[i][0] * p[0] + planes[i][1] * p[1] + planes[i][2] * p[2] + planes[i][3] < 0) return false;
        return true;
    }
    // Moeller-Trumbore: the distance along d, or -1.
    static double hit(const V3& o, const V3& d, const V3& a, const V3& b, const V3& c)
    {
        const V3 e1 = sub(b, a), e2 = sub(c, a), p = cross(d, e2);
        const double det = dot(e1, p);
        if (std::fabs(det) < 1e-12) return -1;
        const V3 s = sub(o, a);
        const double u = dot(s, p) / det;
        if (u < 0 || u > 1) return -1;
        const V3 q = cross(s, e1);
        const double v = dot(d, q) / det;
        if (v < 0 || u + v > 1) return -1;
        return dot(e2, q) / det;
    }
    State state(const V3& p) const
    {
        if (!inside(p, 5)) return Outside;
        if (!model_clip_box_contains_xyz(p[0], p[1], p[2], clip)) return Outside;
        // Towards the eye: the eye point, or the direction the eye lies in.
        V3 d = eye[3] != 0 ? sub({eye[0], eye[1], eye[2]}, p) : V3{eye[0], eye[1], eye[2]};
        const double len = std::sqrt(dot(d, d));
        d = {d[0] / len, d[1] / len, d[2] / len};
        for (size_t b = 0; b < scene.boxes.size(); ++b)
            for (const auto& f : kBoxFaces)
                for (int t = 0; t < 2; ++t) {
                    const V3 a = scene.corner(int(b), f[0]), c1 = scene.corner(int(b), f[1 + t]),
                             c2 = scene.corner(int(b), f[2 + t]);
                    // Only faces turned towards the eye hide: a box cut open by the
                    // near plane shows what lies behind it.
                    if (dot(cross(sub(c1, a), sub(c2, a)), d) <= 0) continue;
                    const double q = hit(p, d, a, c1, c2);
                    // Faces through the point itself (its own edge's faces) do not hide it.
                    if (q <= 1e-6) continue;
                    const V3 x = {p[0] + q * d[0], p[1] + q * d[1], p[2] + q * d[2]};
                    if (inside(x, 5) && model_clip_box_contains_xyz(x[0], x[1], x[2], clip)) return Hidden;
                }
        return Visible;
    }
};

}  // namespace hiddenref
