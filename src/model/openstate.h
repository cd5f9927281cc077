// The open state of a document: what an open into a non-empty document resets.
#pragma once
struct ProjectModel;

// Zero-fills the open-state block of the view state and marks it fresh.
void model_open_state_reset(ProjectModel* model);
