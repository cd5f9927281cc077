// Compare functions for the sorts and searches: results -1, 0, 1.
#pragma once

int math_compare_int(const void* x, const void* y);
int math_compare_uint(const void* x, const void* y);
int math_compare_u64(const void* x, const void* y);
int math_compare_abs_int(const void* x, const void* y);
// Doubles ascending; NaN orders before every number and NaNs are equal to each other.
int math_compare_double(const void* x, const void* y);

// Row compares: ctx is the byte offset of the key column inside a row (0 compares plain
// values), so they serve both the row sorts and mem_unique_stable on plain lists.
// Descending doubles still order NaN first.
int list_row_cmp_int_asc(void* ctx, const void* x, const void* y);
int list_row_cmp_int_desc(void* ctx, const void* x, const void* y);
int list_row_cmp_uint_asc(void* ctx, const void* x, const void* y);
int list_row_cmp_uint_desc(void* ctx, const void* x, const void* y);
int list_row_cmp_double_asc(void* ctx, const void* x, const void* y);
int list_row_cmp_double_desc(void* ctx, const void* x, const void* y);
