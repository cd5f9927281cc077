// Picture texture cache and built-in textures.
#include "ogl2/ogltexcache.h"

#include <GL/glew.h>
#include <GL/glx.h>

#include <cmath>
#include <cstring>

#include "appearance/img.h"
#include "appearance/texwatch.h"
#include "core/hash.h"
#include "core/memheap.h"
#include "core/pixels.h"
#include "ogl2/oglbackground.h"
#include "ogl2/oglcontext.h"
#include "ogl2/ogltarget.h"

BuiltinTextures ogl2_builtin_textures;

namespace {

enum : int { PATH_MAX_CHARS = 259 };

struct TextureCacheEntry {
    int32_t kind;
    uint32_t hash;
    char16_t path[PATH_MAX_CHARS + 1];
    uint32_t texture;
    double aspect;
    void* watch_window;  // the window its watch reports to
};

struct Cache {
    int count, capacity;
    TextureCacheEntry** entries;  // ordered by hash, path, kind
};
Cache cache;
void* watch_window;  // where new watches report; null reports nothing

size_t path_length(const char16_t* p)
{
    size_t n = 0;
    while (p[n]) ++n;
    return n;
}

int path_compare(const char16_t* a, const char16_t* b)
{
    for (;; ++a, ++b) {
        if (*a != *b) return *a < *b ? -1 : 1;
        if (!*a) return 0;
    }
}

int key_compare(const TextureCacheEntry* e, uint32_t hash, const char16_t* path, int kind)
{
    if (e->hash != hash) return e->hash < hash ? -1 : 1;
    if (int c = path_compare(e->path, path)) return c;
    return e->kind < kind ? -1 : e->kind > kind ? 1 : 0;
}

uint32_t path_hash(const char16_t* path) { return hash_superfast(path, (path_length(path) + 1) * 2, 0); }

// Position of the key, or where it would go; *found says which.
int find(uint32_t hash, const char16_t* path, int kind, bool* found)
{
    int lo = 0, hi = cache.count;
    while (lo < hi) {
        const int mid = (lo + hi) / 2;
        const int c = key_compare(cache.entries[mid], hash, path, kind);
        if (c == 0) {
            *found = true;
            return mid;
        }
        if (c < 0) lo = mid + 1;
        else hi = mid;
    }
    *found = false;
    return lo;
}

void picture_load(TextureCacheEntry* e, int use_glu)
{
    ImageInfo info{};
    void* pixels = nullptr;
    if (img_load(e->path, 1, 0, e->kind == TEXCACHE_KIND_BACKGROUND ? 1 : 0, &info, &pixels) < 0 || !pixels) return;
    e->aspect = info.height > 0 ? double(info.width) / info.height : 1.0;
    const int limit = e->kind == 2 || e->kind == 3 ? 8192 : 1024;
    // A picture read again goes into the entry's own name: the face chunks built with it
    // keep drawing through it.
    uint32_t name = e->texture;
    if (ogl2_texture_from_bitmap(static_cast<const uint8_t*>(pixels), info, limit, e->kind, name, use_glu) >= 0)
        e->texture = name;
    mem_aligned_free(pixels);
}

void entry_free(TextureCacheEntry* e)
{
    // Outside painting (a project read, the exit) the shared context is made current,
    // or the texture would stay until the end.
    if (e->texture && ogl2_shared_context_ensure_current() == 0)
        glDeleteTextures(1, &e->texture);
    if (e->path[0]) tex_watch_stop(e->path, e->watch_window, TEX_WATCH_MSG_TEXTURE);
    mem_heap_free(e);
}

} // namespace

