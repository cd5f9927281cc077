#version 150
in vec4 var_grid;
uniform vec4 FieldColors[2];
uniform vec4 LineColor;
uniform vec2 RasterSizeInv;
uniform float LineWidth;
out vec4 frag_color;

// Alpha of one family of grid lines (cell size c, fade size f, offset o, width w px).
float grid_lines(vec2 g, float du, float dv, float dt, float c, float f, float o, float w)
{
    vec2 lc = abs(mod(g + o + c / 2.0, c) - c / 2.0);
    float a = LineColor.a * min(w, 1.0) *
              (1.0 - smoothstep(abs(w - 1.0) / 2.0 * du, (w + 1.0) / 2.0 * du, lc.x) *
                         smoothstep(abs(w - 1.0) / 2.0 * dv, (w + 1.0) / 2.0 * dv, lc.y));
    if (dt > 0.05 * f) a *= 1.0 - smoothstep(0.05 * f, 0.3 * f, dt);
    return a;
}

void main()
{
    vec2 g = RasterSizeInv * var_grid.st / var_grid.q;
    vec2 cell = floor(g);
    vec2 lc = abs(mod(g + 0.5, 1.0) - 0.5);
    float du = length(vec2(dFdx(g.x), dFdy(g.x)));
    float dv = length(vec2(dFdx(g.y), dFdy(g.y)));
    float dt = du + dv;
    float m = smoothstep(0.0, du / 2.0, lc.x) * smoothstep(0.0, dv / 2.0, lc.y);
    if (mod(cell.x + cell.y, 2.0) != 0.0) m = -m;
    vec4 field = mix(FieldColors[1], FieldColors[0], (1.0 + m) / 2.0);
    if (dt > 1.0) field = mix(field, (FieldColors[0] + FieldColors[1]) / 2.0, smoothstep(1.0, 1.5, dt));
    float L = grid_lines(g, du, dv, dt, 1.0, 1.0, 0.0, LineWidth);
    float mask = 1.0 - grid_lines(g, du, dv, dt, 1.0, 1.0, 0.0, 3.0 * LineWidth);
    L += (1.0 - L) * mask * grid_lines(g, du, dv, dt, 1.0, 0.5, 0.5, 0.5 * LineWidth);
    L += (1.0 - L) * mask * grid_lines(g, du, dv, dt, 0.1, 0.1, 0.0, 0.3 * LineWidth);
    float alpha = (1.0 - L) * field.a + L;
    vec3 rgb = alpha > 0.0 ? mix(field.a * field.rgb, LineColor.rgb, L) / alpha : vec3(0.0);
    frag_color = vec4(rgb, alpha);
}
