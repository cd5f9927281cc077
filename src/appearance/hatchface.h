// Per-face hatch records: the face's definition id, covering id, cached definition and
// pattern indexes and the cached reference edge (HatchFaceRecord fields 0..4). Getters
// answer 0 and setters do nothing for a face outside 1..face count.
#pragma once

struct ProjectModel;
struct HatchFaceRecord;

enum : int { HATCH_FACE_DEF, HATCH_FACE_COVERING, HATCH_FACE_DEF_CACHE, HATCH_FACE_PATTERN_CACHE, HATCH_FACE_REF_EDGE };

bool hatch_face_table_present(ProjectModel* model);
// The record to write (the column is made on the first write); null outside the faces.
HatchFaceRecord* hatch_face_record(ProjectModel* model, int face);
// The record to read, without making the column.
const HatchFaceRecord* hatch_face_record_read(const ProjectModel* model, int face);
int hatch_face_def_get(ProjectModel* model, int face);
int hatch_face_covering_get(ProjectModel* model, int face);
int hatch_face_def_cache_get(ProjectModel* model, int face);
int hatch_face_pattern_cache_get(ProjectModel* model, int face);
int hatch_face_ref_edge_get(ProjectModel* model, int face);
// Stores the id and clears the cached definition index.
void hatch_face_def_set(ProjectModel* model, int face, int id);
void hatch_face_rec_def_set(HatchFaceRecord* record, int id);
void hatch_face_covering_set(ProjectModel* model, int face, int id);
void hatch_face_def_cache_set(ProjectModel* model, int face, int v);
void hatch_face_pattern_cache_set(ProjectModel* model, int face, int v);
void hatch_face_ref_edge_set(ProjectModel* model, int face, int v);
// Copies the first four fields; the reference edge stays.
void hatch_face_record_set(ProjectModel* model, int face, const void* record);
void hatch_face_copy_from(ProjectModel* model, int face_a, ProjectModel* other, int face_b);
// Definition id, cached definition index and reference edge become 0; the covering stays.
void hatch_face_clear(ProjectModel* model, int face);
// The reference edge of every face of the part becomes 0 (the faces changed).
void hatch_face_ref_edge_clear_part(ProjectModel* model, int part);
// Image hatchings of older files keep their picture as the fill image; 0.
int hatch_type8_fixup(ProjectModel* model);
