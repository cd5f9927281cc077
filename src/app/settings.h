// The settings store: named values of the user (and the machine) kept between runs.
#pragma once

// The user's integer value of that name, or fallback when it is not set.
int settings_user_int_get(const char* name, int fallback);
void settings_user_int_set(const char* name, int value);
