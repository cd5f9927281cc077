// Part names that spell a light: "Licht_500", "PLight_200", "Spot30_800", or a
// parameter list such as "Cabinet {Light:300; Colour:red}".
#include <charconv>
#include <string>
#include <vector>

#include "appearance/light.h"

namespace {

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\n'; }

char16_t lower(char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; }

// The text after word when s starts with it ignoring case, else null.
const char16_t* after_word(const char16_t* s, const char* word)
{
    for (; *word; ++s, ++word)
        if (lower(*s) != char16_t(*word)) return nullptr;
    return s;
}

// A decimal number (leading white space and a plus sign allowed, any locale); the
// text after it, or null when no number starts there.
const char16_t* number(const char16_t* s, double* out)
{
    const char16_t* p = s;
    while (blank(*p) || *p == u'\r' || *p == u'\v' || *p == u'\f') ++p;
    std::string ascii;
    const bool plus = *p == u'+';
    for (const char16_t* q = plus ? p + 1 : p; *q && *q < 0x80; ++q) ascii.push_back(char(*q));
    if (plus && (ascii.empty() || ascii[0] == '-')) return nullptr;
    double v = 0;
    const auto r = std::from_chars(ascii.data(), ascii.data() + ascii.size(), v);
    if (r.ec != std::errc() || r.ptr == ascii.data()) return nullptr;
    *out = v;
    return (plus ? p + 1 : p) + (r.ptr - ascii.data());
}

// The light of the plain forms; 0 when none of them gives its numbers.
int plain_form(const char16_t* name, int has_faces, double* intensity, double* angle)
{
    const char16_t* rest;
    double a, b;
    if (((rest = after_word(name, "licht_")) || (rest = after_word(name, "light_"))) && number(rest, &a)) {
        *intensity = a;
        return 6;
    }
    if (((rest = after_word(name, "plicht_")) || (rest = after_word(name, "plight_"))) && number(rest, &a)) {
        *intensity = a;
        return has_faces ? 6 : 3;
    }
    if ((rest = after_word(name, "spot")) && (rest = number(rest, &a)) && *rest == u'_' && number(rest + 1, &b)) {
        *angle = a;
        *intensity = b;
        return has_faces ? 6 : 4;
    }
    return 0;
}

struct ListEntry {
    std::u16string key, value;  // value: the first of the values
    bool has_value = false;
};

// Reads the list whose opening brace stands before s[i] into entries; the index after
// its closing brace (or the end of the text).
size_t list_read(const std::u16string& s, size_t i, std::vector<ListEntry>& entries)
{
    ListEntry cur;
    int field = 0;  // 0 key, 1 first value, 2 further values
    for (; i < s.size(); ++i) {
        const char16_t c = s[i];
        if (c == u'\\' && i + 1 < s.size()) {
            ++i;
            if (field == 0) cur.key.push_back(s[i]);
            if (field == 1) cur.value.push_back(s[i]);
            continue;
        }
        if (c == u'{') {  // a nested list is skipped whole
            int depth = 1;
            for (++i; i < s.size() && depth > 0; ++i) {
                if (s[i] == u'\\') ++i;
                else if (s[i] == u'{') ++depth;
                else if (s[i] == u'}') --depth;
            }
            --i;
            continue;
        }
        if (c == u'}') {
            entries.push_back(cur);
            return i + 1;
        }
        if (c == u';') {
            entries.push_back(cur);
            cur = ListEntry{};
            field = 0;
        } else if (c == u':' && field == 0) {
            field = 1;
            cur.has_value = true;
        } else if (c == u',' && field == 1) {
            field = 2;
        } else if (field == 0) {
            cur.key.push_back(c);
        } else if (field == 1) {
            cur.value.push_back(c);
        }
    }
    entries.push_back(cur);
    return i;
}

// What follows the key's word up to the colon: nothing, or anything but blanks alone.
bool key_tail_ok(const char16_t* tail)
{
    if (!*tail) return true;
    for (; *tail; ++tail)
        if (!blank(*tail)) return true;
    return false;
}

// The value as a whole number text (blanks around it allowed).
bool value_number(const std::u16string& value, double* out)
{
    const char16_t* rest = number(value.c_str(), out);
    if (!rest) return false;
    for (; *rest; ++rest)
        if (!blank(*rest)) return false;
    return true;
}

int entry_light(const ListEntry& e, int has_faces, double* intensity, double* angle)
{
    if (!e.has_value) return 0;
    size_t k = 0;
    while (k < e.key.size() && blank(e.key[k])) ++k;
    const char16_t* key = e.key.c_str() + k;
    const char16_t* tail;
    double v, a;
    if (((tail = after_word(key, "licht")) || (tail = after_word(key, "light"))) && key_tail_ok(tail) &&
        value_number(e.value, &v)) {
        *intensity = v;
        return 6;
    }
    if (((tail = after_word(key, "plicht")) || (tail = after_word(key, "plight"))) && key_tail_ok(tail) &&
        value_number(e.value, &v)) {
        *intensity = v;
        return has_faces ? 6 : 3;
    }
    if ((tail = after_word(key, "spot")) && (tail = number(tail, &a)) && key_tail_ok(tail) &&
        value_number(e.value, &v)) {
        *angle = a;
        *intensity = v;
        return has_faces ? 6 : 4;
    }
    return 0;
}

}  // namespace

int scene_light_name_parse(const char16_t* name, int has_faces, double* intensity, double* spot_angle)
{
    *intensity = 0;
    *spot_angle = 0;
    if (!name) return 0;
    if (int type = plain_form(name, has_faces, intensity, spot_angle)) return type;
    const std::u16string s(name);
    for (size_t i = s.find(u'{'); i != std::u16string::npos; i = s.find(u'{', i)) {
        std::vector<ListEntry> entries;
        i = list_read(s, i + 1, entries);
        for (const ListEntry& e : entries)
            if (int type = entry_light(e, has_faces, intensity, spot_angle)) return type;
    }
    return 0;
}
