// Persistent ids of a whole column set at once.
#pragma once
#include <cstdint>

struct AttrColumns;

// Stores pids[1..n] as the persistent ids of objects 1..n and sorts the id map once.
// Setting them one by one moves the map for every object whose id changes, which makes
// renumbering a whole table quadratic. Where two objects share an id the map keeps the
// later one, as single stores do. 0, -8002 for a bad count, -8001 out of memory
// (nothing changed).
int attr_columns_pids_set_all(AttrColumns* c, int capacity, int n, const int32_t* pids);
