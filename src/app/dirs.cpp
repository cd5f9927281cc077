#include "app/dirs.h"

#include <cstdlib>
#include <string>
#include <sys/stat.h>

#include "core/enc.h"
#include "core/memheap.h"
#include "core/str.h"

namespace {

char16_t settings_override[260];

bool is_name_char(char16_t c)
{
    return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9') || c == u'_';
}

// The value of a variable, or null when it is not set.
const char* env_value(const std::u16string& name)
{
    std::string narrow;
    for (char16_t c : name) narrow.push_back(char(c));
    return narrow.empty() ? nullptr : std::getenv(narrow.c_str());
}

// Appends the UTF-8 value to out.
void append_utf8(std::u16string& out, const char* value)
{
    while (*value) {
        uint32_t cp = 0;
        size_t used = enc_utf8_next(value, std::char_traits<char>::length(value), &cp);
        if (cp >= 0x10000) {
            out.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            out.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3ff)));
        } else {
            out.push_back(char16_t(cp));
        }
        value += used;
    }
}

bool folder_exists(const char16_t* path)
{
    const char* narrow = str_wide_to_utf8_ring(path, -1);
    struct stat st;
    return narrow && stat(narrow, &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace

int dirs_texture_folder_get(char16_t* path, char16_t* folder)
{
    if (!path) return -1;
    path[0] = 0;
    if (folder) folder[0] = 0;
    return 0;
}

char16_t* dirs_path_expand(const char16_t* text)
{
    if (!text) return nullptr;
    std::u16string out;
    for (size_t i = 0; text[i];) {
        char16_t c = text[i];
        size_t end = i + 1, name_at = i + 1;
        if (c == u'$' && text[i + 1] == u'{') {
            name_at = i + 2;
            end = name_at;
            while (text[end] && text[end] != u'}') ++end;
            if (text[end] != u'}') end = 0;
        } else if (c == u'$') {
            while (is_name_char(text[end])) ++end;
        } else if (c == u'%') {
            while (text[end] && text[end] != u'%') ++end;
            if (text[end] != u'%') end = 0;
        } else {
            end = 0;
        }
        const char* value = end > name_at ? env_value(std::u16string(text + name_at, end - name_at)) : nullptr;
        if (!value) {
            out.push_back(c);
            ++i;
            continue;
        }
        append_utf8(out, value);
        i = end + (c == u'$' && text[i + 1] != u'{' ? 0 : 1);
    }
    char16_t* result = static_cast<char16_t*>(mem_heap_malloc((out.size() + 1) * sizeof(char16_t)));
    if (!result) return nullptr;
    for (size_t k = 0; k < out.size(); ++k) result[k] = out[k];
    result[out.size()] = 0;
    return result;
}

void dirs_settings_override_set(const char16_t* path)
{
    if (path && folder_exists(path)) str_copy_bounded(settings_override, path, 260);
}

const char16_t* dirs_settings_override_get() { return settings_override; }
