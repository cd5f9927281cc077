// Glyph atlas: face records, pages and their GL arrays and buffers, slots, and the
// rasterising of one glyph into its layer.
#include "ogl2/glyphatlas.h"

#include "ogl2/glyphgrid.h"
#include "ogl2/glyphoutline.h"

#include "core/memheap.h"
#include "platform/fontface.h"

#include <GL/glew.h>

#include <algorithm>
#include <cstring>

namespace {

// Keeps glyphs of font faces on the GPU, each as a bitmap layer and, where it fits, an outline
// with a grid. A lookup goes from a font face to its record, then to the glyph record; a miss
// measures the glyph, takes a layer in the face's current page, renders and uploads the bitmap,
// and then stores the outline. Pages belong to one face and grow by copying on the GPU. All state
// hangs off one renderer record, which must be created before faces are requested and whose
// release invalidates every face, page and glyph pointer handed out.
GlyphRenderer g_renderer;

constexpr int first_layers = 64;
// Outline texels a page keeps free for the next glyph's outline.
constexpr int64_t outline_reserve = glyph_outline_max;

// Shared by creation and growth, so a grown array always matches the old one in size, levels and
// format.
struct ArrayFormat {
    int size, levels;
    GLenum internal, format, type;
};
constexpr ArrayFormat bitmap_format = {glyph_bitmap_size, glyph_bitmap_levels, GL_R8, GL_RED, GL_UNSIGNED_BYTE};
constexpr ArrayFormat grid_format = {glyph_grid_size, 1, GL_R32UI, GL_RED_INTEGER, GL_UNSIGNED_INT};

// Reading the error also clears it. Only out-of-memory counts as failure here; any other code
// gives 0.
int gl_status()
{
    GLenum e = glGetError();
    return e == GL_OUT_OF_MEMORY ? -8001 : 0;
}

// Allocates layers with undefined contents, so a layer must be written before it is drawn. Returns
// 0 on failure and leaves the array texture binding at 0.
GLuint array_create(const ArrayFormat& f, int layers)
{
    GLuint tex = 0;
    glGenTextures(1, &tex);
    if (!tex) return 0;
    glBindTexture(GL_TEXTURE_2D_ARRAY, tex);
    for (int level = 0; level < f.levels; ++level) {
        int s = f.size >> level;
        glTexImage3D(GL_TEXTURE_2D_ARRAY, level, GLint(f.internal), s, s, layers, 0, f.format, f.type, nullptr);
    }
    // Coverage outside a bitmap reads as zero through the border. The grid holds integers, which
    // GL cannot filter linearly, so it takes nearest sampling and clamps to its edge cells.
    if (f.levels > 1) {
        static const float border[4] = {0, 0, 0, 0};
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_BORDER);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_BORDER);
        glTexParameterfv(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_BORDER_COLOR, border);
    } else {
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    }
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D_ARRAY, GL_TEXTURE_MAX_LEVEL, f.levels - 1);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    if (gl_status() < 0) {
        glDeleteTextures(1, &tex);
        return 0;
    }
    return tex;
}

// A full array grows to 64 layers, then to twice its layers; the used layers of every
// level are copied on the GPU through the read framebuffer.
int array_grow(GlyphRenderer* r, const ArrayFormat& f, GLuint* tex, int* layers, int used)
{
    // Layers go 0, 64, 128, 256 and so on.
    int n = *layers ? *layers * 2 : first_layers;
    GLuint grown = array_create(f, n);
    if (!grown) return -8001;
    if (*tex && used > 0) {
        GLint read_fb = 0;
        // The caller's read framebuffer is saved here and bound again after the copy.
        glGetIntegerv(GL_READ_FRAMEBUFFER_BINDING, &read_fb);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, r->read_framebuffer);
        glReadBuffer(GL_COLOR_ATTACHMENT0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, grown);
        for (int level = 0; level < f.levels; ++level) {
            int s = f.size >> level;
            // The framebuffer shows one layer of one level at a time, so growing a full 64-layer
            // bitmap array takes 64 * 8 = 512 copies.
            for (int layer = 0; layer < used; ++layer) {
                glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, *tex, level, layer);
                glCopyTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, 0, 0, s, s);
            }
        }
        // Detached before the old texture is deleted, since an attachment would keep its storage
        // alive.
        glFramebufferTextureLayer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, 0, 0, 0);
        glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
        glBindFramebuffer(GL_READ_FRAMEBUFFER, GLuint(read_fb));
    }
    // The old array goes only once its replacement is filled; a failure above leaves the texture
    // and layer count as they were.
    if (*tex) glDeleteTextures(1, tex);
    *tex = grown;
    *layers = n;
    return 0;
}