int ogl2_texture_cache_load(const char16_t* path, int kind, int use_glu)
{
    const size_t n = path ? path_length(path) : 0;
    if (n == 0 || n > PATH_MAX_CHARS) return -8003;
    const uint32_t hash = path_hash(path);
    bool found;
    const int at = find(hash, path, kind, &found);
    if (found) return 1;
    if (cache.count == cache.capacity) {
        const int want = cache.capacity ? 2 * cache.capacity : 16;
        void* grown = mem_heap_realloc(cache.entries, size_t(want) * sizeof(TextureCacheEntry*));
        if (!grown) return -8001;
        cache.entries = static_cast<TextureCacheEntry**>(grown);
        cache.capacity = want;
    }
    auto* e = static_cast<TextureCacheEntry*>(mem_heap_calloc(1, sizeof(TextureCacheEntry)));
    if (!e) return -8001;
    e->kind = kind;
    e->hash = hash;
    std::memcpy(e->path, path, (n + 1) * sizeof(char16_t));
    std::memmove(cache.entries + at + 1, cache.entries + at, size_t(cache.count - at) * sizeof(TextureCacheEntry*));
    cache.entries[at] = e;
    ++cache.count;
    e->watch_window = watch_window;
    tex_watch_start(e->path, e->watch_window, TEX_WATCH_MSG_TEXTURE);
    picture_load(e, use_glu);
    return 0;
}

uint32_t ogl2_texture_cache_lookup(const char16_t* path, int kind, double* aspect)
{
    if (!path || !path[0]) return 0;
    bool found;
    const int at = find(path_hash(path), path, kind, &found);
    if (!found) return 0;
    if (aspect) *aspect = cache.entries[at]->aspect;
    return cache.entries[at]->texture;
}

int ogl2_texture_cache_file_changed(const char16_t* path)
{
    int reloaded = 0;
    for (int i = 0; i < cache.count; ++i) {
        TextureCacheEntry* e = cache.entries[i];
        if (path_compare(e->path, path) != 0) continue;
        // The name stays whatever the file now holds: a picture that cannot be read (the
        // file deleted, or half written) leaves the last one drawn.
        picture_load(e, 0);
        ++reloaded;
    }
    return reloaded;
}

void* ogl2_texture_watch_window_set(void* window)
{
    void* old = watch_window;
    watch_window = window;
    return old;
}

void* ogl2_texture_watch_window_get() { return watch_window; }

int ogl2_texture_watch_drain()
{
    int reloaded = 0;
    TexWatchMessage m;
    while (tex_watch_message_take(&m)) {
        // A message that waited while the window went reloads nothing.
        if (watch_window && m.window == watch_window && ogl2_shared_context_make_current() >= 0) {
            if (m.message == TEX_WATCH_MSG_TEXTURE) reloaded += ogl2_texture_cache_file_changed(m.path);
            else if (m.message == TEX_WATCH_MSG_PANORAMA) reloaded += ogl2_picture_file_changed(m.path);
        }
        mem_heap_free(m.path);
    }
    return reloaded;
}

void ogl2_texture_cache_free()
{
    for (int i = 0; i < cache.count; ++i) entry_free(cache.entries[i]);
    mem_heap_free(cache.entries);
    cache = Cache{};
}

int ogl2_texture_cache_count() { return cache.count; }

// ---- built-in textures ----

void ogl2_builtin_dither_pixels(uint8_t* out)
{
    // Four independent shuffles of 0..255 (one per channel) from a fixed-seed generator.
    uint32_t state = 0x9E3779B9u;
    for (int c = 0; c < 4; ++c) {
        uint8_t perm[256];
        for (int i = 0; i < 256; ++i) perm[i] = uint8_t(i);
        for (int i = 255; i > 0; --i) {
            state = state * 1664525u + 1013904223u;
            const int j = int((state >> 8) % uint32_t(i + 1));
            const uint8_t t = perm[i];
            perm[i] = perm[j], perm[j] = t;
        }
        for (int i = 0; i < 256; ++i) out[4 * i + c] = perm[i];
    }
}

void ogl2_builtin_star_pixels(uint8_t* out)
{
    // Five-pointed star, single point on row 0: a texel is inside when it lies within
    // the star's ten-corner outline (even-odd rule).
    double vx[10], vy[10];
    const double pi = 3.141592653589793;
    for (int k = 0; k < 10; ++k) {
        const double r = k % 2 ? 6.5 : 16.0, a = -pi / 2 + k * pi / 5;
        vx[k] = 16 + r * std::cos(a);
        vy[k] = 16.5 + r * std::sin(a);
    }
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            const double px = x + 0.5, py = y + 0.5;
            bool inside = false;
            for (int i = 0, j = 9; i < 10; j = i++)
                if ((vy[i] > py) != (vy[j] > py) && px < (vx[j] - vx[i]) * (py - vy[i]) / (vy[j] - vy[i]) + vx[i])
                    inside = !inside;
            uint8_t* t = out + 4 * (y * 32 + x);
            t[0] = t[1] = t[2] = 255;
            t[3] = inside ? 255 : 0;
        }
}

