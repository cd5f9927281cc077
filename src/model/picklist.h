// The sorted part list of a pick (the parts a snap leaves out), as the group tree
// and the group reference-point search test it.
#pragma once

struct IntList;

// 1 when value is in the sorted part list; 0 for a null or empty list.
int pick_list_has(int value, const IntList* parts);
