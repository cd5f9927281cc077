/*
 * Text helpers for zero-terminated UTF-16 strings: ASCII case mapping and comparison, a printf
 * that writes UTF-16, and number reading. The formatter walks the UTF-16 format itself and places
 * strings and characters directly, while a numeric conversion is rebuilt as a narrow printf spec,
 * run through the C library and copied out unit by unit. All output goes through one cursor that
 * keeps counting past the end of the buffer, so a call with a null buffer measures and a second
 * call writes. Floating-point output and input share one "C" locale object, which keeps the
 * decimal point a '.' under any process locale.
 */
#include "core/strwc.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

locale_t c_locale()
{
    // Created on the first call; a function-local static is initialized once even when threads
    // race for it. It is never freed, so the handle stays valid for the whole run.
    static locale_t loc = newlocale(LC_ALL_MASK, "C", (locale_t)0);
    return loc;
}

// The range 0x09 to 0x0D covers tab, LF, VT, FF and CR.
int wc_isspace(char16_t c) { return c == u' ' || (c >= 0x09 && c <= 0x0D); }
char16_t wc_toupper(char16_t c) { return (c >= u'a' && c <= u'z') ? char16_t(c - 32) : c; }
char16_t wc_tolower(char16_t c) { return (c >= u'A' && c <= u'Z') ? char16_t(c + 32) : c; }

size_t wc_len(const char16_t* s)
{
    if (!s) return 0;
    size_t n = 0;
    while (s[n]) ++n;
    return n;
}

// Orders by the value of the code units, not by language rules. A terminator met in both strings
// ends the comparison early, which is what lets wc_cmp pass SIZE_MAX as the limit. Neither pointer
// may be null unless n is 0.
int wc_ncmp(const char16_t* a, const char16_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
        if (!a[i]) break;
    }
    return 0;
}

int wc_cmp(const char16_t* a, const char16_t* b) { return wc_ncmp(a, b, SIZE_MAX); }

// Folds both sides to lower case before comparing, so '_' (0x5F) sorts before letters of either
// case. Letters outside ASCII must match exactly.
int wc_nicmp(const char16_t* a, const char16_t* b, size_t n)
{
    for (size_t i = 0; i < n; ++i) {
        char16_t x = wc_tolower(a[i]), y = wc_tolower(b[i]);
        if (x != y) return x < y ? -1 : 1;
        if (!x) break;
    }
    return 0;
}

int wc_icmp(const char16_t* a, const char16_t* b) { return wc_nicmp(a, b, SIZE_MAX); }

int c_vformat(char* buf, size_t n, const char* fmt, va_list ap)
{
    // uselocale changes the locale of the calling thread only, so other threads are not disturbed.
    // The old one must be put back before returning, or the caller's later formatting would stay
    // in the "C" locale.
    locale_t old = uselocale(c_locale());
    int r = vsnprintf(buf, n, fmt, ap);
    uselocale(old);
    return r;
}

int c_format(char* buf, size_t n, const char* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = c_vformat(buf, n, fmt, ap);
    va_end(ap);
    return r;
}

