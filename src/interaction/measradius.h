// The radius command: three picked points give the circle through them; its radius and
// centre are shown in the hint line and left in the views as a marker circle and a
// stored measurement from the centre, pass after pass until a cancel removes them all.
#pragma once

struct PickContext;
struct Point3;
struct ProjectModel;

// Command 40342; returns at once without three points or auxiliary geometry.
void measure_radius_cmd(ProjectModel* model);

// In a view along an axis (kinds -3..3), a point whose depth along the view's normal axis
// differs from the first point's by more than the tolerance is moved onto the model point
// found along the view ray under the cursor, when there is one; else it stays.
void measure_radius_depth_pull_back(ProjectModel* model, const PickContext* ctx, double depth, Point3* q);
