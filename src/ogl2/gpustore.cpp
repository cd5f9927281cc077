// The GPU object store: entries of instance slots with their data textures, and chunks
// of pooled geometry with the ranges each slot owns in them.
#include <GL/glew.h>

#include "ogl2/gpustore.h"

#include "core/memheap.h"
#include "core/parfor.h"
#include "geometry/quat.h"
#include "model/model.h"
#include "ogl2/gpuweld.h"
#include "ogl2/oglbuild.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

struct GpuRange {
    GpuChunk* chunk;
    GpuRange* prev;       // in the chunk, buffer order
    GpuRange* next;
    GpuRange* slot_next;  // the slot's ranges, newest first
    int count;
    int slot;
    int live;
    int boxed;     // box holds the positions of the range's elements
    float box[6];  // min x y z, max x y z about the part's centre
};

struct GpuChunk {
    unsigned buffer, vertex_array, buffer_texture;
    int highest_attribute;
    int kind, stride, capacity, used;
    int live_count;  // elements of live ranges, kept so that the passes need not walk them
    GpuRange* first;
    GpuRange* last;
    int in_holes;
    int gl_ready;            // the buffer has its data store
    unsigned char* staged;   // the elements of a chunk opened in this refresh, not yet in GL
    void* staged_block;      // the heap block staged lies in (staged is page-aligned in it)
    void* store_block;       // the block the buffer's store is, where the GL took ours
    GpuChunk* recycled_next;
    unsigned char key[16];
    // The welded stream (see gpuweld.h): distinct vertices, then the indices from
    // weld_index_offset; it holds the first welded_elements elements (0: none).
    unsigned weld_buffer, weld_vertex_array;
    int welded_elements;
    int weld_wide;  // 32-bit indices
    int weld_index_offset;
    int weld_attributes;  // the pass has set up the welded vertex array
    void* weld_pinned;    // the welded buffer's memory where the GL takes ours
};

struct GpuStoreEntry {
    int id;
    GpuChunk** chunks;  // key order; equal keys in the order they were opened
    int chunk_count, chunk_capacity;
    GpuChunk** holes;   // chunks holding a dead range, in the order reported
    int hole_count, hole_capacity;
    unsigned textures[3];  // visibility, offset, rotation
    uint32_t* flags;
    double* offset;       // 3 per slot
    float* offset_f;      // 6 per slot: rounded x y z, then the remainders
    double* rotation;     // w x y z
    float* rotation_f;
    GpuRange** ranges;    // newest range of each slot
    int* next_free;
    int free_head;
    int used_slots;
    uint64_t dirty[3];
    int rotated_slots;
    int row_width;
    int rows;
    int max_rows;
};

namespace {

enum { kVisibility, kOffset, kRotation };
constexpr int kFlagVisible = 1;
constexpr int kFlagHighlight = 2;
constexpr int kMaxKey = 16;
constexpr int kChunkBytes = 1 << 20;  // a chunk's buffer
constexpr size_t kPage = 4096;

bool pinned_allowed = true;

// Whether the GL takes memory of ours as a buffer's store (pinned memory) and draws from
// system memory anyway (software GL; a GPU would read such a store across the bus every
// frame): then elements staged or welded on the heap become the store as they are, with
// no copy and no fresh pages of the driver's own faulted in on this thread.
bool pinned_ok()
{
    static int software = -1;
    if (software < 0) {
        const char* renderer = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
        if (!renderer) return false;
        software = std::strstr(renderer, "llvmpipe") || std::strstr(renderer, "softpipe") ? 1 : 0;
    }
    return pinned_allowed && software == 1 && GLEW_AMD_pinned_memory;
}

// Room of bytes on a page boundary (a pinned store must start on one) inside a heap
// block of a page more, the block into *block; null (and *block null) without memory.
unsigned char* page_room_make(size_t bytes, void** block)
{
    *block = mem_heap_malloc(bytes + kPage);
    const uintptr_t at = (reinterpret_cast<uintptr_t>(*block) + kPage - 1) / kPage * kPage;
    return *block ? reinterpret_cast<unsigned char*>(at) : nullptr;
}

// The buffer's store becomes bytes of ours at data.
void pinned_store_give(unsigned buffer, int64_t bytes, const void* data)
{
    glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, buffer);
    glBufferData(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, GLsizeiptr(bytes), data, GL_STATIC_DRAW);
    glBindBuffer(GL_EXTERNAL_VIRTUAL_MEMORY_BUFFER_AMD, 0);
}

// Memory a buffer of the GL has used may be read by drawing still in flight.
void pinned_free(void* block)
{
    if (!block) return;
    glFinish();
    mem_heap_free(block);
}

// --- small helpers -------------------------------------------------------------------

template <class T>
int grow_array(T** array, int* capacity, int needed)
{
    if (needed <= *capacity) return 0;
    int c = *capacity < 8 ? 8 : *capacity;
    while (c < needed) c *= 2;
    void* p = mem_heap_realloc(*array, (size_t)c * sizeof(T));
    if (!p) return -8001;
    *array = static_cast<T*>(p);
    *capacity = c;
    return 0;
}

template <class T>
void remove_at(T* array, int* count, int i)
{
    std::memmove(array + i, array + i + 1, (size_t)(*count - i - 1) * sizeof(T));
    --*count;
}

int key_compare(const GpuObjectStore* s, const GpuChunk* c, int kind, int stride, const unsigned char* key)
{
    if (c->kind != kind) return c->kind < kind ? -1 : 1;
    if (c->stride != stride) return c->stride < stride ? -1 : 1;
    return std::memcmp(c->key, key, (size_t)s->key_size);
}

int same_key(const GpuObjectStore* s, const GpuChunk* a, const GpuChunk* b)
{
    return key_compare(s, a, b->kind, b->stride, b->key) == 0;
}

int chunk_index(const GpuStoreEntry* e, const GpuChunk* c)
{
    for (int i = 0; i < e->chunk_count; ++i)
        if (e->chunks[i] == c) return i;
    return -1;
}

int has_dead(const GpuChunk* c)
{
    for (const GpuRange* r = c->first; r; r = r->next)
        if (!r->live) return 1;
    return 0;
}

// --- chunks --------------------------------------------------------------------------

