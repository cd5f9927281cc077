// Hatching in the 3-D view: the hatch geometry kept per part in the GPU store (one
// chunk per run of equal hatch type and picture), and the hatch stage that draws line
// and picture hatches from it.
#pragma once
#include <cstdint>

struct ProjectModel;
struct DisplayRecord;
struct ViewRecord;
struct ViewRect;
struct ViewTransform;
struct ViewRenderState;
struct ShaderProgram;
struct GpuChunkInfo;

// One hatched face of a part; type-6 (symbol) faces are counted but left zero.
struct HatchDrawRecord {
    int32_t type;      // 1..8
    uint32_t texture;  // picture hatches found in the texture cache, else 0
    float aspect;      // picture width / height, 1 otherwise
    int32_t def;       // hatch definition index
    int32_t face;      // 1-based within the part
};

enum : int { HATCH_VERTEX_SIZE = 52, HATCH_ELEMENT_SIZE = 3 * HATCH_VERTEX_SIZE };

// Counts the faces first + 1 .. first + count with a hatch of type 1..8; with records,
// fills records[1..] (type-6 faces advance without being filled); with flags, ors in
// PART_HATCH_STORE for other types and PART_HATCH_SYMBOL for type 6. The count.
int ogl2_part_hatch_faces_collect(ProjectModel* model, int part, int first, int count, HatchDrawRecord* records,
                                  int32_t* flags);
// Order by type, then texture (unsigned), both ascending; for std::sort-like use.
int ogl2_hatch_faces_compare(const HatchDrawRecord* a, const HatchDrawRecord* b);
// The triangles of records[0..count-1] (one run) into vertices (room for
// count x (triangles x 2) elements of HATCH_ELEMENT_SIZE bytes); types 2 and 7 give two
// copies of each triangle. key = {texture, aspect bits, 0, 0}; *stride = 156. The
// triangle count; 0 when a triangle names a negative point; -1 when vertices would
// overflow capacity (elements).
int ogl2_hatch_triangles_build(ProjectModel* model, int part, const double* centre, int16_t texel_x, int16_t texel_y,
                               int count, const HatchDrawRecord* records, int32_t* key, unsigned char* vertices,
                               int64_t capacity, int* stride);
// Builds the part's hatch geometry into the store: 0 or positive; -1 without a slot,
// -8001 out of memory (nothing uploaded, so the refresh tries again), or the store's
// status. Sets the part's hatch flags.
int ogl2_part_hatch_build(int part);

// Where the text and dimension boxes kept free of hatching come from: each box's four
// corners (x, y, z in the view's eye coordinates) handed to quad. The texts and
// dimensions the view shows (ogl2_hatch_islands_annotations) unless a test sets another
// source; null leaves no islands.
using Ogl2HatchIslandQuadFn = void (*)(void* context, const double* corners);
using Ogl2HatchIslandSourceFn = void (*)(ProjectModel* model, const ViewRecord* record, const ViewTransform* vt,
                                         int sheet, int entity, Ogl2HatchIslandQuadFn quad, void* context);
Ogl2HatchIslandSourceFn ogl2_hatch_island_source_set(Ogl2HatchIslandSourceFn fn);
// The default source: the text and dimension boxes the view shows.
void ogl2_hatch_islands_annotations(ProjectModel* model, const ViewRecord* record, const ViewTransform* vt,
                                    int sheet, int entity, Ogl2HatchIslandQuadFn quad, void* context);
// The view a hatch stage keeps its islands in.
struct HatchIslandView {
    const ViewRect* rect;
    const ViewRecord* record;
    ViewTransform* transform;
    int sheet, entity;
};
// Sets stencil bit 0x80 over every island box of the view, drawing nothing.
void ogl2_hatch_islands_mark(ProjectModel* model, const HatchIslandView& view);
void ogl2_hatch_island_quad(void* context, const double* corners);

// The hatch stage of a sample: line hatches, then picture hatches, outside the islands
// when the display keeps them (view null: none). 0.
int ogl2_render_project_schraffuren(ProjectModel* model, const DisplayRecord* display, ViewRenderState* state,
                                   const HatchIslandView* view = nullptr);
// Line hatches (chunks without a picture): 0, or 0 drawn when the program is missing.
int ogl2_pass_hatch_lines(ProjectModel* model, const DisplayRecord* display, const ViewRenderState* state);
// Picture hatches: 1 when the store holds no hatch chunk, -1 without the program, else 0.
int ogl2_pass_hatch_fill(ProjectModel* model, const DisplayRecord* display, const ViewRenderState* state);
void ogl2_vao_setup_hatch(const ShaderProgram* p, const GpuChunkInfo& chunk, const int32_t* key, int* top);
void ogl2_program_hatch_attribs_disable(const ShaderProgram* p);

