// The oriented rectangle of least area around a face's outer loop or around any
// planar set of points: hull first, then the rotating calipers on the hull.
#include <cstdlib>

#include "core/mathvec.h"
#include "core/membuf.h"
#include "geometry/geombox.h"
#include "geometry/hull.h"
#include "geometry/minrect.h"
#include "geometry/normcache.h"
#include "model/facetab.h"
#include "model/model.h"
#include "model/parttab.h"
#include "model/pointtab.h"

int geom_points_min_rect_frame(Point3* corner, Point3* axis_u, Point3* axis_v, double* size, const Point3* n,
                               int count, const int32_t* indices, const Point3* points)
{
    if (count < 1) return -2;
    MemBuffer<int32_t> hull(int64_t(count) + 1);
    if (!hull.p) return -1;
    int hull_count = 0;
    const int rc = geom_hull_2d(&hull_count, hull.p, count, indices, n, points);
    if (rc < 0) return rc;
    Point3 u;
    MinRect r;
    if (int rr = geom_min_area_rect(&u, &r, hull_count, hull.p, n, points); rr < 0) return rr;
    Point3 v;
    math_cross(&v, n, &u);
    const Point3& first = points[hull.p[1]];
    const double h = n->x * first.x + n->y * first.y + n->z * first.z;
    corner->x = r.min_u * u.x + r.min_v * v.x + h * n->x;
    corner->y = r.min_u * u.y + r.min_v * v.y + h * n->y;
    corner->z = r.min_u * u.z + r.min_v * v.z + h * n->z;
    *axis_u = u;
    *axis_v = v;
    size[0] = r.max_u - r.min_u;
    size[1] = r.max_v - r.min_v;
    return 0;
}

int geom_face_min_rect(ProjectModel* model, Point3* corner, Point3* axis_u, Point3* axis_v, double* size, int part,
                       int face)
{
    Point3 n;
    const int nrc = geom_face_normal_get(model, part, face, &n.x, &n.y, &n.z);
    if (nrc < 0) return nrc;
    const int total = model_face_vertex_count(model, 0, face);
    if (total < 1) return nrc;
    MemBuffer<int32_t> refs(int64_t(total) + 1);
    MemBuffer<Point3> pts(int64_t(total) + 1);
    MemBuffer<int32_t> index(int64_t(total) + 1);
    if (!refs.p || !pts.p || !index.p) return -1;
    if (model_face_vertices_read(model, 0, face, total + 1, refs.p) < 0) return nrc;
    int count = 0;
    for (int k = 1; k <= total && refs.p[k] > 0 && refs.p[k] <= model->points.count; ++k) {
        ++count;
        model_point_coords(model, 0, refs.p[k], &pts.p[count].x, &pts.p[count].y, &pts.p[count].z);
        index.p[count] = count;
    }
    Point3 c, u, v;
    double s[2];
    const int rc = geom_points_min_rect_frame(&c, &u, &v, s, &n, count, index.p, pts.p);
    if (rc == -1) return -1;
    if (rc < 0) return nrc;
    *corner = c, *axis_u = u, *axis_v = v;
    size[0] = s[0], size[1] = s[1];
    return nrc;
}
