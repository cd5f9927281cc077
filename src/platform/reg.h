// The registry values the program reads and writes, on the settings store: the
// company key "Software\ORMIX" and the product keys "Software\ORMIX\ORMIX<version>".
#pragma once

enum : int { REG_ROOT_USER = 1, REG_ROOT_MACHINE = 2 };

// A string value (at most 259 units) in a shared buffer; null when the key path or value
// is missing or not a string.
const char16_t* reg_text_read(int root, const char16_t* sub_key, const char16_t* name);
// A string value of at most 9 characters read as a decimal integer; -1 otherwise.
int reg_int_read(int root, const char16_t* sub_key, const char16_t* name);
// The path of the newest product key of the machine root that exists, among the first
// `versions` of 26.0, 25.0, 24.0, into key (size units); 0 when none does.
int reg_product_key_open(char16_t* key, int size, int versions);
// The value from the newest product key of the machine root that exists; null when none
// exists or that key lacks it (older versions are not asked then).
const char16_t* reg_product_value_read(const char16_t* name);
// 1 unless the user's "allow_copy_registry" is a string whose number is 0.
int reg_allow_copy();
// Creates or opens the user's company key "Software\ORMIX" for writing: its path goes to
// *key. 0, or -8006 when the user's settings file cannot be written.
int reg_company_key_create(const char16_t** key);