// Pages start zeroed, so a name of 0 marks an object that was never made. The GL context must be
// current.
void page_free(GlyphPage* p)
{
    if (p->bitmap_tex) glDeleteTextures(1, &p->bitmap_tex);
    if (p->grid_tex) glDeleteTextures(1, &p->grid_tex);
    if (p->buffer_tex) glDeleteTextures(1, &p->buffer_tex);
    if (p->buffer) glDeleteBuffers(1, &p->buffer);
    mem_heap_free(p);
}

// The node is the first member of the glyph record, so its address is also that of the allocation.
void glyph_node_free(RbNode* node, void*)
{
    mem_heap_free(node);
}

void face_node_free(RbNode* node, void*)
{
    auto* f = reinterpret_cast<GlyphFace*>(node);
    rbtree_destroy(&f->glyphs, glyph_node_free, nullptr, nullptr);
    // The pages form a ring without a null end: walk from the one after the tail up to the tail,
    // then free the tail itself. The next pointer is read before its page is freed.
    if (GlyphPage* tail = f->tail) {
        GlyphPage* p = tail->next;
        while (p != tail) {
            GlyphPage* next = p->next;
            page_free(p);
            p = next;
        }
        page_free(tail);
    }
    mem_heap_free(f->key);
    mem_heap_free(f);
}

// Length decides first, so memcmp sees only keys of equal length. The order is consistent but not
// alphabetical.
int face_compare(void*, const RbNode* key, const RbNode* node)
{
    const auto* a = reinterpret_cast<const GlyphFace*>(key);
    const auto* b = reinterpret_cast<const GlyphFace*>(node);
    if (a->key_length != b->key_length) return a->key_length < b->key_length ? -1 : 1;
    return std::memcmp(a->key, b->key, size_t(a->key_length));
}

// Compares instead of subtracting, because the difference of two 32-bit unsigned indices may not
// fit an int.
int glyph_compare(void*, const RbNode* key, const RbNode* node)
{
    uint32_t a = reinterpret_cast<const GlyphRecord*>(key)->glyph;
    uint32_t b = reinterpret_cast<const GlyphRecord*>(node)->glyph;
    return a < b ? -1 : a > b;
}

// The key of a font face: its file, its index in the file and its synthetic style,
// so that faces of one collection or a faked oblique never share glyphs.
int face_key_make(FontFace* font, char** key, int* length)
{
    FontFaceId id = font_face_id(font);
    // The terminating zero is part of the key and parts the path from the numbers behind it: a
    // path of 10 characters gives 11 + 8 = 19 bytes. The caller owns the key.
    size_t path = std::strlen(id.path) + 1;
    size_t n = path + 2 * sizeof(int32_t);
    char* k = static_cast<char*>(mem_heap_malloc(n));
    if (!k) return -8001;
    int32_t tail[2] = {id.index, id.synth};
    std::memcpy(k, id.path, path);
    std::memcpy(k + path, tail, sizeof tail);
    *key = k;
    *length = int(n);
    return 0;
}

// Box-filtered mip chain of the 128 x 128 coverage, levels one after another.
void mips_make(uint8_t* levels)
{
    uint8_t* src = levels;
    for (int s = glyph_bitmap_size; s > 1; s /= 2) {
        // Each level starts right behind the one before it. From 128 down to 1 they take 16384 +
        // 4096 + ... + 1 = 21845 bytes, which the caller's buffer must hold.
        uint8_t* dst = src + s * s;
        int h = s / 2;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < h; ++x) {
                const uint8_t* a = src + 2 * y * s + 2 * x;
                // Adding 2 rounds to nearest: four texels of 255 stay 255, and 1, 1, 0, 0 becomes
                // 1.
                dst[y * h + x] = uint8_t((a[0] + a[1] + a[s] + a[s + 1] + 2) / 4);
            }
        src = dst;
    }
}

