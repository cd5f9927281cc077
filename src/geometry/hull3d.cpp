// 3-D convex hull by randomised incremental insertion with conflict lists: each
// face keeps the points above it, farthest first; a face drawn at random gives
// up its farthest point, the faces that point sees are replaced by a cone from
// the point over their horizon, and their points are handed to the cone.
// Flat input is closed by a temporary apex above the plane and comes back as a
// two-sided sheet.
#include "geometry/hull.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "core/mathdeg.h"
#include "core/memheap.h"
#include "core/statics.h"
#include "geometry/intersect.h"
#include "geometry/rngseed.h"

namespace {

constexpr double t = math_tolerance;

template <class T>
T* alloc(int64_t n)
{
    return static_cast<T*>(mem_heap_calloc(size_t(n), sizeof(T)));
}

// Work state of one hull, sized once from the point count. Faces live in
// slots 1..used; dead slots go to a free stack and are reused by the next cone.
struct HullWork {
    int n = 0;             // input points (n + 1 with the flat apex)
    int cap = 0;           // face slots
    int32_t* tri = nullptr;    // 3 per slot
    int32_t* adj = nullptr;    // 3 per slot: half-edge codes
    Point3* nrm = nullptr;
    double* off = nullptr;     // n . first vertex
    int32_t* head = nullptr;   // conflict list head, 0 none
    int32_t* mark = nullptr;   // visit stamp of the visible search; -1 dead
    int32_t* pend_pos = nullptr;
    int32_t* pend = nullptr;   // pending faces 1..pend_count
    int pend_count = 0;
    int32_t* free_slots = nullptr;
    int free_count = 0;
    int used = 0;
    int live = 0;
    int32_t* next = nullptr;   // conflict list links per point
    int32_t* vstamp = nullptr; // per point, for the horizon check
    int32_t* scratch = nullptr; // points of the faces being replaced
    int32_t* side = nullptr;   // points in the start plane, handed on at the first split
    int side_count = 0;
    int32_t* visible = nullptr;
    int32_t* horizon = nullptr;  // half-edge codes on the visible side
    int32_t* walk = nullptr;     // search stack: face, entry edge, step
    int stamp = 0;
    const Point3* p = nullptr;

    ~HullWork()
    {
        for (void* a : {(void*)tri, (void*)adj, (void*)nrm, (void*)off, (void*)head, (void*)mark, (void*)pend_pos,
                        (void*)pend, (void*)free_slots, (void*)next, (void*)vstamp, (void*)scratch, (void*)side,
                        (void*)visible, (void*)horizon, (void*)walk})
            mem_heap_free(a);
    }

    bool allocate(int points)
    {
        n = points;
        cap = 2 * (points + 1) + 4;
        const int64_t slots = int64_t(cap) + 1, pts = int64_t(points) + 3;
        tri = alloc<int32_t>(3 * slots), adj = alloc<int32_t>(3 * slots), nrm = alloc<Point3>(slots);
        off = alloc<double>(slots), head = alloc<int32_t>(slots), mark = alloc<int32_t>(slots);
        pend_pos = alloc<int32_t>(slots), pend = alloc<int32_t>(slots), free_slots = alloc<int32_t>(slots);
        visible = alloc<int32_t>(slots), horizon = alloc<int32_t>(3 * slots), walk = alloc<int32_t>(3 * slots);
        next = alloc<int32_t>(pts), vstamp = alloc<int32_t>(pts), scratch = alloc<int32_t>(pts);
        side = alloc<int32_t>(pts);
        return tri && adj && nrm && off && head && mark && pend_pos && pend && free_slots && visible && horizon &&
               walk && next && vstamp && scratch && side;
    }

