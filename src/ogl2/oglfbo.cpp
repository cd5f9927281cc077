/*
 * Creates the off-screen buffers of a window, redirects drawing into a view's texture and paints
 * such textures back. Begin saves the current binding and resolves the outer drawing, then points
 * the shared buffers at the new target; restore resolves the inner drawing and puts the outer
 * state back, so the two must pair up in stack order. The binding record mirrors what GL has
 * bound, and resolve reads it to decide whether to average samples, copy from the window or do
 * nothing. Buffers are sized first, and the target textures then take the same size from them.
 */
#include <GL/glew.h>

#include "ogl2/oglfbo.h"

#include "ogl2/oglbuffer.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglprogtab.h"
#include "ogl2/oglstate.h"
#include "ogl2/ogltrace.h"

#include <cstring>

namespace {

// Leaves rb bound to GL_RENDERBUFFER. The sample query in ogl2_framebuffer_create relies on that.
void storage(unsigned rb, int samples, GLenum format, int w, int h)
{
    glBindRenderbuffer(GL_RENDERBUFFER, rb);
    if (samples > 0)
        glRenderbufferStorageMultisample(GL_RENDERBUFFER, samples, format, w, h);
    else
        glRenderbufferStorage(GL_RENDERBUFFER, format, w, h);
}

// One packed renderbuffer serves both attachment points; passing 0 detaches both.
void attach_depth_stencil(unsigned rb)
{
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, rb);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_STENCIL_ATTACHMENT, GL_RENDERBUFFER, rb);
}

// The colour storage and attachment of the bound framebuffer: a renderbuffer, or a
// multisampled texture that the resolve can read.
void color_storage(unsigned name, bool texture, int samples, int w, int h)
{
    if (!texture) {
        storage(name, samples, GL_SRGB8_ALPHA8, w, h);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, name);
        return;
    }
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, name);
    // Fixed sample locations (GL_TRUE) are required here: GL treats a framebuffer that mixes a
    // multisampled texture with a renderbuffer as incomplete without them.
    glTexImage2DMultisample(GL_TEXTURE_2D_MULTISAMPLE, samples, GL_SRGB8_ALPHA8, w, h, GL_TRUE);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, 0);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D_MULTISAMPLE, name, 0);
}

void color_delete(unsigned name, bool texture)
{
    // Textures and renderbuffers have separate name spaces, so the flag must match how the name
    // was generated, or an unrelated object could be deleted.
    if (texture) glDeleteTextures(1, &name);
    else glDeleteRenderbuffers(1, &name);
}

// One framebuffer with colour and packed depth-stencil storage; false and nothing left
// behind when it is incomplete.
bool make_buffers(unsigned* fbo, unsigned* color, unsigned* ds, int samples, int w, int h, bool texture)
{
    glGenFramebuffers(1, fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, *fbo);
    if (texture) glGenTextures(1, color);
    else glGenRenderbuffers(1, color);
    glGenRenderbuffers(1, ds);
    color_storage(*color, texture, samples, w, h);
    storage(*ds, samples, GL_DEPTH_STENCIL, w, h);
    attach_depth_stencil(*ds);
    if (ogl2_fbo_complete_check() == 0) return true;
    // Deleting the framebuffer while it is bound returns the binding to 0, so a failed try leaves
    // no dead name bound.
    glDeleteFramebuffers(1, fbo);
    color_delete(*color, texture);
    glDeleteRenderbuffers(1, ds);
    *fbo = *color = *ds = 0;
    return false;
}

// Gives existing buffers a new size while keeping their names. Colour and depth-stencil are each
// detached, given new storage and attached again, so the framebuffer never holds an attachment
// whose storage is being replaced.
void respecify(unsigned fbo, unsigned color, unsigned ds, int samples, int w, int h, bool texture)
{
    glBindFramebuffer(GL_FRAMEBUFFER, fbo);
    // Attaching renderbuffer 0 clears the colour point whatever is on it, including a multisampled
    // texture or a target's texture.
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
    color_storage(color, texture, samples, w, h);
    attach_depth_stencil(0);
    storage(ds, samples, GL_DEPTH_STENCIL, w, h);
    attach_depth_stencil(ds);
}

