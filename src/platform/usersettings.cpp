/*
 * Reads and writes named values of one user, integers and texts alike, through the settings store.
 * Each function builds the same path from the registry root and the product key, widens the name
 * into a key and makes one store call. Integers are written as decimal text and parsed back on
 * reading, so the two integer functions must agree on that form. Nothing is cached between calls.
 */
#include "platform/usersettings.h"

#include <cstdio>
#include <cstdlib>

#include "core/apputil.h"
#include "core/str.h"
#include "platform/settings.h"

// Kept as strings under the product key of the user's settings.
namespace {

void key_path(char16_t* path, int size)
{
    str_copy_bounded(path, str_registry_root(), size_t(size));
    size_t n = str_len(path);
    str_copy_bounded(path + n, u"\\ORMIX26.0", size_t(size) - n);
}

// Widens byte by byte without decoding UTF-8, so names should be ASCII. The text is cut at size -
// 1 units; size must be at least 1, as the terminator is written in any case.
void widen(const char* s, char16_t* out, int size)
{
    int i = 0;
    for (; s[i] && i < size - 1; ++i) out[i] = char16_t(static_cast<unsigned char>(s[i]));
    out[i] = 0;
}

}  // namespace

int settings_user_int_get(const char* name, int fallback)
{
    char16_t path[128], key[128], text[32];
    key_path(path, 128);
    widen(name, key, 128);
    int type = settings_value_read(SETTINGS_USER, path, key, text, 32);
    if (type != SETTINGS_SZ && type != SETTINGS_DWORD) return fallback;
    char narrow[32];
    int i = 0;
    // A unit outside ASCII becomes '?', which stops strtol early and so leads to the fallback.
    for (; text[i] && i < 31; ++i) narrow[i] = text[i] < 128 ? char(text[i]) : '?';
    narrow[i] = 0;
    char* end = nullptr;
    long v = std::strtol(narrow, &end, 10);
    // The whole text must be a number: "12" gives 12, while "" and "12px" give the fallback.
    return end != narrow && *end == 0 ? int(v) : fallback;
}

void settings_user_int_set(const char* name, int value)
{
    char16_t path[128], key[128], text[32];
    key_path(path, 128);
    widen(name, key, 128);
    char narrow[32];
    std::snprintf(narrow, sizeof narrow, "%d", value);
    widen(narrow, text, 32);
    settings_value_write(path, key, text);
}

int settings_user_text_get(const char* name, char16_t* out, int size)
{
    char16_t path[128], key[128];
    key_path(path, 128);
    widen(name, key, 128);
    if (size > 0) out[0] = 0;
    return settings_value_read(SETTINGS_USER, path, key, out, size) == SETTINGS_SZ ? 0 : -1;
}

void settings_user_text_set(const char* name, const char16_t* text)
{
    char16_t path[128], key[128];
    key_path(path, 128);
    widen(name, key, 128);
    settings_value_write(path, key, text ? text : u"");
}
