// Covered hull vertices: a point that lies on the hull of the others (within
// the tolerance, on a face or an edge of it) stays a vertex when it was inserted
// before the points that cover it, since the flip pass keeps nearly coplanar
// edges. Its fan is replaced by a triangulation of its link polygon, clipped ear
// by ear, where every ear keeps the vertex and the rest of the link on or below
// its plane. All or nothing per vertex.
#include "geometry/hull3dwork.h"

#include <cstring>

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "geometry/intersect.h"

namespace {

constexpr double t = math_tolerance;

struct LinkWork {
    int32_t* q;      // link vertices around the vertex, counter-clockwise from outside
    int32_t* outer;  // half-edge across link edge q[i] -> q[i + 1]
    int32_t* fan;    // faces around the vertex (twice the room: the tail is scratch)
    int32_t* ears;   // clipped corners, in order, as positions in q
    int32_t* alive;  // next live position in the shrinking polygon
    int d;           // link length
};

double side_of(const Point3& p0, const Point3& p1, const Point3& x, const Point3& n)
{
    const Point3 e{p1.x - p0.x, p1.y - p0.y, p1.z - p0.z}, f{x.x - p0.x, x.y - p0.y, x.z - p0.z};
    Point3 c;
    math_cross(&c, &e, &f);
    return c.x * n.x + c.y * n.y + c.z * n.z;
}

// Whether x lies left of p0 -> p1 about n, or within the tolerance of that line.
bool inside(const Point3& p0, const Point3& p1, const Point3& x, const Point3& n)
{
    return side_of(p0, p1, x, n) >= -t * geom_hypot3(p1.x - p0.x, p1.y - p0.y, p1.z - p0.z);
}

// Whether the link corner b (between a and c) may be clipped: the ear (a, b,
// c) turns the way v's two faces at b turn, v stays on the side of a -> c
// away from b (the rest of the fan still closes around it) or, for the last
// ear, inside it, and v and the rest of the link lie on or below the ear.
bool ear_ok(const HullWork* w, const LinkWork& l, int a, int b, int c, int v, bool last)
{
    const Point3 &A = w->p[l.q[a]], &B = w->p[l.q[b]], &C = w->p[l.q[c]], &V = w->p[v];
    const Point3 ab{B.x - A.x, B.y - A.y, B.z - A.z}, ac{C.x - A.x, C.y - A.y, C.z - A.z};
    Point3 n;
    math_cross(&n, &ab, &ac);
    const double len = geom_hypot3(n.x, n.y, n.z);
    if (!(len > 0.0)) return false;
    n = {n.x / len, n.y / len, n.z / len};
    auto above = [&](int i) {
        const Point3& X = w->p[i];
        return n.x * (X.x - A.x) + n.y * (X.y - A.y) + n.z * (X.z - A.z);
    };
    if (above(v) > t) return false;  // the common case: v is a corner
    const Point3 &n0 = w->nrm[l.fan[(b + l.d - 1) % l.d]], &n1 = w->nrm[l.fan[b]];
    if (n.x * (n0.x + n1.x) + n.y * (n0.y + n1.y) + n.z * (n0.z + n1.z) <= 0.0) return false;
    const Point3 av{V.x - A.x, V.y - A.y, V.z - A.z};
    Point3 left;
    math_cross(&left, &ac, &av);
    if (!last && left.x * n.x + left.y * n.y + left.z * n.z < -t * geom_hypot3(ac.x, ac.y, ac.z)) return false;
    if (last && !(inside(A, B, V, n) && inside(B, C, V, n) && inside(C, A, V, n))) return false;
    // The rest of the link lies below the ear; only a corner in its plane
    // can lie inside it.
    for (int k = l.alive[c]; k != a; k = l.alive[k]) {
        const double h = above(l.q[k]);
        if (h > t) return false;
        const Point3& X = w->p[l.q[k]];
        if (h < -t || l.q[k] == l.q[a] || l.q[k] == l.q[b] || l.q[k] == l.q[c]) continue;
        if (side_of(A, B, X, n) > 0 && side_of(B, C, X, n) > 0 && side_of(C, A, X, n) >= 0) return false;
    }
    return true;
}

// The fan of vertex v (at corner k of face f) and its link into l; its length,
// or 0 when the fan does not close.
int fan_collect(const HullWork* w, LinkWork& l, int f, int k)
{
    int d = 0, g = f, c = k;
    do {
        if (d > w->n || c < 0) return 0;
        l.fan[d] = g;
        l.q[d] = w->tri[3 * g + (c + 1) % 3];
        l.outer[d] = w->adj[3 * g + c];
        ++d;
        const int code = w->adj[3 * g + (c + 1) % 3];
        g = code / 3;
        c = (code % 3 + 1) % 3;
    } while (g != f);
    return d;
}

// The ears that empty the link polygon of d corners into l.ears; their count,
// 0 when the polygon has none that v lies below.
int ears_find(const HullWork* w, LinkWork& l, int d, int v)
{
    for (int i = 0; i < d; ++i) l.alive[i] = (i + 1) % d;
    int left = d, prev = d - 1, tries = 0, ne = 0;
    while (left > 3) {
        const int a = prev, b = l.alive[a], c = l.alive[b];
        if (ear_ok(w, l, a, b, c, v, false)) {
            l.ears[ne++] = b;
            l.alive[a] = c;
            --left;
            tries = 0;
        } else {
            prev = b;
            if (++tries > left) return 0;
        }
    }
    const int a = prev, b = l.alive[a], c = l.alive[b];
    if (!ear_ok(w, l, a, b, c, v, true)) return 0;
    l.ears[ne++] = b;
    return ne;
}

// The fan's lowest-numbered faces take the ears; the two others are removed,
// the higher number first, so no ear changes its number.
void ears_apply(HullWork* w, LinkWork& l, int d, int ne, int32_t* corner)
{
    for (int i = 1; i < d; ++i)  // fan by number, smallest first
        for (int k = i; k > 0 && l.fan[k - 1] > l.fan[k]; --k) {
            const int32_t s = l.fan[k];
            l.fan[k] = l.fan[k - 1];
            l.fan[k - 1] = s;
        }
    for (int i = 0; i < d; ++i) l.alive[i] = (i + 1) % d;
    int32_t* before = l.fan + d;  // previous live position
    for (int i = 0; i < d; ++i) before[(i + 1) % d] = i;
    for (int e = 0; e < ne; ++e) {
        const int b = l.ears[e], a = before[b], c = l.alive[b];
        const int slot = l.fan[e];
        const int32_t tv[3] = {l.q[a], l.q[b], l.q[c]};
        std::memcpy(w->tri + 3 * slot, tv, sizeof tv);
        geom_hull_3d_glue(w, 3 * slot + 0, l.outer[b]);  // q[b] -> q[c]
        geom_hull_3d_glue(w, 3 * slot + 2, l.outer[a]);  // q[a] -> q[b]
        l.outer[a] = 3 * slot + 1;                       // the new link edge q[a] -> q[c]
        geom_hull_3d_face_normal(w, slot);
        l.alive[a] = c;
        before[c] = a;
        if (e == ne - 1) geom_hull_3d_glue(w, 3 * slot + 1, l.outer[c]);
        for (int k = 0; k < 3; ++k) corner[tv[k]] = 3 * slot + k;
    }
    for (int i = d - 1; i >= ne; --i) {
        geom_hull_3d_face_remove(w, l.fan[i], nullptr);
        if (l.fan[i] <= w->faces)  // the last face moved in
            for (int k = 0; k < 3; ++k) corner[w->tri[3 * l.fan[i] + k]] = 3 * l.fan[i] + k;
    }
}

}  // namespace