// The multisampled colour averaged into the single-sample framebuffer over the rectangle.
// Ours is a draw with a program whose compiled form the driver keeps between runs; the
// driver's blit resolve (the fallback for renderbuffer colour) has a software driver
// build its shader again in every run, a cost the first picture waits for. Like the blit,
// the draw ignores blending, depth, stencil, culling and the colour mask and leaves them
// as they were.
void resolve_color(const FrameBuffer* fb, const ViewRect& r)
{
    // Before the getter: a first build switches programs.
    GLint program = 0;
    glGetIntegerv(GL_CURRENT_PROGRAM, &program);
    ShaderProgram* p = nullptr;
    if (!(fb->flags & FB_MULTI_TEXTURE) || !ogl2_program_msaa_resolve_get(&p)) {
        // The getter may have switched programs even when it failed, so the caller's program goes
        // back before the fallback blit.
        glUseProgram(GLuint(program));
        // Source and destination rectangles are identical because GL refuses to resolve a
        // multisampled read buffer into a different size.
        glBlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width, r.y + r.height,
                          GL_COLOR_BUFFER_BIT, GL_LINEAR);
        return;
    }
    GLint viewport[4], active = 0, bound = 0;
    GLboolean mask[4];
    glGetIntegerv(GL_VIEWPORT, viewport);
    glGetIntegerv(GL_ACTIVE_TEXTURE, &active);
    glGetBooleanv(GL_COLOR_WRITEMASK, mask);
    // The scissor test is not in this list; a blit obeys it as well, so both ways of resolving are
    // cut alike.
    const GlCapsOff caps{GL_BLEND, GL_DEPTH_TEST, GL_STENCIL_TEST, GL_CULL_FACE};
    glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
    glViewport(r.x, r.y, r.width, r.height);
    glActiveTexture(GL_TEXTURE0 + OGL2_UNIT_BLIT);
    // Texture bindings belong to the active unit, so this is read after switching to the blit
    // unit. For the same reason the old binding is put back below before the old unit is made
    // active again.
    glGetIntegerv(GL_TEXTURE_BINDING_2D_MULTISAMPLE, &bound);
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, fb->ms_color);
    glUseProgram(p->program);
    glUniform1i(p->uni_sample_count, fb->samples);
    // The quad covers the viewport exactly: the texture coordinates are not read.
    glUniform1i(p->uni_rotation_int, 0);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    glUseProgram(GLuint(program));
    glBindTexture(GL_TEXTURE_2D_MULTISAMPLE, GLuint(bound));
    glActiveTexture(GLenum(active));
    glColorMask(mask[0], mask[1], mask[2], mask[3]);
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
}

}  // namespace

const char* ogl2_fbo_status_text(unsigned status)
{
    switch (status) {
    case GL_FRAMEBUFFER_INCOMPLETE_ATTACHMENT: return "FRAMEBUFFER_INCOMPLETE_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT: return "FRAMEBUFFER_INCOMPLETE_MISSING_ATTACHMENT";
    case GL_FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER: return "FRAMEBUFFER_INCOMPLETE_DRAW_BUFFER";
    case GL_FRAMEBUFFER_INCOMPLETE_READ_BUFFER: return "FRAMEBUFFER_INCOMPLETE_READ_BUFFER";
    case GL_FRAMEBUFFER_UNSUPPORTED: return "FRAMEBUFFER_UNSUPPORTED";
    case GL_FRAMEBUFFER_INCOMPLETE_MULTISAMPLE: return "FRAMEBUFFER_INCOMPLETE_MULTISAMPLE";
    default: return "";
    }
}

// Tests whatever is bound to GL_FRAMEBUFFER at the moment, so the caller binds the object first. A
// failure is written to the trace with its status text.
int ogl2_fbo_complete_check()
{
    const GLenum status = glCheckFramebufferStatus(GL_FRAMEBUFFER);
    if (status == GL_FRAMEBUFFER_COMPLETE) return 0;
    ogl2_trace_text("OpenGL Framebuffer Incomplete", ogl2_fbo_status_text(status));
    return -1;
}

// The result starts a halving loop that stops below 2. A limit of 8 gives 4 and then 2 as tries, a
// limit of 3 gives just 3, and limits of 1 or 0 give 0, meaning no multisampling.
int ogl2_fbo_first_sample_try(int max_samples)
{
    const int n = max_samples < 4 ? max_samples : 4;
    return n > 1 ? n : 0;
}

