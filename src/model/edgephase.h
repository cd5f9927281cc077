// Line-pattern phases of a part's edges: the pattern coordinate at both ends of
// every edge, so that dashes run on across a chain of edges and collinear edges
// share one pattern. Built per part on demand and kept until the part changes.
#pragma once

struct ProjectModel;
struct EdgePhases;
struct PlotPolyline;

// 0 for part <= 0 or a built record; else the build's result.
int model_part_edge_data_ensure(ProjectModel* model, int part);
// -1 when the part has no edges or memory runs out (the record stays unbuilt).
int model_part_edge_phases_compute(ProjectModel* model, int part, EdgePhases* record);
// The phases of a global edge of the part; -1 when the record is not built or the
// edge lies outside the part.
int model_part_edge_data_get(ProjectModel* model, int part, int edge, double* start, double* end);
void model_part_edge_phases_free(ProjectModel* model, int part);
void model_part_edge_phases_free_all(ProjectModel* model);
void edge_phases_init(EdgePhases* record);
void edge_phases_free(EdgePhases* record);
void edge_phases_move(EdgePhases* dst, EdgePhases* src);

// Start and end phases of every valid segment of a plot polyline; a segment with a point
// index outside the points breaks the chain. -1 when an output array is missing.
int plot_polyline_phases_compute(ProjectModel* model, PlotPolyline* polyline);
