// The main frame's workspace mode (model view or plot view).
#pragma once

struct Ui2MainFrame;
struct ProjectModel;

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
// Creates and shows nothing yet: constructs the main frame (hidden); negative when it
// cannot be created. ui2_main_frame_show shows it; ui2_main_frame_destroy destroys it.
int ui2_main_frame_create(ProjectModel* model);
void ui2_main_frame_show();
void ui2_main_frame_destroy();
// The fixed product caption of the main window and the dialogs.
const char16_t* ui2_app_title_get();
// Sets the main frame's window text (nothing without a frame).
void ui2_main_frame_text_set(const char16_t* text);
