#version 120
// Without multisampling a fragment stays where the dash alpha + one half reaches one
// (the fixed-function combine and alpha test, solid lines: the pen's alpha); with it
// the alpha becomes coverage.
uniform sampler1D pens;
uniform sampler1D dashes;
uniform int dashed;
uniform int coverage;
varying float pen_s;
varying float dash_s;
void main()
{
    vec4 c = texture1D(pens, pen_s);
    if (dashed != 0) {
        vec4 d = texture1D(dashes, dash_s);
        if (coverage != 0) c *= d;
        else c.a = clamp(d.a + 0.5, 0.0, 1.0);
    }
    if (coverage == 0 && c.a != 1.0) discard;
    gl_FragColor = c;
}
