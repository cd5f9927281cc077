// UTF-16 counterparts of the C run time's wide-character functions, with the
// rules of the "C" locale whatever the process locale is: classification and
// case mapping cover ASCII only, numbers use '.' as the decimal point.
#pragma once
#include <clocale>
#include <cstdarg>
#include <cstddef>

int wc_isspace(char16_t c);
char16_t wc_toupper(char16_t c);
char16_t wc_tolower(char16_t c);

size_t wc_len(const char16_t* s);  // 0 for null
int wc_cmp(const char16_t* a, const char16_t* b);
int wc_ncmp(const char16_t* a, const char16_t* b, size_t n);
int wc_icmp(const char16_t* a, const char16_t* b);
int wc_nicmp(const char16_t* a, const char16_t* b, size_t n);

// printf into a UTF-16 buffer of n units (always terminated when n > 0).
// Returns the length of the whole result (which may exceed n - 1), or -1 for a
// format it cannot handle. Conversions: d i u o x X c s p f F e E g G a A and %%,
// with flags, width, precision, '*' and the h hh l ll L z j t I64 w sizes.
// %s, %ls and %ws take a char16_t string; %hs and %S a UTF-8 char string;
// %c takes a UTF-16 unit, %hc and %C a char.
int wc_vformat(char16_t* buf, size_t n, const char16_t* fmt, va_list ap);
int wc_format(char16_t* buf, size_t n, const char16_t* fmt, ...);

// vsnprintf in the "C" locale.
int c_vformat(char* buf, size_t n, const char* fmt, va_list ap) __attribute__((format(printf, 3, 0)));
int c_format(char* buf, size_t n, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

// wcstod: leading white space, then a decimal or hexadecimal number, "inf" or
// "nan"; end (when given) receives the first unit not used (s when nothing was read).
double wc_to_double(const char16_t* s, const char16_t** end);

// The "C" locale object used for all number conversions.
locale_t c_locale();