namespace {

// Output cursor of wc_vformat: counts everything, stores what fits.
struct Out {
    char16_t* buf;
    size_t cap;
    size_t len = 0;
    void put(char16_t c)
    {
        // The last slot is kept free for the terminator that wc_vformat writes at the end. len
        // grows even when nothing is stored, since it becomes the returned length.
        if (buf && len + 1 < cap) buf[len] = c;
        ++len;
    }
    void pad(size_t k, char16_t c)
    {
        for (size_t i = 0; i < k; ++i) put(c);
    }
};

// Appends a UTF-8 text as UTF-16 (malformed bytes become U+FFFD).
size_t utf8_units(const char* s, size_t n, Out* out)
{
    size_t units = 0;
    size_t i = 0;
    while (i < n) {
        unsigned char b = (unsigned char)s[i];
        uint32_t cp = 0xFFFD;
        // The lead byte gives the length of the sequence. Stray continuation bytes and the
        // overlong leads 0xC0 and 0xC1 give 0 and are replaced one byte at a time.
        size_t k = b < 0x80 ? 1 : b >= 0xF0 && b < 0xF5 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 ? 2 : 0;
        if (k == 1) {
            cp = b;
        } else if (k > 1 && i + k <= n) {
            // The mask keeps the payload bits of the lead byte: 0x1F, 0x0F or 0x07 for two, three
            // or four bytes. E2 82 AC starts as 2, becomes 0x82 after the second byte and 0x20AC
            // after the third.
            cp = b & (0x7F >> k);
            size_t j = 1;
            for (; j < k && ((unsigned char)s[i + j] & 0xC0) == 0x80; ++j) cp = (cp << 6) | (s[i + j] & 0x3F);
            // A broken sequence uses up only the lead and the continuation bytes that were good,
            // so the byte that broke it is read again as a new start. j is at least 1, so the loop
            // moves on.
            if (j < k) {
                cp = 0xFFFD;
                k = j;
            }
        } else {
            k = 1;
        }
        i += k;
        // Code points above the 16-bit range take a surrogate pair. For U+1F600 the first unit is
        // 0xD800 + (0xF600 >> 10) = 0xD83D and the second 0xDC00 + 0x200 = 0xDE00.
        if (cp >= 0x10000 && cp <= 0x10FFFF) {
            if (out) {
                out->put(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
                out->put(char16_t(0xDC00 + (cp & 0x3FF)));
            }
            units += 2;
        } else {
            if (out) out->put(char16_t(cp > 0x10FFFF ? 0xFFFD : cp));
            units += 1;
        }
    }
    return units;
}

// The part of a conversion that the string and character cases need; -1 means that the width or
// precision was not given.
struct Spec {
    bool left = false;
    int width = -1;
    int prec = -1;
};

// Precision limits the units taken from s, and width pads the result with blanks: width 5 with
// "ab" puts three blanks in front, or behind when left is set. Text longer than the width is not
// cut.
void put_wide_string(Out* out, const Spec& sp, const char16_t* s)
{
    if (!s) s = u"(null)";
    size_t n = 0;
    while (s[n] && (sp.prec < 0 || n < (size_t)sp.prec)) ++n;
    size_t w = sp.width > 0 ? (size_t)sp.width : 0;
    if (!sp.left && w > n) out->pad(w - n, u' ');
    for (size_t i = 0; i < n; ++i) out->put(s[i]);
    if (sp.left && w > n) out->pad(w - n, u' ');
}

void put_narrow_string(Out* out, const Spec& sp, const char* s)
{
    if (!s) s = "(null)";
    size_t bytes = std::strlen(s);
    size_t n = utf8_units(s, bytes, nullptr);
    // Precision counts UTF-16 units while the source is in bytes. Each cut is recounted from the
    // start, because cutting inside a sequence changes the count: the three bytes of U+20AC make
    // one unit, but its first two alone make two replacement units.
    if (sp.prec >= 0 && n > (size_t)sp.prec) {
        // cut by bytes until the unit count fits
        while (bytes > 0 && utf8_units(s, bytes, nullptr) > (size_t)sp.prec) --bytes;
        n = utf8_units(s, bytes, nullptr);
    }
    size_t w = sp.width > 0 ? (size_t)sp.width : 0;
    if (!sp.left && w > n) out->pad(w - n, u' ');
    utf8_units(s, bytes, out);
    if (sp.left && w > n) out->pad(w - n, u' ');
}

} // namespace

int wc_vformat(char16_t* buf, size_t n, const char16_t* fmt, va_list ap_in)
{
    va_list ap;
    // Reading from a copy leaves the caller's list where it was; the copy is released at done,
    // which is why the error paths jump there instead of returning.
    va_copy(ap, ap_in);
    Out out{buf, n};
    int result = 0;
    const char16_t* p = fmt ? fmt : u"";
    while (*p) {
        if (*p != u'%') {
            out.put(*p++);
            continue;
        }
        ++p;
        if (*p == u'%') {
            out.put(*p++);
            continue;
        }
        // Rebuild the conversion as a narrow spec for the numeric cases.
        std::string spec = "%";
        // The flags, width and precision are collected twice: in sp for the string cases and as
        // text in spec for the C library.
        Spec sp;
        while (*p == u'-' || *p == u'+' || *p == u' ' || *p == u'#' || *p == u'0') {
            if (*p == u'-') sp.left = true;
            spec += char(*p++);
        }
        if (*p == u'*') {
            sp.width = va_arg(ap, int);
            // A negative '*' width means left alignment, as in printf: -6 turns into the flag '-'
            // and width 6. The '-' is appended before the digits, where a flag still belongs.
            if (sp.width < 0) {
                sp.left = true;
                spec += '-';
                sp.width = -sp.width;
            }
            spec += std::to_string(sp.width);
            ++p;
        } else {
            int w = 0;
            bool any = false;
            while (*p >= u'0' && *p <= u'9') {
                // Tested before the multiplication, so w reaches at most 1000000009 and cannot
                // overflow an int.
                if (w > 100000000) {
                    result = -1;
                    goto done;
                }
                w = w * 10 + (*p++ - u'0');
                any = true;
            }
            if (any) {
                sp.width = w;
                spec += std::to_string(w);
            }
        }
        if (*p == u'.') {
            ++p;
            // A '.' without digits means precision 0, which differs from no precision at all. A
            // negative value from '*' counts as not given.
            int pr = 0;
            if (*p == u'*') {
                pr = va_arg(ap, int);
                ++p;
            } else {
                while (*p >= u'0' && *p <= u'9') {
                    if (pr > 100000000) {
                        result = -1;
                        goto done;
                    }
                    pr = pr * 10 + (*p++ - u'0');
                }
            }
            if (pr >= 0) {
                sp.prec = pr;
                spec += "." + std::to_string(pr);
            }
        }
        {
            // size: 0 int, 1 char/short (h/hh), 2 long, 3 long long, 4 size_t, 5 intmax, 6 ptrdiff, 7 long double
            int size = 0;
            bool narrow = false, wide = false;
            if (*p == u'h') {
                ++p;
                narrow = true;
                if (*p == u'h') ++p;
                size = 1;
            } else if (*p == u'l') {
                ++p;
                wide = true;
                size = 2;
                if (*p == u'l') {
                    ++p;
                    size = 3;
                }
            } else if (*p == u'L') {
                ++p;
                size = 7;
            } else if (*p == u'z') {
                ++p;
                size = 4;
            } else if (*p == u'j') {
                ++p;
                size = 5;
            } else if (*p == u't') {
                ++p;
                size = 6;
            } else if (*p == u'w') {
                // Only marks the string cases as wide; size stays 0, so an integer with this
                // prefix is read as an int.
                ++p;
                wide = true;
            } else if (p[0] == u'I' && p[1] == u'6' && p[2] == u'4') {
                p += 3;
                size = 3;
            }
            char16_t conv = *p;
            // The format ended in the middle of a conversion.
            if (!conv) {
                result = -1;
                goto done;
            }
            ++p;
            char tmp[512];
            int k = -1;
            // Inside this switch, continue goes on with the format after a finished conversion,
            // while break leads to the failure exit below it.
            switch (conv) {
            case u's':
                if (narrow)
                    put_narrow_string(&out, sp, va_arg(ap, const char*));
                else
                    put_wide_string(&out, sp, va_arg(ap, const char16_t*));
                continue;
            case u'S':
                if (wide)
                    put_wide_string(&out, sp, va_arg(ap, const char16_t*));
                else
                    put_narrow_string(&out, sp, va_arg(ap, const char*));
                continue;
            case u'c':
            case u'C': {
                int v = va_arg(ap, int);
                char16_t one[2] = {char16_t((conv == u'C' || narrow) ? (v & 0xFF) : (v & 0xFFFF)), 0};
                Spec cs = sp;
                // The character is printed as a string of one unit, so a precision of 0 would drop
                // it. A zero character adds nothing but the padding.
                cs.prec = -1;
                put_wide_string(&out, cs, one);
                continue;
            }
            case u'd':
            case u'i':
            case u'u':
            case u'o':
            case u'x':
            case u'X': {
                bool sign = conv == u'd' || conv == u'i';
                std::string s = spec;
                long long sv = 0;
                unsigned long long uv = 0;
                // The type named in va_arg must match what the caller passed, or the arguments
                // after it are misread. The default also serves h and hh, because char and short
                // arrive promoted to int.
                switch (size) {
                case 2: sign ? (void)(sv = va_arg(ap, long)) : (void)(uv = va_arg(ap, unsigned long)); break;
                case 3: sign ? (void)(sv = va_arg(ap, long long)) : (void)(uv = va_arg(ap, unsigned long long)); break;
                case 4: sign ? (void)(sv = va_arg(ap, ptrdiff_t)) : (void)(uv = va_arg(ap, size_t)); break;
                case 5: sign ? (void)(sv = va_arg(ap, intmax_t)) : (void)(uv = va_arg(ap, uintmax_t)); break;
                case 6: sign ? (void)(sv = va_arg(ap, ptrdiff_t)) : (void)(uv = va_arg(ap, size_t)); break;
                default: sign ? (void)(sv = va_arg(ap, int)) : (void)(uv = va_arg(ap, unsigned)); break;
                }
                // The value is now 64 bits wide whatever size the format named, so one length
                // modifier fits all cases.
                s += "ll";
                s += char(conv);
                k = sign ? std::snprintf(nullptr, 0, s.c_str(), sv) : std::snprintf(nullptr, 0, s.c_str(), uv);
                if (k < 0) break;
                // The first call only measured. The stack buffer serves common lengths, and a
                // large width or precision goes to the heap.
                if ((size_t)k < sizeof tmp) {
                    sign ? std::snprintf(tmp, sizeof tmp, s.c_str(), sv) : std::snprintf(tmp, sizeof tmp, s.c_str(), uv);
                    for (int i = 0; i < k; ++i) out.put(char16_t((unsigned char)tmp[i]));
                } else {
                    std::string big((size_t)k + 1, '\0');
                    sign ? std::snprintf(big.data(), big.size(), s.c_str(), sv)
                         : std::snprintf(big.data(), big.size(), s.c_str(), uv);
                    for (int i = 0; i < k; ++i) out.put(char16_t((unsigned char)big[i]));
                }
                continue;
            }
            case u'f':
            case u'F':
            case u'e':
            case u'E':
            case u'g':
            case u'G':
            case u'a':
            case u'A': {
                std::string s = spec;
                // A double widens to long double without loss, so one form of the conversion
                // serves both.
                long double v = size == 7 ? va_arg(ap, long double) : (long double)va_arg(ap, double);
                s += 'L';
                s += char(conv);
                // Goes through c_format and not plain snprintf because the decimal point depends
                // on the locale.
                k = c_format(nullptr, 0, s.c_str(), v);
                if (k < 0) break;
                std::string big((size_t)k + 1, '\0');
                c_format(big.data(), big.size(), s.c_str(), v);
                for (int i = 0; i < k; ++i) out.put(char16_t((unsigned char)big[i]));
                continue;
            }
            case u'p': {
                void* v = va_arg(ap, void*);
                k = std::snprintf(tmp, sizeof tmp, "%p", v);
                for (int i = 0; i < k; ++i) out.put(char16_t((unsigned char)tmp[i]));
                continue;
            }
            default:
                break;
            }
            result = -1;
            goto done;
        }
    }
done:
    va_end(ap);
    // Terminates at the end of the text or in the last slot. With n = 4 and the result "hello" the
    // buffer holds "hel" and the return value is 5.
    if (buf && n > 0) buf[out.len < n ? out.len : n - 1] = 0;
    if (result < 0) return -1;
    return out.len > (size_t)INT32_MAX ? -1 : (int)out.len;
}

int wc_format(char16_t* buf, size_t n, const char16_t* fmt, ...)
{
    va_list ap;
    va_start(ap, fmt);
    int r = wc_vformat(buf, n, fmt, ap);
    va_end(ap);
    return r;
}

double wc_to_double(const char16_t* s, const char16_t** end)
{
    // Set first, so that a null s also leaves end defined.
    if (end) *end = s;
    if (!s) return 0;
    // strtod_l only reads ASCII; the number ends at the first other unit anyway.
    char local[256];
    std::string heap;
    size_t n = 0;
    while (s[n] && s[n] < 0x80) ++n;
    char* a = local;
    if (n >= sizeof local) {
        heap.assign(n + 1, '\0');
        a = heap.data();
    }
    for (size_t i = 0; i < n; ++i) a[i] = char(s[i]);
    a[n] = 0;
    char* stop = a;
    double v = strtod_l(a, &stop, c_locale());
    // The copy has one byte for each unit, so the offset in it is also the offset in s: "1.5cm"
    // gives 1.5 and end at s + 3.
    if (end) *end = s + (stop - a);
    return v;
}
