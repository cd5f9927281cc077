// The reflection cube map that glossy faces sample: six PNG pictures built into the
// program, made into one sRGB cube-map texture when a draw first samples it and kept
// for the whole run.
#pragma once
#include <cstddef>
#include <cstdint>

// The cube map; 0 while it is not built.
uint32_t ogl2_reflection_cube_get();
// Deletes it (context current); the next load builds it again.
void ogl2_reflection_cube_free();
// Builds the cube map from the resources once; its GL name, 0 when a face is missing
// or cannot be decoded (the next call tries again).
uint32_t ogl2_png_resources_load();
// The cube map for a draw whose program samples it, built on first use in the current
// context: its cube-map binding and unpack buffer are left as they were. A build that
// failed is not tried again on every draw, only after ogl2_reflection_cube_free.
uint32_t ogl2_reflection_cube_for_draw();
// The build itself from six PNG files in memory (+X, -X, +Y, -Y, +Z, -Z): the texture,
// or 0 when a face is null or cannot be decoded; the half-built texture is deleted
// then. made, when given, receives the name that was created either way.
uint32_t ogl2_cube_map_from_png(const unsigned char* const data[6], const size_t size[6], uint32_t* made);
