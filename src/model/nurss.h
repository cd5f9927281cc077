// The part link table (one record per part, record i for part i, read from the NURSS
// blocks) and the one curve pair of a project, kept as stored.
#pragma once
#include <cstdint>

#include "model/partrec.h"

struct ProjectModel;

struct NurssTable {
    int32_t count;            // link count as stored
    int32_t last;             // highest usable index of records
    PartLinkRecord* records;  // owned, records 0..last
};

struct CurvePair {
    int32_t count;
    int32_t first, second;  // entity references
};

// Sizes the records for n parts (indices 0..n): doubling growth from 32, halving while
// at most a quarter is needed; 0, -8002 for n outside 0..2147483646, -8001.
int model_nurss_table_grow(ProjectModel* model, int n);
// The same for the model's part capacity.
int model_nurss_table_fit(ProjectModel* model);
void model_nurss_table_free(ProjectModel* model);
// Zero-fills record i when the table has it.
void model_nurss_record_clear(ProjectModel* model, int i);
// Record from goes to slot to and from is zero-filled; nothing unless the table has both.
void model_nurss_record_move(ProjectModel* model, int to, int from);
