// The passes' shared walk over the GPU store's chunks of one geometry kind: vertex
// attribute set-up per chunk, the runs of parts in view in one multi-draw each, and the statistics event that
// counts the batches. For the pass files of this folder only.
#pragma once
#include <GL/glew.h>

#include <cstdint>
#include <cstring>

#include "core/eventlog.h"
#include "core/memscratch.h"
#include "core/parfor.h"
#include "ogl2/gpustore.h"
#include "ogl2/oglbuild.h"
#include "ogl2/oglcube.h"
#include "ogl2/oglpass.h"
#include "ogl2/ogltexcache.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglrender.h"
#include "ogl2/ogltrafoblk.h"
#include "ogl2/progbind.h"

namespace ogl2_chunks {

inline const void* at(int offset) { return reinterpret_cast<const void*>(static_cast<intptr_t>(offset)); }

// One attribute array; nothing for a location the program does not use. The highest
// location enabled is kept in *top.
inline void attrib(int loc, int size, GLenum type, bool integer, bool normalised, int stride, int offset, int* top)
{
    if (loc < 0) return;
    glEnableVertexAttribArray(GLuint(loc));
    if (integer) glVertexAttribIPointer(GLuint(loc), size, type, stride, at(offset));
    else glVertexAttribPointer(GLuint(loc), size, type, normalised ? GL_TRUE : GL_FALSE, stride, at(offset));
    if (loc > *top) *top = loc;
}

inline void attrib_off(int loc)
{
    if (loc >= 0) glDisableVertexAttribArray(GLuint(loc));
}

// Normal at offset: packed 2_10_10_10 (4 bytes) or three floats; returns the bytes used.
inline int normal_attrib(int loc, int stride, int offset, int* top)
{
    if (ogl2_normals_packed()) {
        attrib(loc, 4, GL_INT_2_10_10_10_REV, false, true, stride, offset, top);
        return 4;
    }
    attrib(loc, 3, GL_FLOAT, false, false, stride, offset, top);
    return 12;
}

// Face vertices: slot texel, position, normal, texture coordinates when the key says
// so, pens (the face pass, the depth pre-pass and the section lines).
inline void ogl2_vao_setup_faces(const ShaderProgram* p, const GpuChunkInfo& c, const int32_t* key, int* top)
{
    const int vs = c.stride / 3;
    attrib(p->attr_part_pos, 2, GL_SHORT, true, false, vs, 0, top);
    attrib(p->attr_vertex, 3, GL_FLOAT, false, false, vs, 4, top);
    int next = 16 + normal_attrib(p->attr_normal, vs, 16, top);
    if (key[2] & FACE_KEY_TEXTURED) {
        attrib(p->attr_texcoord, 2, GL_FLOAT, false, false, vs, next, top);
        next += 8;
    } else {
        attrib_off(p->attr_texcoord);
    }
    attrib(p->attr_stift_indizes, 4, GL_UNSIGNED_BYTE, true, false, vs, next, top);
}

using VaoSetup = void (*)(const ShaderProgram*, const GpuChunkInfo&, const int32_t*, int*);

// Welded vertices (gpuweld.h) of the faces: texel, position (16 bytes); of the plain
// edges: position, pens, texel (20 bytes). The welded buffer is bound.
inline void ogl2_weld_setup_faces(const ShaderProgram* p)
{
    int top = -1;
    attrib(p->attr_part_pos, 2, GL_SHORT, true, false, 16, 0, &top);
    attrib(p->attr_vertex, 3, GL_FLOAT, false, false, 16, 4, &top);
}

inline void ogl2_weld_setup_edges(const ShaderProgram* p)
{
    int top = -1;
    attrib(p->attr_vertex, 3, GL_FLOAT, false, false, 20, 0, &top);
    attrib(p->attr_stift_indizes, 4, GL_UNSIGNED_BYTE, true, false, 20, 12, &top);
    attrib(p->attr_part_pos, 2, GL_SHORT, true, false, 20, 16, &top);
}

using WeldSetup = void (*)(const ShaderProgram*);

struct LoopResult {
    int batches = 0;
    int64_t primitives = 0;
    bool unnamed_vao = false;
};

// Pixels an element may reach beyond its box: wide edges, round ends, point stars.
constexpr double kCullMarginPx = 64;

// A pass's own choice of ranges, beside the view's: keep(box, ctx), when given, takes a
// range's world box; slots whose flags under slot_mask equal slot_want.
struct RangeTest {
    GpuBoxTest keep;
    void* ctx;
    uint32_t slot_mask = 0, slot_want = 0;
};

struct RangeView {
    ViewSides sides;
    const RangeTest* also;
};

inline int box_in_view(const double* box, void* ctx)
{
    const auto* v = static_cast<const RangeView*>(ctx);
    return !ogl2_view_sides_beside(&v->sides, box) && (!v->also || !v->also->keep || v->also->keep(box, v->also->ctx));
}

// Software GL bins a whole scene before its rasteriser threads start on it: a million
// triangles held tens of megabytes, and fresh pages are dear. The walk hands the driver
// slices of ogl2_slice_primitives and lets no more than kSlicesAhead of them wait to be
// rasterised, so binning and rasterising overlap and a few slices' memory is used again.
// Each slice costs the drawing thread a fence and a flush: where many rasteriser threads
// keep up with bigger slices (8 cores or more), a slice is 64K primitives (tens of
// megabytes more in flight), else 16K.
inline int64_t ogl2_slice_primitives(int cores) { return cores >= 8 ? 65536 : 16384; }
constexpr int kSlicesAhead = 3;
constexpr GLuint64 kSliceWaitNs = 1000000000;

class SlicePacer {
public:
    SlicePacer() = default;
    SlicePacer(const SlicePacer&) = delete;
    SlicePacer& operator=(const SlicePacer&) = delete;
    ~SlicePacer()
    {
        for (GLsync f : fences)
            if (f) glDeleteSync(f);
    }
    void sent(int64_t primitives)
    {
        static const int64_t slice = ogl2_slice_primitives(par_for_cores());
        pending += primitives;
        if (pending < slice) return;
        pending = 0;
        GLsync& oldest = fences[next++ % kSlicesAhead];
        if (oldest) {
            glClientWaitSync(oldest, 0, kSliceWaitNs);  // bounded: a lost context must not hang the walk
            glDeleteSync(oldest);
        }
        oldest = glFenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
        glFlush();
    }

private:
    int64_t pending = 0;
    GLsync fences[kSlicesAhead] = {};
    unsigned next = 0;
};

// Room for a chunk's runs and their GL arrays, kept over the chunks of a pass.
struct RunScratch {
    MemScratch<GpuRun> runs;
    MemScratch<GLint> firsts;
    MemScratch<GLsizei> counts;
    MemScratch<const void*> offsets;
};

// The runs as one draw call of per_element vertices an element.
inline void runs_draw(GLenum mode, const GpuRun* runs, int n, int per_element, RunScratch& s)
{
    GLint* firsts = s.firsts.get(n);
    GLsizei* counts = s.counts.get(n);
    if (!firsts || !counts) return;
    for (int i = 0; i < n; ++i) firsts[i] = runs[i].first * per_element, counts[i] = runs[i].count * per_element;
    glMultiDrawArrays(mode, firsts, counts, n);
}

// The same runs from the chunk's welded stream: its indices address the elements in
// their order, per_element a piece.
inline void runs_draw_welded(GLenum mode, const GpuChunkInfo& c, const GpuRun* runs, int n, int per_element,
                             RunScratch& s)
{
    GLsizei* counts = s.counts.get(n);
    const void** offsets = s.offsets.get(n);
    if (!counts || !offsets) return;
    const int size = c.weld_wide ? 4 : 2;
    for (int i = 0; i < n; ++i) {
        counts[i] = runs[i].count * per_element;
        offsets[i] = at(c.weld_index_offset + runs[i].first * per_element * size);
    }
    glMultiDrawElements(mode, counts, c.weld_wide ? GL_UNSIGNED_INT : GL_UNSIGNED_SHORT, offsets, n);
}

// Whether every chunk of a kind that accept(key) takes has a welded stream for all its
// elements: a pass draws all of them welded or none (one program for the walk).
template <class Accept>
bool chunks_welded(GpuObjectStore* store, int kind, Accept accept)
{
    GpuStoreEntry* entry = nullptr;
    GpuChunk* chunk = nullptr;
    const unsigned char* key_bytes = nullptr;
    while (ogl2_gpu_store_next_chunk(store, kind, &entry, &chunk, &key_bytes)) {
        int32_t key[4];
        std::memcpy(key, key_bytes, 16);
        GpuChunkInfo c;
        ogl2_gpu_chunk_info(chunk, &c);
        if (c.used > 0 && accept(key) && !c.weld_vertex_array) return false;
    }
    return true;
}

// Calls draw(chunk, info, key, runs, n) for every chunk of a kind that accept(key) takes,
// with the object textures of its store entry bound: runs are its elements of shown
// parts whose box reaches into the view (the rest cost no vertex work, which software
// GL does on one thread) and that also takes when given, merged where they touch.
template <class Accept, class Draw>
LoopResult chunks_each(GpuObjectStore* store, const ShaderProgram* p, int kind, const ViewRenderState* state,
                       RunScratch& scratch, Accept accept, Draw draw, const RangeTest* also = nullptr)
{
    LoopResult r;
    SlicePacer pacer;
    GpuStoreEntry* entry = nullptr;
    GpuStoreEntry* bound = nullptr;
    GpuChunk* chunk = nullptr;
    const unsigned char* key_bytes = nullptr;
    const double factor[3] = {state->explode[0] + 1, state->explode[1] + 1, state->explode[2] + 1};
    const TrafoBlock* t = ogl2_trafo_block_current();
    RangeView view{{}, also};
    ogl2_view_sides_init(&view.sides, t->trafo_total_d, t->viewport[0], t->viewport[1], kCullMarginPx);
    while (ogl2_gpu_store_next_chunk(store, kind, &entry, &chunk, &key_bytes)) {
        int32_t key[4];
        std::memcpy(key, key_bytes, 16);
        GpuChunkInfo c;
        ogl2_gpu_chunk_info(chunk, &c);
        GpuRun* runs = scratch.runs.get(c.used);
        if (c.used == 0 || !runs || !accept(key)) continue;
        const int n = ogl2_gpu_chunk_runs(entry, chunk, factor, box_in_view, &view, runs, also ? also->slot_mask : 0,
                                          also ? also->slot_want : 0);
        if (n == 0) continue;
        if (entry != bound) {
            ogl2_program_bind_object_textures(p, entry);
            bound = entry;
        }
        draw(chunk, c, key, runs, n);
        ++r.batches;
        int64_t primitives = 0;
        for (int i = 0; i < n; ++i) primitives += runs[i].count;
        r.primitives += primitives;
        pacer.sent(primitives);
    }
    return r;
}

// Draws every chunk of a kind that accept(key) takes: per chunk its vertex array (set up
// once), one draw call. With weld given, from the chunks' welded streams (every one
// welded: chunks_welded), weld setting up their arrays once.
template <class Accept, class Before>
LoopResult chunk_loop(GpuObjectStore* store, const ShaderProgram* p, const ViewRenderState* state, int kind,
                      GLenum mode, int per_element, VaoSetup setup, Accept accept, Before before,
                      const RangeTest* also = nullptr, WeldSetup weld = nullptr)
{
    RunScratch scratch;
    bool r_unnamed = false;
    LoopResult r = chunks_each(store, p, kind, state, scratch, accept,
                               [&](GpuChunk* chunk, const GpuChunkInfo& c, const int32_t* key, const GpuRun* runs, int n) {
                                   before(key);
                                   if (weld && c.weld_vertex_array) {
                                       glBindVertexArray(c.weld_vertex_array);
                                       if (!ogl2_gpu_chunk_weld_attributes_get(chunk)) {
                                           glBindBuffer(GL_ARRAY_BUFFER, c.weld_buffer);
                                           weld(p);
                                           ogl2_gpu_chunk_weld_attributes_set(chunk);
                                       }
                                       runs_draw_welded(mode, c, runs, n, per_element, scratch);
                                       return;
                                   }
                                   glBindVertexArray(c.vertex_array);
                                   glBindBuffer(GL_ARRAY_BUFFER, c.buffer);
                                   if (ogl2_gpu_chunk_attributes_get(chunk) < 0 || c.vertex_array == 0) {
                                       int top = -1;
                                       setup(p, c, key, &top);
                                       ogl2_gpu_chunk_attributes_set(chunk, top);
                                   }
                                   runs_draw(mode, runs, n, per_element, scratch);
                                   if (c.vertex_array == 0) {
                                       r_unnamed = true;
                                       attrib_off(p->attr_face_normal);
                                   }
                               },
                               also);
    r.unnamed_vao = r_unnamed;
    glBindVertexArray(0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return r;
}

inline void statistics(const char* name, int* counter, const LoopResult& r)
{
    EventField f[4] = {{'s', -1, {}}, evlog_field_int('i', ++*counter), evlog_field_int('i', r.batches),
                       evlog_field_int('I', r.primitives)};
    f[0].value.p = name;
    evlog_write(evlog_program(), 5, 1, 4, f);
}

inline void begin_program(const ShaderProgram* p, const ViewRenderState* state)
{
    ogl2_program_use(p, nullptr);
    ogl2_program_set_selection_bits(p);
    ogl2_program_set_explosion(p, state->explode);
}

inline void end_program(const ShaderProgram* p)
{
    ogl2_program_unbind_object_textures();
    ogl2_program_unuse(p);
}

} // namespace ogl2_chunks