void bitmap_upload(GlyphPage* page, int layer, const uint8_t* levels)
{
    // Both unpack settings are saved and put back at the end, so other uploads keep theirs.
    GLint align = 4, unpack = 0;
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    // Rows are packed without padding. With an alignment of 4, the levels 2 and 1 texels wide
    // would be read at wrong offsets.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // With an unpack buffer bound, GL would take the pointer as an offset into that buffer.
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, page->bitmap_tex);
    const uint8_t* p = levels;
    for (int level = 0; level < glyph_bitmap_levels; ++level) {
        int s = glyph_bitmap_size >> level;
        glTexSubImage3D(GL_TEXTURE_2D_ARRAY, level, 0, 0, layer, s, s, 1, GL_RED, GL_UNSIGNED_BYTE, p);
        p += s * s;
    }
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpack));
    glPixelStorei(GL_UNPACK_ALIGNMENT, align);
}

// Room for `needed` texels in the page's outline buffer; the used part moves on the GPU.
int buffer_reserve(GlyphPage* page, int64_t needed)
{
    if (needed <= page->capacity && page->buffer) return 0;
    // At least doubles the capacity, so repeated appends copy little. An empty page that needs
    // 5000 texels goes 1024, 2048, 4096, 8192.
    int64_t cap = std::max<int64_t>(1024, 2 * page->capacity);
    while (cap < needed) cap *= 2;
    GLuint grown = 0;
    glGenBuffers(1, &grown);
    if (!grown) return -8001;
    glBindBuffer(GL_COPY_WRITE_BUFFER, grown);
    // A texel is four 16-bit channels, hence 8 bytes.
    glBufferData(GL_COPY_WRITE_BUFFER, GLsizeiptr(cap * 8), nullptr, GL_STATIC_DRAW);
    // On failure the page still has its old buffer and capacity.
    if (gl_status() < 0) {
        glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
        glDeleteBuffers(1, &grown);
        return -8001;
    }
    if (page->buffer && page->outline_used > 0) {
        glBindBuffer(GL_COPY_READ_BUFFER, page->buffer);
        glCopyBufferSubData(GL_COPY_READ_BUFFER, GL_COPY_WRITE_BUFFER, 0, 0, GLsizeiptr(page->outline_used * 8));
        glBindBuffer(GL_COPY_READ_BUFFER, 0);
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    if (page->buffer) glDeleteBuffers(1, &page->buffer);
    page->buffer = grown;
    page->capacity = cap;
    // The texture name lasts as long as the page, but it must be attached anew to each replacement
    // buffer.
    if (!page->buffer_tex) glGenTextures(1, &page->buffer_tex);
    glBindTexture(GL_TEXTURE_BUFFER, page->buffer_tex);
    glTexBuffer(GL_TEXTURE_BUFFER, GL_RGBA16, grown);
    glBindTexture(GL_TEXTURE_BUFFER, 0);
    return 0;
}

// Puts the face in front and drops the oldest entry. A record can stand here twice when it was
// found again through another font pointer.
void face_remember(GlyphRenderer* r, GlyphFace* f)
{
    int n = int(sizeof r->recent_faces / sizeof r->recent_faces[0]);
    for (int i = n - 1; i > 0; --i) r->recent_faces[i] = r->recent_faces[i - 1];
    r->recent_faces[0] = f;
}

// Asked before the outline's size is known, so it demands room for the longest one. Cell lists
// come on top of that, which is why storing an outline checks the limit again.
bool page_has_room(const GlyphRenderer* r, const GlyphPage* p)
{
    return p->glyph_count < r->page_glyph_limit && p->outline_used <= r->page_outline_limit - outline_reserve;
}

} // namespace

GlyphRenderer* ogl2_glyph_renderer_get()
{
    return &g_renderer;
}

