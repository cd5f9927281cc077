// The application profile: the per-key settings service the readers ask. It answers
// every request with the caller's default and stores nothing, so the program runs with
// its built-in defaults; the few values read for real come from the settings store.
#pragma once

int app_profile_int(const char* section, const char* key, int fallback);
double app_profile_double_get(const char* section, const char* key, double fallback);
// Copies the answer (the fallback) into text, cut to size - 1 units.
void app_profile_text(const char* section, const char* key, const char16_t* fallback, char16_t* text, int size);
// A text value of the section under the product key of the user's settings, read for
// real: 1 with the value, 0 when it is missing (text emptied).
int app_profile_text_read(const char16_t* section, const char16_t* key, char16_t* text, int size);
