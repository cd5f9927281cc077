// Checks of the post-load repairs on flat runs of the geometry columns: whole runs are
// read at once (one tree walk each) and only entries that change are written back.
#pragma once

struct ProjectModel;

// 1 when part's faces and edges all stay inside the part (nothing for
// projfile_repair_part to do), 0 when one does not or the runs cannot be read.
int projfile_part_sound(ProjectModel* model, int part);
// The first part from `from` on that is not sound as projfile_part_sound says, 0 when
// every one is. The parts' ranges are read a slice at a time and the scratch runs
// serve every part, so a whole-model pass costs no tree walk and no allocation per part.
int projfile_first_unsound_part(ProjectModel* model, int from);
// The loop markers and edge faces fixed as the two fixes below do, and the first
// unsound part (0 when none) found as projfile_first_unsound_part does, in one pass that
// reads each run once. Every face and edge is fixed before it returns.
int projfile_fix_and_first_unsound(ProjectModel* model);
// Face loop markers: in faces of up to five entries no entry is negative; a closing
// entry is the negated first vertex of the loop it closes, or, right after another
// closing entry, of the face. Entries are written only where they change.
void projfile_fix_loop_markers(ProjectModel* model);
// An edge with only a second face gets it as its first.
void projfile_fix_edge_faces(ProjectModel* model);