int ogl2_glyph_atlas_create(GlyphRenderer* r)
{
    // A second call while ready changes nothing.
    if (r->ready) return 0;
    *r = GlyphRenderer{};
    // Level 0 and its mip chain, one after another.
    r->raster = static_cast<uint8_t*>(mem_heap_calloc(2 * glyph_bitmap_size * glyph_bitmap_size, 1));
    if (!r->raster) return -8001;
    GLint layers = 0, texels = 0;
    glGetIntegerv(GL_MAX_ARRAY_TEXTURE_LAYERS, &layers);
    glGetIntegerv(GL_MAX_TEXTURE_BUFFER_SIZE, &texels);
    // With 2048 layers and 65536 buffer texels, a page takes min(2048, 4096) = 2048 glyphs and
    // 8192 outline texels.
    r->page_glyph_limit = std::min<int>(layers, texels / 16);
    r->page_outline_limit = std::min<int64_t>(texels / 8, glyph_page_texels_max);
    glGenFramebuffers(1, &r->read_framebuffer);
    // An outline limit below the reserve would leave even an empty page without room.
    if (!r->read_framebuffer || r->page_glyph_limit < 1 || r->page_outline_limit <= outline_reserve) {
        mem_heap_free(r->raster);
        *r = GlyphRenderer{};
        return -8001;
    }
    r->ready = 1;
    return 0;
}

// Clearing the record at the end also drops the recent faces, which would otherwise point to freed
// memory, and resets `ready` so that the atlas can be created again.
void ogl2_glyph_atlas_release(GlyphRenderer* r)
{
    rbtree_destroy(&r->faces, face_node_free, nullptr, nullptr);
    if (r->read_framebuffer) glDeleteFramebuffers(1, &r->read_framebuffer);
    mem_heap_free(r->raster);
    mem_heap_free(r->run_glyphs);
    mem_heap_free(r->run_positions);
    *r = GlyphRenderer{};
}

void ogl2_glyph_atlas_limits_set(GlyphRenderer* r, int glyphs, int64_t texels)
{
    // Limits only go down. An outline limit of 4096 texels or less is ignored, as it would not
    // exceed the reserve.
    if (glyphs > 0 && glyphs < r->page_glyph_limit) r->page_glyph_limit = glyphs;
    if (texels > outline_reserve && texels < r->page_outline_limit) r->page_outline_limit = texels;
}

int ogl2_glyph_face_get(GlyphRenderer* r, FontFace* font, GlyphFace** out)
{
    // A pointer match counts only within the current generation; otherwise the face is looked up
    // by its key.
    unsigned generation = font_faces_generation();
    for (GlyphFace* f : r->recent_faces)
        if (f && f->font == font && f->generation == generation) {
            *out = f;
            return 0;
        }
    // A stand-alone search key: the comparison reads only the key bytes and their length.
    GlyphFace key{};
    if (face_key_make(font, &key.key, &key.key_length) < 0) return -8001;
    RbNode* found = rbtree_find(r->faces, &key.node, face_compare, nullptr, nullptr);
    if (found) {
        // The record found has its own copy of the key. Its font and generation are renewed, so
        // later glyphs are rendered from the font just passed in.
        mem_heap_free(key.key);
        *out = reinterpret_cast<GlyphFace*>(found);
        (*out)->font = font;
        (*out)->generation = generation;
        face_remember(r, *out);
        return 0;
    }
    auto* f = static_cast<GlyphFace*>(mem_heap_calloc(1, sizeof(GlyphFace)));
    if (!f) {
        mem_heap_free(key.key);
        return -8001;
    }
    // The key now belongs to the record and is freed with it.
    f->key = key.key;
    f->key_length = key.key_length;
    f->font = font;
    f->generation = generation;
    rbtree_insert(&r->faces, &f->node, face_compare, nullptr, nullptr);
    *out = f;
    face_remember(r, f);
    return 0;
}

