// Frames of a part that texture mapping places textures in: the outline rectangle of
// a face in its own plane and the part's principal frame.
#pragma once

struct ProjectModel;

// The outline rectangle of a (global) face: the minimum-area rectangle around its outer
// loop in its plane. Corner o, unit side directions q and p (p = normal x q), side
// lengths sq and sp; 0, or -1 when the face has none (fewer than three corners, no area).
int geom_face_outline_projected(ProjectModel* model, int face, double* o, double* q, double* p, double* sq,
                                double* sp);
// The four points of the part's principal frame (origin, then the ends of its three
// axes); 0, or -1 when it has none.
int geom_part_axes_get(ProjectModel* model, int part, double (*points)[3]);
