// Welded vertex streams: a chunk's vertices cut down to what the depth-only passes and
// the one-pixel edges read, each distinct vertex once, and an index per element corner
// in the chunk's element order (so the chunk's runs address the indices as they address
// its elements). Software GL shades every vertex a draw hands it: a box's 36 face
// corners are 8 vertices here, its 24 edge ends 8 too.
#pragma once
#include <cstdint>

// What a welded vertex keeps of a full one: up to three pieces (byte offset and length
// in the full vertex), copied one after another; texel is where the part's texel lies in
// the welded vertex (4 bytes): only corners of one part can be equal, so the weld looks
// for equals within each run of one texel.
struct WeldLayout {
    int per_element;  // vertices an element: 3 triangles, 2 lines; 0 no weld
    int size;         // bytes of a welded vertex (at most 32)
    int texel;
    int pieces;
    struct {
        int from, bytes;
    } piece[3];
};

// The welded layouts of face vertices (texel and position, 16 bytes) and of plain edge
// vertices (position, pens and texel, 20 bytes), for full vertices of vertex_size bytes;
// per_element 0 when vertex_size cannot hold them.
WeldLayout ogl2_weld_layout_faces(int vertex_size);
WeldLayout ogl2_weld_layout_edges(int vertex_size);

// Bytes of one index of a weld of elements: 2 for up to 65,536 corners, else 4; 0 for
// a layout that cannot weld so many.
int ogl2_weld_index_size(const WeldLayout& layout, int elements);

// The weld of elements of stride bytes (per_element full vertices each) from data: one
// index per corner (of index_size bytes) into indices, naming the distinct welded
// vertices in the order they first occur; equal bytes weld. The distinct count, or -1
// for a stride the layout does not fit or without memory for the search. Touches no GL:
// runs on any thread.
int ogl2_weld_indices(const WeldLayout& layout, const unsigned char* data, int elements, int stride, int index_size,
                      void* indices);
// The distinct welded vertices those indices name, into vertices (distinct * size bytes;
// may be mapped GL memory).
void ogl2_weld_vertices(const WeldLayout& layout, const unsigned char* data, int elements, int stride, int index_size,
                        const void* indices, unsigned char* vertices);
