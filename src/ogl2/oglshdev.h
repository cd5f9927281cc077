// Shader development folder: while it is set, a stage source found there as
// <name>.vert, .frag or .geom replaces its built-in resource, with its include
// directives expanded as the resources were when they were built. Includes resolve
// relative to the including file and must stay inside the folder; nesting is bounded.
#pragma once
#include <cstddef>

// The folder (UTF-8 path; null or empty turns the folder off). Set from the settings.
void ogl2_shader_dev_folder_set(const char* folder);
// 1 when a folder is set.
int ogl2_shader_dev_folder_active();

// The expanded text of the stage source (GL stage enum picks the extension): 0 with
// *text from mem_heap (the caller frees it) and its length; -8010 without a folder,
// else as ogl2_shader_include_expand.
int ogl2_shader_dev_file_load(const char* name, unsigned stage, size_t* length, char** text);

// A growable 8-bit text.
struct ShaderText {
    char* data;  // mem_heap; not NUL-terminated
    size_t length, capacity;
};
// Appends path's lines to out (CR LF after each), include directives replaced by the
// included file behind "// #include" and "#line" markers; a file already opened is not
// opened again. Names resolve against the including file's folder and may not leave it
// (absolute, with a drive or a ".." component). 0; -8006 a file that cannot be opened;
// -8003 a name that would leave the folder; -8001 more than 32 nested files or no
// memory; -1 a read error. On failure out keeps what it had.
int ogl2_shader_include_expand(const char* path, ShaderText* out);
