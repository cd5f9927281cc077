/*
 * Measures, searches, trims and copies zero-terminated UTF-16 text. Results go to a heap block the
 * caller owns, to the caller's own buffer, or to a thread-local buffer that the same function
 * overwrites on its next call. The setters that reuse an owned pointer release its old block
 * first, so the pointer must be null or a live heap block when it is passed in. Trimming shares
 * trim_range, and the copies into fixed-size buffers share copy_cut, which does the cutting and
 * the terminating.
 */
#include "core/str.h"

#include "core/memheap.h"
#include "core/strwc.h"

#include <cstdarg>
#include <cstring>
#include <string>

namespace {

constexpr int kNoMemory = -8001;
constexpr int kBadArgument = -8003;

bool is_high_surrogate(char16_t c) { return c >= 0xD800 && c <= 0xDBFF; }

char16_t* heap_units(size_t n) { return static_cast<char16_t*>(mem_heap_calloc(n, sizeof(char16_t))); }

// Range [b, e) of s without leading and trailing white space.
void trim_range(const char16_t* s, size_t* b, size_t* e)
{
    size_t n = wc_len(s), i = 0;
    while (i < n && wc_isspace(s[i])) ++i;
    while (n > i && wc_isspace(s[n - 1])) --n;
    *b = i;
    *e = n;
}

// Copies n units and a terminator into dst of cap units; a longer text is cut
// without leaving half a surrogate pair (a low surrogate at the cut completes
// its pair and stays). Returns the units kept.
size_t copy_cut(char16_t* dst, size_t cap, const char16_t* src, size_t n)
{
    // cap must be at least 1, or cap - 1 wraps. With cap 3 and the units 'a', D83D, DE00, n drops
    // to 2; the last kept unit is then a high surrogate, so n drops to 1 and only "a" remains.
    if (n >= cap) {
        n = cap - 1;
        if (n > 0 && is_high_surrogate(src[n - 1])) --n;
    }
    std::memmove(dst, src, n * sizeof(char16_t));
    dst[n] = 0;
    return n;
}

} // namespace

size_t str_len(const char16_t* s) { return wc_len(s); }

int str_compare(const char16_t* a, const char16_t* b, int nocase)
{
    if (!a) a = u"";
    if (!b) b = u"";
    return nocase ? wc_icmp(a, b) : wc_cmp(a, b);
}

const char16_t* str_find(const char16_t* s, ptrdiff_t slen, const char16_t* t, ptrdiff_t tlen, int nocase)
{
    if (!s || !t) return nullptr;
    if (slen < 0) slen = (ptrdiff_t)wc_len(s);
    if (tlen < 0) tlen = (ptrdiff_t)wc_len(t);
    // An empty search text counts as no match, not as a match at the start. Past this test slen -
    // tlen is not negative, and the loop includes it as the last start: lengths 5 and 2 try
    // offsets 0 to 3.
    if (tlen == 0 || tlen > slen) return nullptr;
    for (ptrdiff_t i = 0; i <= slen - tlen; ++i) {
        if ((nocase ? wc_nicmp(s + i, t, tlen) : wc_ncmp(s + i, t, tlen)) == 0) return s + i;
    }
    return nullptr;
}

const char16_t* str_find_simple(const char16_t* s, const char16_t* t, int nocase)
{
    return str_find(s, -1, t, -1, nocase);
}

int str_find_pos(const char16_t* s, const char16_t* t, int flags)
{
    size_t sl = wc_len(s), tl = wc_len(t);
    if (sl == 0 || tl == 0 || sl < tl) return 0;
    if ((flags & STR_FIND_WHOLE) && sl != tl) return 0;
    std::u16string a(s, sl), b(t, tl);
    if (!(flags & STR_FIND_CASE)) {
        // Both calls answer in the same thread-local buffer, so the first result has to be copied
        // into a before the second call replaces it. Case is folded here, which is why the search
        // below runs case-sensitively.
        a = str_upper_temp(s);
        b = str_upper_temp(t);
    }
    const char16_t* hit = str_find(a.c_str(), (ptrdiff_t)a.size(), b.c_str(), (ptrdiff_t)b.size(), 0);
    // Positions count from 1 so that 0 can mean not found: "12" in "Track 12" is hit at offset 6
    // and gives 7.
    return hit ? int(hit - a.c_str()) + 1 : 0;
}

