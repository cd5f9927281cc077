// The state the model programs share around a draw: the face programs' material, dither
// and reflection units, and the line programs' edge smoothing (alpha to coverage with
// multisampling, else an alpha test that keeps whole coverage only).
#pragma once

struct ShaderProgram;
struct ViewRenderState;

// Material texture on unit 0, the dither texture and the reflection cube on their units
// when the program reads them and they exist; unbinding clears the three units.
void ogl2_face_textures_bind(const ShaderProgram* p);
void ogl2_face_textures_unbind();
// Alpha to coverage and alpha to one with multisampling (alpha offset 0), else the alpha
// test at exactly 1 (alpha offset 0.5); the end turns both off.
void ogl2_line_alpha_begin(const ShaderProgram* p);
void ogl2_line_alpha_end();
// The line-type reference width of the frame over the scale, then the alpha begin.
void ogl2_line_program_begin(const ShaderProgram* p, const ViewRenderState* state, double scale);
