// Value formatting: numbers, lengths (metric, architectural, imperial with power-of-two
// fractions), grouped integers, byte sizes, natural order and dates. Text results live
// in rotating static buffers of each formatter; the decimal point is always ".".
#pragma once
#include <cstdint>

struct ProjectModel;

// decimals above 17 count as 17. raised (may be null) receives the raised millimetre
// digit of the architectural form.
const char16_t* fmt_number_text(double value, int decimals, char16_t* raised, int architectural, int strip);
// kind 1 decimal, 0 decimal in a metric project and imperial otherwise, 2 imperial.
const char16_t* fmt_value_text(ProjectModel* model, double value, int decimals, int metric, char16_t* raised,
                               int architectural, int kind, int unit_mark, int strip, int remember);
// value in inches, by imperial_style (1 or 3; other styles give "").
const char16_t* fmt_imperial_text(ProjectModel* model, double value, int unit_mark);
const char16_t* fmt_length_text(ProjectModel* model, double value, int decimals, int kind, int unit_mark, int strip,
                                int remember);
const char16_t* fmt_length_text_2dec(ProjectModel* model, double value);
const char16_t* fmt_length_text_plain(ProjectModel* model, double value, int decimals);
const char16_t* fmt_length_text_project(ProjectModel* model, double value);
// number out: 32 units; unit out: at least 5 units ("Byte", "KB", "MB", "GB", "TB").
void fmt_byte_size_text(ProjectModel* model, int64_t bytes, char16_t* number, char16_t* unit);
// "'" between groups of three digits while want_separators is set; "" when it does not fit.
const char16_t* fmt_int_grouped(ProjectModel* model, int32_t value, char16_t* out, int capacity);
// -1, 0, 1 in the collation of the calling thread's locale (the user's, set at start-up):
// case, width (full-width forms) and kana (hiragana as katakana) ignored, digit runs
// compared as numbers.
int fmt_compare_natural(const char16_t* a, const char16_t* b);
// 1 when the text reads as a date (y-m-d, d.m.y or m/d/y), else 0.
int fmt_date_parse(const char16_t* text, int* year, int* month, int* day);
// A part or group name for display: without "$", without "(noflat)"/"noflat" in the
// UI language and in English (any case), trimmed; one static buffer of 256 units.
const char16_t* fmt_label_text_clean(const char16_t* text);
// Today's date in the short date format of LC_TIME; the units written (0 on failure).
int fmt_date_today(char16_t* out, int capacity);
// A time (seconds since 1970) as a local date; the units written (0 on failure).
int fmt_date_of_time(char16_t* out, int capacity, int64_t time);
// The local time in the time format of LC_TIME without its seconds; the units written.
int fmt_time_now_text(char16_t* out, int capacity);
// A locale's time format (t_fmt, with t_fmt_ampm for its 12-hour %r) as a strftime
// format without the seconds and the separator or unit that goes with them; "%H:%M"
// when nothing is left. Into out (capacity chars); the chars written.
int fmt_time_format_without_seconds(const char* t_fmt, const char* t_fmt_ampm, char* out, int capacity);
// The current local year, 0 when it cannot be computed.
int fmt_year_now();

// fmt_length_text with kind 1, no unit mark, stripped, remembered for recall.
const char16_t* fmt_length_text_remember(ProjectModel* model, double value, int decimals);
// A dimension's value (project units): architectural notation only in a metric project,
// there in metres with two decimals and the raised millimetre digit.
const char16_t* fmt_dim_value_text(ProjectModel* model, double value, int decimals, int metric, char16_t* raised,
                                   int architectural);
// "x,y,z" of three lengths with the project unit's decimals; a value that is not finite
// counts as 0. One static buffer.
const char16_t* fmt_triple_text(ProjectModel* model, double a, double b, double c, int remember);
// The sign dimension texts put before diameters.
const char16_t* fmt_diameter_sign_get();
// Seconds since 1970-01-01 00:00 UTC.
double fmt_time_now();