int ogl2_glyph_page_slot(GlyphRenderer* r, GlyphFace* face, GlyphPage** page_out, int* layer)
{
    // The page after the tail is the one being filled.
    GlyphPage* page = face->tail ? face->tail->next : nullptr;
    if (!page || !page_has_room(r, page)) {
        page = static_cast<GlyphPage*>(mem_heap_calloc(1, sizeof(GlyphPage)));
        if (!page) return -8001;
        // The new page goes in behind the tail and so becomes current, while the tail stays the
        // first page opened. With A as tail, opening B and then C gives A, C, B and back to A.
        if (face->tail) {
            page->next = face->tail->next;
            face->tail->next = page;
        } else {
            page->next = page;
            face->tail = page;
        }
    }
    // Both arrays grow before the layer is counted, each by its own layer count. If one fails, the
    // page stays in the ring and the next call tries again.
    if (page->glyph_count >= page->bitmap_layers &&
        array_grow(r, bitmap_format, &page->bitmap_tex, &page->bitmap_layers, page->glyph_count) < 0)
        return -8001;
    if (page->glyph_count >= page->grid_layers &&
        array_grow(r, grid_format, &page->grid_tex, &page->grid_layers, page->glyph_count) < 0)
        return -8001;
    *page_out = page;
    *layer = page->glyph_count++;
    return 0;
}

namespace {

// Zero words throughout: the glyph program draws such a glyph from its bitmap at any size.
void grid_clear(GlyphPage* page, int layer)
{
    // New layers hold undefined data, so a glyph without an outline needs its zeros written.
    static const uint32_t zeros[glyph_grid_size * glyph_grid_size] = {};
    glBindTexture(GL_TEXTURE_2D_ARRAY, page->grid_tex);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, layer, glyph_grid_size, glyph_grid_size, 1, GL_RED_INTEGER,
                    GL_UNSIGNED_INT, zeros);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
}

}  // namespace

int ogl2_glyph_outline_store(GlyphRenderer* r, GlyphRecord* glyph, const uint16_t* texels, int n)
{
    GlyphPage* page = glyph->page;
    if (n <= 0 || n > glyph_outline_max) return 1;
    GlyphGrid grid;
    grid.lists = nullptr;
    grid.list_count = grid.list_capacity = 0;
    // The grid gets the page's current fill as base offset, so its words address the texels
    // exactly where they are written below. Nothing may be appended to the page in between.
    int rc = ogl2_glyph_grid_build(&grid, texels, n, uint32_t(page->outline_used));
    if (rc < 0) return rc;
    // Lists follow the outline directly: with 1000 texels used, 40 of outline and 12 of lists,
    // they occupy 1000 to 1039 and 1040 to 1051, and the next glyph starts at 1052.
    int64_t total = int64_t(n) + grid.list_count;
    // Cell words address 22 bits of texels, lists included: what does not fit there
    // keeps only its bitmap.
    if (page->outline_used + total > r->page_outline_limit) {
        ogl2_glyph_grid_free(&grid);
        return 1;
    }
    rc = buffer_reserve(page, page->outline_used + total);
    if (rc < 0) {
        ogl2_glyph_grid_free(&grid);
        return rc;
    }
    glBindBuffer(GL_COPY_WRITE_BUFFER, page->buffer);
    glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr(page->outline_used * 8), GLsizeiptr(n) * 8, texels);
    if (grid.list_count)
        glBufferSubData(GL_COPY_WRITE_BUFFER, GLintptr((page->outline_used + n) * 8),
                        GLsizeiptr(grid.list_count) * 8, grid.lists);
    glBindBuffer(GL_COPY_WRITE_BUFFER, 0);
    glBindTexture(GL_TEXTURE_2D_ARRAY, page->grid_tex);
    glTexSubImage3D(GL_TEXTURE_2D_ARRAY, 0, 0, 0, glyph->layer, glyph_grid_size, glyph_grid_size, 1,
                    GL_RED_INTEGER, GL_UNSIGNED_INT, grid.words);
    glBindTexture(GL_TEXTURE_2D_ARRAY, 0);
    // The fill advances only after everything is uploaded; an earlier return leaves that space to
    // the next glyph.
    glyph->outline_first = page->outline_used;
    glyph->outline_count = int(total);
    page->outline_used += total;
    ogl2_glyph_grid_free(&grid);
    return 0;
}

