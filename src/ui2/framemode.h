// The main frame's workspace mode (model view or plot view).
#pragma once

struct Ui2MainFrame;

// The main frame, or null while there is none.
Ui2MainFrame* ui2_main_frame_get();
// 1 model view, 2 plot view, 3 model view shown without redraw.
int ui2_frame_mode_get(Ui2MainFrame* frame);
void ui2_frame_mode_set(Ui2MainFrame* frame, int mode);

struct ProjectModel;
struct IntList;
// The sorted group indexes that contain a listed part, each with all its ancestors,
// every group once; 0, or -1 when the list cannot grow.
int ui2_groups_of_parts(ProjectModel* model, IntList* out, const IntList* parts);