const char16_t* str_line_break_before(const char16_t* start, const char16_t* end, int* breaklen)
{
    if (breaklen) *breaklen = 0;
    if (start == end) return nullptr;
    // Walks back from end and returns the position just after the nearest break, which is the
    // start of the last line. For "ab\r\ncd" with end after the 'd' that is the 'c', with a break
    // length of 2. Without a break the result is start and the length stays 0.
    for (const char16_t* p = end; p > start; --p) {
        char16_t c = p[-1];
        if (c == u'\n') {
            // The test against start keeps p[-2] inside the range when the line feed is its first
            // unit.
            if (breaklen) *breaklen = (p - 1 > start && p[-2] == u'\r') ? 2 : 1;
            return p;
        }
        if (c == u'\r') {
            if (breaklen) *breaklen = 1;
            return p;
        }
    }
    return start;
}

int str_set_copy(char16_t** p, const char16_t* text)
{
    if (!p) return kBadArgument;
    // The old block goes before text is read, so text must not point into *p. If the allocation
    // then fails, *p is null and the old string is lost.
    mem_heap_free(*p);
    size_t n = wc_len(text);
    *p = heap_units(n + 1);
    if (!*p) return kNoMemory;
    if (n) std::memcpy(*p, text, n * sizeof(char16_t));
    return 0;
}

int str_set_dup(char16_t** p, const char16_t* text)
{
    if (!p) return kBadArgument;
    mem_heap_free(*p);
    *p = nullptr;
    // Null and empty text both succeed and leave *p null, where str_set_copy would allocate a
    // block for an empty string.
    if (!text || !*text) return 0;
    return str_set_copy(p, text);
}

int str_set_copy_n(char16_t** p, const char16_t* text, size_t n)
{
    if (!p) return kBadArgument;
    mem_heap_free(*p);
    // Counting stops at n or at a terminator, whichever comes first, so text needs no terminator
    // within its first n units. Null text gives an empty string.
    size_t k = 0;
    while (text && k < n && text[k]) ++k;
    *p = heap_units(k + 1);
    if (!*p) return kNoMemory;
    if (k) std::memcpy(*p, text, k * sizeof(char16_t));
    return 0;
}

int str_set_printf(char16_t** p, const char16_t* format, ...)
{
    if (!p) return kBadArgument;
    // The arguments must not refer to the old string, since it is freed before formatting starts.
    mem_heap_free(*p);
    *p = nullptr;
    va_list ap;
    va_start(ap, format);
    // The first pass only measures. It uses up the argument list, so the list is started again for
    // the pass that writes.
    int n = wc_vformat(nullptr, 0, format, ap);
    va_end(ap);
    if (n < 0) return kBadArgument;
    *p = heap_units((size_t)n + 1);
    if (!*p) return kNoMemory;
    va_start(ap, format);
    wc_vformat(*p, (size_t)n + 1, format, ap);
    va_end(ap);
    return 0;
}

int str_append(char16_t** p, const char16_t* text)
{
    if (!p) return kBadArgument;
    size_t old = wc_len(*p), add = wc_len(text);
    // The new pointer is held in q until it is known to be good; on failure *p is not overwritten
    // and the caller still holds it.
    char16_t* q = static_cast<char16_t*>(mem_heap_realloc(*p, (old + add + 1) * sizeof(char16_t)));
    if (!q) return kNoMemory;
    if (add) std::memcpy(q + old, text, add * sizeof(char16_t));
    q[old + add] = 0;
    *p = q;
    return 0;
}

// Unlike the setters above, this treats *out as uninitialised and overwrites it without freeing,
// so a string already held there must be released by the caller. Null text returns 1 and leaves
// *out null.
int str_set_trimmed(char16_t** out, const char16_t* text)
{
    if (!out) return kBadArgument;
    *out = nullptr;
    if (!text) return 1;
    size_t b, e;
    trim_range(text, &b, &e);
    return str_set_copy_n(out, text + b, e - b);
}

