// The binary program cache: one file per program below the user's cache folder, named
// by ogl2_shader_cache_name, holding a 20-byte header and the driver's program binary.
#include <GL/glew.h>

#include "ogl2/oglshader.h"

#include "core/enc.h"
#include "core/env.h"
#include "core/file.h"
#include "core/memheap.h"
#include "ogl2/oglcontext.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

constexpr uint32_t kMagic = 0x4c474d4f;  // "OMGL" as little-endian bytes
constexpr uint32_t kVersion = 674899;
constexpr size_t kHeaderWords = 5;
// A linked program's binary takes a few megabytes at most: a longer length is a damaged
// file, whatever size the file was padded to.
constexpr uint32_t kMaxBinaryBytes = 64u << 20;

bool binary_disabled = false;
bool folder_done = false;
std::string folder;

// GL_VENDOR as one path component: anything but letters, digits, '.', '-' and '_' becomes
// '_' (vendors such as "Mesa/X.org" would otherwise open a subfolder or leave the tree).
std::string vendor_component()
{
    const char* vendor = str_wide_to_utf8_ring(ogl2_glvendor_string(), -1);
    std::string out;
    for (const char* p = vendor ? vendor : ""; *p; ++p) {
        char c = *p;
        bool keep = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '.' ||
                    c == '-' || c == '_';
        out += keep ? c : '_';
    }
    if (out.empty() || out == "." || out == "..") out = "unknown";
    return out;
}

int binary_supported()
{
    if (binary_disabled) return 0;
    if (!ogl2_gl_has_extension("GL_ARB_get_program_binary", 4, 1)) return 0;
    GLint formats = 0;
    glGetIntegerv(GL_NUM_PROGRAM_BINARY_FORMATS, &formats);
    return formats > 0;
}

// Full path of a program's cache file; empty when there is none.
std::string cache_path(const char* vertex, const char* geometry, const char* fragment)
{
    const char* dir = ogl2_shader_cache_folder();
    char16_t name[64];
    if (!*dir || ogl2_shader_cache_name(name, 64, vertex, geometry, fragment) < 0) return {};
    std::string path = dir;
    path += '/';
    for (const char16_t* p = name; *p; ++p) path += (char)*p;
    return path;
}

struct FileCloser {
    FILE* f;
    ~FileCloser()
    {
        if (f) std::fclose(f);
    }
};

}  // namespace

void ogl2_shader_binary_disable(int disable) { binary_disabled = disable != 0; }

const char* ogl2_shader_cache_folder()
{
    if (folder_done) return folder.c_str();
    folder_done = true;
    std::string base;
    if (const std::string xdg = env_read_or("XDG_CACHE_HOME", ""); xdg[0] == '/') {
        base = xdg;
    } else if (const std::string home = env_read_or("HOME", ""); home[0] == '/') {
        base = home + "/.cache";
    } else {
        return folder.c_str();
    }
    folder = base + "/ormix-viewer/ogl2_shader_cache/" + vendor_component();
    std::error_code ec;
    std::filesystem::create_directories(folder, ec);  // failures show up as files that cannot be opened
    return folder.c_str();
}

void ogl2_shader_cache_folder_reset()
{
    folder_done = false;
    folder.clear();
}

int ogl2_shader_cache_read(unsigned program, const char* vertex, const char* geometry, const char* fragment)
{
    std::string path = cache_path(vertex, geometry, fragment);
    if (path.empty()) return -8006;
    FileCloser file{file_native_open_read(path.c_str())};
    if (!file.f) return -8006;
    if (!binary_supported()) return -8010;
    uint32_t header[kHeaderWords];
    if (std::fread(header, sizeof(uint32_t), kHeaderWords, file.f) != kHeaderWords) return -1;
    if (header[0] != kMagic || header[1] != kVersion || header[2] != 1) return -8004;
    // The length comes from the file: check it against a program's size and what the file
    // holds before allocating.
    if (header[4] == 0 || header[4] > kMaxBinaryBytes) return -8008;
    long here = std::ftell(file.f);
    if (here < 0 || std::fseek(file.f, 0, SEEK_END) != 0) return -1;
    long total = std::ftell(file.f);
    if (total < here || (uint64_t)header[4] > (uint64_t)(total - here)) return -8008;
    if (std::fseek(file.f, here, SEEK_SET) != 0) return -1;
    void* data = mem_heap_malloc(header[4]);
    if (!data) return -8001;
    int rc = -1;
    if (std::fread(data, 1, header[4], file.f) == header[4]) {
        glProgramBinary(program, header[3], data, (GLsizei)header[4]);
        GLint linked = 0;
        glGetProgramiv(program, GL_LINK_STATUS, &linked);
        rc = linked ? 0 : -8004;
    }
    mem_heap_free(data);
    while (glGetError() != GL_NO_ERROR) {
    }
    return rc;
}

void ogl2_shader_cache_write(unsigned program, const char* vertex, const char* geometry, const char* fragment)
{
    std::string path = cache_path(vertex, geometry, fragment);
    if (path.empty()) return;
    FileCloser file{file_native_create(path.c_str())};
    if (!file.f || !binary_supported()) return;
    GLint length = 0;
    glGetProgramiv(program, GL_PROGRAM_BINARY_LENGTH, &length);
    if (length <= 0) return;
    void* data = mem_heap_malloc((size_t)length);
    if (!data) return;
    GLsizei got = 0;
    GLenum format = 0;
    glGetProgramBinary(program, length, &got, &format, data);
    uint32_t header[kHeaderWords] = {kMagic, kVersion, 1, format, (uint32_t)got};
    if (got > 0 && std::fwrite(header, sizeof(uint32_t), kHeaderWords, file.f) == kHeaderWords)
        std::fwrite(data, 1, (size_t)got, file.f);
    mem_heap_free(data);
}
