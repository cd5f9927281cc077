// A part made from a copy of one face of another part: the face's points, the face
// with its loops, an edge along each of its corners carrying the source edge's pen,
// line type and banding, then a part wrapped round them with coincident points welded.
#pragma once

struct ProjectModel;
struct IntList;
struct IntPairList;

// Appends the new part; its index, or a negative code (a partial copy stays).
int model_part_from_face(ProjectModel* model, int face, int mode);
// Appends copies of points[1..count] (local positions), then the listed faces: each
// face takes the next points of the list, one per positive reference. 0, or a negative
// code. multi_part: every run of pairs from one source part becomes a new part of its
// own (kind 10, coincident points welded), made before the next run is copied; the
// number of new parts, or a negative code (-8003 for a bad face or too short a list).
int model_faces_copy_out(ProjectModel* model, const IntList* points, const IntPairList* faces, int mode,
                         int multi_part = 0);
// Appends each (face, part) of the list with references to the new points
// base + 1, base + 2, ... taken in the order of its positive references, its corner
// edges and its attributes; mode 1 also takes the source edges' ids and links.
int model_faces_copy(ProjectModel* model, const IntPairList* faces, const IntList* points, int base, int mode);
// A part over faces first..last: points from the least to the greatest referenced,
// edges from the first to the last that borders one of them. The new part, or a
// negative code.
int model_part_wrap_faces(ProjectModel* model, int first, int last, int weld, int kind);
