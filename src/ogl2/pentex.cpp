// Pen lookup textures and line-type dash textures.
#include "ogl2/pentex.h"

#include <GL/glew.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "album/albumsheet.h"
#include "album/albumtables.h"
#include "annotation/textparams.h"
#include "appearance/gpuhooks.h"
#include "appearance/linetype.h"
#include "appearance/mat.h"
#include "appearance/pen.h"
#include "core/membuf.h"
#include "core/memheap.h"
#include "model/options.h"
#include "ogl2/oglcontext.h"
#include "ogl2/oglframe.h"
#include "ogl2/ogltexcache.h"

namespace {

// Eleven levels run from 1024 texels down to 1024 >> 10 = 1, the complete mipmap chain that the
// mipmapped filter of the dash textures needs.
enum : int { PEN_LAST = 179, LINETYPE_LEVELS = 11 };

// Three textures with a client copy of each, and for each a state that tells what it was last
// filled with. A nonzero color stands for the whole set: the textures and copies are made together
// and dropped together.
struct PenTextures {
    uint32_t color, shading, width;
    unsigned char* color_copy;  // BGRA per pen
    float* width_copy;
    float* shading_copy;        // RGB per pen
    int color_state;            // 0 out of date, 1 model screen colours, 2 a sheet's colours
    int color_sheet_id;
    int width_state, width_mode;  // width state 2: by scale for a sheet
    double width_scale;
    int width_sheet_id;
    int shading_state;
};

PenTextures pens;

// GL objects live in the one shared context: outside painting (a project being read, the
// exit) that context is made current to delete them, or they would stay until the end.
bool shared_current() { return ogl2_shared_context_ensure_current() == 0; }

// Makes a pen texture of one level and fills texel 0 only; the pens' texels stay undefined until
// upload_pens. Nearest filtering keeps a pen from mixing with its neighbours, and the maximum
// level of 0 makes the texture complete without mipmaps.
void tex_1d(uint32_t name, GLint internal, GLenum format, GLenum type, const void* texel0)
{
    glBindTexture(GL_TEXTURE_1D, name);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAX_LEVEL, 0);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexImage1D(GL_TEXTURE_1D, 0, internal, PEN_TEXTURE_WIDTH, 0, format, type, nullptr);
    glTexSubImage1D(GL_TEXTURE_1D, 0, 0, 1, format, type, texel0);
    glBindTexture(GL_TEXTURE_1D, 0);
}

// Uploads texels 1..179 of one texture on its unit, then back to unit 0.
void upload_pens(int unit, uint32_t name, GLenum format, GLenum type, const void* from_pen1)
{
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_1D, name);
    // The data pointer must already stand at pen 1, which is why the callers add one texel to
    // their copy: 4 bytes of colour, 1 float of width or 3 floats of shading. The texture stays
    // bound on its unit.
    glTexSubImage1D(GL_TEXTURE_1D, 0, 1, PEN_LAST, format, type, from_pen1);
    glActiveTexture(GL_TEXTURE0);
}

// Stores blue first, as the GL_BGRA uploads expect. Values outside 0..1 are clamped, and the rest
// rounded: 0.5 gives 127.5 and so 128.
void color_texel_set(int pen, double r, double g, double b)
{
    unsigned char* t = pens.color_copy + 4 * pen;
    t[0] = (unsigned char)std::lround(std::clamp(b, 0.0, 1.0) * 255);
    t[1] = (unsigned char)std::lround(std::clamp(g, 0.0, 1.0) * 255);
    t[2] = (unsigned char)std::lround(std::clamp(r, 0.0, 1.0) * 255);
    t[3] = 255;
}

// The model's plot colours (kind 2 of pen_color_get).
constexpr int kPenKindPlot = 2;

// Creates the textures on first use. On failure the callers return without setting their state, so
// the next call tries again.
bool pens_ready() { return pens.color != 0 || ogl2_pen_textures_create() == 0; }

void free_tables()
{
    mem_heap_free(pens.color_copy);
    mem_heap_free(pens.width_copy);
    mem_heap_free(pens.shading_copy);
    // Clears the texture names and states along with the pointers, so the next use creates
    // everything anew. It deletes no GL objects: the names must be deleted before this call or
    // they are lost.
    pens = PenTextures{};
}

