// What the renderer asks of a part beyond its tables: its main edge pen, the material
// of each face, its reference points, whether it is a closed solid, the pattern
// coordinates of its edges and the workshop-flag filters.
#pragma once

// The most used pen among the part's drawn edges (1 when it has none), with its fill.
#include "model/geomcache.h"

struct ProjectModel;
// Material index of a face (0 none) with the flags that say where it came from: 1 the
// face's own, 16 a per-part override, 4 or 2 a side material, 0 the part material.
int model_face_material_resolve(ProjectModel* model, int face, int* flags);
// Reference point k (1-based) of a part; -1 when the part has no such point.
int model_part_refpoint_coords(ProjectModel* model, int part, int k, double* x, double* y, double* z);
// 1 when the part counts as a solid and none of its edges has exactly one face.
int model_part_is_closed(ProjectModel* model, int part);
// Builds the per-part line-pattern coordinates of the edges; get gives the coordinates
// at the two ends of an edge, -1 when they are not built.
void model_part_edge_data_ensure(ProjectModel* model, int part);
int model_part_edge_data_get(ProjectModel* model, int part, int edge, double* u0, double* u1);
int partdata_has_wsflag_2_or_8(ProjectModel* model, int part);
int partdata_is_flagged_special(ProjectModel* model, int part, int strict);
// The widest pen used by the parts' edges on a sheet (0: the model); 1 when no pen is
// wider than width 1.
int model_parts_pen_usage(ProjectModel* model, int sheet);
