// Per-part records kept in arrays indexed by part index (slot 0 unused). Their
// owners fill them; the part table creates, grows, resets and frees them.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct TriangleFaceEntry {
    int32_t first;  // first triangle number of the face (where it would start when count is 0)
    int32_t count;
};

// Triangulation record of a part: the triangles of every face, made on first use
// and kept until the part's triangulation is declared out of date.
struct TriangleCache {
    int32_t valid;                // 1 when complete
    int32_t face_count;           // faces of the part when it was triangulated
    TriangleFaceEntry* faces;     // owned, 1-based by the face's position in the part
    int32_t (*triangles)[3];      // owned, 1-based; point indices relative to the part (1 = first)
    int32_t triangle_count;
    int32_t reserved;
};

struct NormalCache {
    int32_t flags;
    int32_t face_count;
    int32_t corner_count;
    int32_t reserved;
    double matrix[9];
    double* face_normals;    // owned
    double* corner_normals;  // owned
};

struct BoxCache {
    double box[6];
    int32_t valid;
    int32_t reserved;
};

struct FaceRectCache {
    int32_t count;
    int32_t reserved;
    double* rects;  // owned
};

struct EdgePhases {
    int32_t count;
    int32_t reserved;
    double* pairs;  // owned: count pairs
};

// Narrow text buffer {size, capacity, data}.
struct PartTextBuf {
    int64_t size;
    int64_t capacity;
    char* data;  // owned
};

struct BoxTreeNode3;

// Box tree over the part's triangles; built is 1 once built, also without triangles.
struct TriBoxTree {
    int32_t built;
    int32_t node_count;
    BoxTreeNode3* nodes;  // owned
    int32_t* index;       // owned, tree items to triangle numbers (1-based)
};

// One corner edge of a face: the corner's point to the next one of the face's vertex
// list, and the part's edge lying there. Numbers are part-relative (1 = first).
struct CornerEdge {
    int32_t face;
    int32_t from;
    int32_t to;
    int32_t position;  // 0-based in the face's vertex list
    int32_t edge;      // 0: no edge lies there
    int32_t side;      // 1: the face is the edge's first face, 2: its second
};

// Faces' corner edges tied to the part's edges. state 0 not built, 1 consistent,
// 2 some face runs an edge only the unexpected way, 3 some edge or corner unmatched.
struct EdgeAdjacency {
    int32_t state;
    int32_t allocated;
    int32_t count;
    int32_t reserved;
    CornerEdge* entries;  // owned, 0-based, sorted by (face, from, to, position)
};

// A part's principal frame: an origin and the far ends of the box's three edges from it.
struct PartFrame {
    int32_t valid;   // 0: compute on the next read
    int32_t method;  // 1 face-based (board), 2 along the longest edge (profile), 3 axis-aligned box
    Point3 origin;
    Point3 first_end;
    Point3 second_end;
    Point3 third_end;
};

struct PartRecA {
    int32_t first;
    int32_t reserved;
    int64_t value;
};

struct PartRecB {
    double number;
    char16_t* text;  // owned
};

// Thickness of a part and the areas of its faces.
struct ThicknessRecord {
    int32_t areas_valid;
    double* face_areas;  // owned, entry j - first face + 1
    int32_t tried;
    int32_t main_face;
    int32_t opposite_face;
    int32_t valid;
    double thickness;
};

struct SizeAnalysis {
    int32_t valid;
    int32_t main_face;
    PartFrame frame;
    double sizes[3];
};

struct BandingSide {
    int32_t edge;
    int32_t face;
    char16_t* name;  // owned
    double side_thickness;
    double side_price;
};

struct BandingAnalysis {
    int32_t valid;
    double finished[3];
    int32_t orientation;
    int32_t rotated;
    BandingSide sides[4];  // L1, L2, S1, S2
    double ref_length;
    int32_t text_count;
    char16_t** texts;       // owned, 0-based
    double* text_lengths;   // owned
    int32_t* text_runs;     // owned
};

// Link of a part to the other part of a linked pair (one per part, 1-based).
struct PartLinkRecord {
    int32_t kind;  // 0 none, 1 first of the pair, 2 second
    int32_t linked_part;
    int32_t value_c;
    int32_t value_d;
};

// Per-part 48-byte record that is kept and copied but never interpreted here.
struct PartRec48 { int32_t first; unsigned char bytes[44]; };

struct PartTextList {
    int32_t value;
    int32_t count;
    int32_t string_capacity;
    char16_t** strings;  // owned, 0-based, each owned
    int32_t int_capacity;
    int32_t* ints;       // owned
};

// Machining and marking record of a part.
struct WbRecord {
    int32_t type;
    int32_t value_a;
    double dim1, dim2, dim3, dim4, dim5;
    int32_t int2_b;
    int32_t int2_d;
    int32_t int3_a;
    int32_t int2_c;
    int32_t int3_b;
    char16_t* tool_name;   // owned or null
    char16_t* macro_name;  // owned or null
    Point3 start;
    Point3 second;
    Point3 direction;
    char16_t* text;        // owned or null
    double dim6;
    int32_t mark_count;
    Point3* mark_pos;   // owned, 0-based
    Point3* mark_dir;   // owned
    int32_t* mark_side;    // owned
    int64_t reserved[3];
};

static_assert(sizeof(ThicknessRecord) == 40 && sizeof(SizeAnalysis) == 136 && sizeof(BandingAnalysis) == 208);
static_assert(sizeof(PartLinkRecord) == 16 && sizeof(PartRec48) == 48 && sizeof(PartTextList) == 40);
static_assert(sizeof(WbRecord) == 232);
static_assert(sizeof(TriangleCache) == 32 && sizeof(NormalCache) == 104 && sizeof(BoxCache) == 56);
static_assert(sizeof(FaceRectCache) == 16 && sizeof(EdgePhases) == 16 && sizeof(PartTextBuf) == 24);
static_assert(sizeof(TriBoxTree) == 24 && sizeof(PartFrame) == 104 && sizeof(PartRecA) == 16);
static_assert(sizeof(PartRecB) == 16 && sizeof(EdgeAdjacency) == 24 && sizeof(CornerEdge) == 24);
