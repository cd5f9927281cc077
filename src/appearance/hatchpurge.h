// Hatch definitions and symbol patterns that nothing references.
#pragma once
struct ProjectModel;

// Removes the hatch definitions and symbol-hatch patterns no entity refers to.
void hatch_purge_unused(ProjectModel* model);
