#include <GL/glew.h>

#include "ogl2/oglstate.h"

#include <strings.h>

namespace {

Ogl2RenderingContext* current = nullptr;
float current_dpi = 96;
int multisample = 0;  // bit 0x1: switched on here
unsigned sprite_origin = GL_LOWER_LEFT;

}  // namespace

Ogl2RenderingContext* ogl2_current_context_get() { return current; }
void ogl2_current_context_set(Ogl2RenderingContext* window) { current = window; }
float ogl2_current_dpi_get() { return current_dpi; }
void ogl2_current_dpi_set(int dpi) { current_dpi = float(dpi); }

int ogl2_multisample_is_on() { return multisample & 1; }

void ogl2_multisample_enable()
{
    if (multisample) return;
    glEnable(GL_MULTISAMPLE);
    multisample |= 1;
}

void ogl2_multisample_disable()
{
    if (!(multisample & 1)) return;
    glDisable(GL_MULTISAMPLE);
    multisample &= ~1;
}

unsigned ogl2_point_sprite_origin() { return sprite_origin; }

void ogl2_point_sprite_origin_choose(const char* vendor)
{
    sprite_origin = vendor && strncasecmp(vendor, "nvidia", 6) == 0 ? GL_UPPER_LEFT : GL_LOWER_LEFT;
}

// The largest float below 1 (0xFFFFFF / 2^24).
void ogl2_depth_range_lines() { glDepthRange(0, 0.99999994); }

void ogl2_polygon_offset_set(double width) { glPolygonOffset((GLfloat)(width * 0.8), 2); }

GlCapsOff::GlCapsOff(std::initializer_list<unsigned> caps)
{
    for (unsigned cap : caps) {
        if (!glIsEnabled(cap)) continue;
        if (count_ == int(sizeof on_ / sizeof on_[0])) break;
        on_[count_++] = cap;
        glDisable(cap);
    }
}

GlCapsOff::~GlCapsOff()
{
    for (int i = 0; i < count_; ++i) glEnable(on_[i]);
}
