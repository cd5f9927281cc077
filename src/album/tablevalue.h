// Values of parts-list cells that are more than a number or a text: maps of
// named amounts (an aggregate such as banded length per banding material).
#pragma once

struct Variant;

// Makes value a map of n pairs (key text, number): keys are copied, nodes are ordered
// by the keys' code units and equal keys stay side by side in the given order. The old
// value is released only when the map was built; -1 when memory runs out (value
// unchanged, nothing left allocated), else 0.
int table_value_set_map(Variant* value, int n, const char16_t* const* keys, const double* numbers);
