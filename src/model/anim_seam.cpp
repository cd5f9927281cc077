// Least bodies of the animation script reader and writer until the script language
// lands: commands are told apart by keyword, MOV (and BEW) with its three offsets and
// duration is read and written in full, every other command is kept by its code only.
#include "model/animscript.h"

#include "core/memheap.h"
#include "core/str.h"

#include <cmath>
#include <cstdio>
#include <cwctype>
#include <string>

namespace {

int keyword_code(const std::u16string& word)
{
    static const struct {
        const char16_t* text;
        int code;
    } table[] = {{u"MOV", 1}, {u"BEW", 1}, {u"ROT", 2}, {u"WAIT", 5}, {u"SHOW", 4}, {u"HIDE", 3},
                 {u"AXOZX", 8}, {u"AXOZ", 6}, {u"AXOX", 7}, {u"ZOOM", 9}};
    for (const auto& k : table)
        if (str_find_simple(word.c_str(), k.text, 1)) return k.code;
    return 0;
}

void skip_blanks(const char16_t*& p)
{
    while (*p && std::iswspace(wint_t(*p))) ++p;
}

double read_number(const char16_t*& p, bool* ok)
{
    std::string s;
    while (*p && (std::iswdigit(wint_t(*p)) || *p == u'.' || *p == u'-' || *p == u'+' || *p == u'e' || *p == u'E'))
        s += char(*p++);
    char* end = nullptr;
    double v = std::strtod(s.c_str(), &end);
    *ok = !s.empty() && end && *end == 0;
    return v;
}

// MOV arguments after "(": up to three numbers, an optional "S t", then ")".
int read_move(const char16_t*& p, AnimCommand* c)
{
    double* values[3] = {&c->dx, &c->dy, &c->dz};
    for (int k = 0; k < 3; ++k) {
        skip_blanks(p);
        if (*p == u'S' || *p == u's') break;
        bool ok = false;
        *values[k] = read_number(p, &ok);
        if (!ok) return -8003;
        skip_blanks(p);
        if (*p == u',') ++p;
        else break;
    }
    skip_blanks(p);
    if (*p == u'S' || *p == u's') {
        ++p;
        skip_blanks(p);
        bool ok = false;
        c->duration = read_number(p, &ok);
        if (!ok) return -8003;
        c->seconds = c->duration / 60.0;
        skip_blanks(p);
    }
    if (*p != u')') return -8003;
    ++p;
    return 0;
}

int append(AnimCommandList* list, const AnimCommand& c)
{
    if (list->count + 1 > list->last) {
        const int n = list->last < 8 ? 8 : list->last * 2;
        void* q = mem_heap_realloc(list->items, size_t(n + 1) * sizeof(AnimCommand));
        if (!q) return -8001;
        list->items = static_cast<AnimCommand*>(q);
        list->last = n;
    }
    list->items[++list->count] = c;
    return 0;
}

void append_number(std::u16string& out, double v)
{
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.6f", std::fabs(v) < 5e-7 ? 0.0 : v);
    std::string s = buf;
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    for (char ch : s) out += char16_t(ch);
}

}  // namespace

int anim_script_parse(ProjectModel*, const char16_t* text, int, int, AnimCommandList* list)
{
    list->count = 0;
    const char16_t* p = text ? text : u"";
    for (;;) {
        skip_blanks(p);
        std::u16string word;
        while (*p && std::iswalpha(wint_t(*p))) word += *p++;
        if (word.empty()) break;
        skip_blanks(p);
        AnimCommand c{};
        c.code = keyword_code(word);
        const bool bare = c.code == 3 || c.code == 4;
        if (*p == u'(') ++p;
        else if (!bare) break;
        if (c.code == 1) {
            if (int rc = read_move(p, &c); rc < 0) return rc;
        } else if (bare) {
            skip_blanks(p);
            if (*p == u')' || *p == u',' || *p == u';') ++p;
        } else {
            while (*p && *p != u')') ++p;
            if (*p != u')') return -8003;
            ++p;
        }
        if (int rc = append(list, c); rc < 0) return rc;
    }
    return list->count > 0 ? 0 : -8003;
}

int anim_script_format(ProjectModel*, char16_t** text, const AnimCommandList* list)
{
    std::u16string out;
    for (int i = 1; i <= list->count; ++i) {
        const AnimCommand& c = list->items[i];
        if (c.code != 1) continue;
        out += u"MOV(";
        append_number(out, c.dx);
        out += u',';
        append_number(out, c.dy);
        out += u',';
        append_number(out, c.dz);
        if (std::fabs(c.duration) > 1.0 / 1048576.0) {
            out += u'S';
            append_number(out, c.duration);
        }
        out += u')';
    }
    return str_append(text, out.c_str()) < 0 ? -8001 : 0;
}

void anim_script_list_free(AnimCommandList* list)
{
    mem_heap_free(list->items);
    *list = AnimCommandList{};
}