void chunk_staged_drop(GpuChunk* c)
{
    mem_heap_free(c->staged_block);
    c->staged = nullptr;
    c->staged_block = nullptr;
}

// Staged elements of a chunk, on a page boundary; null without memory.
unsigned char* chunk_staged_make(const GpuObjectStore* s, GpuChunk* c)
{
    c->staged = page_room_make((size_t)s->chunk_size, &c->staged_block);
    return c->staged;
}

// Gives the buffer its data store when it has none: the staged elements in one call (an
// empty store filled piece by piece costs the driver a zero-fill and a call per upload),
// else an empty one. Binds the copy-write target only.
void chunk_store_ready(const GpuObjectStore* s, GpuChunk* c)
{
    if (c->gl_ready || !c->buffer) return;
    void* old = c->store_block;
    c->store_block = nullptr;
    if (c->staged) {
        const size_t used = (size_t)c->used * (size_t)c->stride;
        std::memset(c->staged + used, 0, (size_t)s->chunk_size - used);
    }
    if (c->staged && pinned_ok()) {
        pinned_store_give(c->buffer, s->chunk_size, c->staged);
        c->store_block = c->staged_block;
        c->staged = nullptr;
        c->staged_block = nullptr;
    } else {
        glBindBuffer(GL_COPY_WRITE_BUFFER, c->buffer);
        glBufferData(GL_COPY_WRITE_BUFFER, s->chunk_size, c->staged, GL_STATIC_DRAW);
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        chunk_staged_drop(c);
    }
    pinned_free(old);
    c->gl_ready = 1;
}

GpuChunk* chunk_create(const GpuObjectStore* s)
{
    auto* c = static_cast<GpuChunk*>(mem_heap_calloc(1, sizeof(GpuChunk)));
    if (!c) return nullptr;
    c->highest_attribute = -1;
    glGenBuffers(1, &c->buffer);
    if (!c->buffer) return c;
    // The data store comes with the first elements (chunk_store_ready). Binding makes the
    // object, which the buffer texture needs; the texture follows each new store.
    glBindBuffer(GL_COPY_WRITE_BUFFER, c->buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    glGenVertexArrays(1, &c->vertex_array);
    glGenTextures(1, &c->buffer_texture);
    glBindTexture(GL_TEXTURE_BUFFER, c->buffer_texture);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_R32F, c->buffer);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    return c;
}

// The weld no longer answers for the chunk: its vertex array forgets the layout.
void chunk_weld_drop(GpuChunk* c)
{
    c->welded_elements = 0;
    if (c->weld_attributes && c->weld_vertex_array) {
        glBindVertexArray(c->weld_vertex_array);
        for (int i = 0; i < 8; ++i) glDisableVertexAttribArray(GLuint(i));
        glBindVertexArray(0);
    }
    c->weld_attributes = 0;
}

void chunk_gl_delete(GpuChunk* c)
{
    if (c->weld_vertex_array) glDeleteVertexArrays(1, &c->weld_vertex_array);
    if (c->weld_buffer) glDeleteBuffers(1, &c->weld_buffer);
    pinned_free(c->weld_pinned);
    c->weld_pinned = nullptr;
    pinned_free(c->store_block);
    c->store_block = nullptr;
    c->weld_vertex_array = c->weld_buffer = 0;
    c->welded_elements = c->weld_attributes = 0;
    if (c->vertex_array) glDeleteVertexArrays(1, &c->vertex_array);
    if (c->buffer_texture) glDeleteTextures(1, &c->buffer_texture);
    if (c->buffer) glDeleteBuffers(1, &c->buffer);
    c->vertex_array = c->buffer_texture = c->buffer = 0;
}

void chunk_ranges_free(GpuChunk* c)
{
    for (GpuRange* r = c->first; r;) {
        GpuRange* next = r->next;
        mem_heap_free(r);
        r = next;
    }
    c->first = c->last = nullptr;
    c->live_count = 0;
}

void chunk_destroy(GpuChunk* c)
{
    chunk_staged_drop(c);
    chunk_ranges_free(c);
    chunk_gl_delete(c);
    mem_heap_free(c);
}

void chunk_recycle(GpuObjectStore* s, GpuChunk* c)
{
    chunk_ranges_free(c);
    c->kind = c->stride = c->capacity = c->used = 0;
    c->in_holes = 0;
    if (c->highest_attribute >= 0) {
        glBindVertexArray(c->vertex_array);
        for (int i = 0; i <= c->highest_attribute; ++i) glDisableVertexAttribArray(i);
        glBindVertexArray(0);
        c->highest_attribute = -1;
    }
    chunk_weld_drop(c);
    // The old store stays until the next fill specifies a new one in one call.
    chunk_staged_drop(c);
    c->gl_ready = 0;
    c->recycled_next = s->recycled;
    s->recycled = c;
}

GpuChunk* chunk_take(GpuObjectStore* s)
{
    GpuChunk* c = s->recycled;
    if (c) {
        s->recycled = c->recycled_next;
        c->recycled_next = nullptr;
        return c;
    }
    return chunk_create(s);
}

void chunk_set(const GpuObjectStore* s, GpuChunk* c, int kind, int stride, const unsigned char* key)
{
    c->kind = kind;
    c->stride = stride;
    c->capacity = s->chunk_size / stride;
    c->used = 0;
    c->live_count = 0;
    std::memset(c->key, 0, sizeof c->key);
    if (key) std::memcpy(c->key, key, (size_t)s->key_size);
}

void range_link_last(GpuChunk* c, GpuRange* r)
{
    r->chunk = c;
    r->prev = c->last;
    r->next = nullptr;
    if (c->last)
        c->last->next = r;
    else
        c->first = r;
    c->last = r;
}

void range_unlink(GpuChunk* c, GpuRange* r)
{
    if (r->prev)
        r->prev->next = r->next;
    else
        c->first = r->next;
    if (r->next)
        r->next->prev = r->prev;
    else
        c->last = r->prev;
}

// Where a kind's vertices keep their position (three floats about the part's centre):
// vertices per element and the byte offset in a vertex. Chunks of other kinds carry no
// box and are always drawn.
struct PositionLayout {
    int vertices, offset;
};

