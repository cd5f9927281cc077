// Pen colours and line types for the fixed-function pipeline: the overlay lines give the
// pen number as a texture coordinate into the pen colour texture and the dash coordinate
// into a line-type texture on unit 1, whose alpha cuts the gaps.
#pragma once

struct ProjectModel;

// Active unit: the colour texture with a texture matrix taking pen p to its texel.
void ogl2_pen_color_lookup_fixed();
// glLineWidth(extra + the pen's width); that width.
float ogl2_pen_gl_line_width(int pen, double extra);
// Unit 1 set up to cut the dashes (alpha to coverage with multisampling, else the alpha test).
void ogl2_linetype_begin_fixed();
// Unit 1: the texture of a line type (above 1) for the line width, scaled by scale; solid otherwise.
void ogl2_linetype_texture_bind(int linetype, double scale, double width);
void ogl2_linetype_end();
// On the active unit: keep the incoming colour and let only texels of alpha one half or
// more through (alpha to coverage with multisampling, else the alpha test); end undoes it.
void ogl2_fixed_alpha_cut_begin();
void ogl2_fixed_alpha_cut_end();
void ogl2_linetype_end_fixed();