// Starts at 256 by 256 until ogl2_fbo_resize sets the real size. If the single-sample object
// fails, the flags stay 0 and no multisampled twin is tried, so a complete twin implies a complete
// single-sample object to resolve into.
void ogl2_framebuffer_create(FrameBuffer* fb)
{
    std::memset(fb, 0, sizeof *fb);
    fb->width = fb->height = 256;
    if (!make_buffers(&fb->fbo, &fb->color, &fb->depth_stencil, 0, fb->width, fb->height, false)) {
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glBindRenderbuffer(GL_RENDERBUFFER, 0);
        return;
    }
    fb->flags |= FB_SINGLE_COMPLETE | FB_SINGLE_PACKED;
    fb->attach_kind = GL_RENDERBUFFER;
    fb->attach_name = fb->color;
    // Both limits start at 0 because a query the driver rejects leaves the variable untouched;
    // that then counts as no multisampling or no multisampled colour texture.
    GLint max_samples = 0, max_texture_samples = 0;
    glGetIntegerv(GL_MAX_SAMPLES, &max_samples);
    glGetIntegerv(GL_MAX_COLOR_TEXTURE_SAMPLES, &max_texture_samples);
    for (int n = ogl2_fbo_first_sample_try(max_samples); n > 1; n /= 2) {
        // Texture colour where the driver has it at this count, else a renderbuffer.
        bool texture = n <= max_texture_samples;
        if (!make_buffers(&fb->ms_fbo, &fb->ms_color, &fb->ms_depth_stencil, n, fb->width, fb->height, texture)) {
            // A texture that fails is retried as a renderbuffer at the same count before the count
            // is halved. Clearing the flag here keeps FB_MULTI_TEXTURE off for that renderbuffer.
            texture = false;
            if (!make_buffers(&fb->ms_fbo, &fb->ms_color, &fb->ms_depth_stencil, n, fb->width, fb->height, false))
                continue;
        }
        fb->flags |= FB_MULTI_COMPLETE | FB_MULTI_PACKED | (texture ? FB_MULTI_TEXTURE : 0);
        GLint got = 0;
        // The driver may grant more samples than asked for. The renderbuffer still bound is the
        // depth-stencil one, and its count also holds for the colour, since a complete framebuffer
        // needs equal counts on its attachments.
        glGetRenderbufferParameteriv(GL_RENDERBUFFER, GL_RENDERBUFFER_SAMPLES, &got);
        fb->samples = got;
        break;
    }
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
}

// GL ignores the name 0 in deletes, so a partly created or already freed record passes through
// without harm. The flags are cleared last because they tell whether ms_color is a texture.
void ogl2_fbo_free(FrameBuffer* fb)
{
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glDeleteFramebuffers(1, &fb->fbo);
    glDeleteFramebuffers(1, &fb->ms_fbo);
    const unsigned rbs[3] = {fb->color, fb->depth_stencil, fb->ms_depth_stencil};
    glDeleteRenderbuffers(3, rbs);
    if (fb->ms_color) color_delete(fb->ms_color, fb->flags & FB_MULTI_TEXTURE);
    fb->fbo = fb->ms_fbo = fb->color = fb->depth_stencil = fb->ms_color = fb->ms_depth_stencil = 0;
    fb->flags = 0;
}

// Without npot each side is rounded up by itself: 800 by 500 becomes 1024 by 512, and an exact
// power stays as it is. Values below 1 give 1. The cap at 2^30 keeps the shift from overflowing,
// so a larger request comes back smaller than asked.
void ogl2_fbo_pow2_size_for(int* ow, int* oh, int w, int h, int npot)
{
    if (npot) {
        *ow = w;
        *oh = h;
        return;
    }
    auto up = [](int v) {
        int p = 1;
        while (p < v && p < (1 << 30)) p <<= 1;
        return p;
    };
    *ow = up(w);
    *oh = up(h);
}

void ogl2_fbo_pow2_size(int* ow, int* oh, int w, int h)
{
    ogl2_fbo_pow2_size_for(ow, oh, w, h, ogl2_gl_has_extension("GL_ARB_texture_non_power_of_two", 2, 0));
}