PositionLayout position_layout(int kind)
{
    switch (kind) {
    case GEOM_FACES: return {3, 4};
    case GEOM_EDGES:
    case GEOM_HIDDEN_EDGES: return {2, 0};
    case GEOM_POINTS:
    case GEOM_REFPOINTS: return {1, 0};
    default: return {0, 0};
    }
}

// Widens the range's box by the positions of n elements, read before they go to the GPU.
void range_box_extend(GpuRange* r, const GpuChunk* c, int n, const unsigned char* data)
{
    const PositionLayout layout = position_layout(c->kind);
    if (layout.vertices == 0) return;
    const int vertex_size = c->stride / layout.vertices;
    if (vertex_size < layout.offset + 12) return;
    if (!r->boxed) {
        for (int i = 0; i < 3; ++i) r->box[i] = HUGE_VALF, r->box[3 + i] = -HUGE_VALF;
        r->boxed = 1;
    }
    for (int64_t v = 0; v < int64_t(n) * layout.vertices; ++v) {
        float p[3];
        std::memcpy(p, data + v * vertex_size + layout.offset, sizeof p);
        for (int i = 0; i < 3; ++i) {
            r->box[i] = p[i] < r->box[i] ? p[i] : r->box[i];
            r->box[3 + i] = p[i] > r->box[3 + i] ? p[i] : r->box[3 + i];
        }
    }
}

// Appends up to the chunk's room; the number of elements written, -8001 out of memory.
int chunk_append(const GpuObjectStore* s, GpuStoreEntry* e, GpuChunk* c, int slot, int remaining,
                 const unsigned char* data)
{
    int n = c->capacity - c->used < remaining ? c->capacity - c->used : remaining;
    if (n <= 0) return 0;
    c->welded_elements = 0;
    if (c->last && c->last->live && c->last->slot == slot && e->ranges[slot] == c->last) {
        c->last->count += n;
        range_box_extend(c->last, c, n, data);
    } else {
        auto* r = static_cast<GpuRange*>(mem_heap_calloc(1, sizeof(GpuRange)));
        if (!r) return -8001;
        r->count = n;
        r->slot = slot;
        r->live = 1;
        range_link_last(c, r);
        r->slot_next = e->ranges[slot];
        e->ranges[slot] = r;
        range_box_extend(r, c, n, data);
    }
    // A chunk without a store collects its elements here until it is full or the refresh
    // ends; without room for that, the store is made empty and filled piece by piece.
    if (!c->gl_ready && !c->staged && c->used == 0) chunk_staged_make(s, c);
    if (c->staged) {
        std::memcpy(c->staged + (size_t)c->used * c->stride, data, (size_t)n * c->stride);
    } else {
        chunk_store_ready(s, c);
        glBindBuffer(GL_ARRAY_BUFFER, c->buffer);
        glBufferSubData(GL_ARRAY_BUFFER, (GLintptr)c->used * c->stride, (GLsizeiptr)n * c->stride, data);
    }
    c->used += n;
    c->live_count += n;
    if (c->staged && c->used == c->capacity) chunk_store_ready(s, c);
    return n;
}

// Copies the live runs of a into b (GPU to GPU) and relinks their ranges; dead ranges go.
void chunk_move_ranges(const GpuObjectStore* s, GpuChunk* a, GpuChunk* b)
{
    b->welded_elements = 0;
    chunk_store_ready(s, a);
    chunk_store_ready(s, b);
    glBindBuffer(GL_COPY_READ_BUFFER, a->buffer);
    glBindBuffer(GL_COPY_WRITE_BUFFER, b->buffer);
    int position = 0, run_start = 0, run_length = 0;
    auto flush = [&]() {
        if (run_length > 0) {
            glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, (GLintptr)run_start * a->stride,
                                (GLintptr)b->used * b->stride, (GLsizeiptr)run_length * a->stride);
            b->used += run_length;
            b->live_count += run_length;
        }
        run_length = 0;
    };
    for (GpuRange* r = a->first; r;) {
        GpuRange* next = r->next;
        int count = r->count;
        if (r->live) {
            if (run_length == 0) run_start = position;
            run_length += count;
            range_link_last(b, r);
        } else {
            flush();
            mem_heap_free(r);
        }
        position += count;
        r = next;
    }
    flush();
    a->first = a->last = nullptr;
    a->live_count = 0;
}

// --- entries -------------------------------------------------------------------------

void hole_add(GpuStoreEntry* e, GpuChunk* c)
{
    if (c->in_holes || grow_array(&e->holes, &e->hole_capacity, e->hole_count + 1) < 0) return;
    e->holes[e->hole_count++] = c;
    c->in_holes = 1;
}

void hole_remove(GpuStoreEntry* e, GpuChunk* c)
{
    if (!c->in_holes) return;
    for (int i = 0; i < e->hole_count; ++i)
        if (e->holes[i] == c) {
            remove_at(e->holes, &e->hole_count, i);
            break;
        }
    c->in_holes = 0;
}

void tree_remove(GpuStoreEntry* e, GpuChunk* c)
{
    int i = chunk_index(e, c);
    if (i >= 0) remove_at(e->chunks, &e->chunk_count, i);
}

int tree_insert_at(GpuStoreEntry* e, int at, GpuChunk* c)
{
    if (grow_array(&e->chunks, &e->chunk_capacity, e->chunk_count + 1) < 0) return -8001;
    std::memmove(e->chunks + at + 1, e->chunks + at, (size_t)(e->chunk_count - at) * sizeof(GpuChunk*));
    e->chunks[at] = c;
    ++e->chunk_count;
    return 0;
}

void mark_dirty(GpuStoreEntry* e, int which, int slot)
{
    int per_bit = (e->max_rows + 63) / 64;
    e->dirty[which] |= 1ull << ((slot / e->row_width) / per_bit);
}

void offset_floats(GpuStoreEntry* e, int slot)
{
    for (int k = 0; k < 3; ++k) {
        double v = e->offset[3 * slot + k];
        float high = (float)v;
        e->offset_f[6 * slot + k] = high;
        e->offset_f[6 * slot + 3 + k] = (float)(v - high);
    }
}

int is_identity(const double* q) { return q[0] == 1 && q[1] == 0 && q[2] == 0 && q[3] == 0; }