void ogl2_builtin_shadow_pixels(uint8_t* out)
{
    auto smooth = [](double t) { return t * t * (3 - 2 * t); };
    for (int y = 0; y < 256; ++y)
        for (int x = 0; x < 256; ++x) {
            const double sx = smooth(x / 255.0), sy = 1 - smooth(y / 255.0);
            out[y * 256 + x] = uint8_t(std::lround(255 * sx * sy));
        }
}

namespace {

void params(GLint wrap, GLint mag, GLint min)
{
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, mag);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, min);
}

} // namespace

void ogl2_builtin_textures_create()
{
    if (ogl2_builtin_textures.dither) return;
    uint32_t names[2];
    glGenTextures(2, names);
    ogl2_builtin_textures = {names[0], 0, names[1]};
    uint8_t* buf = static_cast<uint8_t*>(mem_heap_malloc(65536 + 65536 / 4));
    if (!buf) return;
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    ogl2_builtin_dither_pixels(buf);
    glBindTexture(GL_TEXTURE_2D, names[0]);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 16, 16, 0, GL_BGRA, GL_UNSIGNED_BYTE, buf);
    params(GL_REPEAT, GL_NEAREST, GL_NEAREST);
    // The shadow corner with its levels averaged down; the 1 x 1 level is 64.
    ogl2_builtin_shadow_pixels(buf);
    glBindTexture(GL_TEXTURE_2D, names[1]);
    uint8_t* level = buf;
    uint8_t* next = buf + 65536;
    for (int size = 256, k = 0; size >= 1; size /= 2, ++k) {
        if (size == 1) level[0] = 64;
        glTexImage2D(GL_TEXTURE_2D, k, GL_RGBA8, size, size, 0, GL_ALPHA, GL_UNSIGNED_BYTE, level);
        const int half = size / 2;
        for (int y = 0; y < half; ++y)
            for (int x = 0; x < half; ++x) {
                const int s = level[2 * y * size + 2 * x] + level[2 * y * size + 2 * x + 1] +
                              level[(2 * y + 1) * size + 2 * x] + level[(2 * y + 1) * size + 2 * x + 1];
                next[y * half + x] = uint8_t((s + 2) / 4);
            }
        std::memmove(level, next, size_t(half) * half);
    }
    params(GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    glBindTexture(GL_TEXTURE_2D, 0);
    mem_heap_free(buf);
}

uint32_t ogl2_builtin_star_texture()
{
    if (ogl2_builtin_textures.star) return ogl2_builtin_textures.star;
    uint8_t buf[4096];
    ogl2_builtin_star_pixels(buf);
    GLint bound = 0, unpack = 0, align = 4;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    glGetIntegerv(GL_PIXEL_UNPACK_BUFFER_BINDING, &unpack);
    glGetIntegerv(GL_UNPACK_ALIGNMENT, &align);
    if (unpack) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    GLuint name = 0;
    glGenTextures(1, &name);
    glBindTexture(GL_TEXTURE_2D, name);
    glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, 32, 32, 0, GL_BGRA, GL_UNSIGNED_BYTE, buf);
    glGenerateMipmap(GL_TEXTURE_2D);
    params(GL_CLAMP_TO_EDGE, GL_LINEAR, GL_LINEAR_MIPMAP_LINEAR);
    glPixelStorei(GL_UNPACK_ALIGNMENT, align);
    if (unpack) glBindBuffer(GL_PIXEL_UNPACK_BUFFER, GLuint(unpack));
    glBindTexture(GL_TEXTURE_2D, GLuint(bound));
    ogl2_builtin_textures.star = name;
    return name;
}

void ogl2_builtin_textures_free()
{
    if (glXGetCurrentContext()) {
        // Zero names (the star before its first use) are skipped by the GL.
        const uint32_t names[3] = {ogl2_builtin_textures.dither, ogl2_builtin_textures.star, ogl2_builtin_textures.shadow};
        glDeleteTextures(3, names);
    }
    ogl2_builtin_textures = BuiltinTextures{};
}
