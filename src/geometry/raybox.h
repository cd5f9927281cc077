// Walking a spatial box tree (boxtree.h) along a ray, nearest boxes first: the face
// pick, the hidden-point query and the hidden-line splitter share this walk. The
// robust slab test widens the bounds of the minor axes by a relative 2^-50, so
// rounding never loses a hit.
#pragma once
#include <cstdint>

struct BoxTreeNode3;

// Per axis the distance to a bound b is (b + origin_term) x inverse: the near bound of
// the slab (the maximum when sign is set) with inv_near, the far one with inv_far.
struct RayBoxSetup {
    double origin_term[3];
    double inv_near[3], inv_far[3];  // infinite along an axis the ray does not move
    int32_t sign[3];                 // 1 when the ray runs towards the axis' minimum
    double t_max;                    // the walk's far limit; a visitor may lower it
};

struct RayStackEntry {
    double dist;   // entry distance of the box
    int32_t link;  // node link as stored in the tree: > 0 inner node, < 0 leaf
};

// The slab form of the ray origin + t dir, 0 <= t <= t_max. offset scales the origin
// term by 1 / (offset + 1) and the inverse by offset + 1 (0 for a plain ray); robust
// widens each minor axis by (|inverse x largest component| + 1) 2^-50.
void ray_box_setup(RayBoxSetup* setup, const double* origin, const double* dir, double t_max, int robust,
                    double offset);
// Entry distances of the node's two children; +infinity for a missed or absent child.
void ray_box_children(double* out, const BoxTreeNode3* nodes, int node, const RayBoxSetup* setup);

// Called per leaf item (the index entry, made positive); it may lower setup->t_max.
// Non-zero stops the walk and is returned.
using RayItemFn = int (*)(int item, RayBoxSetup* setup, void* user);

// Walks the tree from node 1 while boxes start before t_max. stack holds capacity
// entries; a tree of n nodes needs at most n + 1. 0 when the walk ended, the
// visitor's stop value, or -1 when the stack is too small.
int geom_ray_tree_walk(const BoxTreeNode3* nodes, const int32_t* index, RayBoxSetup* setup, RayStackEntry* stack,
                       int capacity, RayItemFn fn, void* user);
