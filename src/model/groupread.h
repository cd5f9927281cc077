// Reading the group blocks of a project file into the group table, current and older
// forms (membership lists in place of parent links, turned moves in old scripts).
#pragma once
#include <cstdint>
#include <cstdio>

struct ProjectModel;
struct ProjFileReader;

// Reads count groups (the INFO block's count) into an empty group table: the table takes
// the count only once its slots exist, so that a failed read leaves no count to walk.
// *format is set to 1 when the file has parent links (the current form). 0, or -1 when
// the reference points of a current-form file are missing, damaged or cannot be held
// (the caller then drops every group).
int group_blocks_read(FILE* stream, ProjectModel* model, int count, int* format, ProjFileReader* reader);
// Older files: new ids for every group, and each listed part joins the listing group
// with the fewest members (counts[g] parts in lists[g][1..counts[g]], g = 1..count).
void group_members_assign_legacy(ProjectModel* model, const int32_t* counts, const int32_t* const* lists);
