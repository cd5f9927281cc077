// Working state of one constrained Delaunay triangulation run, shared by the
// sweep (cdtsweep.cpp), the divide-and-conquer merge (cdtmerge.cpp) and the
// driver (cdt.cpp). Nothing here outlives one call.
#pragma once

#include <cstddef>

#include "geometry/cdt.h"

// One entry of a merge chain: kind 1 a vertex (value = vertex number, 0 for an
// open corner; ref and mark describe the mesh edge to the next entry towards
// the stack top), kind 2 a separator (value = segment number, -1 top, -2
// bottom), kind -1 removed, kind 0 the base.
struct CdtChainEntry {
    int kind;
    int value;
    int ref;
    int mark;
};

struct CdtWork {
    const double (*pts)[2] = nullptr;  // 1-based
    int n = 0;
    int s = 0;
    int* order = nullptr;  // distinct vertices sorted by x, then y: order[0..d-1]
    int d = 0;
    int* rep = nullptr;         // rep[v]: the first vertex at v's coordinates
    int (*seg_end)[2] = nullptr;  // per segment: smaller end, larger end; 0 when ignored
    int* vs_start = nullptr;    // vertex v's segments: vs_list[vs_start[v] .. vs_start[v + 1])
    int* vs_right = nullptr;    // how many of them (the first ones) go to a greater vertex
    int* vs_list = nullptr;
    int* below = nullptr;  // segment directly below / above each vertex, 0 when none
    int* above = nullptr;
    // The mesh: slots 1..cap, free slots linked through v[t][0] = -(next).
    GeomTriple* v = nullptr;
    GeomTriple* nb = nullptr;
    GeomTriple* mk = nullptr;
    int cap = 0;
    int free_head = 0;
    CdtChainEntry* chain[2] = {nullptr, nullptr};
    int chain_cap = 0;
    int top[2] = {0, 0};
    int status = 0;  // -1 or -2 once the run has failed
    // Every scratch array of the run comes from this one block, so a small
    // face costs one allocation for its working state, not one per array.
    unsigned char* scratch = nullptr;
    size_t scratch_size = 0;
    size_t scratch_used = 0;
};

// Scratch bytes (16-byte aligned, zero-filled) from the run's block; null when
// the block computed up front is too small.
void* geom_cdt_scratch(CdtWork& w, size_t bytes);

// Scratch bytes the two sweep helpers take from the run's block, at most.
size_t geom_cdt_sweep_scratch_bytes(int n, int s);
// Sweep helpers (cdtsweep.cpp). Each returns 0, -1 (memory) or -2 (segments
// that cross or overlap, or a vertex inside a segment).
int geom_cdt_vertex_segments(CdtWork& w);
int geom_cdt_segment_bounds(CdtWork& w);
// One event of the bounds sweep: at its vertex a segment that ends there leaves (1),
// the vertex is placed between the segments (2), a segment that starts there enters (3).
enum : int { CDT_EVENT_LEAVE = 1, CDT_EVENT_VERTEX = 2, CDT_EVENT_ENTER = 3 };
struct CdtSweepEvent {
    int kind, vertex, segment;
};
// The sweep's order: by the vertex's point (x, then y), then by kind. -1, 0 or 1.
int geom_cdt_event_compare(const CdtWork& w, const CdtSweepEvent& a, const CdtSweepEvent& b);
// -1 when b's other end lies counter-clockwise of a's, seen from vertex c.
int geom_cdt_angle_compare(const CdtWork& w, int c, int a, int b);
// Whether segment s1 lies above segment s2 (both span a common x range).
bool geom_cdt_segment_above(const CdtWork& w, int s1, int s2);

// Merge (cdtmerge.cpp): triangulates the sorted positions a..b and returns the
// top edge reference, 0 on failure (w.status tells why).
int geom_triangulate_merge(CdtWork& w, int a, int b);
// Returns triangle slot t to the free list: its corners become INT_MIN (the first
// then links the list), its marks and neighbour links 0, and a neighbour that still
// points at it loses that link.
void geom_cdt_triangle_free(CdtWork& w, int t);

// Short path for one closed loop of kGeomCdtLoopMax corners at most
// (cdtloop.cpp): 1 when it produced the result, 0 when the general run must
// decide (not such a loop, not simple, or a tie the general run's rules
// settle), -1 when memory runs out.
constexpr int kGeomCdtLoopMax = 10;
int geom_cdt_loop_triangulate(int* out_count, GeomTriple** out_v, GeomTriple** out_nb, GeomTriple** out_mk,
                              int n, const double (*pts)[2], const int (*segs)[2]);

// Forces the segments into count triangles of the same points triangulated
// without them (cdtflip.cpp), in place: 1 when that gave the result, 0 when
// the general run must decide (the mesh is then undefined), -1 when memory
// runs out.
int geom_cdt_flip_constrain(int count, GeomTriple* v, GeomTriple* nb, GeomTriple* mk, int n,
                            const double (*pts)[2], int s, const int (*segs)[2]);
