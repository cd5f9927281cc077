// Opening and closing gaps inside a part's range of the point table.
#pragma once

struct ProjectModel;

// Opens n zero points at global index a inside part `part` (grown first when the table
// is short), moves the points of later parts and their ranges; 0 or a negative code.
int model_point_table_shift(ProjectModel* model, int a, int n, int part);
