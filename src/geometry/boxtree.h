// Bounding-volume trees over axis-aligned item boxes, planar (x, y) or spatial
// (x, y, z), built by a binned surface-area heuristic with 8 bins into a flat
// node array that the caller owns. Nothing here walks a tree: hidden-line
// removal, picking and face snapping walk them with their own stacks.
//
// Items (numbered from 1, entry 0 unread) keep per axis four doubles: the
// negated minimum, the maximum, the negated centre and the centre, so that the
// union of boxes is a componentwise maximum.
//
// Nodes (numbered from 1, node 1 the root, node 0 unused) hold the boxes of
// their two children, never their own, as real coordinates, left and right side
// by side per bound: bounds = {xmin L, xmin R, xmax L, xmax R, ymin L, ymin R,
// ymax L, ymax R[, zmin L, zmin R, zmax L, zmax R]}. A positive link is an inner
// node; a negative link -p is a leaf whose items start at position p of the
// index list and run up to and including the first negative entry (the item is
// its absolute value); 0 is no child. A root leaf holds the box of all items in
// both halves with links (-1, 0).
#pragma once
#include <cstdint>

struct BoxTreeItem2 {
    double v[8];
};
struct BoxTreeItem3 {
    double v[12];
};

enum : int {
    BOXTREE_XMIN = 0,
    BOXTREE_XMAX = 2,
    BOXTREE_YMIN = 4,
    BOXTREE_YMAX = 6,
    BOXTREE_ZMIN = 8,
    BOXTREE_ZMAX = 10,
};

struct BoxTreeNode2 {
    double bounds[8];
    int32_t left, right;
};
struct BoxTreeNode3 {
    double bounds[12];
    int32_t left, right;
};

// One entry of the builder's work stack; public for geom_boxtree_split_axis.
struct BoxTreeTask {
    int32_t first, last;  // positions in the index list
    int32_t parent;       // -n left child of node n, +n right child, 0 the root
    int32_t axis;         // 0 x, 1 y, 2 z
    int32_t depth;        // 1 for the root
    double bin_origin;    // negated smallest centre on the axis
    double bin_scale;     // 8 / centre extent x 0.9999
    double measure;       // surface measure of the task's box plus the margin term
};

void geom_boxtree_item2_set(BoxTreeItem2* item, double min_x, double min_y, double max_x, double max_y);
void geom_boxtree_item3_set(BoxTreeItem3* item, const double* min, const double* max);

// nodes: count + 1 entries; index[1..count] holds item numbers and is permuted
// so that every leaf's items are consecutive, ascending, the last one negated.
// Callers pass margin factor 0 and minimum split count 1. 0, or -1 when the work
// stack cannot be allocated or grown, or count < 1 (next_node and depth then stay 0 and the
// index list may be partly permuted). next_node = 1 + inner nodes written;
// depth = the greatest task depth (1 for a root leaf).
int geom_boxtree_build(BoxTreeNode2* nodes, int32_t* next_node, int32_t* depth, int32_t count,
                       const BoxTreeItem2* items, int32_t* index, double item_cost, double margin_factor,
                       int32_t min_split);
int geom_boxtree_build_parts(BoxTreeNode3* nodes, int32_t* next_node, int32_t* depth, int32_t count,
                             const BoxTreeItem3* items, int32_t* index, double item_cost, double margin_factor,
                             int32_t min_split);
// Sets the task's axis, bin origin and bin scale from the box (12 doubles in
// item form, with centre bounds) of its items.
void geom_boxtree_split_axis(BoxTreeTask* task, const double* box);
