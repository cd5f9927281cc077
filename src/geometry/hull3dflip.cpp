// The flip pass of the 3-D hull: after a face was split at a new point v, the
// edges between v's faces and the faces v sees over them are flipped towards v
// (or the vertex of degree three they close in is absorbed) until every edge
// around v is convex. Each flip or absorb turns one face that lacks v into one
// of v's faces, so the pass ends after at most as many steps as there are faces.
#include "geometry/hull3dwork.h"

#include <algorithm>

#include "core/mathdeg.h"

namespace {

constexpr double t = math_tolerance;

int face_of(int code) { return code / 3; }
int turn(int k, int by) { return (k + by) % 3; }

void stack_drop(HullWork* w, int f)
{
    const int at = w->stack_pos[f];
    if (!at) return;
    const int moved = w->stack[w->stack_top--];
    w->stack[at] = moved;
    w->stack_pos[face_of(moved)] = at;
    w->stack_pos[f] = 0;
}

int stack_pop(HullWork* w)
{
    const int code = w->stack[w->stack_top--];
    w->stack_pos[face_of(code)] = 0;
    return code;
}

// Face `from` (the last) moves to number `to`.
void face_move(HullWork* w, int from, int to, int* held)
{
    for (int k = 0; k < 3; ++k) {
        w->tri[3 * to + k] = w->tri[3 * from + k];
        const int code = w->adj[3 * from + k];
        w->adj[3 * to + k] = code;
        if (code) w->adj[code] = 3 * to + k;
    }
    w->nrm[to] = w->nrm[from];
    w->head[to] = w->head[from];
    if (const int at = w->pend_pos[from]) {
        w->pend[at] = to;
        w->pend_pos[to] = at;
        w->pend_pos[from] = 0;
    }
    if (const int at = w->stack_pos[from]) {
        w->stack[at] = 3 * to + w->stack[at] % 3;
        w->stack_pos[to] = at;
        w->stack_pos[from] = 0;
    }
    if (held && face_of(*held) == from) *held = 3 * to + *held % 3;
}

}  // namespace

void geom_hull_3d_pending_drop(HullWork* w, int f)
{
    const int at = w->pend_pos[f];
    if (!at) return;
    const int moved = w->pend[w->pend_count--];
    w->pend[at] = moved;
    w->pend_pos[moved] = at;
    w->pend_pos[f] = 0;
}

void geom_hull_3d_stack_push(HullWork* w, int code)
{
    const int f = face_of(code);
    if (!w->stack_pos[f]) w->stack_pos[f] = ++w->stack_top;
    w->stack[w->stack_pos[f]] = code;
}

void geom_hull_3d_face_remove(HullWork* w, int f, int* held)
{
    geom_hull_3d_pending_drop(w, f);
    stack_drop(w, f);
    const int last = w->faces--;
    if (f != last) face_move(w, last, f, held);
    w->head[last] = 0;
    for (int k = 0; k < 3; ++k) w->tri[3 * last + k] = w->adj[3 * last + k] = 0;
}

void geom_hull_3d_edge_flip(HullWork* w, int code)
{
    const int f = face_of(code), j = code % 3;
    const int xc = w->adj[code], x = face_of(xc), i = xc % 3;
    const int v = w->tri[xc], far = w->tri[3 * f + j];
    const int m = w->adj[3 * f + turn(j, 1)], k = w->adj[3 * f + turn(j, 2)], l = w->adj[3 * x + turn(i, 1)];
    w->tri[3 * x + turn(i, 2)] = far;
    w->tri[3 * f + turn(j, 2)] = v;
    geom_hull_3d_glue(w, 3 * x + i, m);
    geom_hull_3d_glue(w, 3 * x + turn(i, 1), 3 * f + turn(j, 1));
    geom_hull_3d_glue(w, 3 * f + j, l);
    geom_hull_3d_face_normal(w, x);
    geom_hull_3d_face_normal(w, f);
    geom_hull_3d_stack_push(w, m);
    geom_hull_3d_stack_push(w, k);
    const int32_t both[2] = {x, f};
    geom_hull_3d_assign(w, both, 2, both, 2, 0, &w->orphans);
}

void geom_hull_3d_face_absorb(HullWork* w, int code, bool mirror, int* held)
{
    const int f = face_of(code), j = code % 3;
    const int xc = w->adj[code], x = face_of(xc), i = xc % 3;
    const int far = w->tri[3 * f + j];
    // The third face around the vertex that goes (p across F's edge j + 2, or q
    // across edge j + 1), its half-edge on F and the one on its edge to v.
    const int gc = w->adj[3 * f + turn(j, mirror ? 1 : 2)], g = face_of(gc);
    const int outer = w->adj[3 * g + turn(gc % 3, mirror ? 2 : 1)];
    const int kept = w->adj[3 * f + turn(j, mirror ? 2 : 1)];
    w->tri[3 * x + turn(i, mirror ? 1 : 2)] = far;
    geom_hull_3d_glue(w, 3 * x + i, kept);
    geom_hull_3d_glue(w, 3 * x + turn(i, mirror ? 2 : 1), outer);
    geom_hull_3d_face_normal(w, x);
    geom_hull_3d_stack_push(w, kept);
    const int32_t takes[3] = {x, f, g};
    geom_hull_3d_assign(w, takes, 1, takes, 3, 0, &w->orphans);
    geom_hull_3d_face_remove(w, std::max(f, g), held);
    geom_hull_3d_face_remove(w, std::min(f, g), held);
}

int geom_hull_3d_flip_pass(HullWork* w, int v, int* last)
{
    while (w->stack_top > 0) {
        const int code = stack_pop(w);
        const int f = face_of(code), j = code % 3;
        const int xc = w->adj[code], x = face_of(xc), i = xc % 3;
        if (!xc || w->tri[xc] != v) continue;
        *last = xc;
        const int k = face_of(w->adj[3 * f + turn(j, 2)]), l = face_of(w->adj[3 * x + turn(i, 1)]);
        const bool mirror = face_of(w->adj[3 * x + turn(i, 2)]) == face_of(w->adj[3 * f + turn(j, 1)]);
        const double h = geom_hull_3d_height(w, f, v);
        if (!(h >= -t)) continue;  // below F (a height that is no number keeps the edge too)
        const int far = w->tri[3 * f + j];
        if (k != l && !mirror && (h < t || w->stamp[far] == w->visit)) continue;
        w->stamp[far] = w->visit;
        if (k == l && mirror) return -6;
        if (k == l || mirror)
            geom_hull_3d_face_absorb(w, code, mirror, last);
        else
            geom_hull_3d_edge_flip(w, code);
    }
    return 0;
}
