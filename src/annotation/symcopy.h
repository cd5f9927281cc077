// Appending the 2-D symbols of another model, as a merge of two models does.
#pragma once

struct ProjectModel;

// Copies of all of other's symbols behind this model's own (segment and text arrays
// copied) and the symbol display switched on. 0, or -8001 with the count unchanged.
int symbols_append_from(ProjectModel* model, ProjectModel* other);
