/*
 * Returns the caller's fallback for the plain profile queries and does one real lookup,
 * app_profile_text_read, which checks the value's type, measures it and only then reads it into
 * the caller's buffer or a heap block.
 */
#include "model/profile.h"

#include <initializer_list>

#include "core/apputil.h"
#include "core/memheap.h"
#include "core/str.h"
#include "platform/settings.h"

int app_profile_int(const char*, const char*, int fallback) { return fallback; }

double app_profile_double_get(const char*, const char*, double fallback) { return fallback; }

void app_profile_text(const char*, const char*, const char16_t* fallback, char16_t* text, int size)
{
    // A null fallback gives an empty text; a size of 0 or less leaves text untouched.
    if (size > 0) str_copy_bounded(text, fallback ? fallback : u"", size_t(size));
}

int app_profile_text_read(const char16_t* section, const char16_t* name, char16_t** result, char16_t* buffer,
                          int length)
{
    *result = buffer;
    char16_t path[256];
    str_copy_bounded(path, str_registry_root(), 256);
    for (const char16_t* part : {u"\\ORMIX26.0\\", section}) {
        size_t n = str_len(path);
        str_copy_bounded(path + n, part, 256 - n);
    }
    const int type = settings_value_read(SETTINGS_USER, path, name, nullptr, 0);
    if (type == SETTINGS_NONE) return -8010;
    if (type != SETTINGS_SZ && type != SETTINGS_EXPAND_SZ) return -8004;
    // Bytes to units, rounded up, plus one for the terminator: 10 bytes need 6 units, 11 need 7.
    const int needed = (settings_value_size(SETTINGS_USER, path, name) + 1) / 2 + 1;
    char16_t* text = buffer;
    if (!buffer || length < needed) {
        text = static_cast<char16_t*>(mem_heap_calloc(size_t(needed), sizeof(char16_t)));
        if (!text) return -8001;
        length = needed;
    }
    settings_value_read(SETTINGS_USER, path, name, text, length);
    // Ends the text even when the stored value has no terminator.
    text[length - 1] = 0;
    *result = text;
    return 0;
}