int ogl2_glyph_rasterize(GlyphRenderer* r, GlyphFace* face, GlyphRecord* g)
{
    FontGlyphBox box;
    int rc = font_glyph_box(face->font, g->glyph, &box);
    if (rc < 0) return -8008;
    double upem = font_face_tables(face->font)->units_per_em;
    // The longer side sets the scale for both axes, so the glyph keeps its proportions in the
    // square layer.
    double side = std::max(box.width, box.height);
    g->layer = -1;
    if (rc == 1 || !(side > 0)) return 0;  // nothing to draw: no slot, no division by an empty box
    // Dividing by the units per em makes the box independent of the font's design grid.
    g->left = float(box.left / upem);
    g->bottom = float(box.bottom / upem);
    g->width = float(box.width / upem);
    g->height = float(box.height / upem);

    rc = ogl2_glyph_page_slot(r, face, &g->page, &g->layer);
    if (rc < 0) {
        g->layer = -1;
        return rc;
    }
    // A box of 512 by 1024 units gets the scale 0.125 and covers 64 by 128 pixels. The offsets
    // move its lower left corner to the origin.
    double scale = glyph_bitmap_size / side;
    rc = font_glyph_render(face->font, g->glyph, scale, -box.left * scale, -box.bottom * scale, r->raster,
                           glyph_bitmap_size);
    if (rc < 0) return -8008;
    mips_make(r->raster);
    bitmap_upload(g->page, g->layer, r->raster);

    GlyphOutline outline;
    // Takes the same corner and side as the bitmap, so both forms of the glyph share one
    // coordinate square.
    rc = ogl2_glyph_outline_capture(&outline, face->font, g->glyph, box.left, box.bottom, side);
    // Running out of memory fails the glyph; any other capture error leaves it with its bitmap
    // only.
    if (rc == -8001) return rc;
    if (rc >= 0) {
        rc = ogl2_glyph_outline_store(r, g, outline.texels, outline.count);
        ogl2_glyph_outline_free(&outline);
        if (rc < 0) return rc;
    }
    // The count is still 0 when the capture failed or the outline was not stored.
    if (g->outline_count == 0) grid_clear(g->page, g->layer);
    ++r->rasterized;
    return gl_status();
}

int ogl2_glyph_run_scratch(GlyphRenderer* r, int n)
{
    if (n <= r->run_capacity) return 0;
    // Doubles from at least 64: a run of 200 glyphs on an empty record gives 256.
    int cap = std::max(64, r->run_capacity * 2);
    while (cap < n) cap *= 2;
    void* g = mem_heap_realloc(r->run_glyphs, size_t(cap) * sizeof(GlyphRecord*));
    if (!g) return -8001;
    r->run_glyphs = static_cast<GlyphRecord**>(g);
    // Two floats per glyph. If this fails, the first array is already larger, but the capacity
    // keeps its old value, which both arrays still satisfy.
    void* p = mem_heap_realloc(r->run_positions, size_t(cap) * 2 * sizeof(float));
    if (!p) return -8001;
    r->run_positions = static_cast<float*>(p);
    r->run_capacity = cap;
    return 0;
}

int ogl2_glyph_get(GlyphRenderer* r, GlyphFace* face, uint32_t glyph, const char16_t* cluster,
                   int cluster_length, GlyphRecord** out)
{
    // A reference, so the assignments below refill the slot. Glyphs 44, 300 and 556 all share slot
    // 44, hence the check of the index.
    GlyphRecord*& recent = face->recent[glyph % glyph_recent_size];
    if (recent && recent->glyph == glyph) {
        ++r->hits;
        *out = recent;
        return 0;
    }
    GlyphRecord key{};
    key.glyph = glyph;
    if (RbNode* found = rbtree_find(face->glyphs, &key.node, glyph_compare, nullptr, nullptr)) {
        ++r->hits;
        *out = recent = reinterpret_cast<GlyphRecord*>(found);
        return 0;
    }
    auto* g = static_cast<GlyphRecord*>(mem_heap_calloc(1, sizeof(GlyphRecord)));
    if (!g) return -8001;
    g->glyph = glyph;
    // Only the cluster of the first request is noted; later hits leave it alone.
    for (int i = 0; i < 3 && i < cluster_length; ++i) g->chars[i] = cluster[i];
    int rc = ogl2_glyph_rasterize(r, face, g);
    // The record is in neither the tree nor the recent slot yet, so it can be freed, and the next
    // request tries again.
    if (rc < 0) {
        mem_heap_free(g);
        return rc;
    }
    rbtree_insert(&face->glyphs, &g->node, glyph_compare, nullptr, nullptr);
    *out = recent = g;
    return 0;
}
