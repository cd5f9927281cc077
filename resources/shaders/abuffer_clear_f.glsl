#version 150
#extension GL_ARB_shader_image_load_store : require
layout(r32ui) uniform writeonly uimage2D uni_abuffer_list_head;
out vec4 frag_color;

void main()
{
    imageStore(uni_abuffer_list_head, ivec2(gl_FragCoord.xy), uvec4(0u));
    frag_color = vec4(0.0);
}