// Sizes below 1 are raised to 1, because an attachment of zero width or height makes a framebuffer
// incomplete. This ends with framebuffer 0 bound and updates no FrameBufferBinding, so a call
// between begin and restore would leave that record out of step with GL.
void ogl2_fbo_resize(FrameBuffer* fb, int width, int height)
{
    if (width < 1) width = 1;
    if (height < 1) height = 1;
    // The size is recorded even when no framebuffer is complete, since ogl2_target_resize takes
    // its limits and texture size from it.
    ogl2_fbo_pow2_size(&fb->width, &fb->height, width, height);
    if (fb->flags & FB_SINGLE_COMPLETE) {
        respecify(fb->fbo, fb->color, fb->depth_stencil, 0, fb->width, fb->height, false);
        fb->attach_kind = GL_RENDERBUFFER;
        fb->attach_name = fb->color;
        fb->attach_level = 0;
    }
    if (fb->flags & FB_MULTI_COMPLETE)
        respecify(fb->ms_fbo, fb->ms_color, fb->ms_depth_stencil, fb->samples, fb->width, fb->height,
                  fb->flags & FB_MULTI_TEXTURE);
    glBindRenderbuffer(GL_RENDERBUFFER, 0);
    glBindFramebuffer(GL_FRAMEBUFFER, 0);
}

// Works on the framebuffer currently bound, not on fb->fbo, so callers bind kind 1 first. The
// record in fb is what begin saves and restore attaches again; an unknown kind changes neither GL
// nor the record.
void ogl2_fbo_attach(FrameBuffer* fb, unsigned kind, unsigned name, int level)
{
    if (kind == GL_RENDERBUFFER) {
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, name);
        level = 0;
    } else if (kind == GL_TEXTURE_2D) {
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, name, level);
    } else {
        return;
    }
    fb->attach_kind = kind;
    fb->attach_name = name;
    fb->attach_level = level;
}

void ogl2_fbo_bind(FrameBufferBinding* b, FrameBuffer* fb, int kind)
{
    // Skips the GL call on the strength of the record alone, so code that binds a framebuffer
    // directly must put the recorded one back, as ogl2_fbo_resolve does.
    if (b->bound_kind == kind && b->bound == fb) return;
    GLuint name = 0;
    if (fb && kind == 1) name = fb->fbo;
    if (fb && kind == 2) name = fb->ms_fbo;
    // A null fb or one without the wanted object falls back to the window, kind 0. The fb is still
    // recorded, and a target on it then marks window drawing that has to be copied.
    if (!name) kind = 0;
    glBindFramebuffer(GL_FRAMEBUFFER, name);
    b->bound_kind = kind;
    b->bound = fb;
}

// Brings the picture drawn so far into the target's texture. Kind 2 is averaged into the
// single-sample object, which has that texture attached; kind 0 with a target is copied from the
// window. Kind 1 needs nothing, as the drawing already went into the attached texture.
void ogl2_fbo_resolve(FrameBufferBinding* b, int with_depth)
{
    FrameBuffer* fb = b->bound;
    if (b->bound_kind == 2 && fb) {
        const ViewRect& r = fb->rect;
        glBindFramebuffer(GL_READ_FRAMEBUFFER, fb->ms_fbo);
        glBindFramebuffer(GL_DRAW_FRAMEBUFFER, fb->fbo);
        // Reading an sRGB texture gives linear values; with this switch on they are encoded again
        // when written, and without it they would be stored too dark.
        glEnable(GL_FRAMEBUFFER_SRGB);
        resolve_color(fb, r);
        // Depth and stencil go in a separate blit because GL accepts just GL_NEAREST for them.
        if (with_depth)
            glBlitFramebuffer(r.x, r.y, r.x + r.width, r.y + r.height, r.x, r.y, r.x + r.width, r.y + r.height,
                              GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT, GL_NEAREST);
        glDisable(GL_FRAMEBUFFER_SRGB);
        // Read and draw were split above. Binding both to the multisampled object again keeps the
        // binding record true.
        glBindFramebuffer(GL_FRAMEBUFFER, fb->ms_fbo);
    } else if (b->bound_kind == 0 && fb && fb->target) {
        const ViewRect& r = fb->rect;
        glBindTexture(GL_TEXTURE_2D, fb->target->texture);
        glCopyTexSubImage2D(GL_TEXTURE_2D, 0, r.x, r.y, r.x, r.y, r.width, r.height);
        glBindTexture(GL_TEXTURE_2D, 0);
    }
}

