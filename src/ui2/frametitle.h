// The main frame's title.
#pragma once
struct ProjectModel;

void ui2_frame_title_update(ProjectModel* model);