int geom_hull_3d_covered_drop(HullWork* w)
{
    const int64_t np = int64_t(w->n) + 2;
    int32_t* corner = static_cast<int32_t*>(mem_heap_calloc(size_t(np), sizeof(int32_t)));
    int32_t* buf = static_cast<int32_t*>(mem_heap_calloc(size_t(6 * np), sizeof(int32_t)));
    if (!corner || !buf) {
        mem_heap_free(corner);
        mem_heap_free(buf);
        return -1;
    }
    LinkWork l{buf, buf + np, buf + 2 * np, buf + 4 * np, buf + 5 * np, 0};
    // Each pass but the last drops a vertex, so there are at most n + 1.
    for (int dropped = 1; dropped;) {
        dropped = 0;
        std::memset(corner, 0, size_t(np) * sizeof(int32_t));
        for (int f = 1; f <= w->faces; ++f)
            for (int k = 0; k < 3; ++k) corner[w->tri[3 * f + k]] = 3 * f + k;
        for (int v = 1; v < np; ++v) {
            const int c = corner[v];
            if (!c || c / 3 > w->faces || w->tri[c] != v) continue;
            const int d = l.d = fan_collect(w, l, c / 3, c % 3);
            const int ne = d >= 3 ? ears_find(w, l, d, v) : 0;
            if (!ne) continue;
            ears_apply(w, l, d, ne, corner);
            ++dropped;
        }
    }
    mem_heap_free(corner);
    mem_heap_free(buf);
    return 0;
}