void ogl2_fbo_begin(FrameBufferBinding* b, FrameBuffer* fb, RenderTarget* target, const ViewRect* rect,
                    int multisample, int preserve, RenderTargetSave* save)
{
    *save = {b->bound_kind, b->bound, b->window_samples, fb->attach_kind, fb->attach_name, fb->attach_level,
             fb->target, fb->rect};
    // The outer picture must be resolved before target and rect are replaced, since resolve reads
    // both from the record and the inner drawing may reuse the same buffers.
    ogl2_fbo_resolve(b, 0);
    fb->target = target;
    fb->rect = *rect;
    // Without a bound framebuffer the drawing goes to the window and restore copies it.
    if (b->bound_kind == 0) b->bound = fb;
    auto attach_target = [&] {
        ogl2_fbo_bind(b, fb, 1);
        ogl2_fbo_attach(fb, GL_TEXTURE_2D, target->texture, 0);
    };
    if (!multisample) {
        if (fb->flags & FB_SINGLE_COMPLETE) attach_target();
        return;
    }
    // Without multisampled buffers the binding stays as it was. At the outermost level the drawing
    // then goes to the window, and resolve later copies it into the texture.
    if (!(fb->flags & FB_MULTI_COMPLETE)) return;
    // The texture goes onto the single-sample object before the multisampled one is bound, because
    // that is where the resolve writes.
    if (fb->flags & FB_SINGLE_COMPLETE) attach_target();
    ogl2_fbo_bind(b, fb, 2);
    // The multisampled buffer still holds whatever was drawn there last, so a caller who wants to
    // add to the target's picture has it painted in first.
    if (preserve) ogl2_target_blit(target, rect->x, rect->y, rect->width, rect->height, 0, 1.0, 0);
}

// Undoes one begin. The inner picture is resolved first, while fb still names its target and
// rectangle; then the attachment, the target and rectangle, and finally the outer binding are put
// back.
void ogl2_fbo_restore(FrameBufferBinding* b, const RenderTargetSave* save, int with_depth)
{
    ogl2_fbo_resolve(b, with_depth);
    FrameBuffer* fb = b->bound;
    if (fb && b->bound_kind != 0 && fb->target) fb->target->flags |= 1;
    if (fb && save->attach_kind != 0) {
        ogl2_fbo_bind(b, fb, 1);
        ogl2_fbo_attach(fb, save->attach_kind, save->attach_name, save->attach_level);
    }
    if (fb) {
        fb->target = save->target;
        fb->rect = save->rect;
    }
    ogl2_fbo_bind(b, save->bound, save->bound_kind);
    // Written again because ogl2_fbo_bind may have changed the kind to 0 for a missing object,
    // whereas the record must match the saved state exactly.
    b->bound_kind = save->bound_kind;
    b->bound = save->bound;
    b->window_samples = save->window_samples;
    FrameBuffer* outer = save->bound;
    // An outer drawing of kind 1 still has its picture in its own texture. For the other kinds the
    // inner drawing may have overwritten the shared buffer or the window, so the colour that begin
    // resolved is painted back; depth is not.
    if (outer && outer->target && save->bound_kind != 1) {
        const ViewRect& r = outer->rect;
        glViewport(r.x, r.y, r.width, r.height);
        ogl2_target_blit(outer->target, r.x, r.y, r.width, r.height, 0, 1.0, 0);
    }
}

// Starts with a 1 by 1 texture of undefined content, so a blit before the first resize has a
// complete texture and divides by 1 rather than 0.
void ogl2_target_create(RenderTarget* t)
{
    *t = RenderTarget{0, 1, 1, 1, 1, 0};
    glGenTextures(1, &t->texture);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    // There is just level 0, so the maximum level is set to match and the texture counts as
    // complete.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void ogl2_target_free(RenderTarget* t)
{
    if (t->texture) glDeleteTextures(1, &t->texture);
    t->texture = 0;
}

// The texture takes the full buffer size and the view's part is noted separately: an 800 by 500
// view in 1024 by 512 buffers has used size 800 by 500. The old picture is lost. On -1 nothing has
// changed. Resize the FrameBuffer first.
int ogl2_target_resize(RenderTarget* t, int width, int height, const FrameBuffer* fb)
{
    if (width > fb->width || height > fb->height) return -1;
    t->used_width = width;
    t->used_height = height;
    t->flags = 0;
    t->texture_width = fb->width;
    t->texture_height = fb->height;
    glBindTexture(GL_TEXTURE_2D, t->texture);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_SRGB8_ALPHA8, fb->width, fb->height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, 0);
    return 0;
}

