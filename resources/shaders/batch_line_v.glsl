#version 120
// The batcher's lines. GLSL 1.20 with the compatibility built-ins: ftransform() gives the
// fixed-function pipeline's own positions and gl_ClipVertex its user clip planes, so the
// program draws the pixels the fixed-function lines drew (texture matrices included: the
// pen texel centre and the dash scale are the same products). The pen texture is 256
// texels wide.
uniform float dash_scale;
varying float pen_s;
varying float dash_s;
void main()
{
    gl_Position = ftransform();
    gl_ClipVertex = gl_ModelViewMatrix * gl_Vertex;
    pen_s = (gl_MultiTexCoord0.x + 0.5) / 256.0;
    dash_s = gl_MultiTexCoord1.x * dash_scale;
}