    double dist(int f, int i) const
    {
        const Point3& n3 = nrm[f];
        return n3.x * p[i].x + n3.y * p[i].y + n3.z * p[i].z - off[f];
    }
    void glue(int code_a, int code_b)
    {
        adj[code_a] = code_b;
        adj[code_b] = code_a;
    }
    void pending_add(int f)
    {
        if (pend_pos[f]) return;
        pend[++pend_count] = f;
        pend_pos[f] = pend_count;
    }
    void pending_drop(int f)
    {
        const int at = pend_pos[f];
        if (!at) return;
        const int last = pend[pend_count--];
        pend[at] = last;
        pend_pos[last] = at;
        pend_pos[f] = 0;
    }
};

// Unit outward normal of the face; false for a face without area.
bool geom_hull_3d_face_normal(HullWork& w, int f)
{
    const int32_t* v = w.tri + 3 * f;
    const Point3 &a = w.p[v[0]], &b = w.p[v[1]], &c = w.p[v[2]];
    const Point3 ab{b.x - a.x, b.y - a.y, b.z - a.z}, ac{c.x - a.x, c.y - a.y, c.z - a.z};
    Point3 x;
    math_cross(&x, &ab, &ac);
    const double l = geom_hypot3(x.x, x.y, x.z);
    if (!(l > 0.0)) return false;
    w.nrm[f] = {x.x / l, x.y / l, x.z / l};
    w.off[f] = w.nrm[f].x * a.x + w.nrm[f].y * a.y + w.nrm[f].z * a.z;
    return true;
}

// Hands the points list[0..count) to the faces (the one each point lies
// farthest above wins, the first of equals); a point above none by more than
// the tolerance goes to the overflow list when one is given, else is dropped.
void geom_hull_3d_assign(HullWork& w, const int32_t* faces, int nf, const int32_t* list, int count,
                         int32_t* overflow, int* overflow_count)
{
    for (int k = 0; k < count; ++k) {
        const int i = list[k];
        int best = 0;
        double bd = t;
        for (int j = 0; j < nf; ++j) {
            const double d = w.dist(faces[j], i);
            if (d > bd) bd = d, best = faces[j];
        }
        if (!best) {
            if (overflow) overflow[(*overflow_count)++] = i;
            continue;
        }
        const int h = w.head[best];
        if (!h || bd > w.dist(best, h)) {
            w.next[i] = h;
            w.head[best] = i;
        } else {
            w.next[i] = w.next[h];
            w.next[h] = i;
        }
    }
}

int new_slot(HullWork& w)
{
    const int f = w.free_count ? w.free_slots[w.free_count--] : ++w.used;
    w.mark[f] = 0;
    w.head[f] = 0;
    ++w.live;
    return f;
}

void geom_hull_3d_face_remove(HullWork& w, int f)
{
    w.pending_drop(f);
    w.mark[f] = -1;
    w.head[f] = 0;
    w.free_slots[++w.free_count] = f;
    --w.live;
}

// First two triangles, back to back: -3 when the points span no triangle.
int geom_hull_3d_start(HullWork& w)
{
    const Point3* p = w.p;
    int b = 0, c = 0;
    for (int i = 2; i <= w.n && !b; ++i)
        if (geom_hypot3(p[i].x - p[1].x, p[i].y - p[1].y, p[i].z - p[1].z) > t) b = i;
    if (!b) return -3;
    Point3 u{p[b].x - p[1].x, p[b].y - p[1].y, p[b].z - p[1].z};
    math_normalize3(&u.x, &u.y, &u.z, 0.0);
    for (int i = b + 1; i <= w.n && !c; ++i) {
        const Point3 d{p[i].x - p[1].x, p[i].y - p[1].y, p[i].z - p[1].z};
        Point3 x;
        math_cross(&x, &d, &u);
        if (geom_hypot3(x.x, x.y, x.z) > t) c = i;
    }
    if (!c) return -3;
    const int f1 = new_slot(w), f2 = new_slot(w);
    const int32_t v1[3] = {1, b, c}, v2[3] = {1, c, b};
    std::memcpy(w.tri + 3 * f1, v1, sizeof v1);
    std::memcpy(w.tri + 3 * f2, v2, sizeof v2);
    w.glue(3 * f1 + 0, 3 * f2 + 0);
    w.glue(3 * f1 + 1, 3 * f2 + 2);
    w.glue(3 * f1 + 2, 3 * f2 + 1);
    if (!geom_hull_3d_face_normal(w, f1) || !geom_hull_3d_face_normal(w, f2)) return -3;
    int k = 0;
    for (int i = 1; i <= w.n; ++i)
        if (i != 1 && i != b && i != c) w.scratch[k++] = i;
    const int32_t both[2] = {f1, f2};
    geom_hull_3d_assign(w, both, 2, w.scratch, k, w.side, &w.side_count);
    return 0;
}

// Uniform in [0, count) from the thread's engine, seeded on first use.
int draw_below(int count)
{
    RngThreadEngine& rng = rng_thread_engine();
    if (!rng.seeded) app_random_seed();
    const uint32_t c = uint32_t(count);
    if ((c & (c - 1)) == 0) return int(rng.engine() & (c - 1));
    const uint64_t limit = (uint64_t(1) << 32) / c * c;
    uint32_t r = uint32_t(rng.engine());
    for (int draws = 1; draws < 10 && r >= limit; ++draws) r = uint32_t(rng.engine());
    return int(r % c);
}

// The faces that point v sees, found from face f0, and their horizon in
// order: the half-edges of visible faces whose neighbours stay. false when the
// visible region is not a disc.
bool visible_region(HullWork& w, int f0, int v, int* nvis, int* nhor)
{
    const int stamp = ++w.stamp;
    int nv = 0, nh = 0, top = 0;
    w.mark[f0] = stamp;
    w.visible[nv++] = f0;
    w.walk[0] = f0, w.walk[1] = -1, w.walk[2] = 0;
    while (top >= 0) {
        int32_t* e = w.walk + 3 * top;
        const int f = e[0], entry = e[1];
        if (e[2] == (entry < 0 ? 3 : 2)) {
            --top;
            continue;
        }
        const int k = entry < 0 ? e[2] : (entry + 1 + e[2]) % 3;
        ++e[2];
        const int code = w.adj[3 * f + k], g = code / 3;
        if (w.mark[g] == stamp) continue;
        if (w.dist(g, v) > t) {
            w.mark[g] = stamp;
            w.visible[nv++] = g;
            ++top;
            w.walk[3 * top] = g, w.walk[3 * top + 1] = code % 3, w.walk[3 * top + 2] = 0;
        } else {
            w.horizon[nh++] = 3 * f + k;
        }
    }
    *nvis = nv;
    *nhor = nh;
    // The horizon must be one simple closed chain.
    const int vs = stamp;
    for (int i = 0; i < nh; ++i) {
        const int c = w.horizon[i], f = c / 3, k = c % 3;
        const int a = w.tri[3 * f + (k + 1) % 3];
        const int nc = w.horizon[(i + 1) % nh], nf = nc / 3, nk = nc % 3;
        if (w.tri[3 * f + (k + 2) % 3] != w.tri[3 * nf + (nk + 1) % 3]) return false;
        if (w.vstamp[a] == vs) return false;
        w.vstamp[a] = vs;
    }
    return nh >= 3;
}

// Replaces the faces that v sees by a cone from v over their horizon.
int add_point(HullWork& w, int f0, int v, bool first_split)
{
    int nv = 0, nh = 0;
    if (!visible_region(w, f0, v, &nv, &nh)) return -6;
    if (w.live - nv + nh > 2 * w.n - 4) return -5;
    int np = 0;
    for (int i = 0; i < nv; ++i)
        for (int q = w.head[w.visible[i]]; q; q = w.next[q])
            if (q != v) w.scratch[np++] = q;
    if (first_split) {
        std::memcpy(w.scratch + np, w.side, size_t(w.side_count) * sizeof(int32_t));
        np += w.side_count;
        w.side_count = 0;
    }
    // The horizon's outer half-edges are read before the slots are reused.
    for (int i = 0; i < nh; ++i) w.horizon[i] = w.adj[w.horizon[i]];
    int32_t* starts = w.walk;  // vertex pairs of the horizon edges, reusing the search stack
    for (int i = 0; i < nh; ++i) {
        const int oc = w.horizon[i], g = oc / 3, e = oc % 3;
        // Seen from the outer face the edge runs q -> p.
        starts[2 * i] = w.tri[3 * g + (e + 2) % 3];
        starts[2 * i + 1] = w.tri[3 * g + (e + 1) % 3];
    }
    for (int i = 0; i < nv; ++i) geom_hull_3d_face_remove(w, w.visible[i]);
    int32_t* cone = w.visible;  // the removed faces' list is no longer needed
    for (int i = 0; i < nh; ++i) {
        const int f = new_slot(w);
        const int32_t tv[3] = {v, starts[2 * i], starts[2 * i + 1]};
        std::memcpy(w.tri + 3 * f, tv, sizeof tv);
        w.glue(3 * f, w.horizon[i]);
        cone[i] = f;
        if (!geom_hull_3d_face_normal(w, f)) return -6;
    }
    for (int i = 0; i < nh; ++i) w.glue(3 * cone[i] + 1, 3 * cone[(i + 1) % nh] + 2);
    geom_hull_3d_assign(w, cone, nh, w.scratch, np, nullptr, nullptr);
    for (int i = 0; i < nh; ++i)
        if (w.head[cone[i]]) w.pending_add(cone[i]);
    return 0;
}

// Vertex removal: a hull vertex that lies on the hull of the other points
// (within the tolerance: on a face or on an edge of it) appears when it was
// inserted before the points that cover it. Its fan is replaced by a
// triangulation of its link polygon, clipped ear by ear, where every ear keeps
// the vertex and the rest of the link on or below its plane. All or nothing.
struct LinkWork {
    int32_t* q;      // link vertices around the vertex, counter-clockwise from outside
    int32_t* outer;  // half-edge across link edge q[i] -> q[i + 1]
    int32_t* fan;    // faces around the vertex
    int32_t* ears;   // clipped corners, in order, as positions in q
    int32_t* alive;  // next live position in the shrinking polygon
};

bool ear_ok(const HullWork& w, const LinkWork& l, int a, int b, int c, int v, const Point3& up)
{
    const Point3 &A = w.p[l.q[a]], &B = w.p[l.q[b]], &C = w.p[l.q[c]];
    const Point3 ab{B.x - A.x, B.y - A.y, B.z - A.z}, ac{C.x - A.x, C.y - A.y, C.z - A.z};
    Point3 n;
    math_cross(&n, &ab, &ac);
    const double len = geom_hypot3(n.x, n.y, n.z);
    if (!(len > 0.0) || n.x * up.x + n.y * up.y + n.z * up.z <= 0.0) return false;
    n = {n.x / len, n.y / len, n.z / len};
    auto above = [&](int i) {
        const Point3& X = w.p[i];
        return n.x * (X.x - A.x) + n.y * (X.y - A.y) + n.z * (X.z - A.z);
    };
    if (above(v) > t) return false;
    auto side = [&](const Point3& P0, const Point3& P1, const Point3& X) {
        const Point3 e{P1.x - P0.x, P1.y - P0.y, P1.z - P0.z}, f{X.x - P0.x, X.y - P0.y, X.z - P0.z};
        Point3 x;
        math_cross(&x, &e, &f);
        return x.x * n.x + x.y * n.y + x.z * n.z;
    };
    for (int k = l.alive[c]; k != a; k = l.alive[k]) {
        if (above(l.q[k]) > t) return false;
        const Point3& X = w.p[l.q[k]];
        if (l.q[k] == l.q[a] || l.q[k] == l.q[b] || l.q[k] == l.q[c]) continue;
        if (side(A, B, X) > 0 && side(B, C, X) > 0 && side(C, A, X) >= 0) return false;
    }
    return true;
}

// When vertex v (at corner k of face f) is removed: the number of faces that
// replace its fan (in l.fan[0..]); else 0.
int hull_vertex_drop(HullWork& w, LinkWork& l, int f, int k, int v)
{
    int d = 0, g = f, c = k;
    Point3 up{0, 0, 0};
    do {
        if (d > w.n) return 0;
        l.fan[d] = g;
        l.q[d] = w.tri[3 * g + (c + 1) % 3];
        l.outer[d] = w.adj[3 * g + c];
        up = {up.x + w.nrm[g].x, up.y + w.nrm[g].y, up.z + w.nrm[g].z};
        ++d;
        const int code = w.adj[3 * g + (c + 1) % 3];
        g = code / 3;
        c = (code % 3 + 1) % 3;
    } while (g != f);
    if (d < 3) return 0;
    for (int i = 0; i < d; ++i) l.alive[i] = (i + 1) % d;
    // Dry run: find an ear sequence that empties the polygon.
    int left = d, prev = d - 1, tries = 0, ne = 0;
    while (left > 3) {
        const int a = prev, b = l.alive[a], c2 = l.alive[b];
        if (ear_ok(w, l, a, b, c2, v, up)) {
            l.ears[ne++] = b;
            l.alive[a] = c2;
            --left;
            tries = 0;
        } else {
            prev = b;
            if (++tries > left) return 0;
        }
    }
    {
        const int a = prev, b = l.alive[a], c2 = l.alive[b];
        if (!ear_ok(w, l, a, b, c2, v, up)) return 0;
        l.ears[ne++] = b;
    }
    // Apply: the fan's slots take the ears; the last two slots are freed.
    for (int i = 0; i < d; ++i) l.alive[i] = (i + 1) % d;
    int32_t* before = l.fan + d;  // previous live position, reusing the tail of fan
    for (int i = 0; i < d; ++i) before[(i + 1) % d] = i;
    for (int e = 0; e < ne; ++e) {
        const int b = l.ears[e], a = before[b], c2 = l.alive[b];
        const int slot = l.fan[e];
        const int32_t tv[3] = {l.q[a], l.q[b], l.q[c2]};
        std::memcpy(w.tri + 3 * slot, tv, sizeof tv);
        w.glue(3 * slot + 0, l.outer[b]);  // q[b] -> q[c]
        w.glue(3 * slot + 2, l.outer[a]);  // q[a] -> q[b]
        l.outer[a] = 3 * slot + 1;         // the new link edge q[a] -> q[c]
        geom_hull_3d_face_normal(w, slot);
        l.alive[a] = c2;
        before[c2] = a;
        if (e == ne - 1) w.glue(3 * slot + 1, l.outer[c2]);
    }
    for (int i = ne; i < d; ++i) geom_hull_3d_face_remove(w, l.fan[i]);
    return ne;
}

// -1 when the scratch cannot be allocated, else 0.
int hull_drop_covered_vertices(HullWork& w)
{
    const int64_t np = int64_t(w.n) + 2;
    int32_t* corner = alloc<int32_t>(np);
    int32_t* buf = alloc<int32_t>(6 * np);
    if (!corner || !buf) {
        mem_heap_free(corner);
        mem_heap_free(buf);
        return -1;
    }
    LinkWork l{buf, buf + np, buf + 2 * np, buf + 4 * np, buf + 5 * np};
    for (int pass = 0; pass < 3; ++pass) {
        std::memset(corner, 0, size_t(np) * sizeof(int32_t));
        for (int f = 1; f <= w.used; ++f)
            if (w.mark[f] >= 0)
                for (int k = 0; k < 3; ++k) corner[w.tri[3 * f + k]] = 3 * f + k;
        int dropped = 0;
        for (int v = 1; v < np; ++v) {
            const int c = corner[v];
            if (!c || w.mark[c / 3] < 0 || w.tri[c] != v) continue;
            const int ears = hull_vertex_drop(w, l, c / 3, c % 3, v);
            if (!ears) continue;
            ++dropped;
            // The ears hold every link vertex: their corners point there now.
            for (int e = 0; e < ears; ++e)
                for (int k = 0; k < 3; ++k) corner[w.tri[3 * l.fan[e] + k]] = 3 * l.fan[e] + k;
        }
        if (!dropped) break;
    }
    mem_heap_free(corner);
    mem_heap_free(buf);
    return 0;
}

struct HullOut {
    int32_t* tri = nullptr;
    int32_t* adj = nullptr;
    Point3* nrm = nullptr;
    ~HullOut()
    {
        mem_heap_free(tri);
        mem_heap_free(adj);
        mem_heap_free(nrm);
    }
};

// Live faces renumbered 1..m into out (apex faces left out for flat input,
// whose sheet is then doubled); the triangle count, or -1.
int hull_collect(HullWork& w, HullOut& out, int apex)
{
    int32_t* map = w.pend_pos;  // every face has left the pending list by now
    int m = 0;
    for (int f = 1; f <= w.used; ++f) {
        const int32_t* v = w.tri + 3 * f;
        const bool keep = w.mark[f] >= 0 && (!apex || (v[0] != apex && v[1] != apex && v[2] != apex));
        map[f] = keep ? ++m : 0;
    }
    const int total = apex ? 2 * m : m;
    out.tri = alloc<int32_t>(3 * (int64_t(total) + 1));
    out.adj = alloc<int32_t>(3 * (int64_t(total) + 1));
    out.nrm = alloc<Point3>(int64_t(total) + 1);
    if (!out.tri || !out.adj || !out.nrm) return -1;
    for (int f = 1; f <= w.used; ++f) {
        const int i = map[f];
        if (!i) continue;
        out.nrm[i] = w.nrm[f];
        for (int k = 0; k < 3; ++k) {
            out.tri[3 * i + k] = w.tri[3 * f + k];
            const int code = w.adj[3 * f + k], g = map[code / 3];
            out.adj[3 * i + k] = g ? 3 * g + code % 3 : -1;
        }
    }
    if (!apex) return m;
    for (int i = 1; i <= m; ++i) {
        const int j = m + i;
        out.tri[3 * j] = out.tri[3 * i + 2];
        out.tri[3 * j + 1] = out.tri[3 * i + 1];
        out.tri[3 * j + 2] = out.tri[3 * i];
        out.nrm[j] = {-out.nrm[i].x, -out.nrm[i].y, -out.nrm[i].z};
    }
    for (int i = 1; i <= m; ++i) {
        for (int k = 0; k < 3; ++k) {
            const int mirror = 3 * (m + i) + k, own = 3 * i + (2 - k);
            const int code = out.adj[own];
            if (code >= 0) {
                out.adj[mirror] = 3 * (m + code / 3) + (2 - code % 3);
            } else {  // the sheet's rim: front and back meet
                out.adj[mirror] = own;
                out.adj[own] = mirror;
            }
        }
    }
    return total;
}

}  // namespace

