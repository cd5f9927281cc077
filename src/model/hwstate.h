// The model's hardware state word: what is known about the hardware (FOOP) aggregates
// of the parts lists.
#pragma once

struct ProjectModel;

void model_hardware_state_clear(ProjectModel* model, int value);
int model_hardware_state_get(const ProjectModel* model);