void texture_specify(GpuStoreEntry* e, int which, int rows)
{
    if (!e->textures[which]) glGenTextures(1, &e->textures[which]);
    glBindTexture(GL_TEXTURE_2D, e->textures[which]);
    int w = e->row_width;
    if (which == kVisibility)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_R32UI, w, rows, 0, GL_RED_INTEGER, GL_UNSIGNED_INT, nullptr);
    else if (which == kOffset)
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGB32F, 2 * w, rows, 0, GL_RGB, GL_FLOAT, nullptr);
    else
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, w, rows, 0, GL_RGBA, GL_FLOAT, nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
}

template <class T>
int resize_slots(T** array, int per_slot, int old_slots, int new_slots)
{
    void* p = mem_heap_realloc(*array, (size_t)new_slots * per_slot * sizeof(T));
    if (!p) return -8001;
    *array = static_cast<T*>(p);
    std::memset(*array + (size_t)old_slots * per_slot, 0, (size_t)(new_slots - old_slots) * per_slot * sizeof(T));
    return 0;
}

// 0 grown, 1 full, -8001 out of memory.
int entry_grow_rows(GpuStoreEntry* e)
{
    int rows = e->rows ? 2 * e->rows : 1;
    if (rows > e->max_rows) rows = e->max_rows;
    if (rows == e->rows) return 1;
    int old_n = e->rows * e->row_width, n = rows * e->row_width;
    if (resize_slots(&e->flags, 1, old_n, n) < 0 || resize_slots(&e->offset, 3, old_n, n) < 0 ||
        resize_slots(&e->offset_f, 6, old_n, n) < 0 || resize_slots(&e->rotation, 4, old_n, n) < 0 ||
        resize_slots(&e->rotation_f, 4, old_n, n) < 0 || resize_slots(&e->ranges, 1, old_n, n) < 0 ||
        resize_slots(&e->next_free, 1, old_n, n) < 0)
        return -8001;
    for (int s = old_n; s < n; ++s) e->next_free[s] = s + 1;
    for (int t = 0; t < 3; ++t) {
        texture_specify(e, t, rows);
        e->dirty[t] = ~0ull;
    }
    e->rows = rows;
    return 0;
}

void entry_destroy(GpuStoreEntry* e)
{
    for (int i = 0; i < e->chunk_count; ++i) chunk_destroy(e->chunks[i]);
    for (unsigned& t : e->textures)
        if (t) glDeleteTextures(1, &t);
    void* arrays[] = {e->chunks, e->holes, e->flags, e->offset, e->offset_f, e->rotation, e->rotation_f, e->ranges, e->next_free};
    for (void* a : arrays) mem_heap_free(a);
    std::memset(e, 0, sizeof *e);
}

GpuStoreEntry* slot_entry(GpuObjectStore* s, int id, int slot)
{
    GpuStoreEntry* e = ogl2_gpu_store_entry_find(s, id);
    if (!e || slot < 0 || slot >= e->rows * e->row_width) return nullptr;
    return e;
}

// Drops trailing dead ranges of each hole chunk; an emptied chunk is recycled.
void entry_trim(GpuObjectStore* s, GpuStoreEntry* e)
{
    for (int i = 0; i < e->hole_count;) {
        GpuChunk* c = e->holes[i];
        while (c->last && !c->last->live) {
            GpuRange* r = c->last;
            range_unlink(c, r);
            mem_heap_free(r);
        }
        int used = 0;
        for (GpuRange* r = c->first; r; r = r->next) used += r->count;
        c->used = used;
        if (!c->first) {
            remove_at(e->holes, &e->hole_count, i);
            c->in_holes = 0;
            tree_remove(e, c);
            chunk_recycle(s, c);
        } else {
            ++i;
        }
    }
}

// A fresh chunk for q's live data, taking q's place; returns it (q is recycled).
GpuChunk* chunk_rebuild(GpuObjectStore* s, GpuStoreEntry* e, GpuChunk* q)
{
    GpuChunk* fresh = chunk_take(s);
    if (!fresh) return q;
    fresh->kind = q->kind;
    fresh->stride = q->stride;
    fresh->capacity = q->capacity;
    fresh->used = 0;
    fresh->live_count = 0;
    std::memcpy(fresh->key, q->key, sizeof q->key);
    e->chunks[chunk_index(e, q)] = fresh;
    chunk_move_ranges(s, q, fresh);
    chunk_recycle(s, q);
    return fresh;
}

void entry_compact(GpuObjectStore* s, GpuStoreEntry* e)
{
    entry_trim(s, e);
    while (e->hole_count > 0) {
        GpuChunk* q = e->holes[0];
        // Start at the earliest chunk of this key that the merge can still fill.
        for (int i = chunk_index(e, q); i > 0 && same_key(s, e->chunks[i - 1], q);) {
            q = e->chunks[--i];
            if (!q->in_holes) break;
        }
        hole_remove(e, q);
        for (;;) {
            if (has_dead(q)) q = chunk_rebuild(s, e, q);
            int next = chunk_index(e, q) + 1;
            GpuChunk* r = next < e->chunk_count && same_key(s, e->chunks[next], q) ? e->chunks[next] : nullptr;
            if (!r) break;
            int was_hole = r->in_holes;
            hole_remove(e, r);
            if (r->live_count >= q->capacity - q->used) {
                if (!was_hole) break;
                q = r;
                continue;
            }
            chunk_move_ranges(s, r, q);
            tree_remove(e, r);
            chunk_recycle(s, r);
            if (!was_hole) break;
        }
    }
}

void flush_texture(GpuStoreEntry* e, int which)
{
    if (!e->dirty[which] || !e->textures[which]) return;
    glBindTexture(GL_TEXTURE_2D, e->textures[which]);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    int per_bit = (e->max_rows + 63) / 64, w = e->row_width;
    uint64_t mask = e->dirty[which];
    for (int k = 0; k < 64;) {
        if (!(mask >> k & 1)) {
            ++k;
            continue;
        }
        int m = 0;
        while (k + m < 64 && (mask >> (k + m) & 1)) ++m;
        int row = k * per_bit;
        if (row >= e->rows) break;
        int n = m * per_bit < e->rows - row ? m * per_bit : e->rows - row;
        if (which == kVisibility)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, w, n, GL_RED_INTEGER, GL_UNSIGNED_INT, e->flags + (size_t)row * w);
        else if (which == kOffset)
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, 2 * w, n, GL_RGB, GL_FLOAT, e->offset_f + (size_t)row * w * 6);
        else
            glTexSubImage2D(GL_TEXTURE_2D, 0, 0, row, w, n, GL_RGBA, GL_FLOAT, e->rotation_f + (size_t)row * w * 4);
        k += m;
    }
    e->dirty[which] = 0;
}

