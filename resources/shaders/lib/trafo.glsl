// The view transform of the frame (filled by the frame preparation, binding point 0).
layout(std140) uniform UNI_TRAFO_BLOCK {
    vec4 otb_viewport;          // width, height (px), 1 / width, 1 / height
    vec4 otb_padding0;
    vec4 otb_eye_pos_gc_4d_f;   // w 0 for a parallel view (view direction -xyz)
    vec4 otb_viewplane_ori_gc;  // bottom-left corner of the view plane
    vec4 otb_viewplane_u_gc;    // per pixel in x
    vec4 otb_viewplane_v_gc;    // per pixel in y
    mat4 otb_trafo_total_f;     // global to clip coordinates
#if OGL2_USE_FP64
    dmat4 otb_trafo_total_d;
    dvec4 otb_eye_pos_gc_4d_d;
#endif
};

#if OGL2_USE_FP64
#define TRAFO_TOTAL otb_trafo_total_d
#define EYE_POS otb_eye_pos_gc_4d_d
#else
#define TRAFO_TOTAL otb_trafo_total_f
#define EYE_POS otb_eye_pos_gc_4d_f
#endif

// Direction from the eye through a window position (pixels), not normalised.
vec3 trafo_view_dir_at(vec2 px)
{
    vec3 p = otb_viewplane_ori_gc.xyz + px.x * otb_viewplane_u_gc.xyz + px.y * otb_viewplane_v_gc.xyz;
    return otb_eye_pos_gc_4d_f.w * p - otb_eye_pos_gc_4d_f.xyz;
}

// Eye-to-point vector of a global position (its sign tells the side a normal faces).
gvec3 trafo_eye_to(gvec3 p) { return EYE_POS.w * p - EYE_POS.xyz; }
