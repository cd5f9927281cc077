// Shader texts: where they come from, the define that goes into each, and the cache
// name derived from the stored digests (no source text is hashed at run time).
#include "ogl2/oglshader.h"

#include "core/hash.h"
#include "core/resource.h"

#include <cstdio>
#include <cstring>
#include <strings.h>

namespace {

int fp64 = 0;
int clip_outputs = 1;
int rotation = 1;
bool prefix_valid = false;
char prefix[1024];
int prefix_length = 0;
uint32_t prefix_hash = 0;

int resource_by_name(const char16_t* type, const char* name, const unsigned char** data, size_t* size)
{
    char16_t wide[128];
    size_t n = std::strlen(name);
    if (n >= 128) return -8010;
    for (size_t i = 0; i <= n; ++i) wide[i] = (unsigned char)name[i];
    return resource_find(type, wide, 0, data, size);
}

int source_resource(const char* name, const unsigned char** data, size_t* size)
{
    return resource_by_name(u"GLSTXT", name, data, size);
}

int digest_resource(const char* name, const unsigned char** data, size_t* size)
{
    return resource_by_name(u"GLSHSH", name, data, size);
}

const ShaderSourceOps resource_ops = {source_resource, digest_resource};
const ShaderSourceOps* sources = &resource_ops;

int hex_value(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

void xor_digits(int* slots, const char* digits, size_t count)
{
    for (size_t i = 0; i < count && i < 32; ++i) slots[i] = (slots[i] ^ hex_value(digits[i])) & 15;
}

// One line end: CR, LF, CR LF or LF CR, counted once.
const char* skip_line_end(const char* p, const char* end, int* line)
{
    if (p < end && (*p == '\r' || *p == '\n')) {
        char first = *p++;
        if (p < end && (*p == '\r' || *p == '\n') && *p != first) ++p;
        ++*line;
    }
    return p;
}

const char* skip_blank_and_comments(const char* p, const char* end, int* line)
{
    for (;;) {
        const char* start = p;
        while (p < end && (*p == ' ' || *p == '\t')) ++p;
        if (p < end && (*p == '\r' || *p == '\n')) {
            p = skip_line_end(p, end, line);
        } else if (end - p >= 2 && p[0] == '/' && p[1] == '/') {
            while (p < end && *p != '\r' && *p != '\n') ++p;
        } else if (end - p >= 2 && p[0] == '/' && p[1] == '*') {
            p += 2;
            while (p < end && !(end - p >= 2 && p[0] == '*' && p[1] == '/')) {
                if (*p == '\r' || *p == '\n')
                    p = skip_line_end(p, end, line);
                else
                    ++p;
            }
            p = end - p >= 2 ? p + 2 : end;
        }
        if (p == start) return p;
    }
}

}  // namespace

const ShaderSourceOps* ogl2_shader_source_ops_set(const ShaderSourceOps* ops)
{
    const ShaderSourceOps* old = sources;
    sources = ops ? ops : &resource_ops;
    return old;
}

const ShaderSourceOps* ogl2_shader_sources() { return sources; }

int ogl2_shader_fp64_get() { return fp64; }

void ogl2_shader_fp64_set(int on)
{
    on = on ? 1 : 0;
    if (on == fp64) return;
    fp64 = on;
    prefix_valid = false;
    ogl2_programs_delete_all();
}

int ogl2_shader_fp64_wanted(int has_extension, const char* vendor)
{
    return has_extension && !(vendor && strcasecmp(vendor, "Microsoft Corporation") == 0) ? 1 : 0;
}

void ogl2_shader_clip_outputs_set(int on)
{
    on = on ? 1 : 0;
    if (on == clip_outputs) return;
    clip_outputs = on;
    prefix_valid = false;
}

void ogl2_shader_rotation_set(int on)
{
    on = on ? 1 : 0;
    if (on == rotation) return;
    rotation = on;
    prefix_valid = false;
}

void ogl2_shader_define_build()
{
    prefix_length = std::snprintf(prefix, sizeof prefix, "#define OGL2_USE_FP64 %d\r\n%s%s", fp64,
                                  clip_outputs ? "" : "#define OGL2_NO_CLIP_OUT 1\r\n",
                                  rotation ? "" : "#define OGL2_NO_ROTATION 1\r\n");
    prefix_hash = hash_superfast(prefix, (uint64_t)prefix_length, 0);
    prefix_valid = true;
}

const char* ogl2_shader_define_prefix(int* length)
{
    if (!prefix_valid) ogl2_shader_define_build();
    if (length) *length = prefix_length;
    return prefix;
}

uint32_t ogl2_shader_define_hash()
{
    if (!prefix_valid) ogl2_shader_define_build();
    return prefix_hash;
}

const char* ogl2_shader_header_skip(const char* word, const char* pos, const char* end, int* line)
{
    const char* p = pos;
    if (p >= end || *p != '#') return pos;
    ++p;
    while (p < end && (*p == ' ' || *p == '\t')) ++p;
    size_t n = std::strlen(word);
    if ((size_t)(end - p) < n || std::memcmp(p, word, n) != 0) return pos;
    while (p < end && *p != '\r' && *p != '\n') ++p;
    return skip_line_end(p, end, line);
}

size_t ogl2_shader_header_split(const char* text, size_t length, int* line)
{
    const char* end = text + length;
    int counted = *line;
    const char* p = skip_blank_and_comments(text, end, &counted);
    const char* split = ogl2_shader_header_skip("version", p, end, &counted);
    if (split == p) return 0;
    *line = counted;
    for (;;) {
        p = skip_blank_and_comments(split, end, &counted);
        const char* next = ogl2_shader_header_skip("extension", p, end, &counted);
        if (next == p) break;
        split = next;
        *line = counted;
    }
    return (size_t)(split - text);
}

int ogl2_shader_cache_name(char16_t* out, int capacity, const char* vertex, const char* geometry,
                           const char* fragment)
{
    int slots[32];
    for (int& s : slots) s = -1;
    const char* stages[3] = {vertex, geometry, fragment};
    for (const char* name : stages) {
        if (!name) continue;
        const unsigned char* data;
        size_t size;
        int rc = sources->digest(name, &data, &size);
        if (rc < 0) return rc;
        while (size > 0 && hex_value((char)data[size - 1]) < 0) --size;
        xor_digits(slots, reinterpret_cast<const char*>(data), size);
    }
    char hash[8];
    uint32_t h = ogl2_shader_define_hash();
    for (int i = 0; i < 8; ++i) hash[i] = "0123456789abcdef"[(h >> (4 * i)) & 15];
    xor_digits(slots, hash, 8);
    if (capacity <= 0) return 0;
    int n = capacity - 1 < 32 ? capacity - 1 : 32;
    for (int i = 0; i < n; ++i) out[i] = slots[i] < 0 ? u'?' : (char16_t)"0123456789abcdef"[slots[i]];
    out[n] = 0;
    return 0;
}
