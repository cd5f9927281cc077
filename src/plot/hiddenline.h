// Hidden-line removal for model views on sheets: which pieces of the parts' edges (and
// of the hatch lines of hatched faces) are seen from the eye of one view. Each line is
// cut where a face pierces its sight plane in front of it or where an occluder outline
// crosses it; each piece between two cuts is classified by one ray from the eye.
//
// Output records live in 1-based RecordLists: points (ViewLinePoint) and segments
// (ViewLineSegment) that name two points of the point list. The model view drawing
// keeps the same two records for its own lists.
#pragma once
#include <cstdint>

#include "core/list.h"
#include "core/listrec.h"
#include "core/mathvec.h"
#include "plot/hiddenray.h"

struct BoxTreeNode2;
struct ClipBox;
struct ProjectModel;
struct ViewTransform;

struct ViewLinePoint {
    double x, y;        // view coordinates here; sheet coordinates in the model view lists
    double depth;       // view depth
    double wx, wy, wz;  // the model point
    int32_t part_id;
    int32_t reserved;
};
static_assert(sizeof(ViewLinePoint) == 56, "point records are appended with list_rec56_append");

struct ViewLineSegment {
    int32_t first, second;  // 1-based indexes into the point list
    int32_t pen, line_type, layer;
    int32_t part_id, edge;  // edge 0 for hatch lines
    int32_t reserved;
    double start_distance, end_distance;  // dash phase at the two ends, model units
};
static_assert(sizeof(ViewLineSegment) == 48, "segment records are appended with list_rec48_append");

struct HiddenLineResult {
    RecordList points;
    RecordList visible;
    RecordList hidden;
};

struct HiddenLineRequest {
    const IntList* parts;  // null or empty: every part in index order
    int32_t second_pass;   // hatch lines of hatched faces as well
    int32_t regions;       // hatch lines kept clear of texts and dimensions
    int32_t view_kind;
    double angle1, angle2;
    const ViewTransform* vt;
    const ClipBox* clip;  // null: none
    int32_t sheet, entity;
    int32_t remove_hidden;  // 0: every clipped line is one visible piece
};

// The user data of both filters.
struct HiddenFilter {
    unsigned char* members;  // one byte per part index, 1 = listed; null: every part
    int32_t sheet, entity;
    int32_t face_a, face_b;  // the faces of the line being split: they never hide it
    int32_t view_kind;
};

struct HiddenOccluderItem {
    int32_t part;
    int32_t code;  // > 0 silhouette edge; < 1: 1 - the part's triangle cut by the near plane
};

struct HiddenOccluders {
    double view_planes[6][4];  // left, right, bottom, top, near, far (model space)
    double clip_planes[6][4];
    int32_t clip_count;
    double box_planes[6][7];  // view planes in the box-against-plane form
    double eye[4];            // homogeneous eye; w 0: the direction towards the eye
    BoxTreeNode2* nodes;
    int32_t* index;
    HiddenOccluderItem* items;  // 1-based
    int32_t item_count, node_count;
};

struct HiddenBoundary {
    double x, y, depth;  // view point
    double t;            // along the unclipped line
};

struct HiddenBoundaries {
    HiddenBoundary* items;
    int32_t capacity;
};

// Everything one split needs besides the line.
struct HiddenSplitContext {
    ProjectModel* model;
    const ViewTransform* vt;
    const ClipBox* clip;
    const HiddenOccluders* occluders;
    HiddenScratch* scratch;
    HiddenPartFilter part_filter;
    HiddenFaceFilter face_filter;
    HiddenFilter* filter;
    int32_t remove_hidden;
};

// Fills the three lists (emptied first); 0. Out of memory leaves them shorter.
int hidden_lines_compute(ProjectModel* model, const HiddenLineRequest* request, HiddenLineResult* out);
void hidden_line_result_free(HiddenLineResult* result);

// 0; -1 when memory ran out (then no tree), or the tree builder's error.
int hidden_occluders_build(ProjectModel* model, HiddenOccluders* occ, const ViewTransform* vt, const ClipBox* clip,
                           HiddenPartFilter part_filter, HiddenFaceFilter face_filter, void* data);
void hidden_occluders_free(HiddenOccluders* occ);

// Cuts the line a..b (edge index, 0 for hatch lines). count: > 0 the first piece is
// visible, < 0 hidden, 0 nothing is drawn; boundaries 0..|count| hold the cuts. 0, or
// -1 when the boundary array cannot grow (count 0).
int hidden_edge_split(const HiddenSplitContext* ctx, int* count, HiddenBoundaries* bounds, int edge,
                      const Point3* a, const Point3* b);
void hidden_boundaries_free(HiddenBoundaries* bounds);

int hidden_part_filter(ProjectModel* model, int part, void* filter);
int hidden_face_filter(ProjectModel* model, int part, int face, void* filter);
// 1 when the part's box lies wholly outside one of the first five view planes.
int hidden_part_culled(ProjectModel* model, int part, const HiddenOccluders* occ);
