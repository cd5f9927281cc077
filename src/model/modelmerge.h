// Appending a whole second model to a receiving one: the incoming ids are moved above
// the receiving counters first, shared resources with equal content are not duplicated,
// and every reference to them is redirected afterwards.
#pragma once
#include <cstdint>

#include "model/idrenum.h"
#include "model/refclosure.h"

struct ProjectModel;

// 0 or the first negative status. The selection, when given, limits the shared kinds
// (file references, materials, attribute definitions, banding strips, hatchings) to the
// entities it includes and receives the index each of them got in the receiving model.
// The project notification 1 goes out in every case.
int model_merge(ProjectModel* receiving, ProjectModel* incoming, int32_t* incoming_parts, int32_t* incoming_groups,
                double* scale, RefClosure* selection, int shift_mode, bool copy_params, bool skip_groups);
int model_merge_maps_build(ProjectModel* receiving, ProjectModel* incoming, IdMaps* maps,
                           const RefClosure* selection = nullptr);
int model_merge_map_build(ProjectModel* receiving, ProjectModel* incoming, int kind, IdMaps* maps,
                          const RefClosure* selection = nullptr);
// The receiving id of an incoming (already shifted) id; 0 when the map has none.
int model_merge_map_lookup(int kind, int old_id, int owner_id, const IdMaps* maps);
int model_merge_remap_cb(ProjectModel* model, int kind, int id, int owner_id, void* user);
