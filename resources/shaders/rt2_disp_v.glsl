#version 150
uniform vec4 uni_tile_box;  // xmin, ymin, xmax, ymax (image pixels)
uniform float uni_image_zoom;
uniform vec2 uni_viewport_size_px;
uniform vec2 uni_view_center_image_px;
out vec2 var_texcoord;

void main()
{
    int i = gl_VertexID % 4;
    vec2 corner[4] = vec2[4](uni_tile_box.xy, uni_tile_box.zy, uni_tile_box.zw, uni_tile_box.xw);
    const vec2 tc[4] = vec2[4](vec2(0.0, 0.0), vec2(1.0, 0.0), vec2(1.0, 1.0), vec2(0.0, 1.0));
    var_texcoord = tc[i];
    gl_Position = vec4(2.0 * uni_image_zoom / uni_viewport_size_px * (corner[i] - uni_view_center_image_px), 0.0, 1.0);
}
