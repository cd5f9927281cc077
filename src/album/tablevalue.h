// Values of parts-list cells: numbers, texts and maps of named amounts (an aggregate
// such as banded length per banding material), with the operations cells need:
// conversion, rounding, scaling, aggregation, exact and natural order, copies and text.
#pragma once

struct ProjectModel;
struct StringPool;
struct Variant;

// Makes value a map of n pairs (key text, number): keys are copied, nodes are ordered
// by the keys' code units and equal keys stay side by side in the given order. The old
// value is released only when the map was built; -1 when memory runs out (value
// unchanged, nothing left allocated), else 0.
int table_value_set_map(Variant* value, int n, const char16_t* const* keys, const double* numbers);
// 1 when already a number; -2 when not a text or the text does not evaluate as one
// value of the expression dialect (in the project unit for value types 2 to 4, else
// without unit); else 0 with the number set and the text released.
int table_value_to_number(ProjectModel* model, Variant* value, int kind);
// Rounds a number (negative n: to a multiple of 10^-n) or every value of a map; 0 for a
// number, 1 otherwise.
int table_value_round(Variant* value, int n);
// Multiplies a number or every value of a map; nothing for x exactly 1.
void table_value_scale(Variant* value, double x);
// Adds value into acc by mode (1/2 sum, 3 min, 4 max); maps merge key by key. 1 when
// nothing could be added, -1 out of memory, else 0.
int table_value_aggregate(Variant* acc, const Variant* value, int mode);
// Exact order: numbers, texts by code units, maps node by node, then by kind.
int table_value_compare(const Variant* a, const Variant* b);
// Sort order at n decimals: texts in natural order, numbers rounded, a number against a
// text as its "%.*f" text; values of neither kind last.
int table_value_compare_sorted(const Variant* a, const Variant* b, int n);
// Deep copy; texts interned in pool (or duplicated without one). -1 out of memory (dst
// unchanged).
int table_value_copy(Variant* dst, const Variant* src, StringPool* pool);
// Makes a value own its text or map: into buf when it fits, else a new block. -1 out of memory.
int table_value_detach(Variant* value, char16_t* buf, int size);
// Prefixes a text with 2 * (depth - 1) spaces; -2 for a non-text, -1 out of memory.
int table_value_indent(Variant* value, int depth);
// Room for n more characters in an owned block: old length + 1, -2 non-text, -1 memory.
int table_value_text_reserve(Variant* value, int n);
// "%.*f" into buf or an owned block; a non-number becomes the empty text and gives 1.
int table_value_format_fixed(Variant* value, int decimals, char16_t* buf, int size);
// A number through fmt_length_text into buf or an owned block; 1 for a non-number.
int table_value_format_number(ProjectModel* model, Variant* value, int decimals, int unit_form, int strip_zeros,
                              char16_t* buf, int size);
// A value as text by type and decimals: 0, or 1 when a text would not read as a number
// (it stays) or a map was formatted with a type.
int table_value_format(ProjectModel* model, Variant* value, int type, int decimals, int strip_zeros, int unit_form,
                       char16_t* buf, int size);
