// The user's named settings values, kept under the product key of the settings store.
#pragma once

// The user's integer value of that name, or fallback when it is not set.
int settings_user_int_get(const char* name, int fallback);
void settings_user_int_set(const char* name, int value);
// The user's text value of that name into out (size units); 0, or -1 when it is not set.
int settings_user_text_get(const char* name, char16_t* out, int size);
void settings_user_text_set(const char* name, const char16_t* text);
