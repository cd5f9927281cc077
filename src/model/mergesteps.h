// The steps of a whole-model merge that carry per-part records, banding entries,
// dimensions and document data over; model_merge calls them in order. R is the
// receiving model, I the incoming one, N R's part count before the merge (I's part i
// became R's part N + i).
#pragma once

struct IntList;
struct ProjectModel;

// Finds each of I's banding entries in R by content or appends it, and gives the new
// edges I's per-edge entry records with the entry index translated (-1 stays -1, an
// index outside I's table becomes 0). 0 or -8001.
int model_merge_banding_entries(ProjectModel* R, ProjectModel* I, int N);
// Gives the merged parts consecutive parts-list ids after largest, advanced by the
// option's step, which also records the last one given.
void model_merge_plist_ids(ProjectModel* R, int N, int largest);
// I's dimensions, type 4 first, after R's order values; a receiving model without
// points takes I's scale and unit first. 0 or -8001.
int model_merge_dims(ProjectModel* R, ProjectModel* I, int N, bool r_had_points);
// I's per-part link records, their part index shifted by N. 0 or -8001.
int model_merge_part_links(ProjectModel* R, ProjectModel* I, int N);
// I's per-part machining and marking records; nothing when R's cannot be allocated.
void model_merge_part_records(ProjectModel* R, ProjectModel* I, int N);
// The part indexes of I that its associative sections list as bodies (files before
// version 22 list none). Read before the ids move: the indexes stay valid while the
// ids change. 0 or -8001.
int model_merge_section_parts_note(ProjectModel* I, IntList* parts);
// Deletes R's parts N + i for each noted index i (the list is shifted in place).
void model_merge_section_parts_delete(ProjectModel* R, int N, IntList* parts);
// R, when it had no points before the merge, takes I's camera settings, unless I's
// camera leaves the picture's extents unset (opening angle or width-to-height ratio
// within the tolerance of 0).
void model_merge_camera(ProjectModel* R, ProjectModel* I, bool r_had_points);
// An empty receiving model takes I's creation date and history. 0 or -8001.
int model_merge_history(ProjectModel* R, ProjectModel* I);
// Copies the header lines of a merged project to its parts (first_part .. count) as
// attributes 1105 + 1000 i where the captions agree; 0 or a store's code.
int projfile_merge_header_lines(ProjectModel* model, ProjectModel* other, int first_part);
