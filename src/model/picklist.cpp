// The pick list test over a sorted part list.
#include "model/picklist.h"

#include "core/list.h"

int pick_list_has(int value, const IntList* parts) { return parts && list_int_sorted_contains(value, parts); }
