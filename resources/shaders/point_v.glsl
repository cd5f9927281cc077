#version 150
#include "lib/fp64.glsl"
#include "lib/trafo.glsl"
#include "lib/clip.glsl"
#include "lib/clipout.glsl"
#include "lib/part.glsl"

in vec4 attr_vertex;
in ivec2 attr_part_pos;
in float attr_star_radius;  // 1000 x the radius in pixels before DPI scaling
in int attr_pen_index;

uniform float uni_dpi_scaling;

flat out int var_pen;
flat out int var_highlight;
flat out float var_radius;
flat out float var_point_size;

void main()
{
    var_pen = attr_pen_index;
    var_radius = uni_dpi_scaling * 0.001 * attr_star_radius;
    var_point_size = 2.0 * var_radius + 2.0;
    gl_PointSize = var_point_size;
    if (!part_visible(attr_part_pos)) {
        var_highlight = 0;
        gl_Position = PART_HIDDEN_POSITION;
        return;
    }
    var_highlight = part_highlighted(attr_part_pos);
    gvec4 p = part_place(attr_part_pos, attr_vertex.xyz, part_rotation(attr_part_pos));
    clip_distances_gc(p);
    gl_Position = part_to_clip(p);
}
