// Scene-to-GPU: the visibility update that gives every part and group a slot and sets
// its bit for the view being drawn, the refresh that builds the geometry kinds a frame
// wants, and the builders that turn a part's faces, edges, points and reference points
// into vertices relative to its box centre, appended to the GPU store under a kind and
// a 16-byte key (four ints) that the passes select and batch by.
#pragma once
#include <cstdint>

struct ViewRenderState;
struct ProjectModel;
struct GroupGpuEntry;

// Geometry kinds: the store's chunk kinds and the built bits of the GPU records.
enum GeomKind : uint32_t {
    GEOM_FACES = 0x01,
    GEOM_EDGES = 0x02,
    GEOM_HIDDEN_EDGES = 0x04,
    GEOM_POINTS = 0x08,
    GEOM_REFPOINTS = 0x10,
    GEOM_HATCH = 0x20,
    GEOM_SOLID = 0x80,
};

// Face chunk key, third word.
enum : int32_t { FACE_KEY_TRANSPARENT = 0x1, FACE_KEY_TEXTURED = 0x2, SOLID_KEY_CORE_HATCH = 0x4 };
// Edge chunk key, first word: classes, the face-normal bit and the styled bit (dashed
// or widened by an extra width: such edges need the geometry stage whatever the pens).
enum : int32_t { EDGE_PLAIN = 1, EDGE_WIRE = 2, EDGE_MARKED = 4, EDGE_FACE_NORMALS = 8, EDGE_STYLED = 16 };

// Star radius codes of point vertices (radius x 1000).
enum : uint16_t { STAR_POINT = 4500, STAR_PART_REFPOINT = 5500, STAR_GROUP_REFPOINT = 6500 };

// Visibility of every part and group for the view (sheet 0: the 3-D view); 0, or the
// store's negative status when a slot cannot be made. Records the call count.
int ogl2_gpu_visibility_update(uint32_t render_flags, int view_kind, int sheet, int entity, int call_count,
                               ViewRenderState* state);
// Builds the wanted kinds of every visible part and group that lacks them; the first
// negative status of its steps, else 0. A failed build stays unbuilt and is retried
// by the next refresh.
int ogl2_gpu_refresh(uint32_t wanted);
// From how many parts a refresh makes triangulations and the vertices of faces and
// edges on all cores (2048); returns the previous value. Tests set it to compare both ways.
int ogl2_gpu_bulk_parts_min_set(int parts);

// Builders: 0 or positive, -1 without a slot or on a bad triangulation, -8001 out of
// memory, or the store's status.
int ogl2_part_faces_build(int part);
// One kind (faces, edges or hidden edges) of many parts: the vertices are made on all
// cores and uploaded here in part order, so that the store holds what one-by-one builds
// give; a part whose material may bring a texture is built one by one. Each part's
// builder status in results; -8003 another kind, -8001 when a batch's tables cannot be
// had (the parts of that batch and after it hold nothing), else 0. The parts' triangulations are expected made,
// and the box, pen, edge-phase and mark tables ready, as the refresh leaves them.
int ogl2_parts_build(uint32_t kind, const int* parts, int count, int* results);
// Parts per batch of ogl2_parts_build (4096; at least 1): a batch's vertices are made
// while the batch before uploads. Returns the previous count (tests).
int ogl2_parts_build_batch_set(int parts);
int ogl2_part_edges_build(int part, int hidden);
int ogl2_part_points_build(int part);
int ogl2_part_refpoints_build(int part);
int ogl2_part_solid_build(int part);
int ogl2_group_refpoints_build(int group);

// The GPU record of a group of the document model; null outside 1..count.
GroupGpuEntry* ogl2_group_gpu_entry_get(ProjectModel* model, int group);

// 10:10:10 signed normal: x in bits 0-9, y 10-19, z 20-29; components beyond +-1 are
// clamped and NaN packs as 0.
uint32_t ogl2_normal_pack(double x, double y, double z);
// What the builders write for damaged or extreme geometry: a coordinate as a float, NaN
// as 0 and beyond float range as the largest float; a normal with a non-finite component
// as the zero normal (such a face has no direction to shade by).
float ogl2_vertex_coord(double v);
void ogl2_normal_finite(double* n);
// 1 when the driver takes packed normals (4 bytes) rather than three floats.
int ogl2_normals_packed();
// Byte sizes of one vertex of the faces (textured or not) and edges (with face normals
// or not) layouts, for the builders and the passes.
int ogl2_face_vertex_size(int textured);
int ogl2_edge_vertex_size(int with_normals);
enum : int { POINT_VERTEX_SIZE = 20, SOLID_VERTEX_SIZE = 20 };
