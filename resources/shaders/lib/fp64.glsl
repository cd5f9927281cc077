// Positions, the total transform, clip planes and the eye position are doubles when the
// program is built with OGL2_USE_FP64 1; everything else is float.
#if OGL2_USE_FP64
#extension GL_ARB_gpu_shader_fp64 : require
#define greal double
#define gvec3 dvec3
#define gvec4 dvec4
#define gmat3 dmat3
#define gmat4 dmat4
#else
#define greal float
#define gvec3 vec3
#define gvec4 vec4
#define gmat3 mat3
#define gmat4 mat4
#endif