// --- welded streams ------------------------------------------------------------------

bool weld_enabled = true;

// The welded layout of a chunk's kind and key: the faces, and the edges the one-pixel
// program draws (no face normals, not marked, not styled); per_element 0 for the rest.
WeldLayout chunk_weld_layout(const GpuChunk* c)
{
    if (c->kind == GEOM_FACES) return ogl2_weld_layout_faces(c->stride / 3);
    if (c->kind == GEOM_EDGES || c->kind == GEOM_HIDDEN_EDGES) {
        int32_t word;
        std::memcpy(&word, c->key, sizeof word);
        if (!(word & (EDGE_FACE_NORMALS | EDGE_MARKED | EDGE_STYLED))) return ogl2_weld_layout_edges(c->stride / 2);
    }
    return WeldLayout{};
}

struct WeldJob {
    GpuChunk* chunk;
    WeldLayout layout;
    int elements, index_size;
    const unsigned char* data;
    bool source_mapped;
    void* indices;  // on the core heap
    int distinct;
    int64_t index_offset, bytes;  // in the welded buffer
    unsigned char* out;           // the welded buffer, mapped, or the memory it will take
    bool pinned;
    void* block;  // the heap block out lies in, when pinned
};

// A job for a chunk whose weld does not hold its elements: its staged elements or its
// buffer mapped to read, and room for the indices; false for a chunk without one.
bool weld_job_open(const GpuObjectStore* s, GpuChunk* c, WeldJob* job)
{
    const WeldLayout l = chunk_weld_layout(c);
    *job = WeldJob{c, l, c->used, ogl2_weld_index_size(l, c->used), c->staged, false, nullptr, -1, 0, 0, nullptr, false, nullptr};
    if (job->index_size == 0 || c->welded_elements == c->used || !c->buffer) return false;
    job->indices = mem_heap_malloc(size_t(c->used) * size_t(l.per_element) * size_t(job->index_size));
    if (!job->indices) return false;
    if (!job->data) {
        chunk_store_ready(s, c);
        glBindBuffer(GL_COPY_READ_BUFFER, c->buffer);
        job->data = static_cast<const unsigned char*>(
            glMapBufferRange(GL_COPY_READ_BUFFER, 0, GLsizeiptr(c->used) * c->stride, GL_MAP_READ_BIT));
        job->source_mapped = job->data != nullptr;
    }
    if (job->data) return true;
    mem_heap_free(job->indices);
    return false;
}

// After the indices: room of the weld's size for the workers to fill. Fresh memory is
// dear and a driver that makes a buffer's store fills it on this thread: where the GL
// takes memory of ours for a buffer (pinned memory), the room is ours, faulted in by the
// workers that fill it, else the buffer made and mapped.
void weld_job_buffer(WeldJob& job)
{
    GpuChunk* c = job.chunk;
    if (job.distinct <= 0) return;
    if (!c->weld_buffer) glGenBuffers(1, &c->weld_buffer);
    if (!c->weld_vertex_array && c->weld_buffer) {
        glGenVertexArrays(1, &c->weld_vertex_array);
        glBindVertexArray(c->weld_vertex_array);
        glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, c->weld_buffer);
        glBindVertexArray(0);
    }
    if (!c->weld_buffer || !c->weld_vertex_array) return;
    job.index_offset = (int64_t(job.distinct) * job.layout.size + 3) / 4 * 4;
    job.bytes = job.index_offset + int64_t(job.elements) * job.layout.per_element * job.index_size;
    if (pinned_ok()) {
        job.out = page_room_make(size_t(job.bytes), &job.block);
        job.pinned = job.out != nullptr;
        if (job.pinned) return;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, c->weld_buffer);
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(job.bytes), nullptr, GL_STATIC_DRAW);
    job.out = static_cast<unsigned char*>(
        glMapBufferRange(GL_COPY_WRITE_BUFFER, 0, GLsizeiptr(job.bytes), GL_MAP_WRITE_BIT | GL_MAP_INVALIDATE_BUFFER_BIT));
}

void weld_job_fill(const WeldJob& job)
{
    if (!job.out) return;
    ogl2_weld_vertices(job.layout, job.data, job.elements, job.chunk->stride, job.index_size, job.indices, job.out);
    const int64_t vertex_bytes = int64_t(job.distinct) * job.layout.size;
    std::memset(job.out + vertex_bytes, 0, size_t(job.index_offset - vertex_bytes));
    std::memcpy(job.out + job.index_offset, job.indices, size_t(job.bytes - job.index_offset));
}

// Both buffers unmapped, or the filled memory given to the welded buffer; the weld
// answers for the chunk when its buffer was filled. The memory the buffer had before is
// returned (to be freed once drawing in flight is done).
void* weld_job_close(WeldJob& job)
{
    GpuChunk* c = job.chunk;
    if (job.source_mapped) {
        glBindBuffer(GL_COPY_READ_BUFFER, c->buffer);
        glUnmapBuffer(GL_COPY_READ_BUFFER);
    }
    void* old = nullptr;
    bool kept = false;
    if (job.pinned) {
        pinned_store_give(c->weld_buffer, job.bytes, job.out);
        old = c->weld_pinned;
        c->weld_pinned = job.block;
        kept = true;
    } else if (job.out) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, c->weld_buffer);
        kept = glUnmapBuffer(GL_COPY_WRITE_BUFFER) == GL_TRUE;
        old = c->weld_pinned;  // the buffer has a store of the GL's own now
        c->weld_pinned = nullptr;
    }
    c->welded_elements = kept ? job.elements : 0;
    c->weld_wide = job.index_size == 4;
    c->weld_index_offset = int(job.index_offset);
    mem_heap_free(job.indices);
    return old;
}

