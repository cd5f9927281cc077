// Numbers as UTF-16 text in the "C" locale. Formatters answer in the next slot of
// a ring of nine static slots: a result stays valid for eight more calls of the
// same formatter on the same thread (each thread has its own rings).
#pragma once
#include <cstdint>

const char16_t* str_from_int(int v);
const char16_t* str_from_uint(unsigned v);
const char16_t* str_from_int64(long long v);
// "%.13lf" without trailing zeros and trailing point.
const char16_t* str_from_double(double x);
// Reads a decimal comma directly after the integer digits as a point; an
// overflow gives +/- the largest double, unreadable text 0.
double str_to_double(const char16_t* s);

char16_t str_flag_char(int v);
int str_is_true_char(int ch);
char16_t str_flag_char_normalize(int ch);
