// The auxiliary point and line tables (1-based). A point is an id, a position and a
// flag; a line holds pairs of auxiliary point ids, and its id is its index.
#pragma once
#include <cstdint>

#include "core/listpair.h"

struct ProjectModel;

struct AuxPoint {
    int32_t id;
    double x, y, z;
    int32_t flag;
};

struct AuxLine {
    IntPairList points;  // pairs of auxiliary point ids
};

struct AuxTables {
    int32_t point_count;
    int32_t point_last_id;
    AuxPoint* points;  // point_count + 1 records, slot 0 unused
    int32_t line_count;
    AuxLine* lines;  // line_count + 1 records, slot 0 unused
};

int model_auxpoint_count(ProjectModel* model);
int model_auxpoint_last_id(ProjectModel* model);
void model_auxpoint_last_id_set(ProjectModel* model, int id);
int model_auxpoint_id(ProjectModel* model, int index);
void model_auxpoint_id_set(ProjectModel* model, int index, int id);
// The first index with the id; 0 for id 0 or when none has it.
int model_auxpoint_index_from_id(ProjectModel* model, int id);
// Outside 1..count: coordinates 0, id 0, and the setters do nothing.
void model_auxpoint_coords(ProjectModel* model, int index, double* x, double* y, double* z);
void model_auxpoint_flag_set(ProjectModel* model, int index, int flag);

int model_auxline_count(ProjectModel* model);
// Copies the line's pairs into out (untouched, 0, when the line has none); -1 when the
// copy fails.
int model_auxline_points_get(ProjectModel* model, int index, IntPairList* out);
int model_auxline_points_set(ProjectModel* model, int index, const IntPairList* pairs);

// Layers and auxiliary lines: the id is the index.
int model_index_is_id(int index);

// Sizes the tables for a reader (new records zeroed); 0 or -8001.
int model_auxpoints_resize(ProjectModel* model, int count);
int model_auxlines_resize(ProjectModel* model, int count);
void model_aux_tables_free(ProjectModel* model);