// Cell callback of the dash rasteriser: full level = hard edges, smaller levels coverage.
struct DashLevel {
    unsigned char* texels;
    bool hard;
};
void dash_cell(void* target, int cell, double coverage)
{
    auto* d = static_cast<DashLevel*>(target);
    unsigned char* t = d->texels + 4 * cell;
    t[0] = t[1] = t[2] = 255;
    // A coverage of 0.6 gives alpha 255 at the full level and 153 at a smaller one; exactly 0.5
    // counts as a gap at the full level.
    t[3] = d->hard ? (coverage > 0.5 ? 255 : 0) : (unsigned char)std::lround(std::clamp(coverage, 0.0, 1.0) * 255);
}

// Makes one texture for each line width from 1 to 16, with width w at names[w - 1]. Needs a
// current context. Without memory it returns before built is set, so a later call tries the line
// type again.
void linetype_set_build(ProjectModel* model, int linetype, LinetypeTextureSet* set)
{
    // Sized for the largest level, 1024 texels of 4 bytes, and reused for the others; glTexImage1D
    // has taken its copy before the next level overwrites it.
    MemBuffer<unsigned char> texels(4 * 1024);
    if (!texels.p) return;
    glGenTextures(16, set->names);
    for (int w = 1; w <= 16; ++w) {
        glBindTexture(GL_TEXTURE_1D, set->names[w - 1]);
        for (int k = 0; k < LINETYPE_LEVELS; ++k) {
            const int n = 1024 >> k;
            DashLevel level{texels.p, k == 0};
            linetype_pattern_rasterize(model, linetype, n, &level, w, dash_cell);
            glTexImage1D(GL_TEXTURE_1D, k, GL_RGBA, n, 0, GL_BGRA, GL_UNSIGNED_BYTE, texels.p);
        }
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_WRAP_S, GL_REPEAT);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MIN_FILTER, GL_LINEAR_MIPMAP_NEAREST);
        glTexParameteri(GL_TEXTURE_1D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    }
    glBindTexture(GL_TEXTURE_1D, 0);
    const double length = linetype_pattern_length(model, linetype);
    set->built = 1;
    // A pattern of 8 mm gives 0.125 repeats per millimetre. A length of 0 or less would divide by
    // zero or run backwards, so it gives 1.
    set->scale = length > 0 ? 1.0 / length : 1.0;
}

} // namespace

// ---- out-of-date marks (safe without a context) ----

void ogl2_pen_textures_invalidate()
{
    // Only the states change: the old colours and widths stay readable in the client copies until
    // the next update or bind refills them.
    pens.color_state = 0;
    pens.width_state = 0;
}

void ogl2_pens_changed() { ogl2_pen_textures_invalidate(); }

void ogl2_pen_shading_table_refresh() { pens.shading_state = 0; }

void ogl2_pen_tables_refresh(ProjectModel*)
{
    ogl2_pen_textures_invalidate();
    ogl2_pen_shading_table_refresh();
}

// ---- pen textures ----

int ogl2_pen_textures_create()
{
    if (pens.color) return 0;
    pens.color_copy = static_cast<unsigned char*>(mem_heap_calloc(PEN_TEXTURE_WIDTH, 4));
    pens.width_copy = static_cast<float*>(mem_heap_calloc(PEN_TEXTURE_WIDTH, sizeof(float)));
    pens.shading_copy = static_cast<float*>(mem_heap_calloc(PEN_TEXTURE_WIDTH * 3, sizeof(float)));
    if (!pens.color_copy || !pens.width_copy || !pens.shading_copy) {
        free_tables();
        return -1;
    }
    // Starts at zero so that a glGenTextures call that fails and writes nothing is noticed below.
    uint32_t names[3] = {};
    glGenTextures(3, names);
    if (!names[0] || !names[1] || !names[2]) {
        glDeleteTextures(3, names);
        free_tables();
        return -1;
    }
    // Set only after each step that can fail, so that a nonzero pens.color can be trusted to mean
    // a whole set.
    pens.color = names[0], pens.shading = names[1], pens.width = names[2];
    // Texel 0 belongs to no pen from 1 to 179 and holds opaque blue in BGRA order; the pen uploads
    // start at texel 1 and leave it alone.
    const unsigned char blue[4] = {255, 0, 0, 255};
    std::memcpy(pens.color_copy, blue, 4);
    pens.width_copy[0] = 1.0f;
    tex_1d(pens.color, GL_SRGB8_ALPHA8, GL_BGRA, GL_UNSIGNED_BYTE, blue);
    tex_1d(pens.shading, GL_RGB32F, GL_RGB, GL_FLOAT, pens.shading_copy);
    tex_1d(pens.width, GL_R32F, GL_RED, GL_FLOAT, pens.width_copy);
    return 0;
}

