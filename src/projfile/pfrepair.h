// Repairs after a load: persistent ids, part ranges, face loop markers, faces and edges
// that leave their part, geometry no part owns, parts without points, group parents.
#pragma once
#include <cstdint>

struct ProjectModel;
struct IntList;
class ReadSoundness;

// sound: the read's check of the edges and faces; where it holds and the part ranges
// need no change, the soundness scan is skipped (it would find every part sound and
// nothing to fix).
int projfile_repair_geometry(ProjectModel* model, const ReadSoundness* sound = nullptr);
// 1 when the ranges are consistent, else the result of the rebuild (1, 0 or negative).
int projfile_check_part_ranges(ProjectModel* model);
// The steps of the range rebuild. Each appends copies behind the old entries: every
// part's entities in part order (shared ones once per owner; the part's range moves to
// its copies), then, for points and faces, the entities no part owns. A map gets, per
// old index, the final index of its first copy (0 for none); offsets[part] is what the
// part's old indexes gain. 0 or a negative code.
int projfile_repack_points(ProjectModel* model, int parts, int old_count, int32_t* point_map, int32_t* point_offsets);
int projfile_repack_faces(ProjectModel* model, int parts, int old_count, int old_points, const int32_t* point_map,
                          const int32_t* point_offsets, int32_t* face_map, int32_t* face_offsets);
int projfile_repack_edges(ProjectModel* model, int parts, int old_count, const int32_t* point_offsets,
                          const int32_t* face_offsets, int32_t* edge_map);
// Copies the edges no part owns (edge_map 0) to first_new on, the next free index, and
// maps their point and face references, keeping signs (0 outside the old tables).
int projfile_remap_edge_refs(ProjectModel* model, int old_count, int first_new, int point_count,
                             const int32_t* point_map, int face_count, const int32_t* face_map, const int32_t* edge_map);
// Cuts every part range to the table counts (an empty range where nothing is left).
void projfile_clamp_part_ranges(ProjectModel* model);
// 1 when nothing is unowned, 0 after appending the collecting part, or a negative code.
int projfile_collect_unowned(ProjectModel* model);
int projfile_repair_part(ProjectModel* model, int part);
int projfile_collect_bad_edges(ProjectModel* model, int first_point, int last_point, int first_face, int last_face,
                               int first_edge, int last_edge, IntList* out);
// Every parent chain ends at the top level: a group that closes a cycle gets parent 0.
void projfile_repair_group_parents(ProjectModel* model);
