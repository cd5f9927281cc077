// Copying a part, with its points, faces, edges and every per-part record, from
// another model (or the same one) into a new part at the ends of this model's tables.
#pragma once

struct ProjectModel;

// Per-point values (8 bytes each, 1-based) that follow the copied points: the array
// grows by the model's array rule so that it covers every new point's index.
struct PerPointValues {
    int capacity;   // last usable index
    double* items;  // owned by the caller (mem_heap)
};

// Appends a part (registered when asked, kind 0) and fills it from other's part j with
// model_part_copy_into. The new index; -1 when the copy fails (the part is deleted
// again), or the append's negative code (nothing appended).
int model_part_copy_from(ProjectModel* model, ProjectModel* other, int j, int register_part, int section,
                         int with_ids, PerPointValues* values);
// Fills the last part slot index from other's part j: points (ids kept with with_ids),
// faces and edges at the table ends, reference points with new ids, properties,
// caches and triangulation. index, or -1 when anything fails: the half-built part
// is deleted then. With section, a section part of other becomes a face part (10).
int model_part_copy_into(ProjectModel* model, int index, ProjectModel* other, int j, int section, int with_ids,
                         PerPointValues* values);
// Appends other's part j's faces and edges to the last part, their point and face
// references moved to its points and faces. 0 or -1.
int model_part_topology_copy(ProjectModel* model, ProjectModel* other, int j, int with_ids);
// Kind, own coordinate record, machining record, attribute and property columns and
// the attribute store entry; announces an attribute change (128). 0 or the store
// copy's code.
int model_part_props_copy(ProjectModel* model, int part, ProjectModel* other, int j, int section);
// The part's reference points become copies of other's part j's, with their ids
// (keep_ids) or new ones. 0 or a growth code.
int model_part_refpoints_copy(ProjectModel* model, int part, ProjectModel* other, int j, int keep_ids);
// Copies the kept records (boxes, frame, size and banding analyses, link, text list
// and the small records) and resets the derived caches. 0, or -8001 (a record that
// could not be made stays empty).
int model_part_caches_copy(ProjectModel* model, int part, ProjectModel* other, int j);
// The part's points into *array, 24-byte entries of which entry k (1..n) holds point k
// of the part as x, y, z; n + 5 entries, zero-filled. 0, -8010 for a part without
// points (array untouched), -8001.
int model_part_points_copy(ProjectModel* model, int part, double** array);