void ogl2_pen_color_texture_update_model(ProjectModel* model)
{
    // The state does not tell which model filled the texture, so another model or changed colours
    // need ogl2_pen_textures_invalidate first. State 2, a sheet's colours, does not match and
    // leads to a refill.
    if (pens.color_state == 1 || !pens_ready()) return;
    for (int p = 1; p <= PEN_LAST; ++p) {
        double c[3];
        pen_color_get(model, p, PEN_KIND_SCREEN, &c[0], &c[1], &c[2]);
        color_texel_set(p, c[0], c[1], c[2]);
    }
    upload_pens(TEX_UNIT_PEN_COLOR, pens.color, GL_BGRA, GL_UNSIGNED_BYTE, pens.color_copy + 4);
    pens.color_state = 1;
}

void ogl2_pen_width_texture_update_mode(ProjectModel* model, int mode)
{
    // Mode 0 is the object-edge width option, whose 0 reads as its default -1.
    if (mode == 0) mode = opt_object_edges_line_width_get(model);
    if (mode == 0) mode = -1;
    // Compares the mode after the option has been read, so a changed option is noticed even though
    // the caller passes 0 each time.
    if ((pens.width_state == 1 && pens.width_mode == mode) || !pens_ready()) return;
    for (int p = 1; p <= PEN_LAST; ++p)
        pens.width_copy[p] = mode < 1 ? float(-mode) : float(pen_width_pixels(model, p, mode));
    upload_pens(TEX_UNIT_PEN_WIDTH, pens.width, GL_RED, GL_FLOAT, pens.width_copy + 1);
    pens.width_state = 1;
    pens.width_mode = mode;
}

void ogl2_pen_color_texture_bind(ProjectModel* model, int sheet)
{
    if (!pens_ready()) return;
    const int id = sheet > 0 ? sheet_id(model, sheet) : 0;
    // Screen and sheet colours share this one texture, so switching between a model view and a
    // sheet refills it each way. Sheets are told apart by id and not by their number; all plot
    // colour binds without a sheet use id 0.
    if (pens.color_state != 2 || pens.color_sheet_id != id) {
        for (int p = 1; p <= PEN_LAST; ++p) {
            double c[3] = {0, 0, 0};
            // Pens above 128 are not the sheet's to define and keep their screen colours on paper
            // too.
            if (p > 128) pen_color_get(model, p, PEN_KIND_SCREEN, &c[0], &c[1], &c[2]);
            else if (sheet > 0) sheet_pen_colour(model, sheet, p, &c[0], &c[1], &c[2]);
            else pen_color_get(model, p, kPenKindPlot, &c[0], &c[1], &c[2]);
            color_texel_set(p, c[0], c[1], c[2]);
        }
        upload_pens(TEX_UNIT_PEN_COLOR, pens.color, GL_BGRA, GL_UNSIGNED_BYTE, pens.color_copy + 4);
        pens.color_state = 2;
        pens.color_sheet_id = id;
    }
    // The upload above leaves the texture bound here, but it is skipped when nothing changed, so
    // the bind is always made.
    glActiveTexture(GL_TEXTURE0 + TEX_UNIT_PEN_COLOR);
    glBindTexture(GL_TEXTURE_1D, pens.color);
    glActiveTexture(GL_TEXTURE0);
}

