// Small operations on the model that other subsystems call: point-valued attributes
// moved and turned with their entity, the synchronisation values, a path's file title,
// the unit's view factor, the attribute dialog of attribute-only objects and a planar
// distance.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct AttrStore;
struct CloudRecord;
struct IntList;
struct ProjectModel;

// Adds v to every position triple (three doubles of one id, role 2) of the entity's values.
void model_attr_points_shift(ProjectModel* model, int kind, int index, const double* v);
// Positions turn about the pivot, directions (role 3) turn only; with in_local the
// values are mapped into the local system first and back afterwards.
void model_attr_points_apply(ProjectModel* model, int kind, int index, const Point3* pivot, const double* m, int in_local);
void model_attr_points_transform(ProjectModel* model, AttrStore* store, int index, const Point3* pivot, const double* m,
                                 int in_local);

int64_t model_sync_revision(ProjectModel* model);
void model_sync_revision_set(ProjectModel* model, int64_t revision);
int64_t model_sync_seen_revision(ProjectModel* model);
void model_sync_seen_revision_set(ProjectModel* model, int64_t revision);
// The cloud connection of the project or null, and its name ("" without one).
CloudRecord* model_cloud_record(ProjectModel* model);
const char16_t* model_cloud_text(const CloudRecord* record);
// Kinds 1..count get ids[0..count-1], the others 0.
void model_sync_last_ids_set(ProjectModel* model, const int32_t* ids, int count);

// The file-name part of path into buffer: -1 when it is empty or does not fit, else 0.
int model_file_title(const char16_t* path, char16_t* buffer, int capacity);
// 250 divided by the project unit's length in millimetres.
double model_unit_view_factor(ProjectModel* model);
void model_ngos_attributes_edit(ProjectModel* model, const IntList* objects);
// Distance in the x-y plane of the point at the start of a and the point b.
double model_point_dist2d(const double* a, const double* b);
