// Measures of parts: face areas, volume, the main face and the face opposite to
// it, longest edges, the outline class of the main face, and the size analysis.
#pragma once
#include <cstdint>

struct ProjectModel;

double model_face_area(ProjectModel* model, int part, int face, int outer_only);
// points: 1-based list of n point indexes (signs ignored).
double model_points_polygon_area(ProjectModel* model, int n, const int32_t* points);
double model_part_face_area_sum(ProjectModel* model, int part);
double model_part_main_face_area(ProjectModel* model, int part);
double model_part_volume(ProjectModel* model, int part);
void model_face_volume_term(ProjectModel* model, int face, double* sum);
int model_part_thickness_pick(ProjectModel* model, int part, int* main_out, int* opposite_out, int outer_only);
double model_part_longest_edge(ProjectModel* model, int part, int* edge_out);
double model_face_longest_edge(ProjectModel* model, int part, int face, int* edge_out);
// refs: 1-based list of n vertex references.
int model_loop_longest_side(ProjectModel* model, const int32_t* refs, int n);
int model_face_edge_position(ProjectModel* model, int face, int edge);
int model_part_outline_class(ProjectModel* model, int part);

int model_part_size_analysis_ensure(ProjectModel* model, int part);
double model_part_size(ProjectModel* model, int part, int k);
int model_part_size_analysis_valid(ProjectModel* model, int part);
void model_part_size_analysis_valid_set(ProjectModel* model, int part, int value);
void model_part_size_cache_reset(ProjectModel* model, int part);
double model_part_main_area(ProjectModel* model, int part);
double model_part_blank_area(ProjectModel* model, int part, double allowance_a, double allowance_b);