namespace {

// Blend 0 replace, 1 premultiplied over, 2 additive; no depth writes, sRGB on.
void blit_state_begin(int blend)
{
    glDepthMask(GL_FALSE);
    glEnable(GL_FRAMEBUFFER_SRGB);
    if (blend == 1 || blend == 2) {
        glEnable(GL_BLEND);
        glBlendFunc(GL_ONE, blend == 1 ? GL_ONE_MINUS_SRC_ALPHA : GL_ONE);
    }
}

// Sets fixed values rather than the earlier ones, so a caller that had blending or sRGB writes on
// must enable them again after a blit.
void blit_state_end()
{
    glDisable(GL_BLEND);
    glDisable(GL_FRAMEBUFFER_SRGB);
    glDepthMask(GL_TRUE);
}

}  // namespace

// The rectangle selects the part of the texture to read; the place on screen is not set here and
// follows from the viewport. If the program cannot be built, nothing is drawn and no state has
// changed.
void ogl2_target_blit(const RenderTarget* t, int x, int y, int width, int height, int rotation, double alpha,
                      int blend)
{
    ShaderProgram* program;
    if (!ogl2_program_blit_get(&program)) return;
    blit_state_begin(blend);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    ogl2_program_use(program, nullptr);
    glUniform1i(program->uni_blit_texture, 0);
    glUniform1f(program->uni_alpha, (float)alpha);
    // Brings any number of quarter turns into 0 to 3, negative ones included: -1 gives 3 and 5
    // gives 1.
    glUniform1i(program->uni_rotation_int, ((rotation % 4) + 4) % 4);
    const float tw = (float)t->texture_width, th = (float)t->texture_height;
    // Order is left, right, bottom, top as fractions of the whole texture. A width of 800 from x 0
    // in a 1024 wide texture gives 0 and 0.78125.
    glUniform4f(program->uni_texcoo_box, (float)x / tw, (float)(x + width) / tw, (float)y / th,
                (float)(y + height) / th);
    glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
    ogl2_program_unuse(program);
    glBindTexture(GL_TEXTURE_2D, 0);
    blit_state_end();
}

void ogl2_target_blit_ellipse(const RenderTarget* t, int x, int y, int width, int height, const double* corners,
                              double alpha, int blend, int clip_type)
{
    ShaderProgram* program = nullptr;
    const bool built = ogl2_program_plot_ellipse_get(&program) == 1;
    blit_state_begin(blend);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, t->texture);
    // Shaders ignore this switch; it matters for the fallback quad, which is drawn without a
    // program.
    glEnable(GL_TEXTURE_2D);
    const float tw = (float)t->texture_width, th = (float)t->texture_height;
    const float s0 = (float)x / tw, s1 = (float)(x + width) / tw, t0 = (float)y / th, t1 = (float)(y + height) / th;
    // Six floats per corner: position, texture coordinate, then the (u, v) that the clipping uses.
    // That makes the stride of 24 bytes and the step of two floats per attribute below.
    const float v[24] = {-1, -1, s0, t0, (float)corners[0], (float)corners[1],
                         1,  -1, s1, t0, (float)corners[2], (float)corners[3],
                         1,  1,  s1, t1, (float)corners[4], (float)corners[5],
                         -1, 1,  s0, t1, (float)corners[6], (float)corners[7]};
    // With no buffer bound, the attribute pointers are taken as addresses in v, which must stay
    // alive until the draw call.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    if (built) {
        ogl2_program_use(program, nullptr);
        glUniform1i(program->uni_blit_texture, 0);
        glUniform1f(program->uni_clip_type, (float)clip_type);
        glUniform1f(program->uni_alpha, (float)alpha);
        const int attrs[3] = {program->attr_vertex, program->attr_texcoord, program->attr_ellipcoord};
        for (int i = 0; i < 3; ++i) {
            // GL reports location -1 for an attribute the linked program does not use.
            if (attrs[i] < 0) continue;
            glEnableVertexAttribArray((GLuint)attrs[i]);
            glVertexAttribPointer((GLuint)attrs[i], 2, GL_FLOAT, GL_FALSE, 24, v + 2 * i);
        }
        glDrawArrays(GL_TRIANGLE_FAN, 0, 4);
        for (int a : attrs)
            if (a >= 0) glDisableVertexAttribArray((GLuint)a);
        ogl2_program_unuse(program);
    } else {
        // Without the program the quad goes through unclipped.
        ogl2_client_quad_draw(v, 6, 0);
    }
    glDisable(GL_TEXTURE_2D);
    glBindTexture(GL_TEXTURE_2D, 0);
    blit_state_end();
}
