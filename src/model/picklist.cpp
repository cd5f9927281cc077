// The pick list test over the sorted part list of a pick.
#include "model/picklist.h"

#include "core/list.h"

int pick_list_has(int value, const PickContext* context)
{
    return context && context->parts && list_int_sorted_contains(value, context->parts);
}
