// Turning a part's size record together with the part, as part animation does; kept
// apart from the part table's header so that its many readers do not depend on it.
#pragma once

struct ProjectModel;

// Turns the four points of the part's size record about (cx, cy, cz) by the row-major
// 3 x 3 matrix m; nothing for part <= 0 or without the size records.
void part_size_record_rotate(ProjectModel* model, int part, double cx, double cy, double cz, const double* m);
