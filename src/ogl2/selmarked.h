// The marked (highlighted) objects as the renderer reads them: marked parts, and marked
// edges, faces and points as part lists in ascending order with parallel lists of their
// global element indexes. The highlight sets keep it current; empty at start.
#pragma once

#include "core/list.h"

struct MarkedElements {
    IntList parts;     // ascending
    IntList elements;  // global edge, face or point index, parallel to parts
};

struct MarkedSets {
    IntList parts;  // part indexes; the sign is ignored
    MarkedElements edges, faces, points;
};

MarkedSets* sel_marked_sets();
// Empties every list.
void sel_marked_sets_clear();
