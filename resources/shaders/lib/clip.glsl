// Clip planes (binding point 1). A point p is on the visible side of e when dot(p, e) >= 0.
#define OGL2_CLIP_MAX 8
layout(std140) uniform UNI_CLIP_BLOCK {
    int ocb_clip_count;
    int ocb_visible_clip_count;  // leading planes whose outer side holds the eye
    vec4 ocb_clip_plane_gc_f[OGL2_CLIP_MAX];
    vec4 ocb_clip_plane_cl_f[OGL2_CLIP_MAX];
    vec3 ocb_cube_min_gc_f;
    vec3 ocb_cube_max_gc_f;
#if OGL2_USE_FP64
    dvec4 ocb_clip_plane_gc_d[OGL2_CLIP_MAX];
    dvec4 ocb_clip_plane_cl_d[OGL2_CLIP_MAX];
    dvec3 ocb_cube_min_gc_d;
    dvec3 ocb_cube_max_gc_d;
#endif
};

#if OGL2_USE_FP64
#define CLIP_PLANE_GC(i) ocb_clip_plane_gc_d[i]
#define CLIP_PLANE_CL(i) ocb_clip_plane_cl_d[i]
#else
#define CLIP_PLANE_GC(i) ocb_clip_plane_gc_f[i]
#define CLIP_PLANE_CL(i) ocb_clip_plane_cl_f[i]
#endif

int clip_count() { return clamp(ocb_clip_count, 0, OGL2_CLIP_MAX); }
