// Pen and line-type textures of the GL views: vertices carry pen numbers and the
// programs look colour, shaded colour and width up in three 1-D textures (texel p is
// pen p, 1..179); each line type has dash textures for line widths 1..16 pixels.
// Calls that only mark tables out of date are safe without a GL context.
#pragma once
#include <cstdint>

struct ProjectModel;

enum : int {
    PEN_TEXTURE_WIDTH = 256,
    TEX_UNIT_MATERIAL = 0,
    TEX_UNIT_LINETYPE = 1,
    TEX_UNIT_OFFSET = 8,
    TEX_UNIT_ROTATION = 9,
    TEX_UNIT_VISIBILITY = 10,
    TEX_UNIT_PEN_COLOR = 11,
    TEX_UNIT_PEN_SHADING = 12,
    TEX_UNIT_PEN_WIDTH = 13,
    TEX_UNIT_DITHER = 14,
    TEX_UNIT_REFLECTION = 15,
};

// Marks the colour and width textures out of date (a project was read, the theme changed).
void ogl2_pen_textures_invalidate();
void ogl2_pens_changed();
// Marks the shading colours out of date; the next shaded frame refills them.
void ogl2_pen_shading_table_refresh();
// Marks the pen colour and width textures out of date and the shading colours too.
void ogl2_pen_tables_refresh(ProjectModel* model);

// With a GL context current. 0, or -1 when the textures cannot be made.
int ogl2_pen_textures_create();
void ogl2_pen_color_texture_update_model(ProjectModel* model);
// Mode 0 reads the option; a mode below 1 gives -mode pixels for every pen.
void ogl2_pen_width_texture_update_mode(ProjectModel* model, int mode);
void ogl2_pen_shading_texture_update(ProjectModel* model);
// The plot device's binds: colour on unit 11 with pens 1..128 of the sheet (sheet 0: the
// model's plot colours) and the special pens on screen; width on unit 13, max(1, pen
// width x scale) pixels from the sheet's or the model's widths. Each uploads only when
// the sheet or the scale changed since the last bind.
void ogl2_pen_color_texture_bind(ProjectModel* model, int sheet);
void ogl2_pen_width_texture_bind(ProjectModel* model, double scale, int sheet);
// glColor4ub of the pen's colour from the client copy.
void ogl2_pen_gl_color(int pen);
void ogl2_pen_textures_bind_all();
void ogl2_pen_textures_unbind_all();
void ogl2_pen_textures_free();

// Reads of the client copies: pens outside 0..179 give grey (0.25) and width 1.
void ogl2_pen_color_rgb(int pen, double* r, double* g, double* b);
// The text drawers' pen colours: ogl2_pen_color_rgb.
struct PenColorFn;
const PenColorFn* ogl2_pen_color_source();
void ogl2_pen_color_bytes(int pen, unsigned char* bgra);
float ogl2_pen_width_get(int pen);
// The client copies themselves (null before creation): 4 bytes BGRA, one float, 3 floats per pen.
const unsigned char* ogl2_pen_color_table();
const float* ogl2_pen_width_table();
const float* ogl2_pen_shading_table();
uint32_t ogl2_pen_texture_name(int unit);

// Builds the sets of every line type not built yet (GL context current).
void ogl2_linetype_textures_build(ProjectModel* model);
// Texture of a line type for a line width (clamped to 1..16 pixels); 0 for solid
// line types and sets not built.
uint32_t ogl2_linetype_texture_for_width(int linetype, double width);
// Texture coordinates per millimetre of a built line type's pattern (1 / its length in
// mm), so that one texture repeat spans one pattern; 1.0 for sets not built.
double ogl2_linetype_pattern_scale(int linetype);

// Installs the renderer's side of the appearance tables' hooks (appearance/gpuhooks.h):
// GL deletions, pen table refreshes and picture textures. Called when the shared context
// is made; returns the previous table.
struct AppearanceGpuHooks;
const AppearanceGpuHooks* ogl2_appearance_hooks_install();
