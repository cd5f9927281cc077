// A part's index range in the point, edge or face table, read and written through one
// kind argument, for code that treats the three tables alike.
#pragma once

struct ProjectModel;

enum PartRangeKind { RANGE_POINTS, RANGE_EDGES, RANGE_FACES };

struct PartRange {
    int first;
    int last;
};

PartRange model_part_range_of(ProjectModel* model, PartRangeKind kind, int part);
// The ranges of parts first .. first + n - 1 into out[0 .. n - 1], a leaf run at a time
// (what model_part_range_of gives one by one): 0, or -8002 for parts outside the slots
// (out unchanged).
int model_part_ranges_read(ProjectModel* model, PartRangeKind kind, int first, int n, PartRange* out);
// Writes the ranges of parts first .. first + n - 1 from in[0 .. n - 1] in one pass (what
// model_part_range_set does one by one): 0, or -8002 for parts outside the slots (nothing
// written).
int model_part_ranges_write(ProjectModel* model, PartRangeKind kind, int first, int n, const PartRange* in);
void model_part_range_first_set(ProjectModel* model, PartRangeKind kind, int part, int first);
void model_part_range_last_set(ProjectModel* model, PartRangeKind kind, int part, int last);
// First, then last.
void model_part_range_set(ProjectModel* model, PartRangeKind kind, int part, PartRange r);
// The entry count of the table itself.
int model_range_table_count(ProjectModel* model, PartRangeKind kind);
