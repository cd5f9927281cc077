// The part a part belongs to (its stored owner part id resolved to an index).
#pragma once

struct ProjectModel;

// 0 when the part has no owner or the owner is not in the model.
int attr_part_owner_part_index_get(ProjectModel* model, int part);
