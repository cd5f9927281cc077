// Resizing of 0-based int arrays (the geometry kernel's and the int lists').
#pragma once

#include <cstdint>

// Makes n slots exist in *items (capacity in *capacity): n = 0 frees; grows by
// doubling from 32, falling back to exactly n; shrinks a capacity of at least 64
// that is four times n or more. 0, -8002 for n beyond 0x7fffffff or negative,
// -8001 when growth fails (array unchanged).
int geom_int_array_resize(int32_t** items, int32_t* capacity, int64_t n);
