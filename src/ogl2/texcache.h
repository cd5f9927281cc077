// The renderer's cache of picture textures, keyed by file path.
#pragma once

// Texture kinds: 1 repeated picture, 3 panorama (clamped vertically, repeated around).
// The GL texture name of the cached picture at path, 0 when it is not cached; aspect
// (width / height) is written only for a hit.
unsigned ogl2_texture_cache_lookup(const char16_t* path, int kind, double* aspect);
