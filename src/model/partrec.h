// Per-part records kept in arrays indexed by part index (slot 0 unused). Their
// owners fill them; the part table creates, grows, resets and frees them.
#pragma once
#include <cstdint>

struct PartTriangulation {
    int32_t valid;
    int32_t count;
    int32_t* triangles;  // owned
    int32_t* extra;      // owned
    int64_t reserved;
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

struct TriBoxTree {
    int64_t node_count;
    int64_t index_count;
    void* nodes;  // owned
};

struct PartFrame {
    int32_t valid;
    int32_t reserved;
    double frame[9];
    double sizes[3];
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

// Records whose fields belong to the geometry caches, the size analysis, the banding
// analysis and the per-part auxiliary records; only their size is fixed here.
struct ThicknessRecord { unsigned char bytes[40]; };
struct SizeAnalysis { unsigned char bytes[136]; };
struct BandingAnalysis { unsigned char bytes[208]; };
struct PartLinkRecord { int32_t first; unsigned char bytes[44]; };
struct PartTextList { unsigned char bytes[40]; };
struct WbRecord { unsigned char bytes[232]; };

static_assert(sizeof(PartTriangulation) == 32 && sizeof(NormalCache) == 104 && sizeof(BoxCache) == 56);
static_assert(sizeof(FaceRectCache) == 16 && sizeof(EdgePhases) == 16 && sizeof(PartTextBuf) == 24);
static_assert(sizeof(TriBoxTree) == 24 && sizeof(PartFrame) == 104 && sizeof(PartRecA) == 16);
static_assert(sizeof(PartRecB) == 16 && sizeof(PartLinkRecord) == 48);