void ogl2_pen_width_texture_bind(ProjectModel* model, double scale, int sheet)
{
    if (!pens_ready()) return;
    const int id = sheet > 0 ? sheet_id(model, sheet) : 0;
    // The scale is compared exactly, so even a tiny change of zoom refills all widths.
    if (pens.width_state != 2 || pens.width_scale != scale || pens.width_sheet_id != id) {
        for (int p = 1; p <= PEN_LAST; ++p) {
            const double w = p <= 128 && sheet > 0 ? sheet_pen_width(model, sheet, p) : pen_width_get(model, p);
            // A pen width of 0.25 at scale 10 gives 2.5 pixels; at scale 2 it gives 0.5, which is
            // raised to 1 so that the line does not vanish.
            pens.width_copy[p] = float(std::max(1.0, w * scale));
        }
        upload_pens(TEX_UNIT_PEN_WIDTH, pens.width, GL_RED, GL_FLOAT, pens.width_copy + 1);
        pens.width_state = 2;
        pens.width_scale = scale;
        pens.width_sheet_id = id;
    }
    glActiveTexture(GL_TEXTURE0 + TEX_UNIT_PEN_WIDTH);
    glBindTexture(GL_TEXTURE_1D, pens.width);
    glActiveTexture(GL_TEXTURE0);
}

void ogl2_pen_gl_color(int pen)
{
    unsigned char bgra[4];
    ogl2_pen_color_bytes(pen, bgra);
    glColor4ub(bgra[2], bgra[1], bgra[0], bgra[3]);
}

// Unlike the colour and width updates, this one refills the table on each call.
void ogl2_pen_shading_texture_update(ProjectModel* model)
{
    if (!pens_ready()) return;
    for (int p = 1; p <= PEN_LAST; ++p) {
        double c[3];
        float* t = pens.shading_copy + 3 * p;
        // A pen whose colour cannot be read is shaded white.
        if (pen_color_get(model, p, PEN_KIND_DIMMED, &c[0], &c[1], &c[2]) < 0) c[0] = c[1] = c[2] = 1;
        t[0] = float(c[0]), t[1] = float(c[1]), t[2] = float(c[2]);
        // The shading texture holds plain floats, so the sRGB decoding is done here; the colour
        // texture has an sRGB format and GL decodes it on sampling.
        ogl2_srgb_decode_fast(t);
    }
    upload_pens(TEX_UNIT_PEN_SHADING, pens.shading, GL_RGB, GL_FLOAT, pens.shading_copy + 3);
    pens.shading_state = 1;
}

void ogl2_pen_textures_bind_all()
{
    // Names and units are paired by index, so both arrays must keep the same order. Before
    // creation the names are 0 and the units end up unbound.
    const uint32_t names[3] = {pens.color, pens.width, pens.shading};
    const int units[3] = {TEX_UNIT_PEN_COLOR, TEX_UNIT_PEN_WIDTH, TEX_UNIT_PEN_SHADING};
    for (int i = 0; i < 3; ++i) {
        glActiveTexture(GL_TEXTURE0 + units[i]);
        glBindTexture(GL_TEXTURE_1D, names[i]);
    }
    glActiveTexture(GL_TEXTURE0);
}

void ogl2_pen_textures_unbind_all()
{
    for (int unit : {TEX_UNIT_PEN_COLOR, TEX_UNIT_PEN_WIDTH, TEX_UNIT_PEN_SHADING}) {
        glActiveTexture(GL_TEXTURE0 + unit);
        glBindTexture(GL_TEXTURE_1D, 0);
    }
    glActiveTexture(GL_TEXTURE0);
}

void ogl2_pen_textures_free()
{
    // The client copies are freed even when the context cannot be made current; only the GL
    // deletion depends on it.
    if (pens.color && shared_current()) {
        const uint32_t names[3] = {pens.color, pens.shading, pens.width};
        glDeleteTextures(3, names);
    }
    free_tables();
}

void ogl2_pen_color_bytes(int pen, unsigned char* bgra)
{
    if (pen < 0 || pen > PEN_LAST || !pens.color_copy) {
        // 64 is 0.25 x 255 = 63.75 rounded, the same grey that ogl2_pen_color_rgb gives for such
        // pens.
        bgra[0] = bgra[1] = bgra[2] = 64, bgra[3] = 255;
        return;
    }
    std::memcpy(bgra, pens.color_copy + 4 * pen, 4);
}

