// The radius command: three picked points give the circle through them; its radius and
// centre are shown in the hint line and left in the views as a marker circle and a
// stored measurement from the centre, pass after pass until a cancel removes them all.
#pragma once

struct ProjectModel;

// Command 40342; returns at once without three points or auxiliary geometry.
void measure_radius_cmd(ProjectModel* model);
