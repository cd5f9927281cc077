// Helpers of the point merge of a part: one representative per cluster of coincident
// points, compaction of the kept points, and renumbering of the part's face and edge
// references. Positions are 0-based within the part.
#pragma once
#include <cstdint>

#include "model/pointtab.h"

struct ProjectModel;

struct PointClusterRecord {
    int32_t cluster;   // cluster number; the representative's position once picked
    int32_t position;
    double value;
    EntityRef links[2];
};

// cluster_map[pos]: the cluster number of each of count points from first_point; on
// return the position of the cluster's representative. 0 or -8001.
int points_clusters_resolve(ProjectModel* model, int count, int32_t* cluster_map, int first_point, int direction,
                            const double* values);
// Chooses the representative of one cluster (records in position order) and writes its
// position into every record's cluster number.
void points_cluster_pick(int n, PointClusterRecord* records, int direction);
// Moves the kept points (those that represent themselves) together from the part's first
// point on; index_map[pos] receives each point's new index. values, when given, move
// with their points.
int points_compact(ProjectModel* model, int part, const int32_t* cluster_map, int32_t* index_map, int* removed,
                   int keep_length, int link_copy, double* values);
// Rewrites the part's face and edge point references through the index map, keeping signs.
// map_count is the number of points the map covers from the part's first point: the part's
// point count before compaction, which a compaction that shrank the range no longer shows.
int points_refs_remap(ProjectModel* model, int part, const int32_t* index_map, int map_count);
