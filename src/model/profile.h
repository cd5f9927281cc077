// The application profile: the per-key settings service the readers ask. It answers
// every request with the caller's default and stores nothing, so the program runs with
// its built-in defaults; the few values read for real come from the settings store.
#pragma once

int app_profile_int(const char* section, const char* key, int fallback);
double app_profile_double_get(const char* section, const char* key, double fallback);
// Copies the answer (the fallback) into text, cut to size - 1 units.
void app_profile_text(const char* section, const char* key, const char16_t* fallback, char16_t* text, int size);
// A text value (plain or expandable) of the section under the product key of the user's
// settings, read for real. *result is buffer, or, when the value needs more than length
// units, a zeroed heap block of the length it needs, which the caller frees. 0; -8010
// when the section or the value is missing, -8004 when the value is not a text, -8001
// when memory is short.
int app_profile_text_read(const char16_t* section, const char16_t* name, char16_t** result, char16_t* buffer,
                          int length);
