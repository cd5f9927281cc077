#include "interaction/pickctx.h"

// Part picks and the highlight sets come with the selection code; until then
// nothing is picked or marked.
int sel_part_pick(ProjectModel*, PickContext*, PickResult*, const IntList*, const IntList*, int) { return 0; }

void sel_sets_clear_all(ProjectModel*) {}