// Welds every chunk the refresh filled or changed on all cores: the indices first, so
// that each welded buffer is made to its size, then the workers fill the buffers; GL
// stays on this thread.
void store_welds_make(GpuObjectStore* s)
{
    if (!weld_enabled) return;
    std::vector<WeldJob> jobs;
    for (int i = 0; i < s->entry_count; ++i)
        for (int k = 0; k < s->entries[i].chunk_count; ++k) {
            WeldJob job;
            if (weld_job_open(s, s->entries[i].chunks[k], &job)) jobs.push_back(job);
        }
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    if (jobs.empty()) return;
    const int last = int(jobs.size()) - 1;
    par_for(0, last, 1, [&](int begin, int end) {
        for (int j = begin; j <= end; ++j) {
            WeldJob& w = jobs[size_t(j)];
            w.distinct = ogl2_weld_indices(w.layout, w.data, w.elements, w.chunk->stride, w.index_size, w.indices);
        }
    });
    for (WeldJob& job : jobs) weld_job_buffer(job);
    par_for(0, last, 2, [&](int begin, int end) {
        for (int j = begin; j <= end; ++j) weld_job_fill(jobs[size_t(j)]);
    });
    std::vector<void*> replaced;
    for (WeldJob& job : jobs)
        if (void* old = weld_job_close(job)) replaced.push_back(old);
    if (!replaced.empty()) glFinish();
    for (void* old : replaced) mem_heap_free(old);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
}

}  // namespace

GpuObjectStore* ogl2_gpu_store() { return &model_static()->gpu; }

int ogl2_gpu_store_weld_set(int on)
{
    const int before = weld_enabled ? 1 : 0;
    weld_enabled = on != 0;
    return before;
}

int ogl2_gpu_store_pinned_set(int on)
{
    const int before = pinned_allowed ? 1 : 0;
    pinned_allowed = on != 0;
    return before;
}

int ogl2_gpu_highlight_bit() { return kFlagHighlight; }

void ogl2_gl_defaults_set()
{
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    glDisable(GL_DITHER);
}

void ogl2_gpu_store_init(GpuObjectStore* s, int key_size)
{
    if (s->chunk_size) return;
    s->key_size = key_size < 0 ? 0 : key_size > kMaxKey ? kMaxKey : key_size;
    s->last_id = 0;
    GLint extent = 0;
    glGetIntegerv(GL_MAX_TEXTURE_SIZE, &extent);
    s->texture_extent = extent <= 0 || extent > 2048 ? 2048 : extent;
    // 1 MiB whatever GL_MAX_ELEMENTS_VERTICES says: Mesa reports 3000 for every driver,
    // which made 48 KB chunks, and software GL pays a fixed set-up per draw of a chunk
    // (2,500 draws a pass on a million triangles). The value only hints at index ranges
    // of glDrawRangeElements; the chunks are drawn as arrays.
    s->chunk_size = kChunkBytes;
}

int ogl2_gpu_store_grow(GpuObjectStore* s, int count)
{
    if (count == 0) {
        mem_heap_free(s->entries);
        s->entries = nullptr;
        s->entry_capacity = 0;
        return 0;
    }
    if (count < 0) return -8002;
    int c = s->entries ? s->entry_capacity : 0;
    if (count > c) {
        int64_t n = c > 32 ? c : 32;
        while (n < count) n *= 2;
        if (n >= 1073741823) n = 2147483647;
        void* p = mem_heap_realloc(s->entries, (size_t)n * sizeof(GpuStoreEntry));
        if (!p) {
            n = count;
            p = mem_heap_realloc(s->entries, (size_t)n * sizeof(GpuStoreEntry));
            if (!p) return -8001;
        }
        s->entries = static_cast<GpuStoreEntry*>(p);
        std::memset(s->entries + c, 0, (size_t)(n - c) * sizeof(GpuStoreEntry));
        s->entry_capacity = (int)n;
        return 0;
    }
    if (count <= c / 4 && c >= 64) {
        while (count <= c / 4 && c >= 64) c /= 2;
        if (void* p = mem_heap_realloc(s->entries, (size_t)c * sizeof(GpuStoreEntry))) {
            s->entries = static_cast<GpuStoreEntry*>(p);
            s->entry_capacity = c;
        }
    }
    return 0;
}

int ogl2_gpu_store_any_rotated(const GpuObjectStore* s)
{
    for (int i = 0; i < s->entry_count; ++i)
        if (s->entries[i].rotated_slots > 0) return 1;
    return 0;
}

GpuStoreEntry* ogl2_gpu_store_entry_find(GpuObjectStore* s, int id)
{
    int lo = 0, hi = s->entry_count - 1;
    while (id > 0 && lo <= hi) {
        int mid = (lo + hi) / 2;
        if (s->entries[mid].id == id) return &s->entries[mid];
        if (s->entries[mid].id < id)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return nullptr;
}

int ogl2_gpu_store_slot(GpuObjectStore* s, int* entry_id, int* slot)
{
    for (;;) {
        for (int i = 0; i < s->entry_count; ++i) {
            GpuStoreEntry* e = &s->entries[i];
            if (e->free_head >= e->rows * e->row_width) {
                int rc = entry_grow_rows(e);
                if (rc < 0) return rc;
            }
            if (e->free_head >= e->rows * e->row_width) continue;
            int k = e->free_head;
            e->free_head = e->next_free[k];
            if (!(e->flags[k] & kFlagVisible)) mark_dirty(e, kVisibility, k);
            e->flags[k] |= kFlagVisible;
            const double zero[3] = {0, 0, 0}, identity[4] = {1, 0, 0, 0};
            ++e->used_slots;
            *entry_id = e->id;
            *slot = k;
            ogl2_gpu_store_set_offset(s, e->id, k, zero);
            std::memcpy(e->rotation + 4 * k, identity, sizeof identity);
            for (int j = 0; j < 4; ++j) e->rotation_f[4 * k + j] = (float)identity[j];
            mark_dirty(e, kRotation, k);
            mark_dirty(e, kOffset, k);
            return 0;
        }
        int rc = ogl2_gpu_store_grow(s, s->entry_count + 1);
        if (rc < 0) return rc;
        GpuStoreEntry* e = &s->entries[s->entry_count++];
        std::memset(e, 0, sizeof *e);
        e->id = ++s->last_id;
        e->row_width = s->texture_extent / 2;
        e->max_rows = s->texture_extent;
    }
}

void ogl2_gpu_store_slot_texel(const GpuObjectStore* s, int slot, int16_t* x, int16_t* y)
{
    int w = s->texture_extent / 2;
    *x = (int16_t)(slot % w);
    *y = (int16_t)(slot / w);
}

void ogl2_gpu_store_set_visible(GpuObjectStore* s, int id, int slot, int shown)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    if (!e) return;
    uint32_t bit = shown ? kFlagVisible : 0;
    if ((e->flags[slot] & kFlagVisible) == bit) return;
    e->flags[slot] = (e->flags[slot] & ~(uint32_t)kFlagVisible) | bit;
    mark_dirty(e, kVisibility, slot);
}

