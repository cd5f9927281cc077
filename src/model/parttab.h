// The part table: per part slot its kind and its point, face and edge ranges, and the
// per-part arrays that grow with the slots. Part i owns points first..last of the
// point table (likewise faces and edges); an empty range sits between two indexes.
#pragma once
#include <cstdint>

#include "core/seqref.h"
#include "core/seqtree.h"
#include "model/derived.h"
#include "model/gpuentry.h"
#include "model/modelarr.h"
#include "model/partrec.h"

struct ProjectModel;
struct IntList;

struct PartTable {
    int32_t count;
    int32_t last_id;
    int32_t slots;
    SeqTree kinds;              // int32 per slot
    SeqRefTree point_ranges;    // {first, end} per slot, end exclusive
    SeqRefTree face_ranges;
    SeqRefTree edge_ranges;
    // Caches indexed by part index, grown with the slots (the edge adjacency only once
    // its first reader made it); a model without slots has none, and an absent array
    // reads as a slot that was never filled.
    GrowArr<TriangleCache> triangulation;
    GrowArr<NormalCache> normals;
    GrowArr<BoxCache> box_a;
    GrowArr<BoxCache> box_b;
    GrowArr<PartGpuEntry> gpu;
    GrowArr<FaceRectCache> face_rects;
    GrowArr<EdgePhases> phases;
    GrowArr<PartTextBuf> textbufs;
    GrowArr<PartAuxRecord> aux;
    GrowArr<TriBoxTree> tri_boxtrees;
    GrowArr<EdgeAdjacency> adjacency;
    // Optional: they exist once their owner has created them.
    GrowArr<BandingAnalysis> banding;
    GrowArr<SizeAnalysis> size_analysis;
    GrowArr<PartFrame> frames;  // grows only
    GrowArr<PartRecA> rec_a;
    GrowArr<PartRec48> links;
    GrowArr<PartRecB> rec_b;
    GrowArr<ThicknessRecord> thickness;
    GrowArr<PartTextList> textlists;
    GrowArr<WbRecord> wb;
};

// Ranges (an index outside the table reads 0 and a setter does nothing).
int model_part_first_point(ProjectModel* model, int i);
int model_part_last_point(ProjectModel* model, int i);
int model_part_point_count(ProjectModel* model, int i);
void model_part_point_range(ProjectModel* model, int i, int* first, int* last);
int model_part_first_face(ProjectModel* model, int i);
int model_part_last_face(ProjectModel* model, int i);
int model_part_face_count(ProjectModel* model, int i);
void model_part_face_range(ProjectModel* model, int i, int* first, int* last);
int model_part_first_edge(ProjectModel* model, int i);
int model_part_last_edge(ProjectModel* model, int i);
int model_part_edge_count(ProjectModel* model, int i);
void model_part_edge_range(ProjectModel* model, int i, int* first, int* last);
void model_part_first_point_set(ProjectModel* model, int i, int first);
void model_part_last_point_set(ProjectModel* model, int i, int last);
void model_part_first_face_set(ProjectModel* model, int i, int first);
void model_part_last_face_set(ProjectModel* model, int i, int last);
void model_part_first_edge_set(ProjectModel* model, int i, int first);
void model_part_last_edge_set(ProjectModel* model, int i, int last);
// Adds d to both ends of the ranges of parts a..b (nothing for d = 0 or b < a).
void model_part_point_ranges_shift(ProjectModel* model, int a, int b, int d);
void model_part_face_ranges_shift(ProjectModel* model, int a, int b, int d);
void model_part_edge_ranges_shift(ProjectModel* model, int a, int b, int d);
int model_part_has_no_faces(ProjectModel* model, int i);
int model_part_has_no_edges(ProjectModel* model, int i);
int model_part_kind(ProjectModel* model, int i);
void model_part_kind_set(ProjectModel* model, int i, int kind);
// Kinds of parts first .. first + n - 1 from a flat array in one pass: 0, or -8002 for
// parts outside the slots (nothing written).
int model_part_kinds_write(ProjectModel* model, int first, int n, const int32_t* kinds);
// Caption of a part kind (empty for codes without one); -1 gives "**", -2 "****".
void part_kind_caption(int kind, char16_t* out, int size);
void model_part_kind_text(ProjectModel* model, int i, char16_t* out, int size);

