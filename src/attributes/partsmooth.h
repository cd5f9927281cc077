// The smoothness angle of a part: the crease angle in degrees below which the
// corner normals of neighbouring triangles are averaged.
#pragma once

struct ProjectModel;

// The stored angle, or 0.0 for an absent column or an index outside the parts.
double attr_part_smoothness_angle_get(ProjectModel* model, int part);
