// Shape of a part read from its face and edge tables: whether it closes into a solid,
// whether it is all triangles. The renderer, the dimensions and the selection share them.
#pragma once

struct ProjectModel;

// 1 when no edge of the part has exactly one adjacent face; 0 for a part without faces.
// A part with faces and no edges counts as closed.
int part_is_closed(ProjectModel* model, int part);
// 1 when no face of the part has more than 3 vertices.
int part_is_all_triangles(ProjectModel* model, int part);
