// Walking a spatial box tree (boxtree.h) along a ray, nearest boxes first: the face
// pick and the hidden-point query share this walk. The slab test widens its bounds
// by a few units in the last place, so rounding never loses a hit.
#pragma once
#include <cstdint>

struct BoxTreeNode3;

struct RayBoxSetup {
    double origin[3];
    double inv[3];  // reciprocal direction (infinite along an axis the ray does not move)
    double t_max;   // the walk's far limit; a visitor may lower it
};

struct RayStackEntry {
    double dist;   // entry distance of the box
    int32_t link;  // node link as stored in the tree: > 0 inner node, < 0 leaf
};

void ray_box_setup(RayBoxSetup* setup, const double* origin, const double* dir, double t_max);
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
