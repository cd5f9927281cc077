// The main frame's title: the document title, the product caption and, in expert mode,
// the file size and the number of dimensions.
#pragma once
struct ProjectModel;
struct WideBuffer;

// Composes the title into buf; 0.
int ui2_frame_title_build(ProjectModel* model, WideBuffer* buf);
// Sets the title on the main frame when there is one.
void ui2_frame_title_update(ProjectModel* model);
// The same, only in expert mode (after the file size or the dimensions changed).
void ui2_frame_title_update_expert(ProjectModel* model);
