// GL programs from the GLSL sources compiled into the program, with a per-user cache of
// linked program binaries. One define, OGL2_USE_FP64, goes into every stage after its
// version and extension lines; a driver that refuses double precision gets the program
// once more with the define off. Compile and link logs gather in the shader log.
#pragma once
#include <cstddef>
#include <cstdint>

// Result codes of a creation.
enum ShaderResult { SHADER_OK = 0, SHADER_FAILED = 1, SHADER_FAILED_FP64 = 2 };

// Binds further attribute and output names; a negative result abandons the program.
typedef int (*ShaderBindFn)(unsigned program);

// GL program name, 0 on failure; index is the program's table number (logs only).
unsigned ogl2_program_create(int index, const char* vertex, const char* geometry, const char* fragment,
                             ShaderBindFn bind);
unsigned ogl2_create_program_ex(int index, const char* vertex, const char* geometry, const char* fragment,
                                ShaderBindFn bind, int* result);
int ogl2_program_link(unsigned program, int index, const char* vertex, const char* geometry,
                      const char* fragment, ShaderBindFn bind, int* result);
unsigned ogl2_shader_compile(int index, unsigned stage, const char* name, int* result);
void ogl2_shader_info_log(int index, unsigned object, unsigned stage, int size, const char* log);
const char16_t* ogl2_shader_log_text();
void ogl2_shader_log_clear();

// Byte offset where the define goes: after a leading version directive and the extension
// directives that follow it (comments and blank lines between them skipped).
size_t ogl2_shader_header_split(const char* text, size_t length, int* line);
// Position after a directive line of that word, or pos when the next directive is another.
const char* ogl2_shader_header_skip(const char* word, const char* pos, const char* end, int* line);

int ogl2_shader_fp64_get();
void ogl2_shader_fp64_set(int on);
// Whether a new context switches double precision on: the driver has
// GL_ARB_gpu_shader_fp64 and is not Microsoft's ("Microsoft Corporation", any case).
int ogl2_shader_fp64_wanted(int has_extension, const char* vendor);
// 0 while building a program that writes no clip distances: the define then also says
// OGL2_NO_CLIP_OUT (and so the cache name differs). Programs built before stay as they are.
void ogl2_shader_clip_outputs_set(int on);
// 0 while building a program for a store without turned slots: OGL2_NO_ROTATION.
void ogl2_shader_rotation_set(int on);
const char* ogl2_shader_define_prefix(int* length);
uint32_t ogl2_shader_define_hash();
void ogl2_shader_define_build();

// 32 lower-case hex digits from the stages' SHA-256 digests and the define's hash.
// 0, or the resource error of a missing digest.
int ogl2_shader_cache_name(char16_t* out, int capacity, const char* vertex, const char* geometry,
                           const char* fragment);
// 0 when the program was loaded from its cache file; -8006 no file, -8010 no binary
// support, -8004 wrong header or a binary the driver refuses, -8008 a length beyond the
// file, -8001 out of memory, -1 short read.
int ogl2_shader_cache_read(unsigned program, const char* vertex, const char* geometry, const char* fragment);
void ogl2_shader_cache_write(unsigned program, const char* vertex, const char* geometry, const char* fragment);
// The cache folder (created on demand, UTF-8); empty when no folder can be named.
const char* ogl2_shader_cache_folder();
// Forgets the folder, so that the next call names it again from the environment (tests
// move XDG_CACHE_HOME from one test to the next).
void ogl2_shader_cache_folder_reset();

// Where stage texts and digests come from; tests replace it. Each returns 0 with data
// and size, or -8010 when there is no such resource.
struct ShaderSourceOps {
    int (*source)(const char* name, const unsigned char** data, size_t* size);
    int (*digest)(const char* name, const unsigned char** data, size_t* size);
};
const ShaderSourceOps* ogl2_shader_source_ops_set(const ShaderSourceOps* ops);  // null: the resources
const ShaderSourceOps* ogl2_shader_sources();
// Tests: act as a driver without program binaries (1) or as the driver is (0).
void ogl2_shader_binary_disable(int disable);

// Deletes every program of the table, resets it and clears the shader log.
void ogl2_programs_delete_all();
