// Hatch definitions and symbol patterns that nothing references.
#pragma once
struct ProjectModel;

// Removes the hatch definitions and symbol-hatch patterns no entity refers to; ids of
// the rest stay. The status of the reachability pass.
int hatch_purge_unused(ProjectModel* model);