int ogl2_gpu_store_is_visible(GpuObjectStore* s, int id, int slot)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    return e ? (int)(e->flags[slot] & kFlagVisible) : 0;
}

// Not a texture row change: the programs do not read the bit.
void ogl2_gpu_store_set_closed(GpuObjectStore* s, int id, int slot, int closed)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    if (!e) return;
    e->flags[slot] = closed ? e->flags[slot] | GPU_SLOT_CLOSED : e->flags[slot] & ~GPU_SLOT_CLOSED;
}

int ogl2_gpu_store_is_closed(GpuObjectStore* s, int id, int slot)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    return e && (e->flags[slot] & GPU_SLOT_CLOSED) ? 1 : 0;
}

int ogl2_gpu_store_set_offset(GpuObjectStore* s, int id, int slot, const double* p)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    if (!e) return -1;
    double* o = e->offset + 3 * slot;
    if (o[0] == p[0] && o[1] == p[1] && o[2] == p[2]) return 1;
    std::memcpy(o, p, 3 * sizeof(double));
    offset_floats(e, slot);
    mark_dirty(e, kOffset, slot);
    return 0;
}

void ogl2_gpu_store_add_offset(GpuObjectStore* s, int id, int slot, const double* v)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    if (!e || (v[0] == 0 && v[1] == 0 && v[2] == 0)) return;
    for (int k = 0; k < 3; ++k) e->offset[3 * slot + k] += v[k];
    offset_floats(e, slot);
    mark_dirty(e, kOffset, slot);
}

int ogl2_gpu_store_set_rotation(GpuObjectStore* s, int id, int slot, const double* q, int do_not_count)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    if (!e) return -1;
    double* r = e->rotation + 4 * slot;
    if (std::memcmp(r, q, 4 * sizeof(double)) == 0) return 1;
    if (!do_not_count) {
        if (is_identity(q) && !is_identity(r)) --e->rotated_slots;
        if (!is_identity(q) && is_identity(r)) ++e->rotated_slots;
    }
    std::memcpy(r, q, 4 * sizeof(double));
    for (int j = 0; j < 4; ++j) e->rotation_f[4 * slot + j] = (float)q[j];
    mark_dirty(e, kRotation, slot);
    return 0;
}

void ogl2_gpu_store_rotate_about(GpuObjectStore* s, int id, int slot, const double* point, const double* q)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    if (!e || q[0] == 1) return;
    // offset := point + q (offset - point) q*, rotation := q x rotation.
    const double* o = e->offset + 3 * slot;
    const GeomQuat turn{q[0], q[1], q[2], q[3]};
    const Point3 from{o[0] - point[0], o[1] - point[1], o[2] - point[2]};
    Point3 to;
    geom_quat_rotate(&to, &turn, &from);
    const double moved[3] = {point[0] + to.x, point[1] + to.y, point[2] + to.z};
    ogl2_gpu_store_set_offset(s, id, slot, moved);
    const double* r = e->rotation + 4 * slot;
    const GeomQuat before{r[0], r[1], r[2], r[3]};
    GeomQuat after;
    geom_quat_multiply(&after, &turn, &before);
    const double product[4] = {after.w, after.x, after.y, after.z};
    ogl2_gpu_store_set_rotation(s, id, slot, product, 0);
}

int ogl2_gpu_store_upload(GpuObjectStore* s, int id, int slot, int kind, int count, int stride, const void* data,
                          const unsigned char* key)
{
    if (count == 0) return 0;
    GpuStoreEntry* e = slot_entry(s, id, slot);
    // A stride beyond the chunk size would never fit: refuse it rather than loop.
    if (!e || stride <= 0 || stride > s->chunk_size || count < 0) return -8003;
    unsigned char k[kMaxKey] = {};
    if (key) std::memcpy(k, key, (size_t)s->key_size);
    const auto* bytes = static_cast<const unsigned char*>(data);
    int written = 0, at = -1;
    for (int i = e->chunk_count - 1; i >= 0; --i)
        if (key_compare(s, e->chunks[i], kind, stride, k) == 0) {
            at = i;
            break;
        }
    int rc = 0;
    if (at >= 0) {
        rc = chunk_append(s, e, e->chunks[at], slot, count, bytes);
        if (rc > 0) written += rc;
    } else {
        at = 0;
        while (at < e->chunk_count && key_compare(s, e->chunks[at], kind, stride, k) <= 0) ++at;
        --at;
    }
    while (rc >= 0 && written < count) {
        GpuChunk* c = chunk_take(s);
        if (!c || !c->buffer) {
            if (c) chunk_destroy(c);
            rc = -8001;
            break;
        }
        chunk_set(s, c, kind, stride, k);
        if (tree_insert_at(e, at + 1, c) < 0) {
            chunk_destroy(c);
            rc = -8001;
            break;
        }
        ++at;
        rc = chunk_append(s, e, c, slot, count - written, bytes + (size_t)written * stride);
        if (rc > 0) written += rc;
    }
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return rc < 0 ? rc : 0;
}

void ogl2_gpu_store_release(GpuObjectStore* s, int id, int slot)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    if (!e) return;
    for (GpuRange* r = e->ranges[slot]; r;) {
        GpuRange* next = r->slot_next;
        r->live = 0;
        r->chunk->live_count -= r->count;
        r->slot_next = nullptr;
        hole_add(e, r->chunk);
        r = next;
    }
    e->ranges[slot] = nullptr;
    e->flags[slot] &= ~GPU_SLOT_CLOSED;  // the next build of its faces says again
}

