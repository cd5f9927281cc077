// The GL state cache's record of which window's drawable holds the shared context.
#pragma once

#include <initializer_list>

class Ogl2RenderingContext;

Ogl2RenderingContext* ogl2_current_context_get();
void ogl2_current_context_set(Ogl2RenderingContext* window);
float ogl2_current_dpi_get();
void ogl2_current_dpi_set(int dpi);

// GL_MULTISAMPLE as this cache switched it: never read back from OpenGL.
int ogl2_multisample_is_on();
void ogl2_multisample_enable();
void ogl2_multisample_disable();
// Lines drawn after this win against faces at equal depth (the passes restore 0..1).
void ogl2_depth_range_lines();
void ogl2_polygon_offset_set(double width);
// GL_POINT_SPRITE_COORD_ORIGIN for the fixed-function point sprites: GL_LOWER_LEFT, or
// GL_UPPER_LEFT for a vendor whose name begins with "NVIDIA" (any case), chosen when the
// context is read. The point programs take GL_LOWER_LEFT whatever the vendor.
unsigned ogl2_point_sprite_origin();
void ogl2_point_sprite_origin_choose(const char* vendor);

// Turns the given capabilities (GL_BLEND, GL_DEPTH_TEST, ...) off for a draw that must not
// inherit them from its caller, and those that were on back on when it goes out of scope
// (up to eight that are on; any further ones are left as they are).
class GlCapsOff {
public:
    explicit GlCapsOff(std::initializer_list<unsigned> caps);
    ~GlCapsOff();
    GlCapsOff(const GlCapsOff&) = delete;
    GlCapsOff& operator=(const GlCapsOff&) = delete;

private:
    unsigned on_[8];
    int count_ = 0;
};