// The per-part caches, in the order of their members.
enum PartCacheKind {
    PART_CACHE_TRIANGULATION,
    PART_CACHE_NORMALS,
    PART_CACHE_BOX_A,
    PART_CACHE_BOX_B,
    PART_CACHE_GPU,
    PART_CACHE_FACE_RECTS,
    PART_CACHE_PHASES,
    PART_CACHE_TEXTBUFS,
    PART_CACHE_AUX,
    PART_CACHE_TRI_BOXTREES,
    PART_CACHE_ADJACENCY,
    PART_CACHE_KINDS
};
// Makes one cache array, zero-filled for every slot, when it does not exist yet.
// 0, or -8001 (nothing changed).
int model_part_cache_create(ProjectModel* model, PartCacheKind kind);

// Slots and appending.
int model_part_capacity_grow(ProjectModel* model, int n);
int model_part_arrays_resize(ProjectModel* model, int n);
int model_part_range_tables_resize(ProjectModel* model, int n);
// The new part index, or -8001 when no slot can be made (count unchanged).
int model_part_append(ProjectModel* model, int register_part, int with_default_material, int kind,
                      int continue_unit_number);
int model_part_append_with_data(ProjectModel* model, int register_part, int with_default_material, int kind,
                                int first_point, int last_point, int first_face, int last_face, int first_edge,
                                int last_edge);
// A last index of 0 places an empty range right after the previous part.
void model_part_set_data(ProjectModel* model, int i, int kind, int first_point, int last_point, int first_face,
                         int last_face, int first_edge, int last_edge);
void model_part_slot_init(ProjectModel* model, int i);
void model_part_caches_init(ProjectModel* model, int i);

// The optional per-part arrays, sized to n parts (created on the first call); the
// resize routine's code.
int model_part_size_analysis_reserve(ProjectModel* model, int n);
int model_part_rec48_reserve(ProjectModel* model, int n);
int model_part_textlist_reserve(ProjectModel* model, int n);
int model_part_rec16a_reserve(ProjectModel* model, int n);
int model_part_rec16b_reserve(ProjectModel* model, int n);
int model_part_thickness_reserve(ProjectModel* model, int n);
int model_part_rec208_reserve(ProjectModel* model, int n);
int model_part_frames_reserve(ProjectModel* model, int n);

// Part ids and indexes.
int model_part_ids_from_indexes(ProjectModel* model, const IntList* indexes, IntList* out);
int model_part_indexes_from_ids(ProjectModel* model, const IntList* ids, IntList* out);
int model_part_indexes_from_idlist(ProjectModel* model, const int32_t* ids, int count, IntList* out);

// First edge of the part drawn with pen 20 (one of whose faces is face, unless face
// is 0): 1 and *out, or 0 and *out = 0.
int model_part_first_pen20_edge(ProjectModel* model, int i, int* out);
int model_part_pen20_edge_of_face(ProjectModel* model, int i, int face, int* out);

// Per-part records.
void model_part_box_caches_reset(ProjectModel* model, int i);
// Frees the part's edge adjacency record (state 0 again).
void model_part_edge_adjacency_free(ProjectModel* model, int i);
const PartFrame* model_part_size_record(ProjectModel* model, int i);
void model_part_size_record_invalidate(ProjectModel* model, int i);
// Moves the four points of part's size record by (dx, dy, dz); nothing for part <= 0 or
// without the size records.
void part_size_record_shift(ProjectModel* model, int part, double dx, double dy, double dz);
void model_part_derived_reset(ProjectModel* model, int i);
void model_part_buffers_free_all(ProjectModel* model);
void model_part_rec16b_text_free(ProjectModel* model, int i);
void model_part_textbufs_free(ProjectModel* model);
void model_part_textbuf_free(ProjectModel* model, int i);
void three_pointer_record_init(void* record);
void model_part_textbuf_move(PartTextBuf* dst, PartTextBuf* src);
void model_part_tables_free(ProjectModel* model);