void ogl2_gpu_store_slot_free(GpuObjectStore* s, int id, int slot)
{
    GpuStoreEntry* e = slot_entry(s, id, slot);
    if (!e) return;
    ogl2_gpu_store_release(s, id, slot);
    e->next_free[slot] = e->free_head;
    e->free_head = slot;
    --e->used_slots;
    if (!is_identity(e->rotation + 4 * slot)) --e->rotated_slots;
}

int ogl2_gpu_store_compact(GpuObjectStore* s)
{
    if (!s->recycled) {
        GpuChunk* c = chunk_create(s);
        if (!c) return -8001;
        chunk_recycle(s, c);
    }
    for (int i = 0; i < s->entry_count; ++i) entry_compact(s, &s->entries[i]);
    glBindBuffer(GL_COPY_READ_BUFFER, 0);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    return 0;
}

void ogl2_gpu_store_flush_rows(GpuObjectStore* s)
{
    for (int i = 0; i < s->entry_count; ++i)
        for (int t = 0; t < 3; ++t) flush_texture(&s->entries[i], t);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ogl2_gpu_store_finish(GpuObjectStore* s)
{
    while (s->recycled && s->recycled->recycled_next) {
        GpuChunk* c = s->recycled->recycled_next;
        s->recycled->recycled_next = c->recycled_next;
        chunk_destroy(c);
    }
    int kept = 0;
    for (int i = 0; i < s->entry_count; ++i) {
        if (s->entries[i].used_slots == 0)
            entry_destroy(&s->entries[i]);
        else
            s->entries[kept++] = s->entries[i];
    }
    s->entry_count = kept;
    store_welds_make(s);
    for (int i = 0; i < s->entry_count; ++i)
        for (int k = 0; k < s->entries[i].chunk_count; ++k) chunk_store_ready(s, s->entries[i].chunks[k]);
    ogl2_gpu_store_flush_rows(s);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
}

int ogl2_gpu_store_next_chunk(GpuObjectStore* s, int kind, GpuStoreEntry** entry, GpuChunk** chunk,
                              const unsigned char** key)
{
    int ei = *entry ? (int)(*entry - s->entries) : 0;
    int ci = *entry && *chunk ? chunk_index(*entry, *chunk) + 1 : 0;
    for (; ei < s->entry_count; ++ei, ci = 0) {
        GpuStoreEntry* e = &s->entries[ei];
        for (; ci < e->chunk_count; ++ci)
            if (e->chunks[ci]->kind == kind) {
                // Whoever walks the chunks may draw them: elements staged by uploads
                // outside a refresh go to GL first.
                chunk_store_ready(s, e->chunks[ci]);
                *entry = e;
                *chunk = e->chunks[ci];
                if (key) *key = e->chunks[ci]->key;
                return 1;
            }
    }
    return 0;
}

namespace {

// World box of a range: its box about the part's centre moved by the slot's offset times
// factor, widened to the sphere through its farthest corner for a turned slot.
void range_world_box(const GpuStoreEntry* e, const GpuRange* r, const double* factor, double* box)
{
    double lo[3], hi[3];
    for (int i = 0; i < 3; ++i) lo[i] = r->box[i], hi[i] = r->box[3 + i];
    if (!is_identity(e->rotation + 4 * r->slot)) {
        double squared = 0;
        for (int i = 0; i < 3; ++i) squared += std::max(lo[i] * lo[i], hi[i] * hi[i]);
        const double radius = std::sqrt(squared);
        for (int i = 0; i < 3; ++i) lo[i] = -radius, hi[i] = radius;
    }
    const double* offset = e->offset + 3 * r->slot;
    for (int i = 0; i < 3; ++i) box[i] = factor[i] * offset[i] + lo[i], box[3 + i] = factor[i] * offset[i] + hi[i];
}

} // namespace

int ogl2_gpu_chunk_runs(const GpuStoreEntry* e, const GpuChunk* c, const double* factor, GpuBoxTest keep, void* ctx,
                        GpuRun* runs, uint32_t slot_mask, uint32_t slot_want)
{
    const uint32_t mask = slot_mask | kFlagVisible, want = (slot_want & slot_mask) | kFlagVisible;
    int n = 0, position = 0;
    for (const GpuRange* r = c->first; r; position += r->count, r = r->next) {
        if (!r->live || (e->flags[r->slot] & mask) != want) continue;
        if (r->boxed) {
            double box[6];
            range_world_box(e, r, factor, box);
            if (!keep(box, ctx)) continue;
        }
        if (n > 0 && runs[n - 1].first + runs[n - 1].count == position) runs[n - 1].count += r->count;
        else runs[n++] = GpuRun{position, r->count};
    }
    return n;
}

void ogl2_gpu_store_free(GpuObjectStore* s)
{
    while (GpuChunk* c = s->recycled) {
        s->recycled = c->recycled_next;
        chunk_destroy(c);
    }
    for (int i = 0; i < s->entry_count; ++i) entry_destroy(&s->entries[i]);
    mem_heap_free(s->entries);
    std::memset(s, 0, sizeof *s);
}

void ogl2_gpu_chunk_info(const GpuChunk* c, GpuChunkInfo* info)
{
    const bool welded = c->used > 0 && c->welded_elements == c->used && c->weld_vertex_array;
    *info = {c->buffer,   c->vertex_array, c->buffer_texture, c->kind, c->stride, c->capacity, c->used, c->live_count,
             welded ? c->weld_vertex_array : 0u, welded ? c->weld_buffer : 0u, c->weld_wide, c->weld_index_offset};
}

void ogl2_gpu_entry_info(const GpuStoreEntry* e, GpuEntryInfo* info)
{
    *info = {e->id, e->used_slots, e->rows, e->row_width, e->rotated_slots,
             e->textures[0], e->textures[1], e->textures[2], {e->dirty[0], e->dirty[1], e->dirty[2]}};
}

int ogl2_gpu_chunk_attributes_get(const GpuChunk* c) { return c->highest_attribute; }
int ogl2_gpu_chunk_weld_attributes_get(const GpuChunk* c) { return c->weld_attributes; }
void ogl2_gpu_chunk_weld_attributes_set(GpuChunk* c) { c->weld_attributes = 1; }
void ogl2_gpu_chunk_attributes_set(GpuChunk* c, int highest) { c->highest_attribute = highest; }
