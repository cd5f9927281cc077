// Edge-banding analysis of a part: the banded sides L1, L2 (along the length)
// and S1, S2 (across it) on the part's main faces, the finished sizes, and the
// banded length and runs per banding text. Kept per part until the part changes.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct ProjectModel;
struct BandingAnalysis;
struct SizeAnalysis;

struct BandingItem {
    int32_t edge;
    int32_t face;       // the main face the edge lies on
    double length;
    int32_t keep_size;  // 1: the banding does not reduce the size
    double angle;
    Point3 dir;
};

BandingAnalysis* model_part_banding_analysis(ProjectModel* model, int part);
// Creates the table, and analyses the part when its record is not valid: 0 or -1.
int model_part_banding_analysis_ensure(ProjectModel* model, int part);
void model_part_banding_analyse(ProjectModel* model, int part, BandingAnalysis* record, const SizeAnalysis* size_record);
// items: one per edge of the part. 0 when nothing is banded on the main faces, else 1
// with *count items first, longest first.
int model_part_banding_collect(ProjectModel* model, int part, int* count, BandingItem* items);
void model_part_banding_texts(ProjectModel* model, int part, int n, const BandingItem* items);
void model_part_banding_analysis_reset(ProjectModel* model, int part);
void model_part_banding_analysis_free_all(ProjectModel* model);
void model_part_banding_analysis_copy(ProjectModel* model, int part, ProjectModel* other, int other_part);
// Orders two sides of the analysis in space (first entry 0 or 2; axes 1..3).
void model_banded_pair_order(ProjectModel* model, int part, BandingAnalysis* record, int first, int axis_a,
                             int axis_b, const Point3* points, int point_count);

// Attribute ids of the four sides (front, right, back, left).
void model_const_vec_a(int32_t* out);  // prices
void model_const_vec_b(int32_t* out);  // materials
void model_const_vec_c(int32_t* out);  // thicknesses
