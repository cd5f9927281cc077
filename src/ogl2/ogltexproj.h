// Texture coordinates of part faces: a planar, spherical or cylindrical frame that
// belongs to the part and the material, and the (u, v) of a triangle's corners through
// it, with the seam fix that keeps a triangle from spanning the whole texture where
// the angle wraps around.
#pragma once

struct ProjectModel;

struct TextureMappingDef {
    int kind;            // 1 planar, 2 spherical, 3 cylindrical; others map nothing
    double size_u, size_v;  // model length of one repetition; 0 keeps the frame's own
};

// Planar: f1, f2 the dual basis of the two in-plane axes. Spherical: f1 the pole, f2
// the direction of u = 0, f3 = f1 x f2. Cylindrical: f1 the height axis over the
// height unit, f2 the direction of u = 0, f3 a quarter turn further.
struct TextureProjection {
    int kind;  // 0 none
    double origin[3];
    double f1[3], f2[3], f3[3];
};

// Flags of a material group: 0x01 frame from the face's outline, longer side first;
// 0x10 from the outline along the part's principal direction; 0x02 and 0x04 choose
// other axes of a planar frame. Any of 0x02, 0x04, 0x10 ignores reference points.
enum : int { TEXPROJ_OUTLINE = 0x01, TEXPROJ_AXES_13 = 0x02, TEXPROJ_AXES_23 = 0x04, TEXPROJ_PRINCIPAL = 0x10 };

// 1 without a definition or with a kind outside 1..3 (out zeroed), else 0.
int ogl2_texproj_frame(ProjectModel* model, int part, int face, const TextureMappingDef* def, int flags,
                       TextureProjection* out);
void ogl2_texproj_default(ProjectModel* model, int part, int face, TextureProjection* out);
void ogl2_texproj_triangle_uv(const TextureProjection* proj, const double* p0, const double* p1, const double* p2,
                              float* uv0, float* uv1, float* uv2);
// 0, or -1 for a degenerate basis (the vectors then stay as they were).
int ogl2_texproj_planar_basis(const double* origin, const double* a, const double* b, const double* sizes,
                              TextureProjection* out);
int ogl2_texproj_planar_from_points(const double* p0, const double* p1, const double* p2, const double* p3,
                                    const double* sizes, int flags, TextureProjection* out);
void ogl2_texproj_spherical_uv(const TextureProjection* proj, const double* p, float* uv);
void ogl2_texproj_cylindrical_uv(const TextureProjection* proj, const double* p, float* uv);
// Box of the corners of the part's triangulation; both bounds 0 on an empty axis.
void ogl2_part_triangle_box(ProjectModel* model, int part, double* min, double* max);
