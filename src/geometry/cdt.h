// Constrained Delaunay triangulation of points in the plane with constraint
// segments, decided entirely by the exact predicates.
//
// Mesh layout handed to the caller (triangles 1..count, slot 0 unused):
// - v[t][0..2]: the corners (1-based vertex numbers), counter-clockwise;
// - nb[t][i]: the edge opposite corner i as seen from the neighbour across it,
//   as the reference 3 * neighbour + edge index, 0 when there is none;
// - mk[t][i]: the segment number that edge i lies on, 0 for a free edge.
// Edge i runs from v[t][(i + 1) % 3] to v[t][(i + 2) % 3].
#pragma once

using GeomTriple = int[3];

// pts[1..n] are (x, y) pairs, segs[1..s] (from, to) vertex numbers. Points with
// equal coordinates are merged into the first of them; a segment whose ends
// coincide is ignored. Returns 0 with the arrays (allocated with
// mem_heap_malloc, freed by the caller with mem_heap_free) and the triangle
// count; -1 when memory runs out, -2 when two segments cross or overlap or a
// vertex lies inside a segment, -8003 for bad arguments (n < 1, a segment end
// outside 1..n, a coordinate that is not finite, n + s too large for edge
// references). Identical segments are one edge, marked with the first. On
// failure the outputs are null and the count 0.
int geom_triangulate_polygon(int* out_count, GeomTriple** out_v, GeomTriple** out_nb,
                             GeomTriple** out_mk, int n, const double (*pts)[2], int s,
                             const int (*segs)[2]);

// Removes every triangle that lies to the right of a constraint segment that
// is not flagged duplicate, and all that is reachable from it without crossing
// a constrained edge; then compacts the arrays. segs as given to the
// triangulation, dup[1..s] (may be null: nothing is a duplicate). Returns the
// new triangle count.
int geom_cdt_outside_remove(int count, GeomTriple* v, GeomTriple* nb, GeomTriple* mk,
                            const int (*segs)[2], const unsigned char* dup);

// Order of two points by x, then y: -1, 0 or 1. Inline: the sorts call it
// in their inner loops.
inline int geom_cdt_point_compare(const double* a, const double* b)
{
    if (a[0] < b[0]) return -1;
    if (a[0] > b[0]) return 1;
    if (a[1] < b[1]) return -1;
    if (a[1] > b[1]) return 1;
    return 0;
}
// order[0..n-1] = the vertex numbers 1..n sorted by geom_cdt_point_compare.
void geom_cdt_vertices_sort(int* order, int n, const double (*pts)[2]);
// Drops triangles with a corner below 1 (open or removed), moves the rest down
// to 1, 2, ... and rewrites the neighbours' back references; negative
// references and marks (the run's working values) become 0. Returns the count.
int geom_cdt_compact(int count, GeomTriple* v, GeomTriple* nb, GeomTriple* mk);
