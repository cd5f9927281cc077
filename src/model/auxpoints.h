// The auxiliary point table.
#pragma once
struct ProjectModel;

int model_auxpoint_count(ProjectModel* model);
