// Repairs after a load: persistent ids, part ranges, face loop markers, faces and edges
// that leave their part, geometry no part owns, parts without points, group parents.
#pragma once

struct ProjectModel;
struct IntList;

void projfile_check_persistent_ids(ProjectModel* model);
int projfile_repair_geometry(ProjectModel* model);
// 1 when the ranges are consistent, else the result of the rebuild (1, 0 or negative).
int projfile_check_part_ranges(ProjectModel* model);
// Cuts every part range to the table counts (an empty range where nothing is left).
void projfile_clamp_part_ranges(ProjectModel* model);
// 1 when nothing is unowned, 0 after appending the collecting part, or a negative code.
int projfile_collect_unowned(ProjectModel* model);
int projfile_repair_part(ProjectModel* model, int part);
int projfile_collect_bad_edges(ProjectModel* model, int first_point, int last_point, int first_face, int last_face,
                               int first_edge, int last_edge, IntList* out);
// Every parent chain ends at the top level: a group that closes a cycle gets parent 0.
void projfile_repair_group_parents(ProjectModel* model);