void ogl2_pen_color_rgb(int pen, double* r, double* g, double* b)
{
    if (pen < 0 || pen > PEN_LAST || !pens.color_copy) {
        *r = *g = *b = 0.25;
        return;
    }
    const unsigned char* t = pens.color_copy + 4 * pen;
    *r = t[2] / 255.0, *g = t[1] / 255.0, *b = t[0] / 255.0;
}

const PenColorFn* ogl2_pen_color_source()
{
    // The lambda captures nothing and so converts to a plain function pointer. The object is
    // static, so the returned address stays valid.
    static const PenColorFn source{[](int pen, double* r, double* g, double* b, void*) { ogl2_pen_color_rgb(pen, r, g, b); },
                                   nullptr};
    return &source;
}

float ogl2_pen_width_get(int pen)
{
    if (pen < 0 || pen > PEN_LAST || !pens.width_copy) return 1.0f;
    return pens.width_copy[pen];
}

// These pointers go stale when ogl2_pen_textures_free runs, so they should be fetched again and
// not kept.
const unsigned char* ogl2_pen_color_table() { return pens.color_copy; }
const float* ogl2_pen_width_table() { return pens.width_copy; }
const float* ogl2_pen_shading_table() { return pens.shading_copy; }

uint32_t ogl2_pen_texture_name(int unit)
{
    switch (unit) {
    case TEX_UNIT_PEN_COLOR: return pens.color;
    case TEX_UNIT_PEN_SHADING: return pens.shading;
    case TEX_UNIT_PEN_WIDTH: return pens.width;
    default: return 0;
    }
}

// ---- line types ----

void ogl2_linetype_textures_build(ProjectModel* model)
{
    // Called as a batcher starts: whatever the caller has bound stays bound.
    GLint bound = -1;
    for (int t = 1; t <= linetype_count(); ++t) {
        LinetypeTextureSet* set = linetype_textures_get(t);
        if (!set || set->built) continue;
        // Asked once, and only when a set is really built; -1 means not asked yet. If the answer
        // is 0 nothing needs restoring, since linetype_set_build ends with no texture bound.
        if (bound < 0) glGetIntegerv(GL_TEXTURE_BINDING_1D, &bound);
        linetype_set_build(model, t, set);
    }
    if (bound > 0) glBindTexture(GL_TEXTURE_1D, GLuint(bound));
}

uint32_t ogl2_linetype_texture_for_width(int linetype, double width)
{
    const LinetypeTextureSet* set = linetype > 1 ? linetype_textures_get(linetype) : nullptr;
    if (!set || !set->built) return 0;
    // Rounds to the nearest whole width before clamping: 2.4 takes the texture for 2, 0.3 the one
    // for 1 and 40 the one for 16.
    const int w = std::clamp(int(std::lround(width)), 1, 16);
    return set->names[w - 1];
}

double ogl2_linetype_pattern_scale(int linetype)
{
    const LinetypeTextureSet* set = linetype > 1 ? linetype_textures_get(linetype) : nullptr;
    return set && set->built ? set->scale : 1.0;
}

// ---- hooks of the appearance tables ----

namespace {

void linetype_names_delete(const uint32_t* names)
{
    // The count must match the 16 names that linetype_set_build generates for a set.
    if (shared_current()) glDeleteTextures(16, names);
}

void material_buffers_delete(int count, const uint32_t* handles)
{
    if (shared_current()) glDeleteBuffers(count, handles);
}

// The cache loads a picture once and watches its file; a picture that cannot be read
// gives no texture.
uint32_t picture_texture_load(const char16_t* path)
{
    if (ogl2_texture_cache_load(path, TEXCACHE_KIND_PICTURE, 0) < 0) return 0;
    return ogl2_texture_cache_lookup(path, TEXCACHE_KIND_PICTURE, nullptr);
}

const AppearanceGpuHooks kAppearanceHooks = {linetype_names_delete, material_buffers_delete,
                                             ogl2_pen_tables_refresh, picture_texture_load};

}  // namespace

// Line types, materials, pens and pictures free or refresh their GL objects through these.
const AppearanceGpuHooks* ogl2_appearance_hooks_install() { return appearance_gpu_hooks_set(&kAppearanceHooks); }
