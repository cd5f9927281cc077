// Whether anything hides a model point from the eye of a view: the ray cast of the
// hidden-line pass, also asked by the snap search for each candidate point. The
// scratch record keeps the traversal stacks between queries.
#pragma once
#include <cstdint>

#include "geometry/raybox.h"

struct ClipBox;
struct Point3;
struct ProjectModel;
struct ViewTransform;

struct HiddenScratch {
    RayStackEntry* occluder_stack;  // occluder tree node count + 1 entries
    RayStackEntry* part_stack;      // the parts' tree node count + 1 entries
    RayStackEntry* tri_stack;       // tri_capacity + 1 entries; grows per part
    int32_t occluder_capacity, part_capacity, tri_capacity;
};

// Filters: 1 takes the part (or lets the face hide the point), 0 passes it over.
using HiddenPartFilter = int (*)(ProjectModel* model, int part, void* data);
using HiddenFaceFilter = int (*)(ProjectModel* model, int part, int face, void* data);

// Allocates the three stacks for an occluder tree of occluder_nodes nodes (0 for
// picks) and the model's part tree (built here when missing). 0, or -1 with every
// stack freed and the record zeroed when memory runs out or the part tree cannot be had.
int hidden_scratch_alloc(HiddenScratch* scratch, ProjectModel* model, int occluder_nodes);
// Makes the triangle stack hold a tree of n nodes (capacity 2c + 1, from at least 7,
// until it reaches n): 0, or -1 with the old stack kept.
int hidden_scratch_tri_fit(HiddenScratch* scratch, int n);
// Frees the stacks and zeroes the record (also a zeroed one).
void hidden_scratch_free(HiddenScratch* scratch);
// 1 when no accepted face of an accepted part lies between the eye and the point, 0
// when one hides it, -1 when the part tree is missing. offset moves the part boxes
// for the clip test (null: none); clip may be null. Filters may be null (everything accepted).
int hidden_ray_query(ProjectModel* model, const Point3* point, const ViewTransform* vt, const ClipBox* clip,
                     HiddenScratch* scratch, HiddenPartFilter part_filter, HiddenFaceFilter face_filter, void* data,
                     const Point3* offset);
