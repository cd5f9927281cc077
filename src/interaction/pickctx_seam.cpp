#include "interaction/pickctx.h"

// Part picks come with the selection code; until then nothing is picked.
int sel_part_pick(ProjectModel*, PickContext*, PickResult*, const IntList*, const IntList*, int) { return 0; }

