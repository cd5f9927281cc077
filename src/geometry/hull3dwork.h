// Working state of one 3-D hull run, shared by the driver (hull3d.cpp), the
// flip pass (hull3dflip.cpp) and the tests that drive single steps on a small
// mesh. Nothing here outlives one geom_hull_3d call.
//
// Faces are numbered 1..faces; corner k of face f is tri[3f + k] and edge k is
// the one opposite it. adj[3f + k] is the half-edge code 3g + e of the same edge
// in the neighbour g (0 when cut off). A deleted face takes the last face's
// number, so faces stay dense.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct HullWork {
    const Point3* p = nullptr;  // points 1..n (the flat apex is point n + 1)
    int n = 0;                  // points taking part
    int cap = 0;                // face slots: 2N - 1
    int faces = 0;
    int32_t* tri = nullptr;
    int32_t* adj = nullptr;
    Point3* nrm = nullptr;
    int32_t* head = nullptr;      // per face: conflict list, farthest point first; 0 empty
    int32_t* pend = nullptr;      // pending faces 1..pend_count
    int32_t* pend_pos = nullptr;  // per face: its position in pend, 0 none
    int pend_count = 0;
    int32_t* stack = nullptr;      // half-edge codes 1..stack_top, one per face at most
    int32_t* stack_pos = nullptr;  // per face: its position on the stack, 0 none
    int stack_top = 0;
    int32_t* next = nullptr;    // per point: the next point of its list
    int32_t* stamp = nullptr;   // per point: the visit stamp
    uint8_t* placed = nullptr;  // per point: made a vertex once, never handed out again
    int visit = 0;
    int orphans = 0;  // list head, the last added first
    int side = 0;     // list head: the points in the start plane
};

// Arrays for n points: 2n - 1 faces, n + 2 points, all zeroed. false when out of
// memory (free with geom_hull_3d_work_free either way).
bool geom_hull_3d_work_alloc(HullWork* w, int n);
void geom_hull_3d_work_free(HullWork* w);

// Joins half-edges a and b.
inline void geom_hull_3d_glue(HullWork* w, int a, int b)
{
    w->adj[a] = b;
    w->adj[b] = a;
}
// Face f leaves the pending list (the last entry takes its place).
void geom_hull_3d_pending_drop(HullWork* w, int f);

// Height of point i above the plane of face f (unit normal, from its corner 0).
inline double geom_hull_3d_height(const HullWork* w, int f, int i)
{
    const Point3 &a = w->p[w->tri[3 * f]], &q = w->p[i], &n = w->nrm[f];
    return (q.x - a.x) * n.x + (q.y - a.y) * n.y + (q.z - a.z) * n.z;
}
// Unit normal of face f (zero for a face without area); f becomes pending.
void geom_hull_3d_face_normal(HullWork* w, int f);
// The first two triangles, back to back, and the points spread over them (the
// rest in the side list): 0, or -3 when the points span no triangle.
int geom_hull_3d_start(HullWork* w);
// Takes the conflict lists of faces takes[0..nt) and the list `extra` and hands
// each point to the one of faces[0..nf) (at most 3, each in takes or empty) it
// lies farthest above, the first of equals: as the head when farther than that
// face's best so far (from the tolerance up), else second. A point above none by
// more than the tolerance goes to *overflow when given, else is dropped.
void geom_hull_3d_assign(HullWork* w, const int32_t* faces, int nf, const int32_t* takes, int nt, int extra,
                         int* overflow);
// Splits face f = (q0, q1, q2) at point v into (q0, q1, v) under f and (q1, q2,
// v), (q2, q0, v) under the next two numbers (v is corner 2 of each).
void geom_hull_3d_split(HullWork* w, int f, int v);

// Puts half-edge code on the stack; a face already there gets the new code.
void geom_hull_3d_stack_push(HullWork* w, int code);
// Removes face f: it leaves the pending list and the stack, the last face takes
// its number (neighbours, pending and stack entries, conflict list follow) and
// *held, a half-edge code the caller keeps, is renumbered with it.
void geom_hull_3d_face_remove(HullWork* w, int f, int* held);
// The half-edge `code` = (F, j) of face F, across from face X = (v, q, p) with v
// opposite the shared edge (p, q); w = F's far vertex. The flip gives X = (v,
// q, w) and F = (w, p, v) and pushes the half-edges across F's two other edges.
void geom_hull_3d_edge_flip(HullWork* w, int code);
// The same half-edge when p (or q for `mirror`) has degree three: X takes F's
// far vertex in its place and the outer neighbours of F and of the third face
// around it; those two faces are deleted (*held renumbered).
void geom_hull_3d_face_absorb(HullWork* w, int code, bool mirror, int* held);
// Flips away the edges on the stack that point v sees over. *last: the
// half-edge of v's face on the last edge taken from the stack. 0, or -6 when v
// sees all four faces of a tetrahedron.
int geom_hull_3d_flip_pass(HullWork* w, int v, int* last);
// Hands the orphan list to the faces around v, from the face of half-edge
// `start` on: the first face the point lies above receives it.
void geom_hull_3d_orphans_place(HullWork* w, int v, int start);
// Removes the vertices that lie on the hull of the others (hull3dcover.cpp):
// 0, or -1 out of memory.
int geom_hull_3d_covered_drop(HullWork* w);
