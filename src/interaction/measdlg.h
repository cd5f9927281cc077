// The distance dialog of command 40329: a small tool window that stays open while the
// user measures in the 3-D views (press on the first point, drag, release on the
// second) and shows the values of the measurement in progress. OK, Cancel, a middle or
// right click on it end it and remove the stored measurements.
#pragma once

struct ProjectModel;

// Command 40329: measuring mode on, the dialog until it is closed; 1 OK, 2 Cancel, -1
// when the window could not be made.
int measure_distance_cmd(ProjectModel* model);
