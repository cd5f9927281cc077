// Clustering of 3-D points that lie within a tolerance of each other on every
// axis, through a k-d tree with one point per node (the merge of coincident
// points uses it). Nodes are stored in preorder: a node's left child is the
// next node, its right child follows the whole left subtree.
#pragma once
#include <cstdint>

#include "core/mathvec.h"

struct KdNode {
    double split;       // the node's own point's coordinate on its axis
    uint8_t axis;       // 0 x, 1 y, 2 z
    uint8_t no_left;    // 1 when the left subtree is empty
    uint8_t no_right;   // 1 when the right subtree is empty
    uint8_t reserved;
    int32_t left_size;  // right child = this node + left_size + 1
};

struct KdTree {
    KdNode* nodes;      // owned, one per point
    int32_t count;
    int32_t stack_size;  // entries a traversal stack needs
    double min_x, min_y, min_z;
    double max_x, max_y, max_z;
};

// Representatives of points[0..count): every point joins the first (lowest
// index) still unassigned point within the tolerance on every axis, and is
// never moved later. The build's negative code (nothing written), else 0.
int geom_points_cluster(int count, const Point3* points, int32_t* representatives, double tolerance);
// 0, 1 for count <= 0 (empty tree), -8001 when memory runs out (everything
// freed, tree zeroed). map[node] = the node's point index (0-based), owned.
int geom_kdtree_build(KdTree* tree, int32_t** map, int count, const Point3* points);
// stack: tree->stack_size entries, or null to allocate one. 0, or -8001.
int geom_points_cluster_query(int count, const Point3* points, const KdTree* tree, const int32_t* map,
                              int32_t* stack, int32_t* representatives, double tolerance);
void geom_kdtree_free(KdTree* tree, int32_t** map);
