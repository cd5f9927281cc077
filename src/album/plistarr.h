// Growth of the parts lists' 1-based arrays (lists and columns): at least 32 slots,
// doubling, the exact size as fallback, and halving once a quarter or less is used.
#pragma once
#include <cstddef>
#include <cstdint>

// Room for n entries plus slot 0; new slots zeroed. 0, -8001 (unchanged), -8002.
int plist_array_reserve(void** items, int32_t* capacity, size_t elem, int64_t n);

struct PartsList;
// The column array of a list by the same rules; every evaluated row's cells follow a
// change of capacity (-1 when one of them cannot).
int plist_columns_reserve(PartsList* list, int64_t n);
