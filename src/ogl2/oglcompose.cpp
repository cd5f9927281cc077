// The composed picture of a 3-D window, kept between paints.
#include <GL/glew.h>

#include "ogl2/oglcompose.h"

#include <cstring>

#include "appearance/pen.h"
#include "ogl2/oglbackground.h"

namespace {

// The colour encoding of the bound draw framebuffer's draw buffer. The picture takes the
// same encoding so that composing into it and presenting it write the bytes that
// composing straight into the framebuffer would.
int bound_encoding(GLint bound)
{
    GLint buffer = GL_NONE;
    glGetIntegerv(GL_DRAW_BUFFER, &buffer);
    if (buffer == GL_NONE) return GL_LINEAR;
    // The attachment query takes the default framebuffer's colour buffers only by side, so
    // GL_BACK, though a valid draw buffer, has to be named GL_BACK_LEFT there.
    if (bound == 0 && buffer == GL_BACK) buffer = GL_BACK_LEFT;
    if (bound == 0 && buffer == GL_FRONT) buffer = GL_FRONT_LEFT;
    GLint encoding = GL_LINEAR;
    glGetFramebufferAttachmentParameteriv(GL_DRAW_FRAMEBUFFER, GLenum(buffer),
                                          GL_FRAMEBUFFER_ATTACHMENT_COLOR_ENCODING, &encoding);
    return encoding == GL_SRGB ? GL_SRGB : GL_LINEAR;
}

// Texture and framebuffer object for the size and encoding; false when they cannot be had.
bool storage_fit(ComposedScene* s, int width, int height, int encoding, GLint bound)
{
    RenderTarget& t = s->picture;
    // A failure is remembered as well: the same size and encoding return 0 again without another
    // try until one of them changes.
    if (t.texture && t.used_width == width && t.used_height == height && s->encoding == encoding) return s->complete;
    if (!t.texture) glGenTextures(1, &t.texture);
    if (!s->fbo) glGenFramebuffers(1, &s->fbo);
    t = RenderTarget{1, width, height, width, height, t.texture};
    s->encoding = encoding;
    // New storage has undefined contents, so the picture cannot count as current even under an
    // equal key.
    s->valid = 0;
    glBindTexture(GL_TEXTURE_2D, t.texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, encoding == GL_SRGB ? GL_SRGB8_ALPHA8 : GL_RGBA8, width, height, 0, GL_RGBA,
                 GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s->fbo);
    glFramebufferTexture2D(GL_DRAW_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
    s->complete = glCheckFramebufferStatus(GL_DRAW_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE ? 1 : 0;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(bound));
    return s->complete;
}

void screen_colour(ProjectModel* model, int special, double* rgb)
{
    // A failed lookup gives -1 in all three components, a fixed value, so two keys filled that way
    // still compare equal.
    if (pen_color_get(model, pen_special_id(special), PEN_KIND_SCREEN, &rgb[0], &rgb[1], &rgb[2]) < 0)
        rgb[0] = rgb[1] = rgb[2] = -1;
}

}  // namespace

void ogl2_compose_key_fill(ProjectModel* model, ComposeKey* key, int width, int height, int layout,
                          const DisplayRecord& d)
{
    // Also zeroes any display field not copied below. A setting that changes the picture must be
    // copied here, or its change alone starts no new composition.
    std::memset(key, 0, sizeof *key);
    key->width = width, key->height = height, key->layout = layout;
    DisplayRecord& k = key->display;
    k.render_flags = d.render_flags, k.render_mode = d.render_mode, k.sample_count = d.sample_count;
    k.pen_scale = d.pen_scale, k.dpi = d.dpi, k.pixel_geometry = d.pixel_geometry;
    k.plot_options = d.plot_options, k.section_number = d.section_number, k.dots_factor = d.dots_factor;
    k.sun_setting = d.sun_setting, k.pass_flags = d.pass_flags;
    screen_colour(model, PEN_BACKGROUND_BOTTOM, key->background);
    screen_colour(model, PEN_BACKGROUND_TOP, key->background + 3);
}

// Overwrites the object names without deleting them, so a scene that holds GL objects goes through
// ogl2_compose_free instead.
void ogl2_compose_create(ComposedScene* s) { std::memset(s, 0, sizeof *s); }

void ogl2_compose_free(ComposedScene* s)
{
    if (s->picture.texture) glDeleteTextures(1, &s->picture.texture);
    if (s->fbo) glDeleteFramebuffers(1, &s->fbo);
    ogl2_compose_create(s);
}

void ogl2_compose_invalidate(ComposedScene* s) { s->valid = 0; }

int ogl2_compose_begin(ComposedScene* s, const ComposeKey& key, int force)
{
    if (key.width < 1 || key.height < 1) return -1;
    GLint bound = 0;
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &bound);
    // Comes before the test of valid because it may clear it: the encoding is not in the key, so a
    // change from GL_LINEAR to GL_SRGB is noticed only here.
    if (!storage_fit(s, key.width, key.height, bound_encoding(bound), bound)) return -1;
    if (s->valid && !force && std::memcmp(&s->key, &key, sizeof key) == 0) return 0;
    std::memcpy(&s->key, &key, sizeof key);  // pads too: keys compare bytewise
    // Stays 0 until ogl2_compose_end, so a composition broken off midway is made again.
    s->valid = 0;
    s->restore = bound;
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, s->fbo);
    glViewport(0, 0, key.width, key.height);
    // An enabled scissor box would limit the clear too. ogl2_compose_end restores only the
    // framebuffer binding, so the viewport, scissor test and clear colour set here remain until
    // the caller sets its own.
    glDisable(GL_SCISSOR_TEST);
    glClearColor(0, 0, 0, 0);
    glClear(GL_COLOR_BUFFER_BIT);
    return 1;
}

void ogl2_compose_end(ComposedScene* s)
{
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, GLuint(s->restore));
    s->valid = 1;
}

void ogl2_compose_present(const ComposedScene* s)
{
    // Needs a current picture, after a 0 from ogl2_compose_begin or after ogl2_compose_end. The
    // size is the stored picture's own, not the window's.
    const RenderTarget& t = s->picture;
    ogl2_target_blit(&t, 0, 0, t.used_width, t.used_height, 0, 1.0, 0);
}