int geom_hull_3d(int32_t** triangles, int32_t** adjacency, Point3** normals, int n, Point3* points)
{
    *triangles = *adjacency = nullptr;
    *normals = nullptr;
    if (n < 3) return -2;
    HullWork w;
    if (n > (INT32_MAX - 16) / 6 || !w.allocate(n)) return -1;
    w.p = points;
    if (int rc = geom_hull_3d_start(w); rc < 0) return rc;

    int apex = 0;
    if (!w.head[1] && !w.head[2]) {
        // Flat: a point above the first triangle closes the volume for the run.
        const int32_t* v = w.tri + 3;
        const Point3 &a = points[v[0]], &b = points[v[1]], &c = points[v[2]];
        const double h = geom_hypot3(a.x - b.x, a.y - b.y, a.z - b.z) + geom_hypot3(b.x - c.x, b.y - c.y, b.z - c.z);
        const Point3& nn = w.nrm[1];
        apex = n + 1;
        points[apex] = {(a.x + b.x + c.x) / 3 + h * nn.x, (a.y + b.y + c.y) / 3 + h * nn.y,
                        (a.z + b.z + c.z) / 3 + h * nn.z};
        w.n = n + 1;
        w.head[1] = apex;
        w.next[apex] = 0;
    }
    w.pending_add(1);
    w.pending_add(2);
    bool first_split = true;
    while (w.pend_count > 0) {
        const int f = w.pend[1 + draw_below(w.pend_count)];
        w.pending_drop(f);
        const int v = w.head[f];
        if (!v) continue;
        if (int rc = add_point(w, f, v, first_split); rc < 0) return rc;
        first_split = false;
    }
    if (hull_drop_covered_vertices(w) < 0) return -1;
    HullOut out;
    const int count = hull_collect(w, out, apex);
    if (count < 0) return -1;
    *triangles = out.tri, *adjacency = out.adj, *normals = out.nrm;
    out.tri = out.adj = nullptr;
    out.nrm = nullptr;
    return count;
}
