#include "interaction/pickctx.h"

// Part picks, snapping, the highlight sets and the pick feedback come with the
// selection code; until then nothing is picked, snapped or shown.
int sel_part_pick(ProjectModel*, PickContext*, PickResult*, const IntList*, const IntList*, int) { return 0; }

void sel_sets_clear_all(ProjectModel*) {}
void pick_feedback_show(ProjectModel*, const PickContext*, const PickResult*, double) {}
