// References of dimensions made from the stored form of older files, and re-pointing a
// reference to a point of a section body.
#pragma once
#include "annotation/dimtab.h"

// Reference kinds (DimRef::kind).
enum : int { REF_POINT = 1, REF_DIM = 7, REF_PART_POINT = 16, REF_GROUP_POINT = 22, REF_EDGE = 37, REF_AXIS = 39 };

// A reference from a stored one (all zero for an unknown type or a point outside the table).
DimRef dim_ref_from_stored(ProjectModel* model, const DimStoredRef* s);
// 1 unless a part reference point beyond the part's reference points is named.
int dim_stored_ref_valid(ProjectModel* model, const DimStoredRef* s);
// References first and first + 1 of a dimension from two stored references.
void dim_refs_pair_from_stored(ProjectModel* model, int dim, int sheet, int first, const DimStoredRef* a,
                               const DimStoredRef* b);
void dim_refs01_from_stored(ProjectModel* model, int dim, int sheet, const DimStoredRef* a, const DimStoredRef* b);
void dim_refs23_from_stored(ProjectModel* model, int dim, int sheet, const DimStoredRef* a, const DimStoredRef* b);
void dim_refs45_from_stored(ProjectModel* model, int dim, int sheet, const DimStoredRef* a, const DimStoredRef* b);
// References 0..2 from three global point numbers.
void dim_refs012_from_points(ProjectModel* model, int dim, int sheet, const int32_t* points);
// References 0..3: the points of the first edge, then of the second.
void dim_refs0123_from_edges(ProjectModel* model, int dim, int sheet, int edge1, int edge2);
// Points reference j at the point derived from point id c (first link of kind 1 to c) in
// the owner part, or in every part when the owner is unknown; 0 when one was found
// that way, -1 otherwise (a point whose own id is c is still taken).
int dim_ref_section_point_resolve(ProjectModel* model, int dim, int j, int sheet, int c);

// Resolvers: the cached index is trusted only when its target still carries the id;
// otherwise the target is found by id and the cache updated. 0 when not found.
int dim_ref_part_index(ProjectModel* model, DimRef* r);
int dim_ref_point_index(ProjectModel* model, DimRef* r);
int dim_ref_edge_index(ProjectModel* model, DimRef* r);
int dim_ref_part_point_number(ProjectModel* model, DimRef* r, int part);
int dim_ref_group_index(ProjectModel* model, DimRef* r);
int dim_ref_group_point_number(ProjectModel* model, DimRef* r, int group);
int dim_ref_dim_index(ProjectModel* model, const DimRef* r, int sheet);
// The edge of a's part joining the points of a and b: 0 unless both are points of one
// part that an edge of it joins.
int dim_refs_joining_edge(ProjectModel* model, DimRef a, DimRef b);

// Makers.
DimRef dim_ref_make_part_point(ProjectModel* model, int part, int refpoint);
DimRef dim_ref_make_group_point(ProjectModel* model, int group, int refpoint);
DimRef dim_ref_make_edge(ProjectModel* model, int part, int edge);
DimRef dim_ref_make_dimension(ProjectModel* model, int dim, int sheet);

// World coordinates of the target: 0, or -1 with zeros. A dimension reference gives
// the centre of the circle through its first three reference points; an edge its
// midpoint; an axis the origin.
int dim_ref_coords(ProjectModel* model, DimRef* r, int sheet, double* x, double* y, double* z);
// The same in the project's local system (origin subtracted).
int dim_ref_coords_local(ProjectModel* model, DimRef* r, int sheet, Point3* out);
// 1 visible, 0 hidden, -1 the target is gone; dimension references are followed to
// their first reference (in sheet 0 unless follow is set).
int dim_ref_visible(ProjectModel* model, const DimRef* r, int sheet, int follow, int view_kind, int entity,
                    int flag, unsigned char* out);
void dim_ref_link_refresh(ProjectModel* model, DimRef* r);
