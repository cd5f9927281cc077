// The open state of a document: what an open into a non-empty document resets.
#pragma once
struct ProjectModel;

void model_open_state_reset(ProjectModel* model);