char16_t* str_copy_or_dup(const char16_t* s, char16_t* buf, size_t bufsize)
{
    if (!s) return nullptr;
    size_t n = wc_len(s);
    // The caller compares the result with buf to learn whether it has a heap block to free. A null
    // result means null input or a failed allocation.
    if (buf && n + 1 <= bufsize) {
        std::memcpy(buf, s, (n + 1) * sizeof(char16_t));
        return buf;
    }
    char16_t* d = nullptr;
    str_set_copy(&d, s);
    return d;
}

void str_copy_bounded(char16_t* dst, const char16_t* src, size_t n)
{
    if (!dst || n == 0) return;
    // Looks at no more than n units of src. Reaching n tells copy_cut that the text does not fit:
    // "abcdef" with n = 4 counts 4 and is stored as "abc".
    size_t k = 0;
    while (src && k < n && src[k]) ++k;
    copy_cut(dst, n, src ? src : u"", k);
}

int str_copy_trimmed(char16_t* dst, size_t n, const char16_t* text)
{
    if (!dst || n == 0) return kBadArgument;
    if (!text) {
        dst[0] = 0;
        return 1;
    }
    size_t b, e;
    trim_range(text, &b, &e);
    // A text too long for dst is cut rather than written past its end.
    copy_cut(dst, n, text + b, e - b);
    return 0;
}

int str_trim_in_place(char16_t* s)
{
    if (!s) return -1;
    size_t b, e;
    trim_range(s, &b, &e);
    std::memmove(s, s + b, (e - b) * sizeof(char16_t));
    s[e - b] = 0;
    return int(e - b);
}

const char16_t* str_upper_temp(const char16_t* s)
{
    thread_local std::u16string upper;
    if (!s) return u"";
    upper.assign(s);
    for (char16_t& c : upper) {
        c = wc_toupper(c);
        // Maps three letters explicitly in case wc_toupper left them in lower case, for example
        // 0xE4 to 0xC4.
        if (c == 0xE4 || c == 0xF6 || c == 0xFC) c = char16_t(c - 0x20);
    }
    return upper.c_str();
}

const char16_t* str_label_with_mark(const char16_t* text, const char16_t* separator, int on)
{
    thread_local char16_t label[200];
    const char16_t* mark = on ? u"\u2713" : u"-";
    size_t seplen = wc_len(separator), marklen = wc_len(mark);
    size_t n = wc_len(text);
    // An overlong separator is shortened so that room never falls below 2, which leaves one unit
    // of text and the terminator copy_cut writes.
    if (seplen + marklen >= 199) seplen = 199 - marklen - 1;
    // Leave room for the separator and the mark: the label never runs past its 200 units.
    size_t room = 200 - seplen - marklen;
    n = copy_cut(label, room, text ? text : u"", n);
    char16_t sep0 = seplen ? separator[0] : 0;
    // Strips an earlier mark and separator so that repeated toggling doesn't pile them up: "Grid
    // -" becomes "Grid" before the new mark is added. Trailing '+', '-' and spaces of the text
    // itself go too, so "C++" is reduced to "C".
    while (n > 0) {
        char16_t c = label[n - 1];
        if (c == 0x2713 || c == 0x2013 || c == 0xFFEE || c == u' ' || c == u'+' || c == u'-' || (sep0 && c == sep0))
            --n;
        else
            break;
    }
    std::memcpy(label + n, separator, seplen * sizeof(char16_t));
    n += seplen;
    std::memcpy(label + n, mark, marklen * sizeof(char16_t));
    label[n + marklen] = 0;
    return label;
}

const char16_t* str_font_or_default(const char16_t* face)
{
    thread_local char16_t name[32];
    str_copy_bounded(name, (face && *face) ? face : u"Arial", 32);
    return name;
}

const char16_t* str_to_file_name(const char16_t* s, int slashes)
{
    thread_local char16_t name[4096];
    str_copy_bounded(name, s, 4096);
    for (char16_t* p = name; *p; ++p) {
        // Path separators are replaced only on request, so a whole path can keep its directories.
        if (*p == u' ' || (slashes && (*p == u'/' || *p == u'\\')))
            *p = u'_';
        else if (*p == 0xE4)
            *p = u'a';
    }
    return name;
}

const char16_t* str_trim_temp(const char16_t* s)
{
    thread_local std::u16string trimmed;
    size_t b = 0, e = 0;
    if (s) trim_range(s, &b, &e);
    trimmed.assign(s ? s + b : u"", e - b);
    return trimmed.c_str();
}
