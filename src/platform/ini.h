// INI files read the way the Windows profile functions read them: sections and keys
// found without regard to case (the first of equal names counts), values trimmed and
// freed of one pair of enclosing quotes, integers read from the value's prefix, and the
// caller's default when a section or key is missing. Read-only.
#pragma once

struct IniFile;

// Reads and indexes the whole file (UTF-16LE, UTF-8 or Windows-1252 text).
// 0, -8006 when it cannot be opened, -8001 when memory runs out.
int ini_open(IniFile** out, const char16_t* path);
void ini_close(IniFile* ini);
// The integer at the start of the value ("-12abc" is -12, "abc" is 0); the default
// when the key is missing. Values beyond int are cut to its range.
int ini_int_get(const IniFile* ini, const char16_t* section, const char16_t* key, int fallback);
// Copies the value, or the default when the key is missing, cut to size - 1 units.
// The units copied.
int ini_text_get(const IniFile* ini, const char16_t* section, const char16_t* key, const char16_t* fallback,
                 char16_t* out, int size);
