// The closed group that stands for a group or a part when a selection is reported as
// objects: the first ancestor in cabinet state 2, passing through state 1.
#pragma once

struct ProjectModel;

// The group index, or 0 (state 0 on the way, a state other than 0, 1, 2, a missing
// parent, or a walk longer than the group count, as a parent cycle read from a file).
int group_closed_ancestor(ProjectModel* model, int group);
// 0 unless the part's cabinet-group flag is set; else the walk from the part's group.
int group_part_closed_ancestor(ProjectModel* model, int part);
