// INI reader: the file is read once into a table of section/key -> value.
#include "platform/ini.h"

#include <climits>
#include <new>
#include <string>
#include <unordered_map>

#include "core/file.h"
#include "core/str.h"

struct IniFile {
    // Key: lower-case section, a NUL, lower-case key.
    std::unordered_map<std::u16string, std::u16string> values;
};

namespace {

// Lines beyond this are cut; profile values are short.
constexpr size_t kLineUnits = 4096;

// Folds ASCII letters only; other letters, such as accented ones, must match exactly.
std::u16string lower(const char16_t* s, size_t n)
{
    std::u16string out(s, n);
    for (char16_t& c : out)
        if (c >= u'A' && c <= u'Z') c = char16_t(c + 32);
    return out;
}

// Must build keys just as parse_line does. The NUL keeps section "ab" with key "c" apart from
// section "a" with key "bc".
std::u16string lookup_key(const char16_t* section, const char16_t* key)
{
    std::u16string k = lower(section, str_len(section));
    k.push_back(0);
    k += lower(key, str_len(key));
    return k;
}

bool blank(char16_t c) { return c == u' ' || c == u'\t' || c == u'\r'; }

void trim(const char16_t*& b, const char16_t*& e)
{
    while (b < e && blank(*b)) ++b;
    while (e > b && blank(e[-1])) --e;
}

// Handles one line; section carries the current header from line to line and is empty until the
// first one, so earlier keys belong to the empty section.
void parse_line(IniFile* ini, std::u16string& section, const char16_t* line, size_t n)
{
    const char16_t *b = line, *e = line + n;
    trim(b, e);
    if (b == e || *b == u';') return;
    if (*b == u'[') {
        const char16_t* close = b + 1;
        while (close < e && *close != u']') ++close;
        // Without a closing bracket the name runs to the end of the line; text after a bracket is
        // ignored.
        const char16_t* nb = b + 1;
        const char16_t* ne = close;
        trim(nb, ne);
        section = lower(nb, size_t(ne - nb));
        return;
    }
    const char16_t* eq = b;
    while (eq < e && *eq != u'=') ++eq;
    // A line without an equals sign carries no value and is skipped.
    if (eq == e) return;
    const char16_t *kb = b, *ke = eq, *vb = eq + 1, *ve = e;
    trim(kb, ke);
    trim(vb, ve);
    // Quotes come off after trimming, so blanks inside them survive: = " x " yields a value of
    // three units. The length test keeps a lone quote from counting as both ends.
    if (ve - vb >= 2 && ((*vb == u'"' && ve[-1] == u'"') || (*vb == u'\'' && ve[-1] == u'\''))) {
        ++vb;
        --ve;
    }
    std::u16string k = section;
    k.push_back(0);
    k += lower(kb, size_t(ke - kb));
    // emplace leaves an existing entry alone, which is how the first of equal names wins.
    ini->values.emplace(std::move(k), std::u16string(vb, size_t(ve - vb)));
}

// A null table counts as a missing key, so the getters give their fallback when no file was
// opened.
const std::u16string* find(const IniFile* ini, const char16_t* section, const char16_t* key)
{
    if (!ini || !section || !key) return nullptr;
    auto it = ini->values.find(lookup_key(section, key));
    return it == ini->values.end() ? nullptr : &it->second;
}

}  // namespace

int ini_open(IniFile** out, const char16_t* path)
{
    *out = nullptr;
    TextStream* ts = file_open_text_read(path);
    if (!ts) return -8006;
    IniFile* ini = new (std::nothrow) IniFile;
    char16_t* line = new (std::nothrow) char16_t[kLineUnits];
    // Either allocation may have failed; the loop is then skipped and the shared cleanup below
    // copes with null pointers.
    int rc = ini && line ? 0 : -8001;
    try {
        std::u16string section;
        ptrdiff_t n;
        while (rc == 0 && (n = file_text_read_line(ts, line, kLineUnits)) >= 0) parse_line(ini, section, line, size_t(n));
    } catch (const std::bad_alloc&) {
        // Growing the section name or the table can throw; catching it here lets the stream and
        // line buffer still be released.
        rc = -8001;
    }
    delete[] line;
    file_text_close(ts);
    if (rc < 0) {
        delete ini;
        return rc;
    }
    *out = ini;
    return 0;
}

void ini_close(IniFile* ini) { delete ini; }

int ini_int_get(const IniFile* ini, const char16_t* section, const char16_t* key, int fallback)
{
    const std::u16string* v = find(ini, section, key);
    if (!v) return fallback;
    size_t i = 0;
    const bool negative = i < v->size() && (*v)[i] == u'-';
    if (negative || (i < v->size() && (*v)[i] == u'+')) ++i;
    long long value = 0;
    for (; i < v->size() && (*v)[i] >= u'0' && (*v)[i] <= u'9'; ++i) {
        value = value * 10 + ((*v)[i] - u'0');
        // Held at 2147483648, one past INT_MAX, so further digits cannot overflow and a minus sign
        // can still reach INT_MIN. Without the minus it is lowered to INT_MAX below.
        if (value > int64_t(INT_MAX) + 1) value = int64_t(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return int(value);
}

int ini_text_get(const IniFile* ini, const char16_t* section, const char16_t* key, const char16_t* fallback,
                 char16_t* out, int size)
{
    if (!out || size < 1) return 0;
    const std::u16string* v = find(ini, section, key);
    str_copy_bounded(out, v ? v->c_str() : (fallback ? fallback : u""), size_t(size));
    // Measured on the output, so it is the length after any cut.
    return int(str_len(out));
}
