// What a face's hatching is (definition and pattern, resolved through the ids and kept
// cached in the face record), its parameters, its display name, and the frame that
// places it on the face: origin, unit axes u and v in the face plane, and spacing.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct ProjectModel;

// 0 without a definition id or when the id is unknown.
int hatch_face_def_index(ProjectModel* model, int face);
// 0 without a definition; -1 for an unknown pattern id.
int hatch_face_pattern_index(ProjectModel* model, int face);
int hatch_face_linetype_get(ProjectModel* model, int face);  // 1 for a face outside the table
double hatch_face_size_get(ProjectModel* model, int face);
double hatch_face_angle_get(ProjectModel* model, int face);
int hatch_face_pen_get(ProjectModel* model, int face);
int hatch_face_orientation_flag_get(ProjectModel* model, int face);
int hatch_face_units_flag_get(ProjectModel* model, int face);
int hatch_face_type_get(ProjectModel* model, int face);
int hatch_faces_any_hatched(ProjectModel* model, int first, int last);

// The name of the pattern of the face's covering into out (capacity units); the pattern
// index found is cached in the face. Nothing written when a step finds nothing. 0.
int hatch_face_covering_pattern_name(ProjectModel* model, int face, char16_t* out, int capacity);
// The local path of a definition's fill image and fileref_path_get's result; "" and 1
// for an unknown image.
int hatch_def_image_file_name(ProjectModel* model, int index, char16_t* out, int capacity);
// A definition's name for the user: the image or pattern file name, else its type's.
const char16_t* hatch_def_display_name(ProjectModel* model, int index, char16_t* buffer, int capacity);
// The user-interface name of a hatch type; the path (may be null) names types 6, 8, 9.
const char16_t* hatch_type_display_name(int type, const char16_t* path);

// The face's longest outer edge: start point and unit direction. 0; -1 for a degenerate
// face, -2 for a zero-length edge; 0 and nothing written outside the faces.
int hatch_face_reference_edge(ProjectModel* model, int face, Point3* start, Point3* direction);
// The frame of a hatching of type, size and angle (degrees) on a plane of normal n
// through p0; face (or 0) gives the reference edge for the orientation flag. 0.
int hatch_face_frame_compute(ProjectModel* model, int type, int face, double size, double angle, const Point3* n,
                             const Point3* p0, Point3* origin, Point3* u, Point3* v, double* spacing);
// The frame of the face's own hatching; sizes not in output units are divided by the
// view scale. 0.
int hatch_face_frame_get(ProjectModel* model, int part, int face, double view_scale, Point3* origin, Point3* u,
                         Point3* v, double* spacing);

struct MathXform3;
// Turns plane points 1..count (in-plane x and z) about y so that the longest edge of their
// loop runs along +x; the inverse rotation goes to record->m for turning results back.
void hatch_loop_align_longest_edge(MathXform3* record, int count, Point3* points);
