// The part list of the current pick, as the group tree tests it.
#pragma once

struct IntList;

// The sorted part indexes of the current pick.
struct PickContext {
    IntList* parts;
};
// 1 when value is in the context's sorted part list.
int pick_list_has(int value, const PickContext* context);
